// The add-assets and edit-asset dialogs over the real editor: the file dialog, the prototype
// dialog's rows and buttons, the assets it creates, and the ways out that create nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CAsset.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyUI.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/AssetDialogs.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/EditorWindowClasses.h"
#include "meshloading/CMeshAsset.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko::test {
namespace {

// Serves two ends at once: its value is the data folder the new run must use, and its presence
// tells the read-back test that it was started by the add-assets test. Without it that test skips
// itself.
constexpr const char* kReadBackVariable = "BRISKO_ASSET_READ_BACK_DATA";
// The order in which the add-assets test picks the files. It differs from the alphabetical order
// (arch, rock, wall) and from the order SetUp writes the files (rock, arch, wall), so a match
// shows that the order of choice was kept.
const char* const kAddedNames[] = {"wall", "rock", "arch"};

// Runs this program again on the read-back test below with the data folder in its environment;
// the new run's exit status.
int ReadBackInANewRun() {
    // The variable goes into this process's own environment because the spawn below hands on
    // environ as it is. It is removed right after the spawn, ahead of the error return, so that no
    // later test of this run sees it.
    setenv(kReadBackVariable, CFilename::GetDataDirectory().c_str(), 1);
    char program[] = "/proc/self/exe";
    // The filter keeps the new run to the read-back suite. Without it the new run would also run
    // the add-assets test, which would start yet another run.
    char filter[] = "--gtest_filter=AssetPackageReadBack.*";
    char* argv[] = {program, filter, nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, nullptr, nullptr, argv, environ);
    unsetenv(kReadBackVariable);
    // posix_spawn returns an error number rather than setting errno. The -1 given for failures
    // cannot be mistaken for a result, since a real exit status lies between 0 and 255.
    if (spawned != 0) return -1;
    int status = 0;
    // A run that was ended by a signal has no exit status, so a crash while loading also comes
    // back as -1 and fails the caller's comparison with 0.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The package the add dialog saved, read by a run of its own (skipped in an ordinary run).
class AssetPackageReadBack : public RenderFixture {};

// Loads the package in a process that never held the added assets, so the names, scales and paths
// checked here can only come from the file. Its failures reach the add-assets test through the
// exit status of the run.
TEST_F(AssetPackageReadBack, TheThreeAssetsComeBackInOrderWithTheirScale) {
    const char* data = std::getenv(kReadBackVariable);
    if (!data) GTEST_SKIP() << "run by the add-assets test";
    // This suite stands on RenderFixture and not on the editor fixture, so it registers the
    // classes it needs itself, before the package is loaded.
    RegisterSceneClasses();
    RegisterRenderMeshClasses();
    RegisterMeshLoadingClasses();
    UseRecordingDevice();
    // Points at the folder of the run that started this one, so that the relative name
    // Levels\Meshes.pkg leads to the package saved there.
    CFilename::SetDataDirectory(data);
    CPackage* package = CPackageManager::Get()->LoadPackageFile(MakeFilename("Levels\\Meshes.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    std::vector<CMeshAsset*> loaded;
    for (int32_t i = 0; i < package->GetObjectCount(); ++i)
        if (CBaseClass* o = package->GetObjectAt(i); o && o->IsKindOf("CMeshAsset")) loaded.push_back(static_cast<CMeshAsset*>(o));
    // The count must be fatal, because the loop below indexes three entries.
    ASSERT_EQ(loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i]->GetName(), kAddedNames[i]);
        EXPECT_FLOAT_EQ(loaded[i]->GetScale(), 2.5f);
        EXPECT_TRUE(loaded[i]->GetId().empty());
        EXPECT_EQ(loaded[i]->GetAssetFilename().GetRelativePath(), std::string("Meshes\\") + kAddedNames[i] + ".3DO");
    }
}

// Drives the dialogs through the static pointers of CAssetDialogs: a test opens a dialog, fills in
// its fields, calls its callbacks as a user's click would, and then looks at the package. Those
// pointers outlive a single test, so TearDown has to close whatever a test left open.
class AssetDialogsTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        // A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
        // runs, so TearDown must cope with a half-finished setup.
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        packages = CPackageManager::Instance();
        ASSERT_NE(packages, nullptr);
        package = packages->CreatePackage(MakeFilename("Levels\\Meshes.pkg", kFolderData));
        ASSERT_NE(package, nullptr);
        const std::filesystem::path folder = std::filesystem::path(CFilename::GetDataDirectory()) / "Meshes";
        std::filesystem::create_directories(folder);
        // One letter is enough content: these tests look at names and paths and not at mesh data.
        for (const char* name : {"rock.3DO", "arch.3DO", "wall.3DO"}) std::ofstream(folder / name) << "x";
        // Comes last, so that a test sees the warnings it caused itself and not those of the
        // setup.
        Warnings().clear();
    }
    // Closes the dialogs by their own handlers while the window system still stands, then takes
    // down the shared windows and last the base fixture. The handlers also run when a test has
    // already closed everything, so they have to accept that no dialog is open.
    void TearDown() override {
        CAssetDialogs::OnFileDialogClosed();
        CAssetDialogs::OnAddCancelled();
        CAssetDialogs::OnEditClosed();
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    // Opens the file dialog of the mesh type and picks the names in the Meshes folder.
    void ChooseFiles(const std::vector<std::string>& names) {
        // A failed ASSERT in this helper leaves only the helper and not the test that called it,
        // which is why callers check for the prototype window themselves.
        mesh.AddAssets(package);
        CFileDialog* dialog = CAssetDialogs::AddFileDialog;
        ASSERT_NE(dialog, nullptr);
        dialog->CurrentPath.directory = "Meshes\\";
        dialog->ChosenNames = names;
        dialog->onConfirm();
    }
    // Gives the mesh assets in package order. It needs a loaded package, and the pointers it
    // returns are of no use once that package is unloaded.
    std::vector<CMeshAsset*> Meshes() const {
        std::vector<CMeshAsset*> out;
        for (int32_t i = 0; i < package->GetObjectCount(); ++i)
            if (CBaseClass* o = package->GetObjectAt(i); o && o->IsKindOf("CMeshAsset"))
                out.push_back(static_cast<CMeshAsset*>(o));
        return out;
    }
    // The captions come in button order, so they also show which index a click has to use: in the
    // add dialog 0 is Cancel and 1 is Add.
    std::vector<std::string> Captions(CPropertyWindow* window) const {
        std::vector<std::string> out;
        for (const CPropertyActionBarButton& b : window->ActionBar->CustomButtons) out.push_back(b.Caption);
        return out;
    }

    CPackageManager* packages = nullptr;
    // Changes during some tests: it is replaced when the package is loaded again and set to null
    // when a test unloads it for good.
    CPackage* package = nullptr;
    CMeshAssetType mesh;
};

TEST_F(AssetDialogsTest, ThreeFilesMakeThreeAssetsWithThePrototypesSavedValues) {
    // The steps of ChooseFiles are written out here so that the settings of the file dialog can be
    // checked before it is confirmed.
    mesh.AddAssets(package);
    CFileDialog* dialog = CAssetDialogs::AddFileDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Text().GetText(), "Select assets");
    EXPECT_EQ(dialog->OkCaption, "Add");
    EXPECT_EQ(dialog->ExtensionFilter, "3DO");
    EXPECT_EQ(dialog->SettingsKey, "CMeshAsset");
    EXPECT_TRUE(dialog->MultipleSelection);
    EXPECT_EQ(dialog->RootText, CFilename::GetDataDirectory());
    EXPECT_EQ(CWindowManager::Instance()->GetModalStack().back(), dialog);
    dialog->CurrentPath.directory = "Meshes\\";
    dialog->ChosenNames = {"wall.3DO", "rock.3DO", "arch.3DO"};
    dialog->onConfirm();

