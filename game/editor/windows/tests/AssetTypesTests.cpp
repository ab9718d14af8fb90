// The asset types over the real editor: descriptions, preview panels, the mesh capture and the
// building-block list importer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EditorFixture.h"
#include "GoldenImage.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/EditorWindowClasses.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CSlider.h"
#include "toolkit/CViewportWindow.h"

namespace brisko::test {
namespace {

class AssetTypesTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorWindowClasses();
        Warnings().clear();
    }
    std::string Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(CFilename::GetDataDirectory()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        // As the file dialog gives it: the data directory, then backslashes.
        std::string inData = relative;
        std::replace(inData.begin(), inData.end(), '/', '\\');
        return CFilename::GetDataDirectory() + inData;
    }
    std::vector<CBuildingBlockAsset*> Imported(CPackage* p) {
        std::vector<CBuildingBlockAsset*> out;
        for (int32_t i = 0; i < p->GetObjectCount(); ++i)
            if (CBaseClass* o = p->GetObjectAt(i); o && o->IsKindOf("CBuildingBlockAsset"))
                out.push_back(static_cast<CBuildingBlockAsset*>(o));
        return out;
    }
};

TEST_F(AssetTypesTest, TheFourTypesInOrderWithTheirNamesAndImportExtensions) {
    const auto types = CreateEditorAssetTypes();
    struct Row {
        const char* className;
        const char* display;
        const char* extension;
    } const rows[] = {{"CMeshAsset", "Mesh", "3DO"},
                      {"CBuildingBlockAsset", "BuildingBlock", "BBK"},
                      {"CTextureAsset", "Texture", "*"},
                      {"CTextureCubeAsset", "TextureCube", "*"}};
    ASSERT_EQ(types.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(types[i]->ClassName, rows[i].className);
        EXPECT_EQ(types[i]->DisplayName, rows[i].display);
        EXPECT_EQ(types[i]->GetImportExtension(), rows[i].extension);
    }
    // The building-block asset is a mesh asset with an extent of (1, 1, 1).
    auto* block = static_cast<CBuildingBlockAsset*>(CBuildingBlockAsset::CreateInstance());
    EXPECT_TRUE(block->IsKindOf("CMeshAsset"));
    EXPECT_EQ(block->GetExtent(), CVector3(1, 1, 1));
    CPropertyInfo* extent = block->FindProperty("Extent");
    ASSERT_NE(extent, nullptr);
    EXPECT_TRUE(extent->IsSaved());
    block->Uninitialize();
}

TEST_F(AssetTypesTest, DescriptionsNameTheAssetItsIdAndTheTextureSize) {
    CMeshAssetType mesh;
    struct Case {
        const char* name;
        const char* id;
        const char* file;
        const char* expected;
    } const cases[] = {
        {"Crate", "", "Meshes\\Crate.3DO", "Name: Crate\n"},
        {"Crate", "ID_CRATE", "Meshes\\Crate.3DO", "Name: Crate\nID: ID_CRATE\n"},
        {"", "ID_X", "Meshes\\Barrel.3DO", "File: Barrel.3DO\nID: ID_X\n"},
        {"Loose", "ID_L", "", ""},
    };
    for (const Case& c : cases) {
        auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->StoreAssetFilename(c.file[0] ? MakeFilename(c.file, kFolderData) : CFilename());
        asset->SetName(c.name);
        asset->SetId(c.id);
        EXPECT_EQ(mesh.GetDescription(asset), c.expected) << c.file << " " << c.name;
        asset->Uninitialize();
    }

    // A texture of 200 x 100 pixels adds its size and its surface's.
    std::vector<uint32_t> pixels(200 * 100, 0xFF336699u);
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Textures");
    WritePng(CFilename::GetDataDirectory() + "Textures/Wide.png", pixels, 200, 100);
    auto* texture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    texture->StoreAssetFilename(MakeFilename("Textures\\Wide.png", kFolderData));
    ASSERT_EQ(texture->Initialize(), kOk);
    CTexture* loaded = texture->GetTexture();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 200);
    EXPECT_EQ(loaded->GetHeight(), 100);
    CTextureAssetType textures;
    EXPECT_EQ(textures.GetDescription(texture), "Name: Wide\nSize: 200*100 (" + std::to_string(loaded->GetSurfaceWidth()) +
                                                     "*" + std::to_string(loaded->GetSurfaceHeight()) + ")\n");
    // Without a file only the size line is left; a cube type without a cube has an empty size.
    auto* bare = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    EXPECT_EQ(textures.GetDescription(bare), "Size: \n");
    CTextureCubeAssetType cubes;
    EXPECT_EQ(cubes.GetDescription(bare), "Size: \n");

    // The texture preview: black and empty for none, the texture tinted white for an asset.
    textures.CreatePreviewPanel(root);
    ASSERT_NE(textures.PreviewPicture, nullptr);
    EXPECT_EQ(textures.PreviewPicture->GetParent(), root);
    EXPECT_TRUE(textures.PreviewPicture->keepAspect);
    textures.ShowInPreview(texture);
    EXPECT_EQ(textures.PreviewPicture->texture, loaded);
    EXPECT_EQ(textures.PreviewPicture->GetName(), "WidePreviewPictureB");
    EXPECT_EQ(textures.PreviewPicture->tint, CColor(1, 1, 1, 1));
    textures.ShowInPreview(nullptr);
    EXPECT_EQ(textures.PreviewPicture->texture, nullptr);
    EXPECT_EQ(textures.PreviewPicture->tint, CColor(0, 0, 0, 1));
    textures.ReleasePreviewPanel();
    EXPECT_EQ(textures.PreviewPicture, nullptr);
    // The cube preview only turns white.
    cubes.CreatePreviewPanel(root);
    EXPECT_FALSE(cubes.PreviewPicture->keepAspect);
    cubes.ShowInPreview(texture);
    EXPECT_EQ(cubes.PreviewPicture->texture, nullptr);
    EXPECT_EQ(cubes.PreviewPicture->tint, CColor(1, 1, 1, 1));
    cubes.ReleasePreviewPanel();
    bare->Uninitialize();
    texture->Uninitialize();
}

