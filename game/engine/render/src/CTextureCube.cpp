/*
 * Builds a cube texture from a file and rebuilds it around device resets. CreatePlatform serves
 * both Initialize and CreateDeviceObjects, and the pool it stores back decides whether a reset
 * releases the cube.
 */
#include "render/CTextureCube.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureCube, CTextureBase, false)

void CTextureCube::RegisterProperties(CClassInfo* ci) {
    using C = CTextureCube;
    RegisterValueProperty<int32_t, C>(ci, "Size", &C::GetSize, &C::StoreSize, nullptr, 0);
}

CTextureCube::CTextureCube() { BRISKO_CONSTRUCT_CLASS(); }

Result CTextureCube::CreatePlatform() {
    int32_t pool = m_pool;
    Result r = m_platform.Create(m_filename, m_size, m_format, pool, m_usage, m_mipMaps);
    // Stored back even when creation failed, since the pool may have been changed and the reset
    // methods rely on it.
    m_pool = static_cast<ETexturePool>(pool);
    return r;
}

Result CTextureCube::Initialize() {
    if (Failed(CTextureBase::Initialize())) return kGenericFailure;
    return Failed(CreatePlatform()) ? kGenericFailure : kOk;
}

Result CTextureCube::Uninitialize() {
    // The platform cube goes before the base is uninitialised, the reverse of the order in
    // Initialize.
    m_platform.Release();
    return Failed(CTextureBase::Uninitialize()) ? kGenericFailure : kOk;
}

// Only managed cubes survive a reset; system-memory ones are rebuilt as well.
Result CTextureCube::CreateDeviceObjects(bool reset) {
    // Does nothing while a cube exists or when reset is false; a cube that could not be created
    // before is tried again.
    if (reset && !m_platform.GetCubeTexture() && m_pool != TEXTURE_POOL_MANAGED)
        return Failed(CreatePlatform()) ? kGenericFailure : kOk;
    return kOk;
}

Result CTextureCube::ReleaseDeviceObjects(bool reset) {
    // The pool test must match the one in CreateDeviceObjects, or a released cube would not come
    // back.
    if (reset && m_platform.GetCubeTexture() && m_pool != TEXTURE_POOL_MANAGED) m_platform.Release();
    return kOk;
}

}  // namespace brisko
