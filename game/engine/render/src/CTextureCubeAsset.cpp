#include "render/CTextureCubeAsset.h"

#include "core/PropertyRegistration.h"
#include "render/CTextureCube.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureCubeAsset, CTextureBaseAsset, false)

void CTextureCubeAsset::RegisterProperties(CClassInfo* ci) {
    using C = CTextureCubeAsset;
    RegisterValueProperty<int32_t, C>(ci, "MipMaps", &C::GetMipMaps, &C::StoreMipMaps, &C::StoreMipMaps, 1);
    RegisterPointerProperty<CTextureCube, C>(ci, "Texture", "CTextureCube", &C::m_texture, &C::GetTexture, nullptr,
                                             nullptr)
        ->SetSaved(false);
}

CTextureCubeAsset::~CTextureCubeAsset() { m_texture.Reset(); }

CTextureCube* CTextureCubeAsset::GetTexture() const { return static_cast<CTextureCube*>(m_texture.Get()); }

CBaseClass* CTextureCubeAsset::GetLoadedObject() const { return const_cast<CTextureCubeAsset*>(this); }

void CTextureCubeAsset::ReleaseTexture() {
    if (CBaseClass* texture = m_texture.Get()) {
        m_texture.Reset();
        texture->Uninitialize();
    }
}

Result CTextureCubeAsset::Uninitialize() {
    ReleaseTexture();
    return CTextureBaseAsset::Uninitialize();
}

Result CTextureCubeAsset::Reload() {
    ReleaseTexture();
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    auto* cube = static_cast<CTextureCube*>(CTextureCube::CreateInstance());
    cube->StoreFilename(GetAssetFilename());
    cube->StoreMipMaps(m_mipMaps);
    if (Failed(cube->Initialize())) {
        cube->Uninitialize();
        return kGenericFailure;
    }
    m_texture.Set(cube);
    SetPreviewFilename(GetAssetFilename());
    return kOk;
}

}  // namespace brisko