    // Confirming the files creates no asset yet. It closes the file dialog and opens the prototype
    // window, whose Add button does the creating.
    EXPECT_EQ(CAssetDialogs::AddFileDialog, nullptr);
    CPropertyWindow* prototypeWindow = CAssetDialogs::AddPrototypeWindow;
    ASSERT_NE(prototypeWindow, nullptr);
    EXPECT_EQ(prototypeWindow->Text().GetText(), "Add Mesh asset");
    EXPECT_EQ(prototypeWindow->GetRelativeRect(), CIntRect(150, 150, 520, 550));
    EXPECT_TRUE(prototypeWindow->NoBrowsing);
    EXPECT_EQ(Captions(prototypeWindow), (std::vector<std::string>{"Cancel", "Add"}));
    EXPECT_EQ(prototypeWindow->ActionBar->Mode, CPropertyActionBar::kCustom);
    // Only saved properties get rows, never the name or the file.
    std::vector<std::string> rows;
    for (CPropertyLabel* label : prototypeWindow->List->Labels) rows.push_back(label->Text().GetText());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Scale"), rows.end());
    for (const char* hidden : {"Name", "AssetFilename", "Mesh"})
        EXPECT_EQ(std::find(rows.begin(), rows.end(), hidden), rows.end()) << hidden;

