#pragma once
// The level made of the default player video's last pose ("Encore"), played by the video's player:
// reached from the main menu with the real pointer, played to its results board, and its walls'
// scores checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "MenuPointer.h"
#include "ProgramProcess.h"

namespace brisko::test {

// Waits until the probe reports the flow state (and, when given, the board line); false when the
// time ran out or the program ended first.
inline bool WaitForFlowState(ProgramProcess& program, int state, int seconds, const std::string& board = {}) {
    const std::string line = "flow.state=" + std::to_string(state) + "\n";
    int status = 0;
    bool seen = false;
    program.WaitFor(
        seconds,
        [&] {
            const std::string probe = ReadFile(program.probe);
            seen = probe.find(line) != std::string::npos &&
                   (board.empty() || probe.find("board=" + board + "\n") != std::string::npos);
            return seen;
        },
        status);
    return seen;
}

// Once the video's "T" has calibrated the player (its shoulder height too) and the main menu
// follows: play (the main menu's first entry, at half the width and a third of the height), the
// second theme, whose single-player levels stand on an arc, and its rightmost level, the one of the
// video's last pose, to its level board; then the level (80 s) to its results board, whose probe
// text is left in `results`. Looking for the entries chooses none (the boards stay those of the
// themes, then the tracks). OpenPlayerEndLevel stops on the level board, as the level starts.
// Every probe text read during the level is given to `seen`. A level with nobody in view pauses:
// the wait stops there.
inline void OpenPlayerEndLevel(ProgramProcess& program, MenuScan& menus, const XWindowInfo& window) {
    const auto probe = [&] { return ReadFile(program.probe); };
    ASSERT_TRUE(WaitForFlowState(program, 11, 120, "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD")) << probe();
    const int column = window.width / 2;
    ASSERT_TRUE(menus.ClickTo(column, window.height * 33 / 100, 22)) << probe();
    int x = 0, y = 0;
    ASSERT_TRUE(menus.FindSecondEntryInColumn(column, y)) << probe();
    ASSERT_NE(probe().find("flow.state=22\n"), std::string::npos) << probe();
    ASSERT_TRUE(menus.ClickTo(column, y, 23)) << probe();
    ASSERT_TRUE(menus.FindRightmostEntry(x, y)) << probe();
    ASSERT_NE(probe().find("flow.state=23\n"), std::string::npos) << probe();
    ASSERT_TRUE(menus.ClickTo(x, y, 26)) << probe();
    ASSERT_TRUE(WaitForFlowState(program, 28, 120, "CLevelBoard ID_LEVEL_BOARD")) << probe();
    ASSERT_EQ(ProbeLine(probe(), "level.data"), "Encore") << probe();
}

inline void PlayPlayerEndLevel(ProgramProcess& program, MenuScan& menus, const XWindowInfo& window,
                               std::string& results, const std::function<void(const std::string&)>& seen = {}) {
    const auto probe = [&] { return ReadFile(program.probe); };
    OpenPlayerEndLevel(program, menus, window);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    bool paused = false;
    ASSERT_TRUE(WaitForProbe(probe,
                             [&](const std::string& text) {
                                 results = text;
                                 if (seen) seen(text);
                                 paused = text.find("flow.state=24\n") != std::string::npos &&
                                          text.find("board=CPauseQXLBoard ") != std::string::npos;
                                 return paused || (text.find("board=CScoreResultsBoard ") != std::string::npos &&
                                                   text.find("\nresults.walls=") != std::string::npos);
                             },
                             240))
        << probe();
    ASSERT_FALSE(paused) << "the level paused: nobody in view\n" << results;
}

// The results of that level: its four walls of the video's last pose score with a grade above the
// two lowest, its walls of other poses (whose frames the body crosses) score 0 at the lowest grade,
// and the results board and the score count the walls' points, the sum of their grades' points.
// The results probe is printed when a check fails: its webcam lines tell which video frame the
// tracker's body froze on.
inline void ExpectPlayerEndWalls(const std::string& results) {
    ASSERT_EQ(ProbeLine(results, "level.walls.scored"), "6") << results;
    const char* const shapes[6] = {"Player\\PlayerEnd ", "Player\\PlayerEnd ", "Player\\PlayerEnd ",
                                   "Player\\PlayerEnd ", "Easy\\ArmsUp ",      "Medium\\Squat "};
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string wall = ProbeLine(results, "level.wall." + std::to_string(i));
        ::testing::Test::RecordProperty("Wall" + std::to_string(i), wall);
        EXPECT_EQ(wall.rfind(shapes[i], 0), 0u) << i << ": " << wall;
        const size_t points = wall.find(" points=");
        ASSERT_NE(points, std::string::npos) << wall;
        const int value = std::atoi(wall.c_str() + points + 8);
        sum += value;
        if (i < 4) {
            EXPECT_GT(value, 0) << i << ": " << wall;
            EXPECT_EQ(wall.find(" grade=CompletionLower "), std::string::npos) << i << ": " << wall;
            EXPECT_EQ(wall.find(" grade=CompletionLow "), std::string::npos) << i << ": " << wall;
        } else {
            EXPECT_EQ(value, 0) << i << ": " << wall;
            EXPECT_NE(wall.find(" grade=CompletionLower "), std::string::npos) << i << ": " << wall;
        }
    }
    EXPECT_GT(sum, 0);
    EXPECT_EQ(ProbeLine(results, "results.walls"), std::to_string(sum)) << results;
    EXPECT_EQ(ProbeLine(results, "score.walls").rfind(std::to_string(sum) + " ", 0), 0u) << results;
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "The results probe:\n%s\n", results.c_str());
}

}  // namespace brisko::test
