// The asset types over the real editor: descriptions, preview panels, the mesh capture and the
// building-block list importer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "brisko_render_testing/GoldenImage.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/BlockList.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/EditorWindowClasses.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "pipeline/CViewport.h"
#include "scene/CGridContext.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CSlider.h"
#include "toolkit/CViewportWindow.h"

namespace brisko::test {
namespace {

// Works on the packages, root window and edition it inherits from the editor fixture. The importer
// tests write a list file with Write, import it into a new package and read the result back with
// Imported.
class AssetTypesTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorWindowClasses();
        Warnings().clear();
    }
    // Takes a path with forward slashes, creates its folders and returns the path as the importer
    // receives it: Blocks/Walls.BBK becomes the data directory followed by Blocks\Walls.BBK.
    // Binary mode keeps zero bytes and carriage returns as given, and the stream is closed before
    // the path is returned.
    std::string Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(CFilename::GetDataDirectory()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        // As the file dialog gives it: the data directory, then backslashes.
        std::string inData = relative;
        std::replace(inData.begin(), inData.end(), '/', '\\');
        return CFilename::GetDataDirectory() + inData;
    }
    // Keeps package order, which lets the tests compare the assets with the records of the list by
    // index.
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
    // Fatal, because the loop indexes four types.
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
    // The extent must count as saved for it to be kept with the asset, and the add dialog offers
    // rows for saved properties only.
    EXPECT_TRUE(extent->IsSaved());
    // No package owns this object, so the test has to end it itself.
    block->Uninitialize();
}

TEST_F(AssetTypesTest, DescriptionsNameTheAssetItsIdAndTheTextureSize) {
    CMeshAssetType mesh;
    // The rows fix which lines appear. A name gives a Name line, an empty name falls back to the
    // last part of the file path, an empty id drops the ID line, and an asset without a file has
    // no description at all, even with a name and an id.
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
        // The name is set after the filename, so that the name of the case is the one described,
        // also in the third case, where it is empty.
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
    // No name is set on this asset, so the "Wide" expected below comes from the file name without
    // its extension.
    texture->StoreAssetFilename(MakeFilename("Textures\\Wide.png", kFolderData));
    ASSERT_EQ(texture->Initialize(), kOk);
    CTexture* loaded = texture->GetTexture();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 200);
    EXPECT_EQ(loaded->GetHeight(), 100);
    CTextureAssetType textures;
    // The surface size is taken from the loaded texture and not written as a number, since a
    // surface need not have the size of its picture.
    EXPECT_EQ(textures.GetDescription(texture), "Name: Wide\nSize: 200*100 (" + std::to_string(loaded->GetSurfaceWidth()) +
                                                     "*" + std::to_string(loaded->GetSurfaceHeight()) + ")\n");
    // Without a file only the size line is left; a cube type without a cube has an empty size.
    auto* bare = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    EXPECT_EQ(textures.GetDescription(bare), "Size: \n");
    CTextureCubeAssetType cubes;
    // The cube type is given a plain texture asset here, so it finds no cube to measure and leaves
    // the size empty.
    EXPECT_EQ(cubes.GetDescription(bare), "Size: \n");

    // The texture preview: black and empty for none, the texture tinted white for an asset.
    textures.CreatePreviewPanel(root);
    ASSERT_NE(textures.PreviewPicture, nullptr);
    EXPECT_EQ(textures.PreviewPicture->GetParent(), root);
    EXPECT_TRUE(textures.PreviewPicture->keepAspect);
    // Showing an asset sets the texture, the tint and the picture's name, which is the asset's
    // name followed by PreviewPictureB. Showing null must undo both texture and tint, or the last
    // picture would stay visible.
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
    // The asset has a loaded texture, yet the cube preview must not show it: only the tint
    // changes.
    cubes.ShowInPreview(texture);
    EXPECT_EQ(cubes.PreviewPicture->texture, nullptr);
    EXPECT_EQ(cubes.PreviewPicture->tint, CColor(1, 1, 1, 1));
    cubes.ReleasePreviewPanel();
    bare->Uninitialize();
    // The texture asset ends after the preview that showed its texture has been released.
    texture->Uninitialize();
}

