// The package browser of the workspace over the real package manager: buttons, modified marks,
// the Save rule while the game plays, Save and Reload round trips, Add and Remove with the
// start-up list, and a Save that fails part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorbrowsers/EditorIcons.h"
#include "editorcore/CEditionContext.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editortools/CEditionPreferences.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Binary mode keeps every byte as stored, which the byte for byte comparison of a package needs. A
// file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SetUp leaves one package, One, saved with a single block, but opens no workspace. Each test
// calls Open itself, so it can first prepare packages and files that the browser should find when
// it starts.
class PackageBrowserTest : public EditorFixture {
protected:
    void SetUp() override {
        // Before the edition interface starts, so that it makes its preferences even when this test runs alone.
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        EditorFixture::SetUp();
        std::filesystem::create_directories(Data() + "Levels");
        startupPath = Data() + "startup.lst";
        // The same file as startupPath, so what Add and Remove write to the start-up list can be
        // read back from disk.
        packages->LoadStartupList(MakeFilename("startup.lst", kFolderData));
        level = packages->CreatePackage(MakeFilename("Levels\\One.pkg", kFolderData));
        AddBlock(level, "pillar", CVector3(1, 3, 1));
        ASSERT_EQ(packages->SavePackage(level), kOk);
        Warnings().clear();
    }
    // The workspace closes before the base fixture takes away the editor under it. The pointer is
    // null when Open never ran or the test has already closed the workspace.
    void TearDown() override {
        if (desktop) desktop->Uninitialize();
        EditorFixture::TearDown();
    }
    // File names are appended without a separator, so the directory has to end with one.
    static std::string Data() { return CFilename::GetDataDirectory(); }
    // Warnings are cleared once more at the end, so a test sees only those its own actions cause.
    void Open() {
        desktop = static_cast<CDesktopManager*>(CObjectRegistry::Get()->CreateObject("CDesktopManager"));
        ASSERT_EQ(desktop->Initialize(), kOk);
        browser = desktop->GetPackageBrowser();
        ASSERT_NE(browser, nullptr);
        Warnings().clear();
    }
    // Blocks keep the order in which they were added: the pillar from SetUp is object 0, which is
    // how the tests find it again, even after a reload.
    CBuildingBlockAsset* AddBlock(CPackage* p, const std::string& name, const CVector3& extent) {
        auto* block = static_cast<CBuildingBlockAsset*>(CBuildingBlockAsset::CreateInstance());
        block->SetName(name);
        block->SetExtent(extent);
        p->AddObject(block);
        return block;
    }
    // Each row carries its package's address as data, and the lookup goes by that number. It can
    // therefore still be asked about a package that has been removed, and then gives -1.
    int32_t RowOf(CPackage* p) { return browser->Packages->FindRowByData(reinterpret_cast<uintptr_t>(p)); }
    // The tests count on this to make the package current in the package manager as well, not just
    // to highlight its row.
    void Select(CPackage* p) { browser->Packages->SelectRow(RowOf(p), true); }
    // The package must be in the list, since the item found is dereferenced. Null means the row
    // has no mark.
    const CSkinPart* IconOf(CPackage* p) { return browser->Packages->GetItem(RowOf(p))->iconPart; }
    // Lets one comparison check all four buttons: {false, false, true, false} means that only Add
    // is enabled.
    struct Buttons {
        bool reload, save, add, remove;
        bool operator==(const Buttons&) const = default;
    };
    Buttons State() {
        return {browser->ReloadButton->IsEnabled(), browser->SaveButton->IsEnabled(), browser->AddButton->IsEnabled(),
                browser->RemoveButton->IsEnabled()};
    }
    // The names of the package manager's packages, in its order.
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < packages->GetPackageCount(); ++i) names.push_back(packages->GetPackageAt(i)->GetName());
        return names;
    }
    // Comparing this with Loaded checks that the list shows the manager's packages, all of them
    // and in the same order.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < browser->Packages->RowCount(); ++r) rows.push_back(browser->Packages->GetItemText(r));
        return rows;
    }
    // A function that returns a value cannot use ASSERT, so a missing dialog is reported here and
    // null is returned; callers check it before going on.
    CFileDialog* StartAdd() {
        browser->AddButton->onClick();
        CFileDialog* dialog = browser->FileDialog;
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Goes into the folder as a user would, by selecting its row and activating it. The rows are
    // rebuilt first so that the search sees the folder's present contents.
    void EnterLevels(CFileDialog* dialog) {
        dialog->FileNameField->Text().SetFont(&font);
        dialog->FileList->RebuildIfDirty();
        const int32_t row = CListBox::RowOf(dialog->FileList->FindItemByText("Levels", false));
        ASSERT_GE(row, 0);
        dialog->FileList->SelectRow(row, true);
        dialog->FileList->onItemActivated(row);
        ASSERT_EQ(dialog->CurrentPath.directory, "Levels\\");
    }

    // Taken from the list box and not from the package manager, so that a test can check that the
    // two agree.
    int32_t CurrentRow() { return CListBox::RowOf(browser->Packages->currentItem); }

    std::string startupPath;
    // Once a test has removed or unloaded this package, the pointer may serve only as an address
    // to look up, as in RowOf.
    CPackage* level = nullptr;
    CDesktopManager* desktop = nullptr;
    // Belongs to the workspace and is valid only between Open and the workspace's Uninitialize.
    CPackageBrowser* browser = nullptr;
};

