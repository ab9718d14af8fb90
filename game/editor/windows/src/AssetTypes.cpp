/*
 * Defines the asset kinds of the editor: meshes, building blocks, textures and cube textures. Each
 * kind gives the class name its assets are created by, and the preview code follows one pattern:
 * CreatePreviewPanel builds the panel, ShowInPreview puts an asset in it or empties it for null,
 * and ReleasePreviewPanel takes it down. Meshes are shown as an instance in a private scene graph
 * seen through a viewport, textures in a picture. BatchImport turns a building-block list into
 * assets, and adding or editing single assets is passed on to CAssetDialogs.
 */
#include "editorwindows/AssetTypes.h"
#include "editorwindows/AssetDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/CFileSystem.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "editorcore/CEditionInterface.h"
#include "editorwindows/BlockList.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "meshloading/MeshLoading.h"
#include "pipeline/CViewport.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CMeshInstance.h"
#include "toolkit/CSlider.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

namespace {

// Clears the pointer before Uninitialize, so a second release, or one that starts during the
// first, finds nothing to do.
template <typename T>
void ReleasePreview(T*& object) {
    if (!object) return;
    T* released = object;
    object = nullptr;
    released->Uninitialize();
}

// The directory of a full path, below the data directory when it lies there.
std::string DirectoryOf(const std::string& path) {
    // The separator is kept so that a file name can be appended directly: "Blocks/walls.txt" gives
    // "Blocks/", and a path without a separator gives an empty string.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

// Mesh previews.

CMeshAssetType::CMeshAssetType() {
    // CAssetDialogs creates new assets by ClassName, so it must be the name the class is
    // registered under. DisplayName is only text for the user.
    ClassName = "CMeshAsset";
    DisplayName = "Mesh";
}

CMeshAssetType::~CMeshAssetType() { ReleasePreviewPanel(); }

CWindow* CMeshAssetType::CreatePreviewPanel(CWindow* parent) {
    PreviewSceneGraph = new CSceneGraph();
    CObjectRegistry::Get()->AddLiveObject(PreviewSceneGraph);
    // The editor's scene-graph chooser leaves the preview out.
    PreviewSceneGraph->SetBrowsable(false);
    PreviewSceneGraph->Initialize();
    PreviewSceneGraph->SetName("AssetBrowserScenegraph");

    PreviewViewport = new CViewportWindow();
    CObjectRegistry::Get()->AddLiveObject(PreviewViewport);
    // The viewport gets its scene graph before it is initialized, which is why the graph is built
    // first.
    PreviewViewport->SetSceneGraph(PreviewSceneGraph);
    CEditionInterface* edition = CEditionInterface::Instance();
    // The grid context is null when no edition interface is running, and the viewport is then
    // given null.
    CGridContext* grids = edition ? edition->GetGridContext() : nullptr;
    PreviewViewport->Initialize();
    PreviewViewport->SetDecoratorType(DECORATOR_None);
    PreviewViewport->SetName("AssetBrowserMeshPreviewViewport");
    if (CViewport* viewport = PreviewViewport->GetViewport()) {
        // The viewport's own default pipeline lights the mesh; the game's pipeline is not followed.
        // The preview shares the editor's grid context but shows no grid.
        viewport->SetShowsEditorGrid(false);
        viewport->SetGridContext(grids);
        viewport->SetRenderPipeline(nullptr);
        viewport->SetFollowGamePipeline(false);
    }
    if (parent) parent->AddChild(PreviewViewport, false);
    return PreviewViewport;
}

void CMeshAssetType::ShowInPreview(CAsset* asset) {
    // The old instance goes first, so a null asset, one of another kind or a mesh asset without a
    // mesh leaves the preview empty.
    ReleasePreview(PreviewInstance);
    if (!asset || !PreviewSceneGraph || !asset->IsKindOf("CMeshAsset")) return;
    CMesh* mesh = static_cast<CMeshAsset*>(asset)->GetMesh();
    PreviewInstance = mesh ? CreateMeshInstance(mesh, nullptr) : nullptr;
    // Without a root the instance is not attached, but it stays in its slot and is released by the
    // next call.
    if (PreviewInstance && PreviewSceneGraph->GetRoot()) PreviewSceneGraph->GetRoot()->AddChild(PreviewInstance);
}

// Takes the panel down from the inside out: the instance, the graph that holds it, then the
// viewport that looks at the graph. Calling it again, or without a panel, does nothing.
void CMeshAssetType::ReleasePreviewPanel() {
    ReleasePreview(PreviewInstance);
    ReleasePreview(PreviewSceneGraph);
    ReleasePreview(PreviewViewport);
}

void CMeshAssetType::CapturePreview(CFilename fileName) {
    // The picture is rendered from the preview viewport, so the asset must already be shown there;
    // without a panel no file is written.
    if (!PreviewViewport) return;
    if (Failed(PreviewViewport->RenderToFile(fileName.GetFullPath(), 128, 128)))
        Warn(("Warning: the preview could not be saved to " + fileName.GetFullPath() + ".").c_str());
}

// Building blocks.

CBuildingBlockAssetType::CBuildingBlockAssetType() {
    ClassName = "CBuildingBlockAsset";
    DisplayName = "BuildingBlock";
    BuildingBlocks = true;
}

// Creates one building-block asset per usable record of the list and adds it to the package. A
// list below the data directory gives assets with data-relative file names, and one from elsewhere
// gives absolute ones.
void CBuildingBlockAssetType::BatchImport(const std::string& path, CPackage* package) {
    CFileSystem* files = CFileSystem::Get();
    const std::string& data = CFilename::GetDataDirectory();
    // The prefix is compared character by character, so case and separators must match. With the
    // data directory "D:/Data/", "D:/Data/Blocks/walls.txt" has the relative path
    // "Blocks/walls.txt".
    const bool inData = !data.empty() && path.rfind(data, 0) == 0;
    const CFilename listName(path, inData ? path.substr(data.size()) : std::string(), inData);
    // The form is told from the bytes themselves: a binary list starts with the length of its first name,
    // which is a zero byte only for some lengths.
    std::unique_ptr<IDataStream> stream = inData ? files->OpenFromPackedStorages(listName, true) : nullptr;
    // The disk is the only source for a list outside the data directory, and the second choice for
    // one inside it that the packed storages did not yield.
    if (!stream) stream = files->OpenDiskFile(path, true);
    std::string bytes;
    void* block = nullptr;
    size_t size = 0;
    if (stream && Succeeded(stream->ReadAll(block, size))) {
        // The block belongs to the stream, so its bytes are copied before it is handed back.
        bytes.assign(static_cast<const char*>(block), size);
        stream->FreeData(block);
    } else {
        // Dropping the stream sends a failed read to the same warning as a failed open.
        stream.reset();
    }
    if (!stream) {
        char text[1100];
        // The path is cut to 1000 characters; with 20 characters of message and the final zero
        // that makes 1021, which fits the buffer.
        std::snprintf(text, sizeof text, "Can't open file '%s'.\n", path.substr(0, 1000).c_str());
        Warn(text);
        return;
    }
    // Meshes lie beside the list file.
    const std::string folder = DirectoryOf(inData ? listName.GetRelativePath() : path);
    // The source reads from bytes without owning it. Being declared earlier, bytes is destroyed
    // after the source.
    const std::unique_ptr<IBlockRecordSource> records = OpenBlockRecordSource(bytes);
    ReadBlockRecords(*records, path, [&](const BlockRecord& record) {
        const std::string& name = record.name;
        // The name becomes part of a file path below, so one that could lead to another folder is
        // refused. The return skips this record only and reading goes on with the next.
        if (!IsPlainFileName(name)) {
            Warn(("Warning: the building block \"" + name + "\" is skipped: its name is not a file name.").c_str());
            return;
        }
        auto* asset = static_cast<CBuildingBlockAsset*>(CBuildingBlockAsset::CreateInstance());
        asset->Initialize();
        std::string id = name;
        // The id is the name in capitals: "Wall2x1" becomes "ID_WALL2X1". Names that differ only
        // in case therefore share an id. The unsigned char parameter matters because toupper is
        // undefined for negative values.
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
        asset->SetId("ID_" + id);
        // For the record "Wall" in the list "Blocks/walls.txt" this gives "Blocks/Wall.3DO".
        asset->SetAssetFilename(inData ? MakeFilename(folder + name + ".3DO", kFolderData)
                                       : MakeFilename(folder + name + ".3DO", kFolderAbsolute));
        // The entry's name, whatever separators the folder was written with.
        asset->SetName(name);
        asset->SetExtent(record.extent);
        if (package) package->AddObject(asset);
    });
}

// Texture pictures.

CTextureAssetType::CTextureAssetType() {
    ClassName = "CTextureAsset";
    DisplayName = "Texture";
}

CTextureAssetType::~CTextureAssetType() { ReleasePreviewPanel(); }

std::string CTextureAssetType::GetDescription(CAsset* asset) {
    std::string size;
    CTexture* texture =
        asset && asset->IsKindOf("CTextureAsset") ? static_cast<CTextureAsset*>(asset)->GetTexture() : nullptr;
    // Without a texture the size stays empty and the description still has its "Size:" line. A 300
    // by 200 texture on a 512 by 256 surface reads "300*200 (512*256)".
    if (texture) {
        char text[64];
        std::snprintf(text, sizeof text, "%d*%d (%d*%d)", texture->GetWidth(), texture->GetHeight(),
                      texture->GetSurfaceWidth(), texture->GetSurfaceHeight());
        size = text;
    }
    return CAssetType::GetDescription(asset) + "Size: " + size + "\n";
}

// Builds the picture for both texture kinds. A filled one has a grey background and keeps the
// texture's proportions; an unfilled one does neither.
CWindow* CTextureAssetType::CreatePicture(CWindow* parent, bool filled) {
    PreviewPicture = static_cast<CPicture*>(CPicture::CreateInstance());
    if (filled) PreviewPicture->SetBackgroundColor(CColor(0.25f, 0.25f, 0.25f, 1));
    PreviewPicture->SetFillBackground(filled);
    PreviewPicture->Initialize();
    PreviewPicture->SetDecoratorType(DECORATOR_None);
    // The black tint marks the empty state, and ShowInPreview turns it white once there is an
    // asset.
    PreviewPicture->tint = CColor(0, 0, 0, 1);
    PreviewPicture->keepAspect = filled;
    if (parent) parent->AddChild(PreviewPicture, false);
    return PreviewPicture;
}

CWindow* CTextureAssetType::CreatePreviewPanel(CWindow* parent) { return CreatePicture(parent, true); }

void CTextureAssetType::ReleasePreviewPanel() { ReleasePreview(PreviewPicture); }

void CTextureAssetType::ShowInPreview(CAsset* asset) {
    if (!PreviewPicture) return;
    CTexture* texture =
        asset && asset->IsKindOf("CTextureAsset") ? static_cast<CTextureAsset*>(asset)->GetTexture() : nullptr;
    // An asset of another kind, or one whose texture is missing, also sets null here, which
    // removes the picture of the asset shown before.
    PreviewPicture->SetTexture(asset ? texture : nullptr);
    if (asset) PreviewPicture->SetName(asset->GetName() + "PreviewPictureB");
    PreviewPicture->tint = asset ? CColor(1, 1, 1, 1) : CColor(0, 0, 0, 1);
}

// Cube textures: the picture only turns white, the cube is not shown.

CTextureCubeAssetType::CTextureCubeAssetType() {
    ClassName = "CTextureCubeAsset";
    DisplayName = "TextureCube";
}

std::string CTextureCubeAssetType::GetDescription(CAsset* asset) {
    CTextureCube* cube =
        asset && asset->IsKindOf("CTextureCubeAsset") ? static_cast<CTextureCubeAsset*>(asset)->GetTexture() : nullptr;
    const std::string size = cube ? std::to_string(cube->GetSize()) : std::string();
    return CAssetType::GetDescription(asset) + "Size: " + size + "\n";
}

CWindow* CTextureCubeAssetType::CreatePreviewPanel(CWindow* parent) { return CreatePicture(parent, false); }

void CTextureCubeAssetType::ShowInPreview(CAsset* asset) {
    if (!PreviewPicture) return;
    if (!asset) PreviewPicture->SetTexture(nullptr);
    PreviewPicture->tint = asset ? CColor(1, 1, 1, 1) : CColor(0, 0, 0, 1);
}

// The caller owns the types, which come in the order they are added here.
std::vector<std::unique_ptr<CAssetType>> CreateEditorAssetTypes() {
    std::vector<std::unique_ptr<CAssetType>> types;
    types.push_back(std::make_unique<CMeshAssetType>());
    types.push_back(std::make_unique<CBuildingBlockAssetType>());
    types.push_back(std::make_unique<CTextureAssetType>());
    types.push_back(std::make_unique<CTextureCubeAssetType>());
    return types;
}

// The dialogs keep a pointer to this type until adding is confirmed or cancelled, so the type must
// live at least that long.
void CMeshAssetType::AddAssets(CPackage* package) { CAssetDialogs::AddAssets(this, package); }
void CMeshAssetType::EditAsset(CAsset* asset) { CAssetDialogs::EditAsset(this, asset); }
void CTextureAssetType::AddAssets(CPackage* package) { CAssetDialogs::AddAssets(this, package); }
void CTextureAssetType::EditAsset(CAsset* asset) { CAssetDialogs::EditAsset(this, asset); }

}  // namespace brisko
