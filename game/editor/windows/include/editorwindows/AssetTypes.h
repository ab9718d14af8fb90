#pragma once
// The four asset types of the asset browser: meshes and building blocks with a 3D preview,
// textures and cube textures with a picture.
#include <memory>
#include <string>
#include <vector>

#include "editorbrowsers/CAssetType.h"

namespace brisko {

class CMeshInstance;
class CPicture;
class CSceneGraph;
class CViewportWindow;

class CMeshAssetType : public CAssetType {
public:
    CMeshAssetType();
    ~CMeshAssetType() override;
    void AddAssets(CPackage* package) override;
    void EditAsset(CAsset* asset) override;
    std::string GetImportExtension() override { return "3DO"; }
    CWindow* CreatePreviewPanel(CWindow* parent) override;
    void ReleasePreviewPanel() override;
    void ShowInPreview(CAsset* asset) override;
    // Renders the preview into a 128 x 128 picture saved under the file name; nothing without
    // a preview panel.
    void CapturePreview(CFilename fileName) override;

    CSceneGraph* PreviewSceneGraph = nullptr;
    CViewportWindow* PreviewViewport = nullptr;
    CMeshInstance* PreviewInstance = nullptr;
};

class CBuildingBlockAssetType : public CMeshAssetType {
public:
    CBuildingBlockAssetType();
    std::string GetImportExtension() override { return "BBK"; }
    // Adds one building-block asset per record of the list file to the package.
    void BatchImport(const std::string& path, CPackage* package) override;
};

class CTextureAssetType : public CAssetType {
public:
    CTextureAssetType();
    ~CTextureAssetType() override;
    void AddAssets(CPackage* package) override;
    void EditAsset(CAsset* asset) override;
    std::string GetDescription(CAsset* asset) override;
    CWindow* CreatePreviewPanel(CWindow* parent) override;
    void ReleasePreviewPanel() override;
    void ShowInPreview(CAsset* asset) override;

    CPicture* PreviewPicture = nullptr;

protected:
    // The picture of the panel, with or without its own background.
    CWindow* CreatePicture(CWindow* parent, bool filled);
};

class CTextureCubeAssetType : public CTextureAssetType {
public:
    CTextureCubeAssetType();
    std::string GetDescription(CAsset* asset) override;
    CWindow* CreatePreviewPanel(CWindow* parent) override;
    void ShowInPreview(CAsset* asset) override;
};

// The asset browser's types, in the order of its type chooser.
std::vector<std::unique_ptr<CAssetType>> CreateEditorAssetTypes();

}  // namespace brisko
