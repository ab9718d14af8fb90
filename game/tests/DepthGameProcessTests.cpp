// The program with the depth ini against the stand-in engine under a private X server: the bridge
// starts its session, the scripted person activates a user and a pointer controller, and the
// game's state probe shows player 0's key points following the person.
#include <gtest/gtest.h>

#include <array>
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

TEST(DepthGameProcess, TheDepthIniRunsTheBridgeOnTheStandInEngine) {
    ProgramProcess program;
    if (!program.Prepare("brisko_depth_game_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch({{"ULVO_BIN_DIR", ULVO_ENGINE_DIR}}, {"Config_BriskoDepth.ini"}));

    // Two probe states with player 0 tracked, some time apart.
    std::string first, later;
    int status = 0;
    const bool running = program.WaitFor(
        150,
        [&] {
            const std::string state = ReadFile(program.probe);
            if (Line(state, "depth.player0.active") != "1" ||
                Points(Line(state, "depth.player0.keypoints")).size() != 17)
                return false;
            if (first.empty()) {
                first = state;
            } else if (Line(state, "depth.player0.keypoints") != Line(first, "depth.player0.keypoints") &&
                       ReadFile(program.errors).find("UI Controller Created") != std::string::npos) {
                later = state;
                return true;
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
    EXPECT_EQ(Line(later, "depth.device"), "1");
    // The scripted person stands in front of the camera (middleware frame, metres: y away from
    // the camera, z up): head above the pelvis by a body's proportion, 1 to 4 m away, and moving
    // between the two states.
    for (const std::string& state : {first, later}) {
        const auto points = Points(Line(state, "depth.player0.keypoints"));
        const float headAbovePelvis = points[3][2] - points[0][2];
        EXPECT_GT(headAbovePelvis, 0.4f) << state;
        EXPECT_LT(headAbovePelvis, 1.1f) << state;
        EXPECT_GT(points[0][1], 1.0f) << state;
        EXPECT_LT(points[0][1], 4.0f) << state;
    }
}

}  // namespace
}  // namespace brisko::test