    auto* prototype = static_cast<CMeshAsset*>(CAssetDialogs::AddPrototype);
    ASSERT_NE(prototype, nullptr);
    // The scale is a saved property and must reach all three assets. The name set next must not:
    // each asset is named after its file, so "prototype" may not turn up below.
    prototype->SetScale(2.5f);
    prototype->SetName("prototype");
    prototypeWindow->ActionBar->CustomButtons[1].ClickCallback();

    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    EXPECT_EQ(CAssetDialogs::AddPrototype, nullptr);
    const std::vector<CMeshAsset*> made = Meshes();
    ASSERT_EQ(made.size(), 3u);
    const char* names[] = {"wall", "rock", "arch"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->GetName(), names[i]);
        EXPECT_FLOAT_EQ(made[i]->GetScale(), 2.5f);
        EXPECT_TRUE(made[i]->GetId().empty());
        EXPECT_TRUE(made[i]->GetAssetFilename().IsRelative());
        EXPECT_EQ(made[i]->GetAssetFilename().GetRelativePath(), std::string("Meshes\\") + names[i] + ".3DO");
        // The asset keeps the path relative to the data folder, and the full path is that folder
        // put in front: Meshes\wall.3DO becomes the data directory followed by Meshes\wall.3DO.
        EXPECT_EQ(made[i]->GetAssetFilename().GetFullPath(),
                  CFilename::GetDataDirectory() + "Meshes\\" + names[i] + ".3DO");
        EXPECT_EQ(packages->FindOwner(made[i]), package);
    }

    // Saved and loaded again, the assets come back in order with their values: in a new run of
    // this program, then here.
    ASSERT_EQ(packages->SavePackage(package), kOk);
    EXPECT_EQ(ReadBackInANewRun(), 0) << "the new run did not read the three assets back";
    // A copy of the name, taken while the package still exists, because the next line unloads it.
    const CFilename file = package->GetFilename();
    // Unloading first makes the second check meaningful: the values must come out of the file and
    // not from the objects made above. The pointers in made must not be used from here on.
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    package = packages->LoadPackageFile(file);
    ASSERT_NE(package, nullptr);
    const std::vector<CMeshAsset*> loaded = Meshes();
    ASSERT_EQ(loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i]->GetName(), names[i]);
        EXPECT_FLOAT_EQ(loaded[i]->GetScale(), 2.5f);
        EXPECT_EQ(loaded[i]->GetAssetFilename().GetRelativePath(), std::string("Meshes\\") + names[i] + ".3DO");
    }
}

TEST_F(AssetDialogsTest, CancelAndAClosedFileDialogCreateNothing) {
    // Later counts are compared with this one and not with zero, so the test does not depend on
    // what a new package already holds.
    const int32_t before = package->GetObjectCount();
    // Closing the file dialog.
    mesh.AddAssets(package);
    ASSERT_NE(CAssetDialogs::AddFileDialog, nullptr);
    // The callback takes the dialog that is closing as its argument. It clears the static pointer,
    // so the checks that follow read the pointer anew.
    CAssetDialogs::AddFileDialog->onClose(CAssetDialogs::AddFileDialog);
    EXPECT_EQ(CAssetDialogs::AddFileDialog, nullptr);
    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    EXPECT_EQ(package->GetObjectCount(), before);
    // Cancel in the prototype dialog.
    ChooseFiles({"rock.3DO"});
    ASSERT_NE(CAssetDialogs::AddPrototypeWindow, nullptr);
    CAssetDialogs::AddPrototypeWindow->ActionBar->CustomButtons[0].ClickCallback();
    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    EXPECT_EQ(CAssetDialogs::AddPrototype, nullptr);
    EXPECT_EQ(package->GetObjectCount(), before);
    // A package unloaded while the prototype dialog is open receives nothing.
    ChooseFiles({"rock.3DO"});
    // The open prototype dialog was started for this package. Add must then notice that the
    // package is gone, drop the prototype and create nothing.
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    package = nullptr;
    CAssetDialogs::AddPrototypeWindow->ActionBar->CustomButtons[1].ClickCallback();
    EXPECT_EQ(CAssetDialogs::AddPrototype, nullptr);
    // The asset would have been named rock after its file, so the search goes through the packages
    // that remain, in case it was put into another one.
    for (int32_t i = 0; i < packages->GetPackageCount(); ++i)
        for (int32_t j = 0; j < packages->GetPackageAt(i)->GetObjectCount(); ++j)
            EXPECT_NE(packages->GetPackageAt(i)->GetObjectAt(j)->GetName(), "rock");
}