TEST_F(PackageBrowserTest, ButtonsFollowTheCurrentPackageAndTheGame) {
    Open();
    EXPECT_EQ(Rows(), Loaded());
    EXPECT_EQ(Rows().back(), "One");
    EXPECT_EQ(packages->GetCurrentPackage(), packages->GetDefaultPackage());
    EXPECT_EQ(State(), (Buttons{false, false, true, false})) << "the default package has no file";
    Select(level);
    EXPECT_EQ(packages->GetCurrentPackage(), level);
    EXPECT_EQ(State(), (Buttons{true, true, true, true}));

    // While the game plays without saving allowed, Save stays off; it follows the rule again after.
    CRecordingGame game;
    edition->SetGame(&game);
    static_cast<CEditionPreferences*>(edition->GetPreferences())->SetAllowSaveDuringGame(false);
    game.Start();
    // Nothing was selected since the game started, so the button has to react to the start itself.
    EXPECT_FALSE(browser->SaveButton->IsEnabled());
    // Going to another package and back makes the browser work out its buttons again. A rule
    // applied only at the start of the game would be lost here, as this package can otherwise be
    // saved.
    Select(packages->GetDefaultPackage());
    Select(level);
    EXPECT_FALSE(browser->SaveButton->IsEnabled()) << "the rule holds for every package while playing";
    game.Stop();
    EXPECT_TRUE(browser->SaveButton->IsEnabled());
    static_cast<CEditionPreferences*>(edition->GetPreferences())->SetAllowSaveDuringGame(true);
    game.Start();
    EXPECT_TRUE(browser->SaveButton->IsEnabled());
    game.Stop();
    // The game is a local variable, so the editor must let go of it before the test returns.
    edition->SetGame(nullptr);

    // A double click shows the package in the property window.
    browser->Packages->onItemActivated(RowOf(level));
    const CPropertyHistoryEntry* shown = desktop->GetPropertyWindow()->BrowseBar->CurrentEntry();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Object.Get(), level);
}

// Follows one row through its icons: none while unmodified, one mark when modified, and a
// different mark when modified and current. Selecting another package must switch between the two
// marks without losing the modified state.
TEST_F(PackageBrowserTest, ModifiedMarksFollowEditsSavesAndTheCurrentPackage) {
    Open();
    EXPECT_EQ(IconOf(level), nullptr);
    // The change is reported for an object inside the package, and the mark has to reach the
    // package's row.
    MarkPackageModified(level->GetObjectAt(0));
    EXPECT_EQ(IconOf(level), EditorIcon(EEditorIcon::ModifiedPackage));
    Select(level);
    EXPECT_EQ(IconOf(level), EditorIcon(EEditorIcon::CurrentModifiedPackage));
    Select(packages->GetDefaultPackage());
    EXPECT_EQ(IconOf(level), EditorIcon(EEditorIcon::ModifiedPackage));
    // Saving clears the mark; the start-up list written by others does not.
    Select(level);
    packages->SaveStartupList();
    EXPECT_EQ(IconOf(level), EditorIcon(EEditorIcon::CurrentModifiedPackage));
    browser->SaveButton->onClick();
    EXPECT_FALSE(level->IsModified());
    // The package is still current here, so being current alone gives no icon.
    EXPECT_EQ(IconOf(level), nullptr);
}

