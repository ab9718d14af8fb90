// The two editor configurations at 800 x 600 and 1280 x 720, driven with XTest: the mode toolbar's
// buttons lie inside the window and its last ones pick their modes; every titled panel lies inside
// the part of the window that the mode toolbar and the status panel leave free; from the topmost down, brought up
// with a click on its title bar, its caption is not covered and every button in it is
// reachable (none outside the window or its panel, none under another window), its maximise button
// makes it fill that part and a second click puts it back, and its close button takes it away.
// At start every panel's title bar shows (the picture of the start is kept beside the tests) and a
// click on it, from the topmost panel down, brings that panel to the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "EditorProcess.h"

namespace brisko::test {
namespace {

// "left,top,right,bottom" at the start of a probe value.
std::string RectOf(const std::string& value) { return value.substr(0, value.find(' ')); }

bool PointAfter(const std::string& value, const std::string& label, int& x, int& y) {
    const size_t at = value.find(label);
    return at != std::string::npos && std::sscanf(value.c_str() + at + label.size(), "%d,%d", &x, &y) == 2;
}

// The buttons of a panel that a click would not reach: outside the window or the panel, or under
// another window. Buttons clipped by a list or view inside the panel count as reachable.
std::string Unreachable(const std::string& buttons) {
    std::string out;
    for (const std::string& button : Entries(buttons))
        if (button.size() < 4 || (button.compare(button.size() - 4, 4, " hit") != 0 &&
                                  button.find(" scrolled") == std::string::npos))
            out += button + ";";
    return out;
}

struct Layout {
    const char* config;
    const char* title;
    int width, height;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.config << " at " << layout.width << "x" << layout.height;
}

class EditorPanelsProcess : public ::testing::TestWithParam<Layout> {
protected:
    // The configuration in a window of the layout's size on a screen of that size, in edit mode
    // once the free part of the desktop has followed the window; skipped without an X server.
    void Start(const char* name) {
        const Layout layout = GetParam();
        run.title = layout.title;
        const std::string screen = std::to_string(layout.width) + "x" + std::to_string(layout.height) + "x24";
        if (!run.Prepare(name, screen.c_str())) GTEST_SKIP() << "Xvfb did not start";
        run.PlaceWindowForTheWorkspace(layout.width, layout.height);
        ASSERT_TRUE(run.Launch({}, {layout.config}));
        ASSERT_TRUE(run.WaitForValue("editor.ingame", "0", false, 120)) << run.Report();
        ASSERT_TRUE(run.FindMainWindow()) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.free", "0,24," + std::to_string(layout.width) + "," +
                                                         std::to_string(layout.height - 24))) << run.Report();
    }
    // Waits until the level editing configuration's nine panels are laid out, each title bar showing.
    bool EveryTitleShows() {
        return run.WaitForProbe([&](const std::string& p) {
            const std::vector<std::string> panels = Entries(Value(p, "editor.panels"));
            return panels.size() >= 9u && std::all_of(panels.begin(), panels.end(), [&](const std::string& panel) {
                       return Value(p, "editor.panel." + panel).find(" top") != std::string::npos;
                   });
        }, 120);
    }
    // Waits until `panel` is the front one.
    bool ComesUp(const std::string& panel) {
        return run.WaitForProbe([&](const std::string& p) {
            const std::vector<std::string> now = Entries(Value(p, "editor.panels"));
            return !now.empty() && now.back() == panel;
        }, 60);
    }
    EditorRun run;
};