TEST_F(AssetTypesTest, TheMeshPreviewIsAPrivateSceneAndCapturesA128PixelPicture) {
    CMeshAssetType mesh;
    const std::string path = CFilename::GetDataDirectory() + "Previews/Crate.png";
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Previews");
    // Called before a panel exists, which must do nothing. The same call with the same path
    // succeeds below, so the missing panel is the only difference.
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
    // Neither side is 128, so the size of the picture checked below cannot simply be that of the
    // panel.
    panel->SetSize(144, 200);
    mesh.CapturePreview(MakeFilename("Previews\\Crate.png", kFolderData));
    EXPECT_EQ(ReadPng(path, 128, 128).size(), 128u * 128u) << "a 128 x 128 picture";
    // The panel and its private scene go together; a released type holds neither pointer, which
    // makes it ready for another CreatePreviewPanel.
    mesh.ReleasePreviewPanel();
    EXPECT_EQ(mesh.PreviewViewport, nullptr);
    EXPECT_EQ(mesh.PreviewSceneGraph, nullptr);
}

// Follows the listener link between viewport and grid context in both orders of ending: first the
// preview goes before the context, then the context goes before the preview.
TEST_F(AssetTypesTest, TheMeshPreviewSharesTheEditorsGridContextButShowsNoGrid) {
    CGridContext* grids = edition->GetGridContext();
    ASSERT_NE(grids, nullptr);
    CMeshAssetType mesh;
    mesh.CreatePreviewPanel(root);
    ASSERT_NE(mesh.PreviewViewport, nullptr);
    CViewport* viewport = mesh.PreviewViewport->GetViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->GetGridContext(), grids);
    EXPECT_FALSE(viewport->GetShowsEditorGrid());
    // Counts instead of searching, so a viewport registered twice would show as 2. The cast to the
    // listener type makes the comparison use the same pointer type as the list.
    const auto listed = [&] {
        const auto& listeners = grids->GetListeners();
        return std::count(listeners.begin(), listeners.end(), static_cast<IGridContextListener*>(viewport));
    };
    EXPECT_EQ(listed(), 1);
    // The preview has no grid of its own: a change of the shared context leaves it without a warning.
    Warnings().clear();
    grids->SetGridStep(CVector3(0.25f, 1, 0.25f));
    // The message reads the first warning, which is fine because it is evaluated only when the
    // check fails, that is when there is one.
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
    mesh.ReleasePreviewPanel();
    EXPECT_EQ(listed(), 0) << "a released preview leaves the context";
    // Changing the step once more makes the context notify its listeners after the release, when
    // the preview must no longer be reached.
    grids->SetGridStep(CVector3(0.5f, 1, 0.5f));

    // A context that goes before the preview is let go of, not used.
    auto* own = static_cast<CGridContext*>(CGridContext::CreateInstance());
    own->Initialize();
    mesh.CreatePreviewPanel(root);
    viewport = mesh.PreviewViewport->GetViewport();
    // Moves the preview from the editor's context to one that this test can end without harm to
    // the editor.
    viewport->SetGridContext(own);
    // On its way out the context must make the viewport drop its pointer. Otherwise the release
    // below would work on a context that has already ended.
    own->Uninitialize();
    EXPECT_EQ(viewport->GetGridContext(), nullptr);
    mesh.ReleasePreviewPanel();
}

// Shows what is derived from a record: the name wall gives the id ID_WALL and the file
// Blocks\wall.3DO, in the folder of the list. The mesh files themselves are not written here, so
// the import must not depend on them.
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

