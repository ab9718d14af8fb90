// The package browser's Save in the program on the editor configuration, driven with XTest: an
// object added through the contextual menu is saved with the browser's Save and is there in the
// next run; a Save that fails part-way keeps the old file byte for byte, the modified mark and
// the edit, and shows the warning.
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

// The entries of the current package's object list ("Class:Name[@x,y,z];...").
int CountEntries(const std::string& list) { return static_cast<int>(std::count(list.begin(), list.end(), ';')); }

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
        ASSERT_TRUE(run.WaitForValue("editor.packages", "EditorScene", true)) << run.Probe();
        ASSERT_TRUE(run.ClickAt("editor.package.row.EditorScene")) << run.Probe();
        ASSERT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current;", true)) << run.Probe();
    }

    // Selects the named frame with a click where it shows.
    void SelectFrame(const std::string& frame) {
        ASSERT_TRUE(run.ClickAt("editor.at." + frame)) << run.Probe();
        ASSERT_TRUE(run.WaitForValue("editor.selection", frame + ",")) << run.Probe();
    }

    // Adds a frame of the actions list's first class where the named frame shows, through the
    // contextual menu opened there; the current package is then modified and marked.
    void AddFrameAt(const std::string& frame) {
        ASSERT_TRUE(run.ClickAt("editor.at." + frame, 3)) << run.Probe();
        ASSERT_TRUE(run.WaitForValue("editor.popup", "shown first=4", true)) << run.Probe();
        ASSERT_TRUE(run.ClickAt("editor.popup.row.4")) << run.Probe();
        ASSERT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Probe();
        ASSERT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current modified marked;", true)) << run.Probe();
    }

    EditorRun run;
    std::filesystem::path scene;
};

// The scene's package is made current with a click on its row first: the main viewport must still
// take clicks after one in the package list.
TEST_F(EditorSaveProcess, AnAddedObjectSavedWithTheBrowsersSaveLoadsInTheNextRunAndAFailedSaveKeepsTheFile) {
    // First run: a frame added over the pillar, saved with the browser's Save button.
    ASSERT_TRUE(run.StartEditor()) << run.Probe();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    ASSERT_NO_FATAL_FAILURE(MakeTheScenePackageCurrent());
    const std::string shipped = ReadBytes(scene);
    const int before = CountEntries(Value(run.Probe(), "editor.package.objects"));
    ASSERT_NO_FATAL_FAILURE(AddFrameAt("Pillar"));
    const std::string objects = Value(run.Probe(), "editor.package.objects");
    ASSERT_EQ(CountEntries(objects), before + 1) << objects;
    const std::string added = LastEntry(objects);
    ASSERT_NE(added.find('@'), std::string::npos) << "a scene frame with its place: " << added;
    ASSERT_TRUE(run.WaitForValue("editor.package.save", "enabled", true)) << run.Probe();
    ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Probe();
    ASSERT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current;", true)) << run.Probe();
    const std::string saved = ReadBytes(scene);
    EXPECT_NE(saved, shipped);
    ASSERT_TRUE(run.CloseEditor()) << ReadFile(run.errors);

    // Second run: the package as saved holds the frame where it was placed.
    ASSERT_TRUE(run.StartEditor()) << run.Probe();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    ASSERT_NO_FATAL_FAILURE(MakeTheScenePackageCurrent());
    const std::string loaded = Value(run.Probe(), "editor.package.objects");
    EXPECT_EQ(CountEntries(loaded), before + 1) << loaded;
    EXPECT_NE(loaded.find(";" + added + ";"), std::string::npos) << added << " in " << loaded;

    // A second frame, then a Save with the program's file-size limit below the new file's size.
    ASSERT_NO_FATAL_FAILURE(AddFrameAt("Pillar"));
    const std::string edited = Value(run.Probe(), "editor.package.objects");
    ASSERT_EQ(CountEntries(edited), before + 2) << edited;
    ASSERT_TRUE(LimitFileSize(run.Pid(), saved.size()));
    ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Probe();
    // The warning shows in its box, which holds the program until it is closed.
    ASSERT_TRUE(run.CloseSaveWarning()) << ReadFile(run.errors);
    // The old file byte for byte, no temporary file, the package still modified and marked, the
    // edit in place.
    EXPECT_EQ(ReadBytes(scene), saved);
    EXPECT_FALSE(std::filesystem::exists(scene.string() + ".tmp"));
    EXPECT_TRUE(run.WaitForValue("editor.packages", ";EditorScene current modified marked;", true)) << run.Probe();
    EXPECT_EQ(Value(run.Probe(), "editor.package.objects"), edited);
    EXPECT_NE(ReadFile(run.errors).find("Warning: Could not save package \"EditorScene\""), std::string::npos)
        << ReadFile(run.errors);
    EXPECT_TRUE(run.CloseEditor()) << ReadFile(run.errors);
}

// A class item of the contextual menu opened over the sky (where the pointer's ray misses the
// grid's plane) places the new frame at the origin and selects it.
TEST_F(EditorSaveProcess, AFrameCreatedFromTheMenuOverTheSkyStandsAtTheOrigin) {
    ASSERT_TRUE(run.StartEditor()) << run.Probe();
    ASSERT_NO_FATAL_FAILURE(SelectFrame("Pillar"));
    // The viewport's top row, above the horizon of the sample's camera.
    ASSERT_EQ(Value(run.Probe(), "editor.viewport"), "10,60,660,510");
    ASSERT_TRUE(run.ClickAtPoint(335, 64, 3)) << run.Probe();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown first=4", true)) << run.Probe();
    ASSERT_TRUE(run.ClickAt("editor.popup.row.4")) << run.Probe();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Probe();
    EXPECT_TRUE(run.WaitForValue("editor.selected.position", "0.00,0.00,0.00")) << run.Probe();
    EXPECT_NE(Value(run.Probe(), "editor.selection"), "Pillar,");
    EXPECT_TRUE(run.CloseEditor()) << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
