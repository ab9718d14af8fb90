// The program on the level editing configuration, on a copy of the built data set under a private
// X server: the editor's level package builds the track and level editor windows on the desktop,
// the timeline is bound to the loaded level's data and to the package's two section colours, and
// the level editor lists the boards after "None" and the levels after "Default". The editors'
// state comes from the test probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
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
        // A window large enough for the editors' places, from the stored window placement (the
        // default 800 x 600 leaves the level editor below the window's bottom).
        std::ofstream(folder / "settings.ini") << "[HKEY_CURRENT_USER\\Software\\HalvernStudio]\n"
                                               << "\"Left\"=dword:00000000\n\"Top\"=dword:00000000\n"
                                               << "\"Width\"=dword:00000690\n\"Height\"=dword:000003f2\n";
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

    // The timeline cut out of the window's picture once it matches the golden image (at most 1% of
    // the pixels off by more than 8 levels) or, when the golden image is being rewritten, once two
    // pictures in a row agree; the last one after 60 s otherwise.
    std::vector<uint32_t> SettledTimeline(const std::string& golden, int& width, int& height) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!Rect(Value(Probe(), "editor.track.timeline"), left, top, right, bottom) || left < 0 || top < 0 ||
            right > window.width || bottom > window.height || right <= left || bottom <= top)
            return {};
        width = right - left;
        height = bottom - top;
        const std::vector<uint32_t> expected = ReadPng(golden, width, height);
        const bool rewriting = std::getenv("BRISKO_UPDATE_GOLDEN") != nullptr;
        std::vector<uint32_t> last, previous;
        int status = 0;
        WaitFor(60, [&] {
            previous = last;
            last.clear();
            const std::vector<uint32_t> picture = Capture(window);
            if (picture.empty()) return false;
            for (int y = top; y < bottom; ++y)
                last.insert(last.end(), picture.begin() + y * window.width + left, picture.begin() + y * window.width + right);
            return PixelsOffBy(last, rewriting ? previous : expected, 8) <= (rewriting ? 0 : width * height / 100);
        }, status);
        return last;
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
    // Every board and level is listed by its own name: no empty rows.
    EXPECT_EQ(Value(probe, "editor.level.boards").find(";;"), std::string::npos) << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").rfind("Default;Dawn Single Warmup;Dawn Single Tempo;", 0), 0u)
        << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").find(";;"), std::string::npos) << probe;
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
TEST(LevelEditorProcess, TheLevelEditorChoosesNoBoardAndTheSampleLevel) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_choice", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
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
    // The main viewport, made after the editors, lies over the track editor: a click on its title
    // brings it to the front.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(Rect(Value(run.Probe(), "editor.track.rect"), left, top, right, bottom)) << run.Probe();
    ASSERT_TRUE(MovePointer(run.display, run.window.id, (left + right) / 2, top + 6, true));
    // The timeline over the chosen level: its sections, ticks, labels and the track cursor's marker.
    int width = 0, height = 0;
    const std::vector<uint32_t> timeline =
        run.SettledTimeline(BRISKO_EDITOR_GOLDEN_DIR "/LevelEditorTimeline.png", width, height);
    ASSERT_FALSE(timeline.empty()) << run.Probe();
    ExpectMatchesGolden(timeline, width, height, BRISKO_EDITOR_GOLDEN_DIR, "LevelEditorTimeline", 8, 0.01);
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
}

// The timeline's keys on the selected beat: Ctrl+C copies its item, Ctrl+V pastes it on an empty
// beat, Delete takes it away again.
TEST(LevelEditorProcess, TheTimelineKeysCopyPasteAndDeleteTheSelectedItem) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_keys", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Probe() << ReadFile(run.errors);
    int left = 0, top = 0, right = 0, bottom = 0, viewportRight = 0;
    ASSERT_TRUE(Rect(Value(run.Probe(), "editor.viewport"), left, top, viewportRight, bottom)) << run.Probe();
    ASSERT_TRUE(Rect(Value(run.Probe(), "editor.track.area"), left, top, right, bottom)) << run.Probe();
    const std::string items = Value(run.Probe(), "editor.track.beatitems");
    // A wall (item type 1) and an empty beat after it, both in view right of the main viewport,
    // which lies over the timeline's start.
    const size_t first = static_cast<size_t>(std::max(0, (viewportRight - left) / 18));
    const size_t wall = items.find('1', first);
    ASSERT_NE(wall, std::string::npos) << items;
    const size_t empty = items.find('0', wall);
    ASSERT_NE(empty, std::string::npos) << items;
    ASSERT_LT(22 + 18 * static_cast<int>(empty) + 16, right - left) << items;
    auto select = [&](size_t beat) {
        return MovePointer(run.display, run.window.id, left + 22 + 18 * static_cast<int>(beat) + 7, top + 3 + 7, true) &&
               run.WaitForValue("editor.track.selected", std::to_string(beat), 30);
    };
    auto typeAt = [&](size_t beat) {
        return [beat](const std::string& p) {
            const std::string now = Value(p, "editor.track.beatitems");
            return beat < now.size() ? now[beat] : '?';
        };
    };
    ASSERT_TRUE(select(wall)) << run.Probe();
    ASSERT_TRUE(PressChord(run.display, run.window.id, "Control_L", "c"));
    ASSERT_TRUE(select(empty)) << run.Probe();
    ASSERT_TRUE(PressChord(run.display, run.window.id, "Control_L", "v"));
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) { return typeAt(empty)(p) == '1'; }, 30)) << run.Probe();
    ASSERT_TRUE(PressKey(run.display, run.window.id, "Delete"));
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) { return typeAt(empty)(p) == '0'; }, 30)) << run.Probe();
    // The copied beat keeps its wall.
    EXPECT_EQ(typeAt(wall)(run.Probe()), '1');
}

}  // namespace
}  // namespace brisko::test
