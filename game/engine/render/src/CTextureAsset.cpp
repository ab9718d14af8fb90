#include "render/CTextureAsset.h"

#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "render/CTexture.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureAsset, CTextureBaseAsset, false)

void CTextureAsset::RegisterProperties(CClassInfo* ci) {
    using C = CTextureAsset;
    RegisterValueProperty<int32_t, C>(ci, "MipMaps", &C::GetMipMaps, &C::StoreMipMaps, &C::StoreMipMaps, 1);
    RegisterPointerProperty<CTexture, C>(ci, "Texture", "CTexture", &C::m_texture, &C::GetTexture, nullptr, nullptr)
        ->SetSaved(false);
    RegisterEnumProperty<ETextureAssetUsage, C>(ci, "Usage", "ETextureAssetUsage", TextureAssetUsageConverter(),
                                                TextureAssetUsageSerializer(), &C::GetUsage, &C::StoreUsage,
                                                &C::SetUsage, TEXTURE_ASSET_USAGE_Default);
}

CTextureAsset::~CTextureAsset() { m_texture.Reset(); }

CTexture* CTextureAsset::GetTexture() const { return static_cast<CTexture*>(m_texture.Get()); }
void CTextureAsset::SetTexture(CTexture* texture) { m_texture.Set(texture); }

CBaseClass* CTextureAsset::GetLoadedObject() const { return const_cast<CTextureAsset*>(this); }

void CTextureAsset::ReleaseTexture() {
    if (CBaseClass* texture = m_texture.Get()) {
        m_texture.Reset();
        texture->Uninitialize();
    }
}

Result CTextureAsset::Initialize() {
    if (Failed(CTextureBaseAsset::Initialize())) return kGenericFailure;
    if (!GetAssetFilename().GetFullPath().empty() && !GetTexture()) return kGenericFailure;
    return kOk;
}

Result CTextureAsset::Uninitialize() {
    ReleaseTexture();
    return CTextureBaseAsset::Uninitialize();
}

void CTextureAsset::SetUsage(ETextureAssetUsage v) {
    const bool changed = v != m_usage;
    m_usage = v;
    if (changed && IsInitialized()) Reload();
}

// A texture asset is its own preview.
Result CTextureAsset::Reload() {
    ReleaseTexture();
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    Result r = LoadConvertedFile(GetLocationFilename(GetFileLocation()));
    SetPreviewFilename(GetAssetFilename());
    return r;
}

Result CTextureAsset::LoadConvertedFile(const CFilename& name) {
    ReleaseTexture();
    if (name.GetFullPath().empty()) return kOk;
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreFilename(name);
    texture->StoreMipMaps(m_mipMaps);
    if (Failed(texture->Initialize())) {
        texture->Uninitialize();
        return kGenericFailure;
    }
    m_texture.Set(texture);
    return kOk;
}

CFilename CTextureAsset::GetLocationFilename(int32_t location) const {
    if (location != kFolderPlatform && location != kFolderLocalCache) return GetAssetFilename();
    CFilename name = MakeFilename(GetAssetFilename().GetRelativePath(), location);
    ReplaceExtension(name, m_usage == TEXTURE_ASSET_USAGE_CanUseLossyCompression ? "jpg" : "dds");
    return name;
}

bool CTextureAsset::ConvertFile(const CFilename& source, const CFilename& destination) {
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreFilename(source);
    texture->StoreMipMaps(m_mipMaps);
    texture->StorePool(TEXTURE_POOL_MANAGED);
    bool ok = Succeeded(texture->Initialize());
    if (ok) {
        CreateDirectoryPath(destination.GetFullPath());
        // JPEG for textures that may lose detail, DDS for the others.
        const int32_t kind = m_usage == TEXTURE_ASSET_USAGE_CanUseLossyCompression ? 1 : 4;
        ok = Succeeded(texture->GetPlatform().SaveToFile(destination.GetFullPath(), kind));
    }
    texture->Uninitialize();
    return ok;
}

}  // namespace brisko
