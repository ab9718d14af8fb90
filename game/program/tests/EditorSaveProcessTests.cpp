// The package browser's Save in the program on the editor configuration, driven with XTest: an
// object added through the contextual menu is saved with the browser's Save and is there in the
// next run; a Save that fails part-way keeps the old file byte for byte, the modified mark and
// the edit, and shows the warning; a package made with Add joins the start-up list.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EditorProcess.h"

namespace brisko::test {
namespace {


std::string LastEntry(const std::string& list) {
    if (list.size() < 2) return {};
    const size_t start = list.rfind(';', list.size() - 2);
    return list.substr(start == std::string::npos ? 0 : start + 1, list.size() - 1 - (start == std::string::npos ? 0 : start + 1));
}

class EditorSaveProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!run.Prepare("brisko_editor_save", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
        run.PlaceWindowForTheWorkspace();
        run.ignoreFileSizeSignal = true;
        scene = run.data / "Samples" / "Editor" / "EditorScene.pkg";
    }

    // Makes the sample scene's package the current one with a click on its row.
    void MakeTheScenePackageCurrent() {
        ASSERT_TRUE(run.MakePackageCurrent("EditorScene")) << run.Report();
    }

    // Selects the named frame with a click where it shows.
    void SelectFrame(const std::string& frame) {
        ASSERT_TRUE(run.ClickAt("editor.at." + frame)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.selection", frame + ",")) << run.Report();
    }

    // Adds a frame of the actions list's first class where the named frame shows, through the
    // contextual menu opened there; the current package is then modified and marked.
    void AddFrameAt(const std::string& frame) {
        ASSERT_TRUE(run.ClickAt("editor.at." + frame, 3)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.popup", "shown first=4", true)) << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.popup.row.4")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current modified marked;", true)) << run.Report();
    }

    EditorRun run;
    std::filesystem::path scene;
};

// The scene's package is made current with a click on its row first: the main viewport must still
// take clicks after one in the package list. Saved before any change, it is written back unchanged.
TEST_F(EditorSaveProcess, AnAddedObjectSavedWithTheBrowsersSaveLoadsInTheNextRunAndAFailedSaveKeepsTheFile) {
    // First run: a frame added over the pillar, saved with the browser's Save button.
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    ASSERT_NO_FATAL_FAILURE(MakeTheScenePackageCurrent());
    const auto written = std::filesystem::last_write_time(scene);
    const std::string shipped = ReadBytes(scene);
    // Saved untouched, the package is written back as it was read, names and values alike.
    ASSERT_TRUE(run.WaitForValue("editor.package.save", "enabled", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Report();
    ASSERT_TRUE(run.WaitForProbe([&](const std::string&) { return !std::filesystem::exists(scene.string() + ".tmp") &&
                                                                  std::filesystem::last_write_time(scene) != written; },
                                 120)) << run.Report();
    EXPECT_EQ(ReadBytes(scene), shipped);
    const int before = CountEntries(Value(run.Probe(), "editor.package.objects"));
    ASSERT_NO_FATAL_FAILURE(AddFrameAt("Pillar"));
    const std::string objects = Value(run.Probe(), "editor.package.objects");
    ASSERT_EQ(CountEntries(objects), before + 1) << objects;
    const std::string added = LastEntry(objects);
    ASSERT_NE(added.find('@'), std::string::npos) << "a scene frame with its place: " << added;
    ASSERT_TRUE(run.WaitForValue("editor.package.save", "enabled", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current;", true)) << run.Report();
    const std::string saved = ReadBytes(scene);
    EXPECT_NE(saved, shipped);
    ASSERT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);

    // Second run: the package as saved holds the frame where it was placed.
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    ASSERT_NO_FATAL_FAILURE(MakeTheScenePackageCurrent());
    const std::string loaded = Value(run.Probe(), "editor.package.objects");
    EXPECT_EQ(CountEntries(loaded), before + 1) << loaded;
    EXPECT_NE(loaded.find(";" + added + ";"), std::string::npos) << added << " in " << loaded;

    // A second frame, then a Save with the program's file-size limit below the new file's size.
    ASSERT_NO_FATAL_FAILURE(AddFrameAt("Pillar"));
    const std::string edited = Value(run.Probe(), "editor.package.objects");
    ASSERT_EQ(CountEntries(edited), before + 2) << edited;
    // The pointer over Save and seen there before the limit, which stops the probe's writes too.
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.package.save"), x, y)) << run.Report();
    ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, false) && run.SeesPointerAt(x, y)) << run.Report();
    ASSERT_TRUE(LimitFileSize(run.Pid(), saved.size()));
    ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, true));
    // The warning shows in its box, which holds the program until it is closed.
    ASSERT_TRUE(run.CloseSaveWarning()) << run.Waits() << ReadFile(run.errors);
    // The old file byte for byte, no temporary file, the package still modified and marked, the
    // edit in place.
    EXPECT_EQ(ReadBytes(scene), saved);
    EXPECT_FALSE(std::filesystem::exists(scene.string() + ".tmp"));
    EXPECT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current modified marked;", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.package.objects"), edited);
    EXPECT_NE(ReadFile(run.errors).find("Warning: Could not save package \"EditorScene\""), std::string::npos)
        << ReadFile(run.errors);
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// A class item of the contextual menu opened over the sky (where the pointer's ray misses the
// grid's plane) places the new frame at the origin and selects it.
TEST_F(EditorSaveProcess, AFrameCreatedFromTheMenuOverTheSkyStandsAtTheOrigin) {
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    // The viewport's top row, above the horizon of the sample's camera.
    ASSERT_EQ(Value(run.Probe(), "editor.viewport"), "10,60,660,510");
    ASSERT_TRUE(run.ClickAtPoint(335, 64, 3)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown first=4", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.popup.row.4")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.selected.position", "0.00,0.00,0.00")) << run.Report();
    EXPECT_NE(Value(run.Probe(), "editor.selection"), "Pillar,");
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// Add with a typed name that names no file makes an empty package of that name, lists it as the
// current row and writes it into the start-up list, so that the next run loads it.
TEST_F(EditorSaveProcess, APackageMadeWithAddIsInTheStartUpListAndLoadsInTheNextRun) {
    const std::filesystem::path startup = run.data / "Samples" / "Editor" / "EditorScene.lst";
    ASSERT_EQ(ReadBytes(startup).find("fresh"), std::string::npos);
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.package.button.Add")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.ok", "enabled", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.dialog.name")) << run.Report();
    ASSERT_TRUE(run.Type("fresh"));
    ASSERT_TRUE(run.WaitForValue("editor.dialog.name", " fresh", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.dialog.ok")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.packages", ";fresh current;", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.dialog"), "") << "the dialog closes";
    EXPECT_TRUE(std::filesystem::exists(run.data / "fresh.pkg"));
    const std::string list = ReadBytes(startup);
    EXPECT_NE(list.find("\n\"fresh.pkg\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"Samples\\Editor\\EditorScene.pkg\""), std::string::npos) << list;
    ASSERT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
    // The next run lists it among the packages it loads.
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.packages", ";fresh;", true)) << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The package browser's file dialog: no ".." row at the data folder's top, one in a folder
// entered with a double click; the extension filter ignores case; the folder where a name was
// confirmed comes back, as the place the dialog opens and as a recent folder; files chosen with
// Control held stand quoted in the name field.
TEST_F(EditorSaveProcess, TheFileDialogClimbsWithItsParentRowFiltersWithoutCaseAndRemembersTheFolder) {
    const std::filesystem::path folder = run.data / "Samples" / "Editor";
    std::filesystem::copy_file(folder / "EditorScene.pkg", folder / "Shouting.PKG");
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.package.button.Add")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.ok", "enabled", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.dialog"), "");
    EXPECT_NE(Value(run.Probe(), "editor.dialog.rows").rfind("..;", 0), 0u) << run.Report();
    ASSERT_TRUE(run.DoubleClickAt("editor.dialog.row.Samples")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog", "Samples", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.dialog.rows").rfind("..;", 0), 0u) << run.Report();
    ASSERT_TRUE(run.DoubleClickAt("editor.dialog.row.Editor")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.rows", ";EditorScene.pkg;", true)) << run.Report();
    const std::string rows = Value(run.Probe(), "editor.dialog.rows");
    EXPECT_NE(rows.find(";Shouting.PKG;"), std::string::npos) << rows;
    EXPECT_EQ(rows.find(".lst;"), std::string::npos) << rows;
    const std::string inside = Value(run.Probe(), "editor.dialog");
    // Up again with the ".." row, then back.
    ASSERT_TRUE(run.DoubleClickAt("editor.dialog.row...")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.rows", ";Editor;", true)) << run.Report();
    ASSERT_TRUE(run.DoubleClickAt("editor.dialog.row.Editor")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog", inside)) << run.Report();
    // A new package confirmed there; the dialog opened again starts there and lists it as recent.
    ASSERT_TRUE(run.ClickAt("editor.dialog.name")) << run.Report();
    ASSERT_TRUE(run.Type("second"));
    ASSERT_TRUE(run.WaitForValue("editor.dialog.name", " second", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.dialog.ok")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.packages", ";second current;", true)) << run.Report();
    EXPECT_TRUE(std::filesystem::exists(folder / "second.pkg"));
    ASSERT_TRUE(run.ClickAt("editor.package.button.Add")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.ok", "enabled", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.dialog"), inside);
    EXPECT_NE(Value(run.Probe(), "editor.dialog.recent").find(".\\" + inside + ";"), std::string::npos) << run.Report();
    EXPECT_NE(Value(run.Probe(), "editor.dialog.rows").find(";second.pkg;"), std::string::npos) << run.Report();
    // Two files chosen, the second with Control held: both, quoted, in the read-only name field.
    ASSERT_TRUE(run.ClickAt("editor.dialog.row.EditorScene.pkg")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.dialog.chosen", "EditorScene.pkg;")) << run.Report();
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.dialog.row.Shouting.PKG"), x, y)) << run.Report();
    ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, false) && run.SeesPointerAt(x, y)) << run.Report();
    ASSERT_TRUE(ClickWithModifier(run.display, run.mainWindow.id, x, y, "Control_L"));
    EXPECT_TRUE(run.WaitForValue("editor.dialog.chosen", "EditorScene.pkg;Shouting.PKG;")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.dialog.name", " \"EditorScene.pkg\" \"Shouting.PKG\"", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.dialog.cancel")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.dialog.ok", "")) << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