TEST_P(EditorPanelsProcess, EveryPanelFitsWithItsButtonsReachableMaximisesAndCloses) {
    const Layout layout = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("brisko_editor_panels"));
    if (IsSkipped()) return;
    const std::string free = Value(run.Probe(), "editor.free");
    // The mode toolbar's last build-mode buttons lie inside the window and a click picks their mode.
    for (const auto& [button, mode] : {std::pair{"Camera", "9"}, std::pair{"Grid", "10"}, std::pair{"Select", "0"}}) {
        SCOPED_TRACE(button);
        const std::string key = std::string("editor.mode.button.") + button;
        EXPECT_NE(Value(run.Probe(), key).find(" inside"), std::string::npos) << Value(run.Probe(), key);
        ASSERT_TRUE(run.ClickAt(key)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.mode", mode)) << run.Report();
    }
    ASSERT_GE(Entries(Value(run.Probe(), "editor.panels")).size(), 7u) << run.Report();
    // Every panel inside the free part once the layout has followed the window's size.
    auto inside = [&](const std::string& p) {
        for (const std::string& panel : Entries(Value(p, "editor.panels"))) {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (std::sscanf(Value(p, "editor.panel." + panel).c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
                left < 0 || top < 24 || right > layout.width || bottom > layout.height - 24)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(run.WaitForProbe(inside, 60)) << run.Report();
    // From the topmost panel down, each closed once checked, which uncovers the next. The level and
    // track editors' frames release them on close, so they are checked and left open; a panel they
    // cover is not checked (the workspace's panels are, in the editor configuration).
    const std::vector<std::string> kept{"Track Editor", "Level Editor"};
    std::vector<std::string> checked;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> panels = Entries(Value(run.Probe(), "editor.panels"));
        std::erase_if(panels, [&](const std::string& p) { return std::count(checked.begin(), checked.end(), p) > 0; });
        if (panels.empty()) break;
        const std::string panel = panels.back();
        checked.push_back(panel);
        SCOPED_TRACE(panel);
        const std::string key = "editor.panel." + panel;
        const bool keep = std::count(kept.begin(), kept.end(), panel) > 0;
        if (!keep && Value(run.Probe(), key).find(" under") != std::string::npos &&
            std::any_of(kept.begin(), kept.end(), [&](const std::string& k) {
                return (";" + Value(run.Probe(), "editor.panels")).find(";" + k + ";") != std::string::npos;
            }))
            continue;
        // The topmost, or brought up with a click on its title bar (on its background where that
        // shows instead): it is the window found on its caption, with every button in it reachable.
        int x = 0, y = 0;
        if (Entries(Value(run.Probe(), "editor.panels")).back() != panel) {
            const bool title = Value(run.Probe(), key).find(" top") != std::string::npos;
            ASSERT_TRUE(PointAfter(Value(run.Probe(), key), title ? " title=" : " grab=", x, y)) << run.Report();
            ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
            ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) { return Entries(Value(p, "editor.panels")).back() == panel; },
                                         60)) << run.Report();
        }
        ASSERT_TRUE(run.WaitForValue(key, " top", true, 60)) << run.Report();
        const std::string placed = RectOf(Value(run.Probe(), key));
        EXPECT_EQ(Unreachable(Value(run.Probe(), key + ".buttons")), "") << Value(run.Probe(), key + ".buttons");
        // Maximised it fills the free part, its buttons still reachable; a second click restores it.
        ASSERT_TRUE(PointAfter(Value(run.Probe(), key), " max=", x, y)) << run.Report();
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) { return RectOf(Value(p, key)) == free; }, 60))
            << Value(run.Probe(), key) << " free " << free;
        EXPECT_EQ(Unreachable(Value(run.Probe(), key + ".buttons")), "") << Value(run.Probe(), key + ".buttons");
        ASSERT_TRUE(PointAfter(Value(run.Probe(), key), " max=", x, y)) << run.Report();
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) { return RectOf(Value(p, key)) == placed; }, 60))
            << Value(run.Probe(), key) << " placed " << placed;
        if (keep) continue;
        // Closed, it leaves the list.
        ASSERT_TRUE(PointAfter(Value(run.Probe(), key), " close=", x, y)) << run.Report();
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
            return (";" + Value(p, "editor.panels")).find(";" + panel + ";") == std::string::npos;
        }, 60)) << run.Report();
    }
    if (layout.config[13] == 'L') {
        for (const std::string& panel : kept) EXPECT_TRUE(std::count(checked.begin(), checked.end(), panel) > 0) << panel;
    } else {
        EXPECT_EQ(Value(run.Probe(), "editor.panels"), "") << "every panel checked and closed";
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

TEST_P(EditorPanelsProcess, EveryPanelsTitleShowsAtStartAndAClickOnItBringsThePanelUp) {
    const Layout layout = GetParam();
    const bool level = layout.config[13] == 'L';
    ASSERT_NO_FATAL_FAILURE(Start("brisko_editor_titles"));
    if (IsSkipped()) return;
    // The workspace's seven panels, and the track and level editors in the level editing one.
    const size_t expected = level ? 9u : 7u;
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) { return Entries(Value(p, "editor.panels")).size() >= expected; },
                                 120)) << run.Report();
    auto covered = [](const std::string& p) {
        std::string out;
        for (const std::string& panel : Entries(Value(p, "editor.panels")))
            if (Value(p, "editor.panel." + panel).find(" top") == std::string::npos) out += panel + ";";
        return out;
    };
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) { return covered(p).empty(); }, 60))
        << "titles covered at start: " << covered(run.Probe()) << "\n" << run.Report();
    const std::string name = std::string(level ? "LevelEditorStart" : "EditorStart") + std::to_string(layout.width) + "x" +
                             std::to_string(layout.height);
    const std::vector<uint32_t> picture =
        run.SettledPicture(run.mainWindow, std::string(BRISKO_EDITOR_GOLDEN_DIR) + "/" + name + ".png");
    ASSERT_FALSE(picture.empty());
    ExpectMatchesGolden(picture, run.mainWindow.width, run.mainWindow.height, BRISKO_EDITOR_GOLDEN_DIR, name, 8, 0.01);
    // From the topmost down, a click on each title brings its panel to the front where it was.
    std::vector<std::string> panels = Entries(Value(run.Probe(), "editor.panels"));
    std::reverse(panels.begin(), panels.end());
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        const std::string key = "editor.panel." + panel;
        const std::string value = Value(run.Probe(), key);
        ASSERT_NE(value.find(" top"), std::string::npos) << value;
        int x = 0, y = 0;
        ASSERT_TRUE(PointAfter(value, " title=", x, y)) << value;
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        EXPECT_TRUE(ComesUp(panel)) << run.Report();
        EXPECT_EQ(RectOf(Value(run.Probe(), key)), RectOf(value));
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The pointer comes onto each title in 10-pixel steps and clicks without resting, the motion and
// the press read together: the panel comes up where it was and the pointer stays where it clicked.
class EditorTitleClickedOnTheMove : public EditorPanelsProcess {};

