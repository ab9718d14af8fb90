/*
 * Fetches an asset's texture from the asset dictionary and gives it back under the name it was
 * fetched with. Reload returns the old texture, picks a file kind and path, and has
 * LoadConvertedFile fetch the new one. A non-empty m_loadedFilename marks a texture that came from
 * the dictionary, which decides how Uninitialize lets go of it. ConvertFile works apart from this,
 * with a temporary texture that it writes to the target file.
 */
#include "render/CTextureAsset.h"

#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "render/AssetFileKinds.h"
#include "render/CAssetDictionary.h"
#include "render/CTexture.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureAsset, CTextureBaseAsset, false)

void CTextureAsset::RegisterProperties(CClassInfo* ci) {
    using C = CTextureAsset;
    // Setting MipMaps only stores the value, unlike Usage, which reloads; the new count is used at
    // the next load or conversion.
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

void CTextureAsset::GiveBackTexture() {
    // The pointer is taken before the reset because the dictionary needs it afterwards. The stored
    // name is used since the current one may differ: a usage change can turn a "dds" name into a
    // "jpg" one.
    CBaseClass* texture = m_texture.Get();
    m_texture.Reset();
    if (texture) GetAssetDictionary()->ReleaseTexture(m_loadedFilename, texture);
    m_loadedFilename = CFilename();
}

Result CTextureAsset::Initialize() {
    if (Failed(CTextureBaseAsset::Initialize())) return kGenericFailure;
    // A named asset must already have its texture once the base has initialised; an unnamed one
    // may do without.
    if (!GetAssetFilename().GetFullPath().empty() && !GetTexture()) return kGenericFailure;
    return kOk;
}

Result CTextureAsset::Uninitialize() {
    if (!m_loadedFilename.GetFullPath().empty()) {
        GiveBackTexture();
    } else if (CBaseClass* texture = m_texture.Get()) {
        // No loaded name means the texture was given through SetTexture, so it is uninitialised
        // here instead of returned to the dictionary.
        m_texture.Reset();
        texture->Uninitialize();
    }
    return CTextureBaseAsset::Uninitialize();
}

void CTextureAsset::SetUsage(ETextureAssetUsage v) {
    const bool changed = v != m_usage;
    m_usage = v;
    // Usage selects the extension of the converted file, so a real change may call for another
    // file.
    if (changed && IsInitialized()) Reload();
}

// A texture asset is its own preview.
Result CTextureAsset::Reload() {
    GiveBackTexture();
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    const Result r = LoadConvertedFile(GetLocationFilename(AssetFileKindToLoad(*this)));
    // Set even when the load failed, but not for an empty filename, which returned earlier.
    SetPreviewFilename(GetAssetFilename());
    return Failed(r) ? kGenericFailure : kOk;
}

Result CTextureAsset::LoadConvertedFile(const CFilename& name) {
    CTexture* texture = GetAssetDictionary()->GetTexture(name, m_mipMaps);
    // A null result is stored too, so a failed load leaves no texture, and m_loadedFilename is not
    // set.
    m_texture.Set(texture);
    if (!texture) return kGenericFailure;
    m_loadedFilename = name;
    return kOk;
}

CFilename CTextureAsset::GetLocationFilename(int32_t kind) const {
    if (kind != kAssetFileCache && kind != kAssetFilePlatform) return GetAssetFilename();
    // With lossy compression allowed, a cache or platform name gets "jpg"; any other usage gets
    // "dds". ConvertFile chooses its save format by the same test, and the two must stay in step.
    return ConvertedFormName(GetAssetFilename().GetRelativePath(), kind,
                             m_usage == TEXTURE_ASSET_USAGE_CanUseLossyCompression ? "jpg" : "dds");
}

bool CTextureAsset::ConvertFile(const CFilename& source, const CFilename& target) {
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreFilename(source);
    texture->StoreMipMaps(m_mipMaps);
    texture->StorePool(TEXTURE_POOL_MANAGED);
    // An empty target still loads the source, but then reports failure without saving.
    bool ok = Succeeded(texture->Initialize()) && !target.GetFullPath().empty();
    if (ok) {
        CreateDirectoryPath(target.GetFullPath());
        // JPEG for textures that may lose detail, DDS for the others.
        const int32_t code = m_usage == TEXTURE_ASSET_USAGE_CanUseLossyCompression ? 1 : 4;
        ok = Succeeded(texture->GetPlatform().SaveToFile(target.GetFullPath(), code));
    }
    // Runs after a failed save as well, so the dictionary is told about the target in either case.
    GetAssetDictionary()->Invalidate(target);
    texture->Uninitialize();
    return ok;
}

}  // namespace brisko
