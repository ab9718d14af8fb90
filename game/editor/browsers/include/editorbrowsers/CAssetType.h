#pragma once
// What the asset browser asks of one type of asset: its description and preview picture, the
// preview panel beside the list, adding, editing and batch-importing assets.
#include <string>
#include <vector>

#include "core/CFilename.h"
#include "core/CPathParts.h"

namespace brisko {

class CAsset;
class CPackage;
class CTexture;
class CWindow;

class CAssetType {
public:
    virtual ~CAssetType() = default;

    // "Name: " or "File: " line and an "ID: " line, each ended by "\n"; empty without a file.
    virtual std::string GetDescription(CAsset* asset);
    // The texture of the asset's preview, none when it has no preview.
    virtual CTexture* GetPreviewTexture(CAsset* asset);
    // The extension of batch-import files, without the dot.
    virtual std::string GetImportExtension() { return "*"; }
    // Creates the preview panel as a child of the parent and answers it.
    virtual CWindow* CreatePreviewPanel(CWindow* parent) = 0;
    virtual void ReleasePreviewPanel() = 0;
    // Shows the asset, or nothing for none.
    virtual void ShowInPreview(CAsset* asset) = 0;
    virtual void AddAssets(CPackage* package);
    virtual void EditAsset(CAsset* asset);
    virtual void BatchImport(const std::string&, CPackage*) {}
    // Renders the preview panel into a picture saved under the file name; only the mesh types can.
    virtual void CapturePreview(CFilename) {}

    std::string ClassName = "CBaseClass";
    std::string DisplayName;
    // Building blocks: batch-imported from block lists, previews captured as for meshes.
    bool BuildingBlocks = false;
    // The package and files of the add-assets dialog in progress.
    CPackage* TargetPackage = nullptr;
    std::vector<CPathParts> ChosenFiles;
};

}  // namespace brisko
