/*
 * Holds the format, pool, usage, mip count and filename that 2D and cube textures share, and
 * registers them as properties. It creates no platform texture itself: the derived classes
 * initialise this base first, then create theirs from these fields, and release it before
 * uninitialising the base.
 */
#include "render/CTextureBase.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureBase, CBaseClass, false)

void CTextureBase::RegisterProperties(CClassInfo* ci) {
    using C = CTextureBase;
    RegisterEnumProperty<ETextureFormat, C>(ci, "Format", "ETextureFormat", TextureFormatConverter(),
                                            TextureFormatSerializer(), &C::GetFormat, &C::StoreFormat, nullptr,
                                            TEXTURE_FORMAT_UNKNOWN);
    // CreatePlatform in the derived classes can overwrite the pool, so this is a runtime value and
    // is not saved.
    RegisterEnumProperty<ETexturePool, C>(ci, "Pool", "ETexturePool", TexturePoolConverter(), TexturePoolSerializer(),
                                          &C::GetPool, &C::StorePool, nullptr, TEXTURE_POOL_MANAGED)
        ->SetSaved(false);
    RegisterEnumProperty<ETextureUsage, C>(ci, "Usage", "ETextureUsage", TextureUsageConverter(),
                                           TextureUsageSerializer(), &C::GetUsage, &C::StoreUsage, nullptr,
                                           TEXTURE_USAGE_Default)
        ->SetSaved(false);
    RegisterValueProperty<int32_t, C>(ci, "MipMaps", &C::GetMipMaps, &C::StoreMipMaps, nullptr, 1);
    RegisterValueProperty<CFilename, C>(ci, "Filename", &C::GetFilename, &C::StoreFilename, nullptr, CFilename());
}

CTextureBase::CTextureBase() {
    BRISKO_CONSTRUCT_CLASS();
    // Set in the base so that 2D and cube textures both carry the flag.
    SetFlag(IsDeviceObjectBit, true);
}

// Any failure of the base class is reported as kGenericFailure, so callers cannot tell the causes
// apart.
Result CTextureBase::Initialize() { return Failed(CBaseClass::Initialize()) ? kGenericFailure : kOk; }
Result CTextureBase::Uninitialize() { return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk; }

}  // namespace brisko
