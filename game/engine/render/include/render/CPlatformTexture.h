#pragma once
// The device side of a 2D texture: the texture, its level-0 surface and the same texture seen as
// a base texture (what effects and texture stages bind).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CFilename.h"
#include "core/ResultCodes.h"
#include "platform/gfx/Resources.h"
#include "platform/gfx/TextureFile.h"

namespace brisko {

class CPlatformTexture {
public:
    CPlatformTexture() = default;
    ~CPlatformTexture() { Release(); }
    CPlatformTexture(const CPlatformTexture&) = delete;
    CPlatformTexture& operator=(const CPlatformTexture&) = delete;

    // From the file when the name is not empty, else blank. width/height: in the requested size,
    // out the file's size for a file. pool and usage are the engine's values; a dynamic usage
    // overwrites the pool with DEFAULT. surfaceWidth/Height receive the level-0 surface size.
    Result Create(const CFilename& filename, bool noScale, int32_t& width, int32_t& height, int32_t format,
                  int32_t& pool, int32_t usage, int32_t mipLevels, int32_t& surfaceWidth, int32_t& surfaceHeight);
    // The same from an image file held in memory; a null or empty image makes a blank texture.
    Result CreateFromMemory(const void* image, size_t size, bool noScale, int32_t& width, int32_t& height,
                            int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels, int32_t& surfaceWidth,
                            int32_t& surfaceHeight);
    Result Release();
    // Writes the texture to an image file (kinds as SaveTextureToFile) and takes its surface again.
    Result SaveToFile(const std::string& filename, int32_t imageKind);

    gfx::BaseTexture* GetBaseTexture() const { return m_baseTexture; }
    gfx::Texture* GetTexture() const { return m_texture.get(); }
    gfx::Surface* GetSurface() const { return m_surface.get(); }

private:
    // Holds a newly created texture and takes its level-0 surface and size.
    Result Take(gfx::Texture* texture, int32_t& surfaceWidth, int32_t& surfaceHeight);

    gfx::BaseTexture* m_baseTexture = nullptr;   // the same object as m_texture, not counted
    gfx::Ref<gfx::Surface> m_surface;
    gfx::Ref<gfx::Texture> m_texture;
};

}  // namespace brisko