// Separates a record that is skipped from a list that ends. A bad name or an unreadable extent
// costs only its own record and the next one is still imported, while the garbage tail adds
// nothing after the first record.
TEST_F(AssetTypesTest, TheListImporterSkipsBadNamesAndBadRecordsAndStops) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> made;
        // Null means that the case makes no demand on the warnings, not that there must be none.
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
        // The type is a temporary made for one import, so no state of it carries over from one
        // case to the next.
        CBuildingBlockAssetType().BatchImport(list, target);
        std::vector<std::string> names;
        for (CBuildingBlockAsset* a : Imported(target)) names.push_back(a->GetName());
        EXPECT_EQ(names, c.made) << c.what;
        if (c.warning) {
            ASSERT_FALSE(Warnings().empty()) << c.what;
            EXPECT_NE(Warnings()[0].find(c.warning), std::string::npos) << Warnings()[0];
        }
        // The cases all use the package name Target, so each package is unloaded before the next
        // case creates its own.
        packages->UnloadPackageAt(packages->IndexOfPackage(target));
    }
    // A missing list file says so and imports nothing.
    Warnings().clear();
    CPackage* target = packages->NewPackage("Target");
    CBuildingBlockAssetType().BatchImport(CFilename::GetDataDirectory() + "Blocks\\None.BBK", target);
    EXPECT_TRUE(Imported(target).empty());
    ASSERT_EQ(Warnings().size(), 1u);
    // The path is repeated in the message exactly as it was passed in, with its backslash.
    EXPECT_EQ(Warnings()[0], "Can't open file '" + CFilename::GetDataDirectory() + "Blocks\\None.BBK'.\n");
}

