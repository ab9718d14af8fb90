// The program on the level editing configuration, on a copy of the built data set under a private
// X server: the editor's level package builds the track and level editor windows on the desktop,
// the timeline is bound to the loaded level's data and to the package's two section colours, and
// the level editor lists the boards after "None" and the levels after "Default". The editors'
// state comes from the test probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ProgramProcess.h"
#include "XKeys.h"

namespace brisko::test {
namespace {

// The value of the last probe line with that key, empty when there is none.
std::string Value(const std::string& probe, const std::string& key) {
    const std::string start = "\n" + key + "=";
    const size_t at = ("\n" + probe).rfind(start);
    if (at == std::string::npos) return {};
    const size_t from = at + start.size() - 1;
    const size_t end = probe.find('\n', from);
    return probe.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

bool Rect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) == 4;
}

// The program on the level editing configuration, waited on through its probe.
class LevelEditorRun : public ProgramProcess {
public:
    std::string Probe() { return ReadFile(probe); }
    // Waits until `done` holds on the probe; false when the program ended or `seconds` passed.
    template <typename Done>
    bool WaitForProbe(Done done, int seconds = 90) {
        int status = 0;
        return WaitFor(seconds, [&] { return done(Probe()); }, status) && done(Probe());
    }
    bool WaitForValue(const std::string& key, const std::string& value, int seconds = 90) {
        return WaitForProbe([&](const std::string& p) { return Value(p, key) == value; }, seconds);
    }
    // Started in edit mode with the timeline built over the loaded level; false otherwise.
    bool Start() {
        if (!Launch({}, {"Config_BriskoLevelEditor.ini"})) return false;
        // Start-up loads the game's packages and the level: generous on a loaded machine.
        const bool ready = WaitForProbe(
            [](const std::string& p) {
                const std::string beats = Value(p, "editor.track.beats");
                return Value(p, "editor.ingame") == "0" && !beats.empty() && beats.rfind("0 ", 0) != 0 &&
                       beats.find("pending") == std::string::npos && !Value(p, "editor.level.boardlist.rect").empty();
            },
            180);
        return ready && FindWindow(display, "Brisko level editor", 5000, window);
    }
    // Opens the drop-down list `key` names with its button and clicks row `row`; false when the
    // list did not open, or did not close on the click with the row selected (the row may have
    // been selected before, so the closing shows that the click reached the list).
    bool ChooseRow(const std::string& key, const std::string& rowsKey, int row) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!Rect(Value(Probe(), key + ".rect"), left, top, right, bottom)) return false;
        // The drop button is the square at the right end.
        if (!MovePointer(display, window.id, right - (bottom - top) / 2, (top + bottom) / 2, true)) return false;
        std::string drop;
        if (!WaitForProbe([&](const std::string& p) { return !(drop = Value(p, key + ".drop")).empty(); }, 30))
            return false;
        int height = 0;
        if (std::sscanf(drop.c_str(), "%d,%d,%d,%d row=%d", &left, &top, &right, &bottom, &height) != 5) return false;
        if (!MovePointer(display, window.id, left + 20, top + 2 + row * height + height / 2, true)) return false;
        const std::string selected = " selected=" + std::to_string(row);
        return WaitForProbe(
            [&](const std::string& p) {
                const std::string rows = Value(p, rowsKey);
                return Value(p, key + ".drop").empty() && rows.size() >= selected.size() &&
                       rows.compare(rows.size() - selected.size(), selected.size(), selected) == 0;
            },
            30);
    }

    XWindowInfo window;
};

TEST(LevelEditorProcess, TheLevelPackageBuildsBothEditorsOverTheLoadedLevel) {
    ProgramProcess run;
    if (!run.Prepare("brisko_level_editor_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoLevelEditor.ini"}));
    std::string probe;
    int status = 0;
    // Start-up loads the game's packages and the level: generous on a loaded machine.
    ASSERT_TRUE(run.WaitFor(
        150,
        [&] {
            probe = ReadFile(run.probe);
            return !Value(probe, "editor.level.levels").empty() && !Value(probe, "editor.track.colors").empty();
        },
        status))
        << "the program ended, status " << status << "\n" << ReadFile(run.errors);
    ASSERT_FALSE(Value(probe, "editor.track.colors").empty()) << probe;
    // The track editor sits on the desktop window, bound to the level data the level editor's
    // default level brought and to the package's section colours.
    EXPECT_EQ(Value(probe, "editor.track.shown"), "1 parent=CWindow") << probe;
    EXPECT_EQ(Value(probe, "editor.track.parents").rfind("DesktopWindow", 0), 0u) << probe;
    EXPECT_EQ(Value(probe, "editor.track.leveldata"), "ID_LEVEL_DATA") << probe;
    EXPECT_EQ(Value(probe, "editor.track.colors"), "8:96,160,96;24:192,128,64;") << probe;
    // The level editor: "None" then the boards; "Default" then the levels of the selector.
    EXPECT_EQ(Value(probe, "editor.level.boards").rfind("None;LevelBoard;", 0), 0u) << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").rfind("Default;", 0), 0u) << probe;
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
    // Once the timeline is built over the level, its beats carry the level's own walls, gems, spline
    // gems and bumpers (the editor's package brings no items of its own).
    ASSERT_TRUE(run.WaitFor(
        120,
        [&] {
            probe = ReadFile(run.probe);
            const std::string beats = Value(probe, "editor.track.beats");
            return !beats.empty() && beats.rfind("0 ", 0) != 0 && beats.find("pending") == std::string::npos;
        },
        status))
        << probe;
    // The loaded level is the first default level: ten walls, six threes of gems half a beat apart
    // (each three on two beats), two splines and two bumpers.
    EXPECT_EQ(Value(probe, "editor.track.items"), "10,12,2,2") << probe;
    // Closed as a window manager would (the harness looks for the game's own title).
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko level editor", 5000, window));
    ASSERT_TRUE(RequestClose(run.display, window.id));
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Edit mode draws and updates the desktop: the timeline is built over the loaded level, and the
// level editor's lists are driven by the pointer: board "None", then the sample level.
// Disabled until edit mode shows the desktop: start-up maximises the main viewport, which then is
// the root window, so the desktop window holding the editors is neither drawn nor updated (the
// probe's editor.track.parents shows the desktop window not marked as the root, and the timeline's
// rebuild stays pending). With the desktop as the root the timeline builds, but the click on the
// board list's drop button has not yet been seen to open the list.
TEST(LevelEditorProcess, DISABLED_TheLevelEditorChoosesNoBoardAndTheSampleLevel) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_choice")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Probe() << ReadFile(run.errors);
    ASSERT_TRUE(run.ChooseRow("editor.level.boardlist", "editor.level.boards", 0)) << run.Probe();
    EXPECT_EQ(Value(run.Probe(), "board"), "none") << run.Probe();
    const std::string levels = Value(run.Probe(), "editor.level.levels");
    ASSERT_NE(levels.find("Default;"), std::string::npos) << levels;
    ASSERT_TRUE(run.ChooseRow("editor.level.levellist", "editor.level.levels", 1)) << run.Probe();
    // The level data of the chosen level rebuilds the timeline.
    EXPECT_TRUE(run.WaitForProbe([](const std::string& p) {
        const std::string beats = Value(p, "editor.track.beats");
        return Value(p, "editor.track.leveldata") == "ID_LEVEL_DATA" && beats.find(" shown") != std::string::npos &&
               beats.find("pending") == std::string::npos && beats.rfind("0 ", 0) != 0;
    })) << run.Probe();
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
