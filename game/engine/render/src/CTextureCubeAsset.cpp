#include "render/CTextureCubeAsset.h"

#include "core/PropertyRegistration.h"
#include "render/CAssetDictionary.h"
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

void CTextureCubeAsset::GiveBackTexture() {
    CBaseClass* cube = m_texture.Get();
    m_texture.Reset();
    if (cube) GetAssetDictionary()->ReleaseTextureCube(m_loadedFilename, cube);
    m_loadedFilename = CFilename();
}

Result CTextureCubeAsset::Uninitialize() {
    GiveBackTexture();
    return CTextureBaseAsset::Uninitialize();
}

Result CTextureCubeAsset::Reload() {
    GiveBackTexture();
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    CTextureCube* cube = GetAssetDictionary()->GetTextureCube(GetAssetFilename(), m_mipMaps);
    if (!cube) return kGenericFailure;
    m_texture.Set(cube);
    m_loadedFilename = GetAssetFilename();
    SetPreviewFilename(GetAssetFilename());
    return kOk;
}

}  // namespace brisko
