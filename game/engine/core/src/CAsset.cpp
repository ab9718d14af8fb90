#include "core/CAsset.h"

#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CAsset, CBaseClass, false)
void CAsset::RegisterProperties(CClassInfo* ci) {
    using C = CAsset;
    RegisterValueProperty<CFilename, C>(ci, "AssetFilename", &C::GetAssetFilename, &C::StoreAssetFilename,
                                        &C::SetAssetFilename, CFilename());
    RegisterValueProperty<CFilename, C>(ci, "PreviewFilename", &C::GetPreviewFilename, nullptr,
                                        &C::SetPreviewFilename, CFilename())
        ->SetEditorVisibility(0);
    RegisterActionProperty<C>(ci, "Reload", &C::ReloadAction);
}

Result CAsset::Initialize() {
    Result r = CBaseClass::Initialize();
    if (Failed(r)) return r;
    if (!m_assetFilename.GetFullPath().empty()) {
        SetName(NameForFile(m_assetFilename));
        Reload();
    }
    return kOk;
}

Result CAsset::Uninitialize() {
    if (CBaseClass* preview = m_preview.Get()) {
        m_preview.Set(nullptr);
        preview->Uninitialize();
    }
    return CBaseClass::Uninitialize();
}

void CAsset::SetAssetFilename(const CFilename& name) {
    m_assetFilename = name;
    SetName(NameForFile(name));
    Reload();
}

std::string CAsset::NameForFile(const CFilename& name) {
    return name.GetFullPath().empty() ? std::string() : GetBaseName(name.GetFullPath());
}

void CAsset::SetPreviewFilename(const CFilename& name) {
    m_previewFilename = name;
    ReloadPreview();
}

int32_t CAsset::GetFileLocation() const {
    if (!GetLocationFilename(kAssetFileSource).IsRelative()) return 0;
    return CFileSystem::Get()->FileExists(GetLocationFilename(kAssetFilePlatform)) ? kAssetFilePlatform
                                                                                   : kAssetFileSource;
}

}  // namespace brisko