// The binary form of one record: the name's 16-bit length, its bytes, three floats.
std::string BinaryRecord(const std::string& name, float x, float y, float z) {
    // The length is copied in the byte order of the machine and must fit 16 signed bits, so names
    // may have at most 32767 bytes. A record takes 2 + n + 12 bytes, which makes 18 for "wall".
    const int16_t length = static_cast<int16_t>(name.size());
    std::string out(reinterpret_cast<const char*>(&length), 2);
    out += name;
    for (float v : {x, y, z}) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// The importer must tell the two forms apart from the bytes alone. The low byte of the first
// length comes first, so depending on the name it may be a printable character, a small number or
// zero, and no single value of that byte marks the binary form.
TEST_F(AssetTypesTest, TheListImporterReadsBothFormsWhateverTheFirstNamesLength) {
    // 300 is 256 + 44, and 44 is the comma, so this list starts with a character that could just
    // as well stand in a text.
    const std::string longName(300, 'b');          // length 0x012C: first byte ','
    const std::string roundName(256, 'r');         // length 0x0100: first byte 0
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::vector<CVector3> extents;
    } const cases[] = {
        {"text", "Name = \"wall\"\nExtent = 2 1 0.5\nName = \"door\"\nExtent = 1 2 3\n", {"wall", "door"},
         {CVector3(2, 1, 0.5f), CVector3(1, 2, 3)}},
        {"text with blank lines and carriage returns", "\r\n  Name = \"wall\"\r\nExtent = 2 1 0.5\r\n\r\n", {"wall"},
         {CVector3(2, 1, 0.5f)}},
        {"binary, a short first name", BinaryRecord("wall", 2, 1, 0.5f) + BinaryRecord("door", 1, 2, 3),
         {"wall", "door"}, {CVector3(2, 1, 0.5f), CVector3(1, 2, 3)}},
        {"binary, a first name of one letter", BinaryRecord("N", 0.1f, 0.2f, 0.3f), {"N"},
         {CVector3(0.1f, 0.2f, 0.3f)}},
        {"binary, a first name of 300 letters", BinaryRecord(longName, 4, 5, 6) + BinaryRecord("door", 1, 2, 3),
         {longName, "door"}, {CVector3(4, 5, 6), CVector3(1, 2, 3)}},
        {"binary, a first name of 256 letters", BinaryRecord(roundName, 7, 8, 9), {roundName}, {CVector3(7, 8, 9)}},
    };
    for (const Case& c : cases) {
        const std::string list = Write("Blocks/Forms.BBK", c.bytes);
        CPackage* target = packages->NewPackage("Target");
        CBuildingBlockAssetType().BatchImport(list, target);
        std::vector<std::string> names;
        std::vector<CVector3> extents;
        for (CBuildingBlockAsset* a : Imported(target)) {
            names.push_back(a->GetName());
            extents.push_back(a->GetExtent());
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(extents, c.extents) << c.what;
        // The first letter of the description is part of the test: a binary case must start with
        // 'b' and a text case must not. Keep to this when adding a case.
        EXPECT_EQ(IsBinaryBlockList(c.bytes), c.what[0] == 'b') << c.what;
        packages->UnloadPackageAt(packages->IndexOfPackage(target));
    }
}

// A record source that plays a script: each step reads a record or not and consumes some bytes.
class ScriptedBlockSource : public IBlockRecordSource {
public:
    // The result and the bytes consumed are set independently, so a script can play a failure that
    // still moves forward as well as one that is stuck. The name is copied into the record even
    // for a failed step and must not be null.
    struct Step {
        bool read;
        int64_t consumed;
        const char* name;
    };
    // The size is given on its own and not summed from the steps, so a script can leave bytes
    // unread behind a failure.
    ScriptedBlockSource(std::vector<Step> steps, int64_t size) : m_steps(std::move(steps)), m_size(size) {}
    bool ReadRecord(BlockRecord& record) override {
        // Counted before the script is checked for its end, so a read past the last step shows in
        // the count too.
        ++calls;
        if (m_next >= m_steps.size()) return false;
        const Step& step = m_steps[m_next++];
        // The position moves before the result is returned, also on failure. Comparing positions
        // is how a reader can tell a bad record it has passed from one it is stuck on.
        m_position += step.consumed;
        record.name = step.name;
        return step.read;
    }
    int64_t Position() override { return m_position; }
    bool AtEnd() override { return m_position >= m_size; }
    size_t calls = 0;

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int64_t m_size;
    int64_t m_position = 0;
};

// Fixes when the reading loop stops. A failed read that moved the position is skipped; one that
// did not move it ends the list, with a warning only if bytes are left. The end is checked after a
// read, which is why the empty list still counts one call.
TEST_F(AssetTypesTest, ARecordThatReadsNothingEndsTheListWithAWarning) {
    struct Case {
        const char* what;
        std::vector<ScriptedBlockSource::Step> steps;
        int64_t size;
        std::vector<std::string> added;
        size_t calls;
        bool warned;
    } const cases[] = {
        {"a failure that consumes is skipped", {{true, 10, "a"}, {false, 4, "x"}, {true, 10, "b"}}, 24, {"a", "b"}, 3,
         false},
        {"a failure that consumes nothing stops", {{true, 10, "a"}, {false, 0, "x"}, {true, 10, "b"}}, 20, {"a"}, 2,
         true},
        {"the same failure again would spin", {{false, 0, "x"}, {false, 0, "x"}}, 5, {}, 1, true},
        {"the last record ends the list", {{true, 10, "a"}, {false, 0, "x"}}, 10, {"a"}, 1, false},
        {"an empty list reads nothing and is no fault", {}, 0, {}, 1, false},
    };
    for (const Case& c : cases) {
        Warnings().clear();
        ScriptedBlockSource source(c.steps, c.size);
        std::vector<std::string> added;
        // The callback is handed the good records only: the name "x" of the failed steps must not
        // appear in the list.
        ReadBlockRecords(source, "Case.BBK", [&](const BlockRecord& r) { added.push_back(r.name); });
        EXPECT_EQ(added, c.added) << c.what;
        EXPECT_EQ(source.calls, c.calls) << c.what;
        // Fatal, since the next line reads the first warning. It also rules out a second warning
        // for the same list.
        ASSERT_EQ(Warnings().size(), c.warned ? 1u : 0u) << c.what;
        if (c.warned) { EXPECT_NE(Warnings()[0].find("Case.BBK cannot be read past"), std::string::npos) << Warnings()[0]; }
    }
}

}  // namespace
}  // namespace brisko::test
