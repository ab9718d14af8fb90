// The program with the depth ini against the stand-in engine under a private X server: the bridge
// starts its session, the scripted person activates a user and a pointer controller, and the
// game's state probe shows player 0's key points following the person.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XClient.h"
#include "XvfbServer.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "1280x1024x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    char pattern[] = "/tmp/brisko_depth_game_process_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const fs::path data = folder / "gamedata";
    fs::copy(BRISKO_TEST_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path probe = folder / "probe.txt";
    const fs::path errors = folder / "stderr.txt";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        if (chdir(data.c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("HOME", folder.c_str(), 1);
        setenv("BRISKO_SETTINGS_FILE", (folder / "settings.ini").c_str(), 1);
        setenv("BRISKO_STATE_PROBE", probe.c_str(), 1);
        setenv("ULVO_BIN_DIR", ULVO_ENGINE_DIR, 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(BRISKO_PROGRAM, BRISKO_PROGRAM, "Config_BriskoDepth.ini", static_cast<char*>(nullptr));
        _exit(127);
    }

    // Two probe states with player 0 tracked, some time apart.
    std::string first, later;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the program ended early, status " << status;
        const std::string state = ReadFile(probe);
        if (Line(state, "depth.player0.active") != "1" || Points(Line(state, "depth.player0.keypoints")).size() != 17)
            continue;
        if (first.empty()) {
            first = state;
        } else if (Line(state, "depth.player0.keypoints") != Line(first, "depth.player0.keypoints") &&
                   ReadFile(errors).find("UI Controller Created") != std::string::npos) {
            later = state;
            break;
        }
    }
    XWindowInfo window;
    const bool found = FindWindow(display, "Brisko", 5000, window);
    if (found) RequestClose(display, window.id);
    int status = -1;
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool exited = WIFEXITED(status);
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    win::test::StopXvfb(server);
    const std::string log = ReadFile(errors);
    std::error_code ec;
    fs::remove_all(folder, ec);

    for (const char* line : {"UlvoBridge DBG1\n", "UlvoBridge DBG2\n", "From HALVERN_ENGINE : User Activated !\n",
                             "FROM HALVERN_ENGINE : UI Controller Created !\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_TRUE(found) << "no window";
    EXPECT_TRUE(exited && WEXITSTATUS(status) == 0) << "the program did not end cleanly when closed\n" << log;
    ASSERT_FALSE(later.empty()) << "player 0 was not followed\n" << first;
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
