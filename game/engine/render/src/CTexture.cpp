/*
 * Builds a 2D texture from a file or a memory image and rebuilds it around device resets.
 * Initialize and CreateDeviceObjects share CreatePlatform, which feeds the stored settings to
 * m_platform and takes back the pool and surface size. ReleaseDeviceObjects decides by that pool
 * what must go before a reset.
 */
#include "render/CTexture.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTexture, CTextureBase, false)

void CTexture::RegisterProperties(CClassInfo* ci) {
    using C = CTexture;
    RegisterValueProperty<bool, C>(ci, "NoScale", &C::GetNoScale, &C::StoreNoScale, nullptr, false);
    RegisterValueProperty<int32_t, C>(ci, "Width", &C::GetWidth, &C::StoreWidth, nullptr, 0);
    RegisterValueProperty<int32_t, C>(ci, "Height", &C::GetHeight, &C::StoreHeight, nullptr, 0);
    // The surface size is a result of creating the texture, so it has no setter and is not saved.
    RegisterValueProperty<int32_t, C>(ci, "SurfaceWidth", &C::GetSurfaceWidth, nullptr, nullptr, 0)->SetSaved(false);
    RegisterValueProperty<int32_t, C>(ci, "SurfaceHeight", &C::GetSurfaceHeight, nullptr, nullptr, 0)->SetSaved(false);
}

CTexture::CTexture() {
    BRISKO_CONSTRUCT_CLASS();
    // Gives the base a pointer to this object's own member, valid only as long as the object
    // lives.
    m_platformTexture = &m_platform;
}

Result CTexture::CreatePlatform() {
    int32_t pool = m_pool;
    // A memory image takes precedence over the filename.
    Result r = m_memoryImage.empty()
                   ? m_platform.Create(m_filename, m_noScale, m_width, m_height, m_format, pool, m_usage, m_mipMaps,
                                       m_surfaceWidth, m_surfaceHeight)
                   : m_platform.CreateFromMemory(m_memoryImage.data(), m_memoryImage.size(), m_noScale, m_width,
                                                 m_height, m_format, pool, m_usage, m_mipMaps, m_surfaceWidth,
                                                 m_surfaceHeight);
    // Creation may change the pool through the local copy. It is stored back, even after a
    // failure, because the reset methods test m_pool.
    m_pool = static_cast<ETexturePool>(pool);
    return r;
}

Result CTexture::Initialize() {
    if (Failed(CTextureBase::Initialize())) return kGenericFailure;
    return Failed(CreatePlatform()) ? kGenericFailure : kOk;
}

Result CTexture::Uninitialize() {
    m_platform.Release();
    return Failed(CTextureBase::Uninitialize()) ? kGenericFailure : kOk;
}

// Managed and system-memory textures survive a reset; the others are rebuilt.
Result CTexture::CreateDeviceObjects(bool reset) {
    // The missing texture is the cue to rebuild, so one whose earlier creation failed is tried
    // again at the next reset.
    if (reset && !m_platform.GetTexture() && m_pool != TEXTURE_POOL_MANAGED && m_pool != TEXTURE_POOL_SYSTEMMEM)
        return Failed(CreatePlatform()) ? kGenericFailure : kOk;
    return kOk;
}

Result CTexture::ReleaseDeviceObjects(bool reset) {
    if (reset && m_platform.GetTexture() && m_pool != TEXTURE_POOL_MANAGED && m_pool != TEXTURE_POOL_SYSTEMMEM)
        m_platform.Release();
    return kOk;
}

void CTexture::LockSurface() {
    // The null rectangle locks the whole surface; without a surface, m_lockedRect is left as it
    // was.
    if (gfx::Surface* surface = m_platform.GetSurface()) surface->LockRect(&m_lockedRect, nullptr, 0);
}

void CTexture::UnlockSurface() {
    if (gfx::Surface* surface = m_platform.GetSurface()) surface->UnlockRect();
    // Cleared even without a surface, so no pointer into unlocked memory remains.
    m_lockedRect = gfx::D3DLOCKED_RECT{0, nullptr};
}

}  // namespace brisko
