// The program on a copy of the default data set under a private X server, with the ini file that
// names the sample game: after some frames its window shows the sample scene, lit and shadowed,
// over the viewport's background.
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "ProgramProcess.h"
#include "brisko_shell_testing/ProgramWait.h"
#include "brisko_shell_testing/XClient.h"
#include "PrivateXServer.h"
#include "TestProcesses.h"

namespace {

// Ceilings of the waits that only a hang reaches, together inside the file's CTest limit (300 s,
// for all its tests): all the waits of the sample scene's test, and the wait for the window manager.
constexpr int kSceneTestSeconds = 150;
constexpr int64_t kWindowManagerCeilingMs = 90000;

struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The first viewable top-level window of the display, grabbed; empty when there is none.
Capture GrabWindow(const std::string& display) {
    Capture c;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return c;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && c.pixels.empty(); ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < 64) continue;
            XImage* image = XGetImage(d, children[i], 0, 0, a.width, a.height, AllPlanes, ZPixmap);
            if (!image) continue;
            c.width = a.width;
            c.height = a.height;
            c.pixels.resize(static_cast<size_t>(a.width) * a.height);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    c.pixels[static_cast<size_t>(y * a.width + x)] = XGetPixel(image, x, y) & 0xFFFFFF;
            XDestroyImage(image);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return c;
}

// Window position of a world point seen by the game camera: at (0, 1.71, -5) looking along +z,
// vertical field of view 0.785398, the window's aspect.
void Project(const Capture& c, double x, double y, double z, int& px, int& py) {
    const double ex = x, ey = y - 1.71, ez = z + 5.0, t = std::tan(0.785398 / 2.0);
    const double aspect = static_cast<double>(c.width) / c.height;
    px = static_cast<int>((ex / (ez * t * aspect) + 1.0) * 0.5 * c.width);
    py = static_cast<int>((1.0 - ey / (ez * t)) * 0.5 * c.height);
}

int Luma(uint32_t rgb) { return static_cast<int>(((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255)) / 3; }

// Shares of pixels clearly brighter and clearly darker than mid grey; the game's black background
// counts as neither, so only drawn shaded surfaces make the darker share.
void Shares(const Capture& c, double& brighter, double& darker) {
    size_t up = 0, down = 0;
    for (uint32_t p : c.pixels) {
        const int l = Luma(p);
        up += l > 0x80 + 40;
        down += p != 0 && l < 0x80 - 40;
    }
    brighter = static_cast<double>(up) / static_cast<double>(c.pixels.size());
    darker = static_cast<double>(down) / static_cast<double>(c.pixels.size());
}

TEST(MainViewProcess, TheProgramShowsTheLitSampleScene) {
    const brisko::test::TestDeadline deadline(kSceneTestSeconds);
    const brisko::test::PrivateXServer server("1024x768x24");
    const std::string& display = server.display;
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/brisko_main_view_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const fs::path data = fs::path(made) / "gamedata";
    fs::copy(BRISKO_TEST_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path home = fs::path(made) / "home";
    fs::create_directories(home);

    brisko::test::ChildProcess program;
    const pid_t child = program.Fork(true);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        brisko::test::SetProgramTestEnvironment();
        brisko::test::SetNoSessionBus();
        if (chdir(data.c_str()) != 0) _exit(3);
        execl(BRISKO_PROGRAM, BRISKO_PROGRAM, "Config_Sample.ini", static_cast<char*>(nullptr));
        _exit(4);
    }

    // The scene is up once the window shows both lit faces and the floor's edges or shaded sides.
    Capture shot;
    double brighter = 0, darker = 0;
    const auto end = deadline.For(60);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        int status = 0;
        if (program.Ended(&status)) FAIL() << "the program ended early, status " << status;
        shot = GrabWindow(display);
        if (shot.pixels.empty()) continue;
        Shares(shot, brighter, darker);
        if (brighter > 0.01 && darker > 0.001) break;
    }
    kill(child, SIGTERM);
    // Not an exit status until the program is reaped (-1, killed then). Generous: only a program
    // that does not end takes that long.
    const int status = program.WaitForExit(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline.For(60) - std::chrono::steady_clock::now()));
    std::error_code ec;
    fs::remove_all(made, ec);

    ASSERT_FALSE(shot.pixels.empty()) << "no window was shown";
    // The editor's main viewport window covers the whole client area in game mode from the first
    // frame: the running game's black background fills the top corners above the floor, where the
    // editor's toolbar would show through otherwise.
    for (uint32_t corner : {shot.At(2, 2), shot.At(shot.width - 3, 2)}) EXPECT_EQ(corner & 0xFFFFFF, 0u) << std::hex << corner;
    // The lit faces of the cubes and the figure face the camera's light.
    EXPECT_GT(brighter, 0.01);
    // The faces turned away from the light are shaded.
    EXPECT_GT(darker, 0.001);
    // The spot lights the floor beside the cube; the cube's shadow falls on the floor behind its
    // right side (both points lie inside the spot's cone, the second one's ray crosses the cube).
    auto floorLuma = [&](double x, double z) {
        int px = 0, py = 0;
        Project(shot, x, 0.0, z, px, py);
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) sum += Luma(shot.At(std::clamp(px + dx, 0, shot.width - 1), std::clamp(py + dy, 0, shot.height - 1)));
        return sum / 9;
    };
    const int lit = floorLuma(2.5, 1.0), shadowed = floorLuma(1.76, 1.88);
    EXPECT_GT(lit, 180);
    EXPECT_LT(shadowed, lit - 60) << "lit " << lit << ", shadowed " << shadowed;
    EXPECT_TRUE(WIFEXITED(status));
}

