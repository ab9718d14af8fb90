/*
 * Supplies the default behaviour of an asset type in the editor: a text built from an asset's
 * file, name and ID, a texture taken from its preview object, and add and edit actions that only
 * warn.
 */
#include "editorbrowsers/CAssetType.h"

#include "core/CAsset.h"
#include "core/ReportingHooks.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"

namespace brisko {

std::string CAssetType::GetDescription(CAsset* asset) {
    if (!asset) return std::string();
    const CFilename& file = asset->GetAssetFilename();
    if (file.GetFullPath().empty()) return std::string();
    std::string text;
    if (asset->GetName().empty()) {
        // A nameless asset shows the last part of its path: "textures\wall.dds" gives cut 8 and
        // "File: wall.dds". A path without a separator is shown whole.
        const std::string& path = file.GetFullPath();
        const size_t cut = path.find_last_of("/\\");
        text = "File: " + path.substr(cut == std::string::npos ? 0 : cut + 1) + "\n";
    } else {
        text = "Name: " + asset->GetName() + "\n";
    }
    if (!asset->GetId().empty()) text += "ID: " + asset->GetId() + "\n";
    return text;
}

CTexture* CAssetType::GetPreviewTexture(CAsset* asset) {
    CBaseClass* preview = asset ? asset->GetPreviewObject() : nullptr;
    if (!preview) return nullptr;
    // A texture asset is not itself a texture, so it must be unwrapped; the cast holds only after
    // this kind test.
    if (preview->IsKindOf("CTextureAsset")) return static_cast<CTextureAsset*>(preview)->GetTexture();
    if (preview->IsKindOf("CTexture")) return static_cast<CTexture*>(preview);
    return nullptr;
}

void CAssetType::AddAssets(CPackage*) {
    Warn(("Warning: the add-assets dialog is missing; no " + DisplayName + " asset is added.").c_str());
}

void CAssetType::EditAsset(CAsset*) {
    Warn(("Warning: the asset edit dialog is missing; the " + DisplayName + " asset cannot be edited here.").c_str());
}

}  // namespace brisko