TEST_F(PackageBrowserTest, SaveAndReloadRoundTripThePackage) {
    Open();
    Select(level);
    auto* pillar = static_cast<CBuildingBlockAsset*>(level->GetObjectAt(0));
    // Halves such as 0.5 are exact in a float, so the extent can be compared for equality after
    // its trip through the file.
    pillar->SetExtent(CVector3(2, 4, 0.5f));
    AddBlock(level, "arch", CVector3(3, 2, 1));
    MarkPackageModified(level);
    browser->SaveButton->onClick();
    // The message is evaluated only when the check fails, and then there is a first warning to
    // show.
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();

    // Reload reads the file again: the same objects and values, nothing modified.
    AddBlock(level, "unsaved", CVector3(1, 1, 1));
    browser->ReloadButton->onClick();
    // Three blocks were in memory before the reload: pillar, arch and unsaved. Only the two that
    // were saved come back. They are fetched by index again, as the earlier pillar pointer may not
    // outlive the reload, while the package itself stays the same object.
    ASSERT_EQ(level->GetObjectCount(), 2);
    struct Expected {
        const char* name;
        CVector3 extent;
    } const expected[] = {{"pillar", CVector3(2, 4, 0.5f)}, {"arch", CVector3(3, 2, 1)}};
    for (int32_t i = 0; i < 2; ++i) {
        CBaseClass* o = level->GetObjectAt(i);
        ASSERT_TRUE(o && o->IsKindOf("CBuildingBlockAsset")) << i;
        EXPECT_EQ(o->GetName(), expected[i].name);
        EXPECT_EQ(static_cast<CBuildingBlockAsset*>(o)->GetExtent(), expected[i].extent);
    }
    EXPECT_EQ(IconOf(level), nullptr);
}

TEST_F(PackageBrowserTest, AddLoadsExistingFilesCreatesNewOnesAndListsThemAtStartUp) {
    CPackage* two = packages->CreatePackage(MakeFilename("Levels\\Two.pkg", kFolderData));
    AddBlock(two, "gate", CVector3(1, 1, 1));
    ASSERT_EQ(packages->SavePackage(two), kOk);
    // Unloading leaves the saved file on disk but takes the package out of the manager, so Add has
    // an existing file to load.
    packages->UnloadPackageAt(packages->IndexOfPackage(two));
    // A file with nothing but a line break must still load as a package. The temporary stream
    // closes at the end of this statement, so the file is complete before the browser opens.
    std::ofstream(Data() + "Levels/Three.pkg") << "\n";
    Open();
    const size_t before = Rows().size();

    // Two existing files at once.
    CFileDialog* dialog = StartAdd();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ExtensionFilter, "pkg");
    // Has to be off, because the same dialog also accepts the name of a package that does not
    // exist yet.
    EXPECT_FALSE(dialog->ExistingFilesOnly);
    EXPECT_TRUE(dialog->MultipleSelection);
    EnterLevels(dialog);
    for (const char* name : {"Two.pkg", "Three.pkg"}) {
        CListBoxItem* item = dialog->FileList->FindItemByText(name, false);
        ASSERT_NE(item, nullptr) << name;
        // Adds to the selection instead of replacing it, so both files are chosen when OK is
        // clicked.
        dialog->FileList->SetItemSelected(item, true, true);
    }
    dialog->OkButton->onClick();
    EXPECT_EQ(browser->FileDialog, nullptr);
    EXPECT_EQ(Rows(), Loaded());
    // New packages go to the end: with two rows before, Two is at index 2 and Three at index 3.
    ASSERT_EQ(Rows().size(), before + 2);
    EXPECT_EQ(Rows()[before], "Two");
    EXPECT_EQ(Rows()[before + 1], "Three");
    CPackage* loaded = packages->GetPackageAt(static_cast<int32_t>(before));
    ASSERT_EQ(loaded->GetObjectCount(), 1);
    EXPECT_EQ(loaded->GetObjectAt(0)->GetName(), "gate");
    EXPECT_EQ(packages->GetCurrentPackage(), packages->GetPackageAt(static_cast<int32_t>(before) + 1))
        << "the last one added is selected";
    const std::string list = ReadBytes(startupPath);
    // The entry is a quoted path relative to the data folder, written with a backslash. Searching
    // with both quotes rules out a match on part of a longer path.
    EXPECT_NE(list.find("\"Levels\\Two.pkg\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"Levels\\Three.pkg\""), std::string::npos) << list;

    // A typed new name creates and saves an empty package.
    dialog = StartAdd();
    // The new dialog starts in the folder the last one was left in, so there is no need to enter
    // Levels again.
    ASSERT_EQ(dialog->CurrentPath.directory, "Levels\\");
    dialog->FileNameField->Text().SetFont(&font);
    dialog->FileNameField->SetText("New Level.pkg");
    dialog->FileNameField->onEnter();
    dialog->OkButton->onClick();
    EXPECT_TRUE(std::filesystem::exists(Data() + "Levels/New Level.pkg"));
    EXPECT_EQ(Rows().back(), "New Level");
    EXPECT_EQ(packages->GetCurrentPackage()->GetObjectCount(), 0);
    EXPECT_NE(ReadBytes(startupPath).find("\"Levels\\New Level.pkg\""), std::string::npos);
}

