// The asset browser over the real editor with the editor's asset types: choosers, entries,
// selection keys, buttons, layout, capture and batch import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "brisko_render_testing/GoldenImage.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CAssetType.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/EditorWindowClasses.h"
#include "render/CTextureAsset.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

// Gives each test a package "Assets" holding, in this order, the mesh Crate, a texture without a
// name, the mesh Barrel and the building block wall. The expected lists and entry numbers below
// depend on that order.
class AssetBrowserTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorWindowClasses();
        assets = packages->NewPackage("Assets");
        crate = Mesh("Crate");
        // Left without a name on purpose: the picture name of such an entry is checked later.
        assets->AddObject(static_cast<CBaseClass*>(CTextureAsset::CreateInstance()));
        barrel = Mesh("Barrel");
        block = static_cast<CBuildingBlockAsset*>(CBuildingBlockAsset::CreateInstance());
        block->SetName("wall");
        assets->AddObject(block);
        // Drops whatever the setup itself reported, so a test sees only the warnings the browser
        // causes.
        Warnings().clear();
    }
    // The browser is a child of the fixture's root, so it is taken down before the base class
    // clears up. The check covers a test that ended before Open created it.
    void TearDown() override {
        if (browser) browser->Uninitialize();
        EditorFixture::TearDown();
    }
    CMeshAsset* Mesh(const std::string& name) {
        auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->SetName(name);
        assets->AddObject(asset);
        return asset;
    }
    // Not done in SetUp, so a test can prepare files or packages before the browser first reads
    // them.
    void Open(int32_t width = 400, int32_t height = 290) {
        browser = static_cast<CAssetBrowser*>(CAssetBrowser::CreateInstance());
        // Set before Initialize, so that the type chooser can be filled with the editor's types
        // from the start.
        browser->MakeAssetTypes = &CreateEditorAssetTypes;
        ASSERT_EQ(browser->Initialize(), kOk);
        root->AddChild(browser, false);
        browser->SetPosition(10, 10);
        browser->SetSize(width, height);
    }
    // Finds the row by the package pointer in its item data and selects it with notification, as a
    // user's choice would.
    void ChoosePackage(CPackage* p) {
        browser->PackageChooser->SetSelection(
            browser->PackageChooser->dropList->FindRowByData(reinterpret_cast<uintptr_t>(p)), true);
    }
    void ChooseType(const char* display) {
        CListBoxItem* item = browser->TypeChooser->dropList->FindItemByText(display, false);
        // A failed ASSERT leaves only this helper; the test itself goes on with the old type.
        ASSERT_NE(item, nullptr);
        browser->TypeChooser->SetSelection(CListBox::RowOf(item), true);
    }
    // Reads the names through AssetOf instead of the captions, so it shows which assets the
    // entries really refer to.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (size_t i = 0; i < browser->Entries.size(); ++i) names.push_back(browser->AssetOf(static_cast<int32_t>(i))->GetName());
        return names;
    }
    // Lets a test compare the enabled state of all four buttons in one expectation, in the order
    // add, edit, capture, batch.
    struct Buttons {
        bool add, edit, capture, batch;
        bool operator==(const Buttons&) const = default;
    };
    Buttons State() {
        return {browser->AddButton->IsEnabled(), browser->EditButton->IsEnabled(), browser->CaptureButton->IsEnabled(),
                browser->BatchButton->IsEnabled()};
    }

    CPackage* assets = nullptr;
    CMeshAsset* crate = nullptr;
    CMeshAsset* barrel = nullptr;
    CBuildingBlockAsset* block = nullptr;
    CAssetBrowser* browser = nullptr;
};

