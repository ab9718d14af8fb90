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
// the pool to DEFAULT. For a file, width and height receive the image's size.
Result CreateDirect3DTexture(const CFilename& filename, bool noScale, int32_t& width, int32_t& height,
                             int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels, gfx::Texture** out);
// Kinds 0 to 8: BMP, JPG, TGA, PNG, DDS, PPM, DIB, HDR, PFM; others DDS. Kinds 9 to 13 replace
// the texture by a DXT3 copy of its level 0 first (*texture then holds the copy). The file name is a
// data path (backslashes allowed).
Result SaveTextureToFile(gfx::Texture** texture, const std::string& filename, int32_t imageKind);

// Reads a whole file through the file system (archives first, then the disk); false when it cannot
// be opened or read.
bool ReadWholeFile(const CFilename& name, std::vector<uint8_t>& bytes);

class CTextureLoader : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTextureLoader, CBaseClass)
public:
    CTextureLoader() { BRISKO_CONSTRUCT_CLASS(); }
};

}  // namespace brisko