// Runs the edit dialog once with a real asset and once with none. The null asset must still open a
// window that can be closed.
TEST_F(AssetDialogsTest, TheEditDialogEditsTheAssetAndClosesWithOk) {
    auto* asset = static_cast<CMeshAsset*>(CObjectRegistry::Get()->CreateObject("CMeshAsset"));
    asset->Initialize();
    package->AddObject(asset);
    CTextureAssetType texture;
    struct Case {
        CAssetType* type;
        CAsset* asset;
        const char* caption;
    } const cases[] = {{&mesh, asset, "Add Mesh asset"}, {&texture, nullptr, "Add Texture asset"}};
    for (const Case& c : cases) {
        c.type->EditAsset(c.asset);
        CPropertyWindow* window = CAssetDialogs::EditWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Text().GetText(), c.caption);
        EXPECT_EQ(Captions(window), std::vector<std::string>{"Ok"});
        EXPECT_EQ(CWindowManager::Instance()->GetModalStack().back(), window);
        // Rows appear exactly when there is an asset: the mesh case has labels and the texture
        // case, with a null asset, has an empty list.
        EXPECT_EQ(window->List->Labels.empty(), c.asset == nullptr);
        // Ok is the only button, hence index 0. It must clear EditWindow before the next case
        // opens its own window.
        window->ActionBar->CustomButtons[0].ClickCallback();
        EXPECT_EQ(CAssetDialogs::EditWindow, nullptr);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AssetDialogsTest, AFailedSaveKeepsTheOldFileAndTheNewAssets) {
    // This save, made before any mesh is added, provides the old file whose bytes and size the
    // rest of the test relies on.
    ASSERT_EQ(packages->SavePackage(package), kOk);
    const std::string path = (std::filesystem::path(CFilename::GetDataDirectory()) / "Levels" / "Meshes.pkg").string();
    // A file that cannot be opened reads as an empty string, so the check for empty below also
    // catches a missing file.
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string old = read(path);
    ASSERT_FALSE(old.empty());
    std::vector<std::string> names;
    // Even indices give arch and odd ones rock, 30 of each. Repeated names are intended: each
    // chosen entry makes an asset of its own, 60 in all, which makes the new package larger than
    // the old file.
    for (int i = 0; i < 60; ++i) names.push_back(i % 2 ? "rock.3DO" : "arch.3DO");
    ChooseFiles(names);
    ASSERT_NE(CAssetDialogs::AddPrototypeWindow, nullptr);
    CAssetDialogs::AddPrototypeWindow->ActionBar->CustomButtons[1].ClickCallback();
    ASSERT_EQ(Meshes().size(), 60u);
    // The size limit can only be tried in a child process, since it would also hit later writes of
    // this run. The child gets its own copy of the package with its 60 assets.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past the old file's size fail here, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is the size of the old file, so a write may fill that size but not pass it.
        // With the signal ignored, such a write returns an error instead of ending the process.
        const rlim_t size = static_cast<rlim_t>(old.size());
        rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = packages->SavePackage(package) != kOk;
        const bool kept = Meshes().size() == 60u && package->IsModified();
        // The status holds one bit per fault: 0 is good, 1 a save that claimed success, 2 lost
        // assets or a lost modified mark, 3 both. _exit leaves without the exit handlers and the
        // buffered output copied from the parent.
        _exit((failed ? 0 : 1) | (kept ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed has no exit status to decode, so this must hold before the status is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 save reported as done, 2 new assets or mark lost";
    EXPECT_EQ(read(path), old) << "the old file stays byte for byte";
}

}  // namespace
}  // namespace brisko::test