TEST_F(PackageBrowserTest, AddNeverReplacesAFileThatCannotBeOpened) {
    // A link to nothing stands where the package would go: it cannot be opened, yet it is there.
    std::filesystem::create_symlink(Data() + "Levels/Nowhere.pkg", Data() + "Levels/Broken.pkg");
    Open();
    const size_t before = Rows().size();
    CFileDialog* dialog = StartAdd();
    ASSERT_NE(dialog, nullptr);
    EnterLevels(dialog);
    dialog->FileNameField->SetText("Broken.pkg");
    dialog->OkButton->onClick();
    // Two ways of overwriting are ruled out: replacing the link would leave an ordinary file here,
    // and writing through it would create Nowhere.pkg. The link itself is tested because an
    // existence check would follow it and find nothing.
    EXPECT_TRUE(std::filesystem::is_symlink(Data() + "Levels/Broken.pkg"));
    EXPECT_FALSE(std::filesystem::exists(Data() + "Levels/Nowhere.pkg"));
    EXPECT_EQ(Rows().size(), before) << "nothing added";
    ASSERT_FALSE(Warnings().empty());
    EXPECT_NE(Warnings().back().find("cannot be opened"), std::string::npos) << Warnings().back();
}

// A removal has to show in three places at once, the rows, the package manager and the start-up
// list on disk, and the default package becomes current in place of the removed one.
TEST_F(PackageBrowserTest, RemoveTakesTheItemOutWithItsPackage) {
    Open();
    const int32_t before = packages->GetPackageCount();
    Select(level);
    browser->RemoveButton->onClick();
    EXPECT_EQ(Rows(), Loaded());
    EXPECT_EQ(packages->GetPackageCount(), before - 1);
    EXPECT_EQ(RowOf(level), -1);
    EXPECT_EQ(packages->GetCurrentPackage(), packages->GetDefaultPackage());
    EXPECT_EQ(ReadBytes(startupPath).find("One.pkg"), std::string::npos);
    EXPECT_EQ(State(), (Buttons{false, false, true, false}));
    // The default package is current: Remove does nothing.
    browser->RemoveButton->onClick();
    EXPECT_EQ(packages->GetPackageCount(), before - 1);
}

