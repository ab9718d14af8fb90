// The program with the depth ini against the stand-in engine under a private X server: the bridge
// starts its session, the scripted person activates a user and a pointer controller, and the
// game's state probe shows player 0's key points following the person and the menus' HUD cursor
// following the person's depth pointer.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramProcess.h"

namespace brisko::test {
namespace {

std::string Line(const std::string& state, const std::string& key) {
    const size_t at = state.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t begin = at + key.size() + 2;
    return state.substr(begin, state.find('\n', begin) - begin);
}

// "x,y,z;x,y,z;..." as points.
std::vector<std::array<float, 3>> Points(const std::string& text) {
    std::vector<std::array<float, 3>> points;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::array<float, 3> p{};
        if (std::sscanf(item.c_str(), "%f,%f,%f", &p[0], &p[1], &p[2]) == 3) points.push_back(p);
    }
    return points;
}

// "x,y" as a point; false when the line is missing or the cursor is absent (-1).
bool Pixel(const std::string& text, std::array<int, 2>& p) {
    return std::sscanf(text.c_str(), "%d,%d", &p[0], &p[1]) == 2 && p[0] >= 0 && p[1] >= 0;
}

// A state where the depth pointer is active and the menus' HUD cursor stands within the
// tolerance of the target the pointer set; the target in `target`.
bool CursorOnPointer(const std::string& state, std::array<int, 2>& target) {
    std::array<int, 2> cursor{};
    constexpr int kTolerance = 32;   // pixels: the cursor eases towards its target
    return Line(state, "depth.pointer").rfind("2 ", 0) == 0 && Pixel(Line(state, "depth.pointer.cursor"), target) &&
           Pixel(Line(state, "menu.cursor"), cursor) && std::abs(cursor[0] - target[0]) <= kTolerance &&
           std::abs(cursor[1] - target[1]) <= kTolerance;
}

TEST(DepthGameProcess, TheDepthIniRunsTheBridgeOnTheStandInEngine) {
    ProgramProcess program;
    if (!program.Prepare("brisko_depth_game_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch({{"ULVO_BIN_DIR", ULVO_ENGINE_DIR}}, {"Config_BriskoDepth.ini"}));

    // Two probe states with player 0 tracked, some time apart, and two with the HUD cursor on
    // the depth pointer's target, the targets apart.
    std::string first, later;
    std::vector<std::string> onPointer;
    std::string pointerTrace;   // the distinct pointer and cursor lines seen
    std::array<int, 2> firstTarget{};
    int status = 0;
    const bool running = program.WaitFor(
        120,
        [&] {
            const std::string state = ReadFile(program.probe);
            const std::string sample = Line(state, "board") + " pointer " + Line(state, "depth.pointer") + " target " +
                                       Line(state, "depth.pointer.cursor") + " cursor " + Line(state, "menu.cursor") + "\n";
            if (pointerTrace.size() < 20000 && pointerTrace.find(sample) == std::string::npos) pointerTrace += sample;
            std::array<int, 2> target{};
            if (CursorOnPointer(state, target)) {
                if (onPointer.empty()) {
                    onPointer.push_back(state);
                    firstTarget = target;
                } else if (onPointer.size() == 1 &&
                           std::abs(target[0] - firstTarget[0]) + std::abs(target[1] - firstTarget[1]) >= 8) {
                    onPointer.push_back(state);
                }
            }
            if (!later.empty()) return onPointer.size() == 2;
            if (Line(state, "depth.player0.active") != "1" ||
                Points(Line(state, "depth.player0.keypoints")).size() != 17)
                return false;
            if (first.empty()) {
                first = state;
            } else if (Line(state, "depth.player0.keypoints") != Line(first, "depth.player0.keypoints") &&
                       ReadFile(program.errors).find("UI Controller Created") != std::string::npos) {
                later = state;
                return onPointer.size() == 2;
            }
            return false;
        },
        status);
    program.Close();
    ASSERT_TRUE(running) << "the program ended early, status " << status << "\n" << program.log;
    const std::string& log = program.log;

    for (const char* line : {"UlvoBridge DBG1\n", "UlvoBridge DBG2\n", "From HALVERN_ENGINE : User Activated !\n",
                             "FROM HALVERN_ENGINE : UI Controller Created !\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_TRUE(program.windowFound) << "no window";
    EXPECT_TRUE(program.exitedCleanly && program.exitCode == 0) << "the program did not end cleanly when closed\n" << log;
    ASSERT_FALSE(later.empty()) << "player 0 was not followed\n" << first;
    ASSERT_EQ(onPointer.size(), 2u) << "the HUD cursor did not follow the depth pointer\n" << pointerTrace;
    EXPECT_EQ(Line(later, "depth.device"), "1");
    // The scripted person stands in front of the camera (camera space, metres, y up): head above
    // the pelvis by a body's proportion, 1 to 4 m away, and moving between the two states.
    for (const std::string& state : {first, later}) {
        const auto points = Points(Line(state, "depth.player0.keypoints"));
        const float headAbovePelvis = points[3][1] - points[0][1];
        EXPECT_GT(headAbovePelvis, 0.4f) << state;
        EXPECT_LT(headAbovePelvis, 1.1f) << state;
        EXPECT_GT(points[0][2], 1.0f) << state;
        EXPECT_LT(points[0][2], 4.0f) << state;
    }
}

}  // namespace
}  // namespace brisko::test