TEST_P(EditorTitleClickedOnTheMove, APanelIsNotDraggedByTheMotionBeforeThePress) {
    ASSERT_NO_FATAL_FAILURE(Start("brisko_editor_titles_moving"));
    if (IsSkipped()) return;
    ASSERT_TRUE(EveryTitleShows()) << run.Report();
    std::vector<std::string> panels = Entries(Value(run.Probe(), "editor.panels"));
    std::reverse(panels.begin(), panels.end());
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        const std::string value = Value(run.Probe(), "editor.panel." + panel);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAfter(value, " title=", x, y)) << value;
        const int fromX = x >= 60 ? x - 40 : x + 40;
        ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, fromX, y, false));
        ASSERT_TRUE(run.SeesPointerAt(fromX, y)) << run.Report();
        ASSERT_TRUE(StepOntoAndClick(run.display, run.mainWindow.id, fromX, y, x, y, 10));
        EXPECT_TRUE(ComesUp(panel)) << run.Report();
        EXPECT_TRUE(run.SeesPointerAt(x, y)) << run.Report();
        EXPECT_EQ(RectOf(Value(run.Probe(), "editor.panel." + panel)), RectOf(value));
        int px = 0, py = 0;
        ASSERT_TRUE(PointerPosition(run.display, run.mainWindow.id, px, py));
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// A panel dragged by its title in steps with a hand's pauses between them, to and fro, the pointer
// moved as a mouse moves it and as an absolute device (a tablet, a virtual machine's pointer) does:
// the panel moves exactly as far as the pointer did, and the pointer ends where the hand took it,
// never further.
class EditorTitleDragged : public EditorPanelsProcess {};