TEST_F(PackageBrowserTest, PackagesLoadedAndUnloadedElsewhereJoinAndLeaveTheList) {
    Open();
    Select(level);
    // Loaded by the game or another window: listed, with its modified mark, the current row kept.
    std::filesystem::copy_file(Data() + "Levels/One.pkg", Data() + "Levels/Two.pkg");
    CPackage* two = packages->LoadPackageFile(MakeFilename("Levels\\Two.pkg", kFolderData));
    // The browser was not asked to refresh, so the list has to hear of the load from the package
    // manager.
    EXPECT_EQ(Rows(), Loaded());
    ASSERT_GE(RowOf(two), 0);
    EXPECT_EQ(CurrentRow(), RowOf(level));
    EXPECT_EQ(packages->GetCurrentPackage(), level);
    MarkPackageModified(two->GetObjectAt(0));
    EXPECT_EQ(IconOf(two), EditorIcon(EEditorIcon::ModifiedPackage));
    // Unloaded elsewhere while another package is current: its row goes, the current row stays.
    packages->UnloadPackageAt(packages->IndexOfPackage(two));
    // Two was listed after the current package, so taking out its row must not shift the current
    // one.
    EXPECT_EQ(Rows(), Loaded());
    EXPECT_EQ(CurrentRow(), RowOf(level));
    // The current package unloaded elsewhere: the first package becomes current, nothing hands out the freed one.
    packages->UnloadPackageAt(packages->IndexOfPackage(level));
    EXPECT_EQ(Rows(), Loaded());
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(browser->CurrentPackage(), packages->GetDefaultPackage());
    EXPECT_EQ(State(), (Buttons{false, false, true, false}));
    // A package uninitialised outright leaves the list too.
    CPackage* three = packages->NewPackage("Three");
    EXPECT_GE(RowOf(three), 0);
    // Bypasses UnloadPackageAt, so the row can go only if ending a package by itself is also
    // reported to the list.
    three->Uninitialize();
    EXPECT_EQ(Rows(), Loaded());
    // A closed browser is no longer told.
    desktop->Uninitialize();
    // Keeps TearDown from closing the workspace a second time.
    desktop = nullptr;
    // Has no check after it: the test passes if creating a package with the browser gone does no
    // harm.
    packages->NewPackage("Four");
}

TEST_F(PackageBrowserTest, ASaveThatFailsPartWayKeepsTheOldFileTheMarkAndTheEdits) {
    for (int i = 0; i < 40; ++i) AddBlock(level, "block" + std::to_string(i), CVector3(1, 1, 1));
    ASSERT_EQ(packages->SavePackage(level), kOk);
    const std::string path = Data() + "Levels/One.pkg";
    const std::string old = ReadBytes(path);
    // Makes sure the file is well over the 512 byte limit set below, so that the save breaks off
    // in the middle and not after a complete write.
    ASSERT_GT(old.size(), 1024u);
    Open();
    Select(level);
    auto* pillar = static_cast<CBuildingBlockAsset*>(level->GetObjectAt(0));
    pillar->SetExtent(CVector3(9, 9, 9));
    MarkPackageModified(pillar);
    // The file size limit cannot be raised again once its hard value is lowered, so the save runs
    // in a child process. The child has its own copy of the workspace and reports on it through
    // its exit code, while the files are shared and can be checked by the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 512 bytes fail here, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // Going over the limit normally raises a signal that ends the process. With the signal
        // ignored, the write returns an error instead, which the save can handle.
        rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The copied list may hold earlier warnings, and the check below reads the first entry.
        Warnings().clear();
        browser->SaveButton->onClick();
        const bool reported = !Warnings().empty() && Warnings()[0].find("Could not save package") != std::string::npos;
        const bool marked = level->IsModified() && IconOf(level) == EditorIcon(EEditorIcon::CurrentModifiedPackage);
        // 41 objects are the pillar from SetUp and the 40 blocks added above.
        const bool kept = pillar->GetExtent() == CVector3(9, 9, 9) && level->GetObjectCount() == 41;
        // One bit for each failed check, so 5 means not reported and edits lost. Leaving through
        // _exit skips the test framework and the exit handlers, which belong to the parent.
        _exit((reported ? 0 : 1) | (marked ? 0 : 2) | (kept ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not reported, 2 mark lost, 4 edits lost";
    EXPECT_EQ(ReadBytes(path), old) << "the old file stays byte for byte";
    // The failed save must not leave a half-written file beside the package.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
}  // namespace brisko::test
