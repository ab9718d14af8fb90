// The program with the depth ini against the stand-in engine under a private X server: the bridge
// starts its session, the scripted person activates a user and a pointer controller, and the
// game's state probe shows player 0's key points following the person and the menus' HUD cursor
// following the person's pointer; and with the webcam tracker on the default player video, that
// video's player fits the walls of the video's last pose in their level while the depth person is
// seen as player 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "DataSetArchive.h"
#include "EmptyRoomSource.h"
#include "MenuPointer.h"
#include "PlayerEndLevel.h"
#include "ProgramProcess.h"
#include "brisko_shell_testing/XClient.h"
#include "XKeys.h"

namespace brisko::test {
namespace {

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

// The program's environment: the engine folder, and in address-checked builds with the leak check
// the preload that keeps the GL vendor library loaded until the check has run.
std::vector<std::pair<std::string, std::string>> DepthEnvironment(const std::string& engineFolder) {
    std::vector<std::pair<std::string, std::string>> environment{{"ULVO_BIN_DIR", engineFolder}};
    if (*BRISKO_KEEP_GL_VENDOR_LOADED != '\0') environment.emplace_back("LD_PRELOAD", BRISKO_KEEP_GL_VENDOR_LOADED);
    return environment;
}

// The stand-in engine in `folder`/depthengine with the hovering script: the person raises the hand
// and sweeps it without ever clicking. Returns the engine folder.
std::filesystem::path HoveringEngine(const std::filesystem::path& folder) {
    const std::filesystem::path bin = folder / "depthengine";
    std::filesystem::create_directory(bin);
    for (const auto& entry : std::filesystem::directory_iterator(ULVO_ENGINE_DIR))
        if (entry.path().filename() != "ulvo_config.xml")
            std::filesystem::create_symlink(entry.path(), bin / entry.path().filename());
    std::ofstream(bin / "ulvo_config.xml") << "<?xml version=\"1.0\"?>\n<CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
                                              "</OPTIONS><ENGINE><POINTING>hover</POINTING></ENGINE></CONFIG>\n";
    return bin;
}

// The address-checked program on a loaded machine can take well over half a minute to end: its
// last frames, then the leak check over the whole heap.
constexpr int kCloseSeconds = 180;

TEST(DepthGameProcess, TheDepthIniRunsTheBridgeOnTheStandInEngine) {
    ProgramProcess program;
    if (!program.Prepare("brisko_depth_game_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch(DepthEnvironment(ULVO_ENGINE_DIR), {"Config_BriskoDepth.ini"}));

    // Two probe states with player 0 tracked, some time apart (the address-checked program on a
    // loaded machine runs a frame every few seconds).
    std::string first, later;
    int status = 0;
    const bool running = program.WaitFor(
        300,
        [&] {
            const std::string state = ReadFile(program.probe);
            if (ProbeLine(state, "depth.player0.active") != "1" ||
                Points(ProbeLine(state, "depth.player0.keypoints")).size() != 17)
                return false;
            if (first.empty()) {
                first = state;
            } else if (ProbeLine(state, "depth.player0.keypoints") != ProbeLine(first, "depth.player0.keypoints") &&
                       ReadFile(program.errors).find("UI Controller Created") != std::string::npos) {
                later = state;
                return true;
            }
            return false;
        },
        status);
    program.Close(kCloseSeconds);
    ASSERT_TRUE(running) << "the program ended early, status " << status << "\n" << program.log;
    const std::string& log = program.log;

    for (const char* line : {"UlvoBridge DBG1\n", "UlvoBridge DBG2\n", "From HALVERN_ENGINE : User Activated !\n",
                             "FROM HALVERN_ENGINE : UI Controller Created !\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_TRUE(program.windowFound) << "no window";
    EXPECT_TRUE(program.exitedCleanly && program.exitCode == 0) << "the program did not end cleanly when closed\n" << log;
    ASSERT_FALSE(later.empty()) << "player 0 was not followed\n" << first;
    EXPECT_EQ(ProbeLine(later, "depth.device"), "1");
    // The scripted person stands in front of the camera (middleware frame, metres: y away from
    // the camera, z up): head above the pelvis by a body's proportion, 1 to 4 m away, and moving
    // between the two states.
    for (const std::string& state : {first, later}) {
        const auto points = Points(ProbeLine(state, "depth.player0.keypoints"));
        const float headAbovePelvis = points[3][2] - points[0][2];
        EXPECT_GT(headAbovePelvis, 0.4f) << state;
        EXPECT_LT(headAbovePelvis, 1.1f) << state;
        EXPECT_GT(points[0][1], 1.0f) << state;
        EXPECT_LT(points[0][1], 4.0f) << state;
    }
}

// One probe state of the menu pointer: the normalised x and z the HUD cursor's target was set from,
// and that target. (The pointer's own line may already hold a newer frame of the engine's.)
struct PointerSample {
    float x = 0.0f, z = 0.0f;
    int cursorX = -1, cursorY = -1;
    int cursorShown = 0;
    bool followed = false;   // the menus follow the depth pointer
};

// The pointer's probe lines when it is active (status 2) and the cursor's target came from it
// while it was.
bool ActivePointer(const std::string& state, PointerSample& sample) {
    int status = -1, sourceStatus = -1;
    float x = 0.0f, z = 0.0f;
    if (std::sscanf(ProbeLine(state, "depth.pointer").c_str(), "%d %f,%f", &status, &x, &z) != 3 ||
        std::sscanf(ProbeLine(state, "depth.pointer.cursor").c_str(), "%d,%d active=%d from=%d %f,%f", &sample.cursorX,
                    &sample.cursorY, &sample.cursorShown, &sourceStatus, &sample.x, &sample.z) != 6)
        return false;
    sample.followed = ProbeLine(state, "depth.pointer.menus").ends_with(" CUlvoUIPointingDevice");
    return status == 2 && sourceStatus == 2 && sample.cursorX >= 0 && sample.cursorY >= 0;
}

// Least-squares line value = a * key + b over the samples; the largest distance from it.
struct Fit {
    double a = 0.0, b = 0.0, worst = 0.0;
};
template <typename Key, typename Value>
Fit FitLine(const std::vector<PointerSample>& samples, Key key, Value value) {
    double n = 0, sk = 0, sv = 0, skk = 0, skv = 0;
    for (const PointerSample& s : samples) {
        const double k = key(s), v = value(s);
        n += 1;
        sk += k;
        sv += v;
        skk += k * k;
        skv += k * v;
    }
    Fit fit;
    const double d = n * skk - sk * sk;
    if (n < 2 || d == 0.0) return fit;
    fit.a = (n * skv - sk * sv) / d;
    fit.b = (sv - fit.a * sk) / n;
    for (const PointerSample& s : samples) fit.worst = std::max(fit.worst, std::fabs(fit.a * key(s) + fit.b - value(s)));
    return fit;
}

// The stand-in engine with the hovering script: the person raises the hand, waves and sweeps it
// across the pointing box without clicking, circling or resting, so the menus stay where they are
// while the pointer moves. The HUD cursor's target follows the pointer: across the window as the
// hand sweeps, on one straight line (the cursor's mapping) within a stated tolerance.
TEST(DepthGameProcess, TheMenuCursorFollowsTheDepthPointer) {
    ProgramProcess program;
    if (!program.Prepare("brisko_depth_cursor_process")) GTEST_SKIP() << "Xvfb did not start";
    const std::filesystem::path bin = HoveringEngine(program.folder);
    // The webcam tracker sees an empty room: the menus follow their first active pointing device,
    // and the webcam's one, listed before the depth pointer, stays active once it has seen a person.
    WriteEmptyRoomSource(program.data);
    ASSERT_FALSE(HasFatalFailure());
    // The introduction and the warning, which this test only passes, stay up 1 s each.
    ASSERT_TRUE(RepackArchive(program.data, program.folder / "source",
                              [](const std::filesystem::path& sources) { return ShortenStartSplashes(sources, 1); }));
    ASSERT_TRUE(program.Launch(DepthEnvironment(bin.string()), {"Config_BriskoDepth.ini"}));
    // With nobody in view the game stops at the webcam's calibration menu (flow state 4); the
    // right arrow skips it to the main menu (state 11), whose boards take the depth pointer.
    const auto reaches = [&](int flowState, int seconds) {
        int ended = 0;
        bool seen = false;
        program.WaitFor(
            seconds,
            [&] {
                seen = ReadFile(program.probe).find("flow.state=" + std::to_string(flowState) + "\n") != std::string::npos;
                return seen;
            },
            ended);
        return seen;
    };
    ASSERT_TRUE(reaches(4, 120)) << ReadFile(program.probe);
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(program.display, "Brisko", 5000, window));
    bool inMenu = false;
    for (int attempt = 0; attempt < 3 && !inMenu; ++attempt)
        inMenu = PressKey(program.display, window.id, "Right") && reaches(11, 10);
    ASSERT_TRUE(inMenu) << ReadFile(program.probe);

    // Probe states with the pointer active in the menus until the sweep has covered most of the
    // box (both sides of its centre) and enough states are in.
    std::vector<PointerSample> samples;
    std::string last, latest, history;
    float left = 1.0f, right = -1.0f;
    int status = 0;
    const bool running = program.WaitFor(
        180,
        [&] {
            const std::string state = ReadFile(program.probe);
            PointerSample sample;
            if (!state.empty()) latest = state;
            // The pointer's lines as they change, shown when the sweep is not seen.
            const std::string seen = ProbeLine(state, "depth.pointer") + " | " + ProbeLine(state, "depth.pointer.cursor") + " | " +
                                     ProbeLine(state, "depth.pointer.menus") + "\n";
            if (!history.ends_with(seen)) history += seen;
            if (state == last || !ActivePointer(state, sample)) return false;
            last = state;
            samples.push_back(sample);
            left = std::min(left, sample.x);
            right = std::max(right, sample.x);
            return samples.size() >= 40 && left < -0.3f && right > 0.3f;
        },
        status);
    program.Close(kCloseSeconds);
    ASSERT_TRUE(running) << "the program ended early, status " << status << "\n" << program.log;
    EXPECT_TRUE(program.exitedCleanly && program.exitCode == 0) << "the program did not end cleanly when closed\n"
                                                                << program.log;
    ASSERT_GE(samples.size(), 40u) << "the pointer was not active with the menus' cursor long enough\n"
                                   << history << latest;
    ASSERT_LT(left, -0.3f);
    ASSERT_GT(right, 0.3f);
    EXPECT_EQ(program.log.find("Click"), std::string::npos) << program.log;

    // The cursor moves right as the hand does (by at least a quarter of the window's width across
    // the box) and no state is more than 2 px off the line through them (the target is cut to
    // whole pixels; each state pairs it with the pointer position it was set from, however late
    // the probe is written).
    const Fit across = FitLine(samples, [](const PointerSample& s) { return s.x; },
                               [](const PointerSample& s) { return s.cursorX; });
    EXPECT_GT(across.a, window.width / 4.0) << across.a << " " << across.b << "\n" << history;
    EXPECT_LT(across.worst, 2.0) << across.a << " " << across.b << "\n" << history;
    // Meanwhile the menus take it as their current device and show the cursor (the pointer moves
    // the cursor's target whichever device the menus follow).
    size_t outside = 0, notFollowed = 0, hidden = 0;
    for (const PointerSample& s : samples) {
        outside += s.cursorX < 0 || s.cursorX > window.width;
        notFollowed += !s.followed;
        hidden += s.cursorShown != 1;
    }
    EXPECT_EQ(outside, 0u) << history;
    EXPECT_EQ(notFollowed, 0u) << "states where the menus followed another device\n" << history;
    EXPECT_EQ(hidden, 0u) << "states with the cursor hidden\n" << history;
    std::fprintf(stderr, "cursor x = %.1f * pointer x + %.1f, worst %.1f px over %zu states\n", across.a, across.b,
                 across.worst, samples.size());
}

// The wall game on the depth road: the depth ini, the stand-in engine's person hovering (never
// clicking) in front of the depth camera, the webcam tracker on the default player video. The
// walls are fitted by the webcam game mask's body points, which the depth bridge leaves alone: the
// level made for the video's last pose (reached through the menus with the mouse) scores its four
// walls of that pose with a grade above the two lowest and its two others 0 at the lowest grade,
// and the results board and the score count their points.
TEST(DepthGameProcess, OnTheDepthRoadTheVideosPlayerFitsTheWallsOfItsLastPose) {
    ProgramProcess program;
    if (!program.Prepare("brisko_depth_level_process")) GTEST_SKIP() << "Xvfb did not start";
    const std::filesystem::path bin = HoveringEngine(program.folder);
    // A hover gauge filling in 5 s: a scan point held for a few slow frames never chooses its entry.
    ASSERT_TRUE(RepackArchive(program.data, program.folder / "source", [](const std::filesystem::path& sources) {
        return ShortenStartSplashes(sources, 1) && SetCursorGaugeSpeed(sources, "0.2");
    }));
    ASSERT_TRUE(program.Launch(DepthEnvironment(bin.string()), {"Config_BriskoDepth.ini"}));
    ASSERT_TRUE(WaitForFlowState(program, 4, 120)) << ReadFile(program.probe);
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(program.display, "Brisko", 5000, window));
    MenuScan menus(program.display, window, [&] { return ReadFile(program.probe); });
    // Meanwhile the depth person is seen as player 0 in the level.
    std::string results;
    bool depthPlayerInLevel = false;
    PlayPlayerEndLevel(program, menus, window, results, [&](const std::string& text) {
        depthPlayerInLevel = depthPlayerInLevel || (text.find("flow.state=28\n") != std::string::npos &&
                                                    ProbeLine(text, "depth.player0.active") == "1");
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(depthPlayerInLevel);
    ExpectPlayerEndWalls(results);
    program.Close(kCloseSeconds);
    EXPECT_TRUE(program.exitedCleanly && program.exitCode == 0) << program.log;
}

}  // namespace
}  // namespace brisko::test