TEST_P(EditorTitleDragged, APanelMovesAsFarAsThePointerAndThePointerAsFarAsTheHand) {
    ASSERT_NO_FATAL_FAILURE(Start("brisko_editor_title_drag"));
    if (IsSkipped()) return;
    ASSERT_TRUE(EveryTitleShows()) << run.Report();
    const std::string key = "editor.panel.Asset Browser";
    struct Drag {
        bool absolute;
        int dx, dy, steps, pauseMs;
    };
    // Each pair of drags brings the panel back.
    const Drag drags[] = {{true, 10, 6, 6, 50},  {true, -10, -6, 6, 50}, {true, 20, 12, 3, 50}, {true, -20, -12, 3, 50},
                          {true, 6, 4, 10, 30},  {true, -6, -4, 10, 30}, {false, 10, 6, 6, 50}, {false, -10, -6, 6, 50},
                          {false, 20, 12, 3, 50}, {false, -20, -12, 3, 50}, {true, 40, 0, 1, 0}, {false, -40, 0, 1, 0}};
    for (const Drag& drag : drags) {
        SCOPED_TRACE(testing::Message() << drag.steps << " x (" << drag.dx << ", " << drag.dy << ") " << drag.pauseMs
                                        << " ms apart, " << (drag.absolute ? "absolute" : "relative"));
        int left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
        const std::string before = Value(run.Probe(), key);
        ASSERT_EQ(std::sscanf(before.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4) << before;
        ASSERT_TRUE(PointAfter(before, " title=", x, y)) << before;
        ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, false));
        ASSERT_TRUE(run.SeesPointerAt(x, y)) << run.Report();
        ASSERT_TRUE(SetButton(run.display, 1, true));
        ASSERT_TRUE(run.WaitForValue("editor.input", " drag=1", true)) << run.Report();
        ASSERT_TRUE(MovePointerInSteps(run.display, drag.dx, drag.dy, drag.steps, drag.pauseMs, drag.absolute));
        // The release comes after the motion: once the drag has ended, the program has read it all.
        ASSERT_TRUE(SetButton(run.display, 1, false));
        ASSERT_TRUE(run.WaitForValue("editor.input", " drag=0", true)) << run.Report();
        const int hx = drag.dx * drag.steps, hy = drag.dy * drag.steps;
        char moved[64];
        std::snprintf(moved, sizeof moved, "%d,%d,%d,%d", left + hx, top + hy, right + hx, bottom + hy);
        EXPECT_EQ(RectOf(Value(run.Probe(), key)), moved);
        int px = 0, py = 0;
        ASSERT_TRUE(PointerPosition(run.display, run.mainWindow.id, px, py));
        EXPECT_EQ(px, x + hx);
        EXPECT_EQ(py, y + hy);
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorTitleDragged,
                         ::testing::Values(Layout{"Config_BriskoLevelEditor.ini", "Brisko level editor", 1280, 720}),
                         [](const auto&) { return std::string("LevelEditor1280x720"); });

INSTANTIATE_TEST_SUITE_P(Sizes, EditorTitleClickedOnTheMove,
                         ::testing::Values(Layout{"Config_BriskoLevelEditor.ini", "Brisko level editor", 1280, 720}),
                         [](const auto&) { return std::string("LevelEditor1280x720"); });

INSTANTIATE_TEST_SUITE_P(Sizes, EditorPanelsProcess,
                         ::testing::Values(Layout{"Config_BriskoEditor.ini", "Brisko editor", 800, 600},
                                           Layout{"Config_BriskoEditor.ini", "Brisko editor", 1280, 720},
                                           Layout{"Config_BriskoLevelEditor.ini", "Brisko level editor", 800, 600},
                                           Layout{"Config_BriskoLevelEditor.ini", "Brisko level editor", 1280, 720}),
                         [](const auto& info) {
                             return std::string(info.param.config[13] == 'L' ? "LevelEditor" : "Editor") +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace brisko::test