// Whether a window manager that follows the extended hints has announced itself on the display.
bool WindowManagerRunning(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool running = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                            &count, &after, &data) == Success &&
                         count == 1;
    if (data) XFree(data);
    XCloseDisplay(d);
    return running;
}

// The sample scene with RunFullScreen on a 1280x720 display, without and with a small window
// manager: the window covers the display and shows the whole frame (the lit floor and the shadow
// where the camera puts them at the display's size).
class FullScreenProcess : public ::testing::TestWithParam<bool> {};

TEST_P(FullScreenProcess, TheWindowCoversTheDisplayAndShowsTheWholeFrame) {
    constexpr const char* kManager = "/usr/bin/evilwm";
    const bool withManager = GetParam();
    if (withManager && access(kManager, X_OK) != 0) GTEST_SKIP() << kManager << " is not installed";
    brisko::test::ProgramProcess program;
    if (!program.Prepare("brisko_full_screen", "1280x720x24")) GTEST_SKIP() << "Xvfb did not start";
    brisko::test::ChildProcess manager;
    if (withManager) {
        const pid_t child = manager.Fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("DISPLAY", program.display.c_str(), 1);
            execl(kManager, kManager, static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = brisko::test::BusyMachineDeadline(60000, kWindowManagerCeilingMs);
        while (!WindowManagerRunning(program.display) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(WindowManagerRunning(program.display)) << "the window manager did not start";
    }
    const std::filesystem::path ini = program.data / "Config_Sample.ini";
    std::string text = brisko::test::ReadFile(ini);
    const size_t at = text.find("RunFullScreen = false");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("RunFullScreen = false").size(), "RunFullScreen = true");
    std::ofstream(ini) << text;
    program.title = "Brisko sample scene";
    ASSERT_TRUE(program.Launch({}, {"Config_Sample.ini"}));

    brisko::test::XWindowInfo window;
    Capture shot;
    int lit = 0, shadowed = 0, status = 0;
    auto floorLuma = [&](double x, double z) {
        int px = 0, py = 0;
        Project(shot, x, 0.0, z, px, py);
        return Luma(shot.At(std::clamp(px, 0, shot.width - 1), std::clamp(py, 0, shot.height - 1)));
    };
    program.WaitFor(
        120,
        [&] {
            if (!brisko::test::FindWindow(program.display, program.title, 100, window)) return false;
            const std::vector<uint32_t> pixels = program.Capture(window);
            if (pixels.empty()) return false;
            shot = {window.width, window.height, pixels};
            lit = floorLuma(2.5, 1.0);
            shadowed = floorLuma(1.76, 1.88);
            return window.x == 0 && window.y == 0 && window.width == 1280 && window.height == 720 && lit > 180 &&
                   shadowed < lit - 60;
        },
        status, "for the full-screen frame");
    program.Close();
    manager.End();
    EXPECT_EQ(program.Waits(), "");
    EXPECT_EQ((std::vector<int>{window.x, window.y, window.width, window.height}), (std::vector<int>{0, 0, 1280, 720}));
    EXPECT_GT(lit, 180);
    EXPECT_LT(shadowed, lit - 60) << "lit " << lit << ", shadowed " << shadowed;
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FullScreenProcess, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "evilwm" : "none"; });

}  // namespace
