/*
 * Holds a Direct3D texture together with its top-level surface. Both ways of creating it, from a
 * file or from memory, let the loader make the texture and then pass it to Take, which stores it
 * and reads the surface size. m_texture owns the texture, m_baseTexture is a plain copy of the
 * same pointer, and the two have to change together.
 */
#include "render/CPlatformTexture.h"

#include "render/TextureLoader.h"

namespace brisko {

Result CPlatformTexture::Create(const CFilename& filename, bool noScale, int32_t& width, int32_t& height,
                                int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels, int32_t& surfaceWidth,
                                int32_t& surfaceHeight) {
    gfx::Texture* texture = nullptr;
    if (Failed(CreatePlatformTextureFromFile(&texture, filename, noScale, width, height, format, pool, usage,
                                             mipLevels)))
        return kGenericFailure;
    return Take(texture, surfaceWidth, surfaceHeight);
}

Result CPlatformTexture::CreateFromMemory(const void* image, size_t size, bool noScale, int32_t& width,
                                          int32_t& height, int32_t format, int32_t& pool, int32_t usage,
                                          int32_t mipLevels, int32_t& surfaceWidth, int32_t& surfaceHeight) {
    gfx::Texture* texture = nullptr;
    if (Failed(CreatePlatformTextureFromMemory(&texture, image, size, noScale, width, height, format, pool, usage,
                                               mipLevels)))
        return kGenericFailure;
    return Take(texture, surfaceWidth, surfaceHeight);
}

// Stores the new texture and reports the real size of level 0, which is read from the device and
// not from the requested width and height. The size outputs are written only if both surface
// queries succeed.
Result CPlatformTexture::Take(gfx::Texture* texture, int32_t& surfaceWidth, int32_t& surfaceHeight) {
    if (!texture) return kGenericFailure;
    // This surface belongs to the previous texture, so it goes before the new one is stored.
    m_surface.reset();
    m_texture = gfx::Ref<gfx::Texture>(texture);
    m_baseTexture = texture;
    // A texture made before a failing surface query stays held until released.
    if (Failed(texture->GetSurfaceLevel(0, m_surface.put()))) return kGenericFailure;
    gfx::D3DSURFACE_DESC desc{};
    if (Failed(m_surface->GetDesc(&desc))) return kGenericFailure;
    surfaceWidth = static_cast<int32_t>(desc.Width);
    surfaceHeight = static_cast<int32_t>(desc.Height);
    return kOk;
}

Result CPlatformTexture::Release() {
    m_surface.reset();
    m_texture.reset();
    m_baseTexture = nullptr;
    return kOk;
}

Result CPlatformTexture::SaveToFile(const std::string& filename, int32_t imageKind) {
    if (!m_texture) return kGenericFailure;
    gfx::Texture* texture = m_texture.get();
    // The local pointer gets a reference of its own, since the saver is given its address and may
    // swap what it points to.
    texture->AddRef();
    Result r = SavePlatformTextureToFile(&texture, CFilename(filename, "", false), imageKind);
    // The saver may have replaced the texture by a converted copy: keep whatever it holds now.
    m_texture = gfx::Ref<gfx::Texture>(texture);
    m_baseTexture = texture;
    // The old surface may belong to a texture that was just replaced, so level 0 is fetched again
    // below.
    m_surface.reset();
    if (Failed(r)) return kGenericFailure;
    if (Failed(texture->GetSurfaceLevel(0, m_surface.put()))) return kGenericFailure;
    return kOk;
}

}  // namespace brisko