TEST_F(AssetTypesTest, TheMeshPreviewIsAPrivateSceneAndCapturesA128PixelPicture) {
    CMeshAssetType mesh;
    const std::string path = CFilename::GetDataDirectory() + "Previews/Crate.png";
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Previews");
    mesh.CapturePreview(MakeFilename("Previews\\Crate.png", kFolderData));
    EXPECT_FALSE(std::filesystem::exists(path)) << "no panel, no capture";

    CWindow* panel = mesh.CreatePreviewPanel(root);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, mesh.PreviewViewport);
    EXPECT_EQ(panel->GetParent(), root);
    EXPECT_EQ(panel->GetName(), "AssetBrowserMeshPreviewViewport");
    ASSERT_NE(mesh.PreviewSceneGraph, nullptr);
    EXPECT_EQ(mesh.PreviewSceneGraph->GetName(), "AssetBrowserScenegraph");
    EXPECT_FALSE(mesh.PreviewSceneGraph->IsBrowsable());
    panel->SetSize(144, 200);
    mesh.CapturePreview(MakeFilename("Previews\\Crate.png", kFolderData));
    EXPECT_EQ(ReadPng(path, 128, 128).size(), 128u * 128u) << "a 128 x 128 picture";
    mesh.ReleasePreviewPanel();
    EXPECT_EQ(mesh.PreviewViewport, nullptr);
    EXPECT_EQ(mesh.PreviewSceneGraph, nullptr);
}

TEST_F(AssetTypesTest, TheListImporterCreatesOneBlockPerRecordBesideTheListFile) {
    const std::string list = Write("Blocks/Walls.BBK",
                                   "Name = \"wall\"\nExtent = 2 1 0.5\n"
                                   "Name = \"door\"\nExtent = 1 2.5 0.25\n");
    CPackage* target = packages->NewPackage("Target");
    CBuildingBlockAssetType blocks;
    blocks.BatchImport(list, target);
    const std::vector<CBuildingBlockAsset*> made = Imported(target);
    ASSERT_EQ(made.size(), 2u);
    struct Expected {
        const char* name;
        const char* id;
        const char* file;
        CVector3 extent;
    } const expected[] = {{"wall", "ID_WALL", "Blocks\\wall.3DO", CVector3(2, 1, 0.5f)},
                          {"door", "ID_DOOR", "Blocks\\door.3DO", CVector3(1, 2.5f, 0.25f)}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(made[i]->GetName(), expected[i].name);
        EXPECT_EQ(made[i]->GetId(), expected[i].id);
        EXPECT_EQ(made[i]->GetAssetFilename().GetRelativePath(), expected[i].file);
        EXPECT_TRUE(made[i]->GetAssetFilename().IsRelative());
        EXPECT_EQ(made[i]->GetExtent(), expected[i].extent);
    }
}

TEST_F(AssetTypesTest, TheListImporterSkipsBadNamesAndBadRecordsAndStops) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> made;
        const char* warning;
    } const cases[] = {
        {"a name that is no file name", "Name = \"..\\\\..\\\\evil\"\nExtent = 1 1 1\nName = \"ok\"\nExtent = 1 1 1\n",
         {"ok"}, "is skipped"},
        {"a name of points only", "Name = \"..\"\nExtent = 1 1 1\n", {}, "is skipped"},
        {"floats that cannot be read", "Name = \"bad\"\nExtent = 1 x 1\nName = \"good\"\nExtent = 3 3 3\n",
         {"good"}, nullptr},
        {"a garbage tail", "Name = \"first\"\nExtent = 1 1 1\n}}}}", {"first"}, nullptr},
    };
    for (const Case& c : cases) {
        Warnings().clear();
        const std::string list = Write("Blocks/Case.BBK", c.text);
        CPackage* target = packages->NewPackage("Target");
        CBuildingBlockAssetType().BatchImport(list, target);
        std::vector<std::string> names;
        for (CBuildingBlockAsset* a : Imported(target)) names.push_back(a->GetName());
        EXPECT_EQ(names, c.made) << c.what;
        if (c.warning) {
            ASSERT_FALSE(Warnings().empty()) << c.what;
            EXPECT_NE(Warnings()[0].find(c.warning), std::string::npos) << Warnings()[0];
        }
        packages->UnloadPackageAt(packages->IndexOfPackage(target));
    }
    // A missing list file says so and imports nothing.
    Warnings().clear();
    CPackage* target = packages->NewPackage("Target");
    CBuildingBlockAssetType().BatchImport(CFilename::GetDataDirectory() + "Blocks\\None.BBK", target);
    EXPECT_TRUE(Imported(target).empty());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Can't open file '" + CFilename::GetDataDirectory() + "Blocks\\None.BBK'.\n");
}

}  // namespace
}  // namespace brisko::test