TEST_F(AssetBrowserTest, StartsOnMeshesOfTheFirstPackageWithNothingSelected) {
    Open();
    ASSERT_EQ(browser->TypeChooser->dropList->RowCount(), 4);
    const char* types[] = {"Mesh", "BuildingBlock", "Texture", "TextureCube"};
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(browser->TypeChooser->dropList->GetItemText(r), types[r]);
    EXPECT_EQ(browser->TypeChooser->GetSelection(), 0);
    EXPECT_EQ(browser->PackageChooser->GetSelection(), 0);
    EXPECT_EQ(browser->PackageChooser->dropList->RowCount(), packages->GetPackageCount());
    // The browser opens on the default package, not on the "Assets" package made in SetUp, which
    // is why most tests call ChoosePackage first.
    EXPECT_EQ(browser->GetCurrentPackage(), packages->GetDefaultPackage());
    EXPECT_EQ(browser->SelectedEntry, -1);
    EXPECT_EQ(browser->GetSelectedAsset(), nullptr);
    EXPECT_EQ(State(), (Buttons{true, false, false, false}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AssetBrowserTest, ListsOnlyTheAssetsOfTheTypeAsEntriesAndSelectsTheLast) {
    Open();
    ChoosePackage(assets);
    // Mesh assets include the building block, which is a mesh asset; the texture is left out.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Crate", "Barrel", "wall"}));
    // Listing selects the last entry, here wall at 2, so the buttons checked below are those for a
    // building block.
    EXPECT_EQ(browser->SelectedEntry, 2);
    EXPECT_EQ(browser->GetSelectedAsset(), block);
    for (size_t i = 0; i < browser->Entries.size(); ++i) {
        const CAssetBrowser::Entry& e = browser->Entries[i];
        // Entries are stacked 69 apart, so the three pictures start 0, 69 and 138 below the first.
        // The caption begins 69 to the right of its picture.
        const int32_t step = static_cast<int32_t>(i) * 69;
        EXPECT_EQ(e.Picture->GetRelativeRect().top - browser->Entries[0].Picture->GetRelativeRect().top, step) << i;
        EXPECT_EQ(e.Caption->GetRelativeRect().left - e.Picture->GetRelativeRect().left, 69) << i;
        EXPECT_EQ(e.Picture->GetName(), browser->AssetOf(static_cast<int32_t>(i))->GetName() + "PreviewPictureA");
        EXPECT_EQ(e.Caption->Highlighted, i == 2) << i;
    }
    // The next entry would start at 212, below the three listed and the 5 at the top.
    EXPECT_EQ(browser->NextEntryTop, 5 + 3 * 69);
    EXPECT_EQ(browser->Entries[0].Caption->Text().GetText(), "");   // no file: no description
    // Batch stays off although the selected asset is a building block: it follows the chosen type,
    // which is still Mesh.
    EXPECT_EQ(State(), (Buttons{true, true, true, false}));

    ChooseType("BuildingBlock");
    EXPECT_EQ(Listed(), std::vector<std::string>{"wall"});
    EXPECT_EQ(State(), (Buttons{true, true, true, true}));
    ChooseType("Texture");
    ASSERT_EQ(browser->Entries.size(), 1u);
    EXPECT_EQ(browser->Entries[0].Picture->GetName(), "PreviewPictureA") << "an asset without a name";
    // Textures can be edited but not captured.
    EXPECT_EQ(State(), (Buttons{true, true, false, false}));
    ChooseType("TextureCube");
    EXPECT_TRUE(browser->Entries.empty());
    // With no entry to select, only adding remains possible.
    EXPECT_EQ(State(), (Buttons{true, false, false, false}));
}

TEST_F(AssetBrowserTest, BatchNeedsACurrentPackage) {
    Open();
    ChoosePackage(assets);
    ChooseType("BuildingBlock");
    EXPECT_TRUE(browser->BatchButton->IsEnabled());
    // The package is unloaded behind the browser's back: choosing it again lists nothing.
    packages->UnloadPackageAt(packages->IndexOfPackage(assets));
    // The block belonged to the unloaded package, so the test lets go of its pointer.
    block = nullptr;
    browser->ListAssets();
    EXPECT_EQ(browser->GetCurrentPackage(), nullptr);
    EXPECT_TRUE(browser->Entries.empty());
    EXPECT_FALSE(browser->BatchButton->IsEnabled());
    // Called directly because the disabled button would not show whether the handler itself checks
    // for a package.
    browser->OnBatch();
    EXPECT_EQ(browser->FileDialog, nullptr);
}

TEST_F(AssetBrowserTest, CaptionKeysMoveTheSelectionAndDeleteRemovesTheEntryWithItsAsset) {
    Open();
    ChoosePackage(assets);
    CAssetEntryLabel* caption = browser->Entries[2].Caption;
    EXPECT_EQ(manager->GetFocusWindow(), caption);
    // The key codes are the Windows virtual keys: 0x28 is down, 0x26 is up and 0x2E is delete.
    caption->OnKeyDown(0x28, 0);
    EXPECT_EQ(browser->SelectedEntry, 2) << "down at the last entry";
    caption->OnKeyDown(0x26, 0);
    EXPECT_EQ(browser->SelectedEntry, 1);
    // Each key goes to the caption of the entry selected at that moment, as the focus would send
    // it.
    browser->Entries[1].Caption->OnKeyDown(0x26, 0);
    EXPECT_EQ(browser->SelectedEntry, 0);
    browser->Entries[0].Caption->OnKeyDown(0x26, 0);
    EXPECT_EQ(browser->SelectedEntry, 0) << "up at the first entry";
    browser->Entries[0].Caption->OnMouseDown(1, 1, 0, 0);
    browser->Entries[1].Caption->OnMouseDown(1, 1, 0, 0);
    EXPECT_EQ(browser->GetSelectedAsset(), barrel);

    // Delete takes the asset out of its package; its entry goes and the ones below move up.
    ASSERT_FALSE(assets->IsModified());
    // Entry 1 is Barrel, selected by the mouse press before. Its removal must close the gap, so
    // wall moves from index 2 to 1.
    browser->Entries[1].Caption->OnKeyDown(0x2E, 0);
    EXPECT_EQ(assets->IndexOf(barrel), -1);
    EXPECT_TRUE(assets->IsModified()) << "the deletion is an unsaved change";
    barrel = nullptr;
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Crate", "wall"}));
    EXPECT_EQ(browser->Entries[1].Caption->Index, 1);
    EXPECT_EQ(browser->Entries[1].Picture->GetRelativeRect().top - browser->Entries[0].Picture->GetRelativeRect().top, 69);
    // One entry fewer brings the next position from 212 down to 143.
    EXPECT_EQ(browser->NextEntryTop, 5 + 2 * 69);
    EXPECT_EQ(browser->GetSelectedAsset(), nullptr) << "the build modes never get the deleted asset";
    EXPECT_FALSE(browser->EditButton->IsEnabled());
    // Keys without a selected entry do nothing.
    browser->Entries[0].Caption->OnKeyDown(0x2E, 0);
    EXPECT_EQ(assets->IndexOf(crate) >= 0, true);
    // An asset destroyed elsewhere leaves the list as well.
    browser->SelectEntry(1);
    // The browser is not told: the entry must vanish and the selection be reset merely because the
    // asset is gone.
    block->Uninitialize();
    block = nullptr;
    EXPECT_EQ(Listed(), std::vector<std::string>{"Crate"});
    EXPECT_EQ(browser->SelectedEntry, -1);
}

// The expected list widths fit three quarters of the window, rounded down and at most 256: 325
// gives 243.75 and so 243, while 400 would give 300 and is held at 256. The choosers stay within
// 105 to 150.
TEST_F(AssetBrowserTest, LayoutFollowsTheWidth) {
    Open();
    struct Case {
        int32_t width;
        int32_t list;
        int32_t chooser;
    } const cases[] = {{400, 256, 148}, {200, 150, 105}, {325, 243, 120}, {1000, 256, 150}};
    for (const Case& c : cases) {
        browser->OnResize(c.width, 290);
        EXPECT_EQ(browser->AssetList->GetRelativeRect().Width(), c.list) << c.width;
        EXPECT_EQ(browser->AssetList->GetRelativeRect().Height(), 290 - 67) << c.width;
        // The preview takes what the list leaves, for example 144 of 400 but only 50 of 200.
        EXPECT_EQ(browser->PreviewPanel->GetRelativeRect().Width(), c.width - c.list) << c.width;
        EXPECT_EQ(browser->PackageChooser->GetRelativeRect().Width(), c.chooser) << c.width;
        // Whole-number division: a chooser of 148 goes with a label of 49.
        EXPECT_EQ(browser->TypeLabel->GetRelativeRect().Width(), c.chooser / 3) << c.width;
    }
}

TEST_F(AssetBrowserTest, CaptureWritesThePreviewFileOfTheSelectedMesh) {
    Open();
    ChoosePackage(assets);
    // Made beforehand, so that a missing folder cannot be the reason why the first click writes
    // nothing.
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Previews");
    const std::string path = CFilename::GetDataDirectory() + "Previews/Barrel.png";
    browser->SelectEntry(1);
    browser->CaptureButton->onClick();
    EXPECT_FALSE(std::filesystem::exists(path)) << "no preview file name, no capture";
    barrel->SetPreviewFilename(MakeFilename("Previews\\Barrel.png", kFolderData));
    browser->CaptureButton->onClick();
    // ReadPng is asked for 128 x 128, so a full capture gives 16384 pixels.
    EXPECT_EQ(ReadPng(path, 128, 128).size(), 128u * 128u);
}

// Goes the whole way from the button through the file dialog to the package, with a list file of
// two blocks and a text file that the dialog's filter must hide.
TEST_F(AssetBrowserTest, BatchImportsTheChosenListIntoTheCurrentPackage) {
    const std::filesystem::path list = std::filesystem::path(CFilename::GetDataDirectory()) / "Blocks" / "Blocks.BBK";
    std::filesystem::create_directories(list.parent_path());
    // The temporary stream is closed at the end of the statement, so the list is complete on disk
    // before the dialog opens.
    std::ofstream(list) << "Name = \"pillar\"\nExtent = 1 3 1\nName = \"step\"\nExtent = 1 0.25 1\n";
    std::ofstream(list.parent_path() / "readme.txt") << "x";
    Open();
    ChoosePackage(assets);
    ChooseType("BuildingBlock");
    browser->BatchButton->onClick();
    CFileDialog* dialog = browser->FileDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(manager->GetModalWindow(), dialog);
    EXPECT_EQ(dialog->ExtensionFilter, "BBK");
    EXPECT_EQ(dialog->SettingsKey, "CAssetBrowser");
    EXPECT_TRUE(dialog->ExistingFilesOnly);
    EXPECT_FALSE(dialog->MultipleSelection);
    EXPECT_EQ(dialog->OkCaption, "Import");
    dialog->FileNameField->Text().SetFont(&font);
    dialog->FileList->RebuildIfDirty();
    const int32_t folder = dialog->FileList->FindRowByData(1) >= 0
                               ? CListBox::RowOf(dialog->FileList->FindItemByText("Blocks", false))
                               : -1;
    // Without the folder row the clicks below would act on row -1, so the test stops here.
    ASSERT_GE(folder, 0);
    dialog->FileList->SelectRow(folder, true);
    dialog->FileList->onItemActivated(folder);
    std::vector<std::string> rows;
    for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r) rows.push_back(dialog->FileList->GetItemText(r));
    // Entering the folder adds the row for going up, and readme.txt is missing because of the BBK
    // filter. The list file is therefore row 1, which is selected next.
    EXPECT_EQ(rows, (std::vector<std::string>{"..", "Blocks.BBK"}));
    dialog->FileList->SelectRow(1, true);
    // Checked just before the import, so the change seen afterwards can only come from it.
    ASSERT_FALSE(assets->IsModified());
    dialog->OkButton->onClick();
    EXPECT_TRUE(assets->IsModified()) << "the imported blocks are unsaved changes";
    EXPECT_EQ(browser->FileDialog, nullptr) << "the dialog closed";
    EXPECT_TRUE(manager->GetModalStack().empty());
    std::vector<std::string> names;
    for (int32_t i = 0; i < assets->GetObjectCount(); ++i)
        if (CBaseClass* o = assets->GetObjectAt(i); o && o->IsKindOf("CBuildingBlockAsset")) names.push_back(o->GetName());
    // Imported blocks go behind the existing objects and keep the order of the list file.
    EXPECT_EQ(names, (std::vector<std::string>{"wall", "pillar", "step"}));
    EXPECT_EQ(Listed(), std::vector<std::string>{"wall"}) << "the list is not refreshed by an import";
}

}  // namespace
}  // namespace brisko::test
