// The program on the level editing configuration, on a copy of the built data set under a private
// X server: the editor's level package builds the track and level editor windows on the desktop,
// the timeline is bound to the loaded level's data and to the package's two section colours, and
// the level editor lists the boards after "None" and the levels after "Default". The editors'
// state comes from the test probe.
#include <gtest/gtest.h>

#include <string>

#include "ProgramProcess.h"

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
    EXPECT_EQ(Value(probe, "editor.track.leveldata"), "ID_LEVEL_DATA") << probe;
    EXPECT_EQ(Value(probe, "editor.track.colors"), "8:96,160,96;24:192,128,64;") << probe;
    // The level editor: "None" then the boards; "Default" then the levels of the selector.
    EXPECT_EQ(Value(probe, "editor.level.boards").rfind("None;LevelBoard;", 0), 0u) << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").rfind("Default;", 0), 0u) << probe;
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
    // Closed as a window manager would (the harness looks for the game's own title).
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko level editor", 5000, window));
    ASSERT_TRUE(RequestClose(run.display, window.id));
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace brisko::test
