#pragma once
// Creating device textures from image files (through the file system: archives first, then the
// disk) or blank of a size, and saving them to image files.
#include <cstdint>
#include <string>

#include <vector>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "core/ResultCodes.h"
#include "platform/gfx/Resources.h"

namespace brisko {

// pool and usage are the engine's values (ETexturePool, ETextureUsage); a dynamic usage rewrites
// the pool to DEFAULT. For a file, width and height receive the image's size; an empty file name
// makes a blank texture of width x height.
Result CreatePlatformTextureFromFile(gfx::Texture** out, const CFilename& filename, bool noScale, int32_t& width,
                                     int32_t& height, int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels);
// The same from a file image in memory; a null or empty image makes a blank texture.
Result CreatePlatformTextureFromMemory(gfx::Texture** out, const void* image, size_t size, bool noScale,
                                       int32_t& width, int32_t& height, int32_t format, int32_t& pool, int32_t usage,
                                       int32_t mipLevels);
// Codes 0 to 8: BMP, JPG, TGA, PNG, DDS, PPM, DIB, HDR, PFM; 9 to 13 DDS after replacing the
// texture by a DXT3 copy of its level 0 (*texture then holds the copy); above 13 BMP.
Result SavePlatformTextureToFile(gfx::Texture** texture, const CFilename& file, int32_t imageFileFormat);

// Reads a whole file through the file system (archives first, then the disk); false when it cannot
// be opened or read.
bool ReadWholeFile(const CFilename& name, std::vector<uint8_t>& bytes);

class CTextureLoader : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTextureLoader, CBaseClass)
public:
    CTextureLoader() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTextureLoader() override;
};

// The platform singleton; it has no state of its own.
class CPlatform : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPlatform, CBaseClass)
public:
    CPlatform() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPlatform() override;
    static CPlatform* Get();
};

}  // namespace brisko
