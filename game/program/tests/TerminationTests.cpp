// SIGTERM while an error box is up ends the program through its normal path, on a private
// X server.
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TerminationSignals.h"
#include "XKeys.h"
#include "platform_window_testing/XvfbServer.h"

namespace {

// Whether any window is mapped on the display (the box's).
bool WindowShown(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes a;
            shown = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable;
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return shown;
}

// A mapped top-level window not named `except` (the box's), or 0.
Window OtherWindow(const std::string& display, const char* except) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            char* title = nullptr;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                !(XFetchName(d, children[i], &title) && title && std::string(title) == except))
                found = children[i];

            if (title) XFree(title);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

// Polls `done` until it holds or `limit` passes; generous limits keep the tests steady under load.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Forks the program's stand-in: in a process group of its own (a failed run leaves nothing behind), on
// `display`, in the program's order of signals first, then the video system; `ignoreHangup` as
// started under nohup. 0 in the child.
pid_t ForkProgram(const std::string& display, bool ignoreHangup = false) {
    const pid_t child = fork();
    if (child != 0) return child;
    setpgid(0, 0);
    if (ignoreHangup) signal(SIGHUP, SIG_IGN);
    setenv("DISPLAY", display.c_str(), 1);
    brisko::InstallTerminationSignals();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

// The exit status of the child, or -1 when it has not ended within the time (its process group is
// then killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The signals `pid` ignores, from its status.
unsigned long long IgnoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // After the command's closing parenthesis: the state, then the parent.
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        char state = 0;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

TEST(TerminationSignals, SigtermClosesAnErrorBoxAndTheProgramEndsNormally) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "640x480x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const pid_t child = ForkProgram(display);
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A start-up error.
            const bool shown = brisko::ShowMessageBox("Error", "CRC failed. Please reinstall your application.", true);
            SDL_Quit();   // the usual clean-up
            _exit(!shown && brisko::TerminationSignal() == sig ? 42 : 1);
        }
        EXPECT_TRUE(WaitUntil([&] { return WindowShown(display); }, std::chrono::seconds(60)));
        kill(child, sig);
        const int status = WaitForExit(child, std::chrono::seconds(60));
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42);
        // The box went with it.
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)));
    }
    win::test::StopXvfb(server);
}

// A program started to outlive its terminal (nohup: SIGHUP ignored) goes on ignoring it; a handled
// SIGHUP would end this child, which has no event loop, before raise() returns.
TEST(TerminationSignals, AnIgnoredHangupStaysIgnored) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        brisko::InstallTerminationSignals();
        raise(SIGHUP);
        _exit(42);
    }
    const int status = WaitForExit(child, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

// The box takes the program's SIGHUP as it is: ignored under nohup, acted on otherwise; SIGTERM
// and SIGINT are never ignored in it.
TEST(TerminationSignals, TheBoxKeepsTheProgramsHangup) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "640x480x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "under nohup" : "with a terminal");
        const pid_t child = ForkProgram(display, ignored);
        ASSERT_GE(child, 0);
        if (child == 0) {
            brisko::ShowMessageBox("Warning", "Animation has no mesh instance to animate", false);
            _exit(1);
        }
        EXPECT_TRUE(WaitUntil([&] { return WindowShown(display); }, std::chrono::seconds(60)));
        const std::vector<pid_t> boxes = ChildrenOf(child);
        const unsigned long long mask = boxes.size() == 1 ? IgnoredSignals(boxes[0]) : 0;
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ((mask >> (SIGHUP - 1)) & 1, ignored ? 1u : 0u);
        EXPECT_EQ((mask >> (SIGTERM - 1)) & 1, 0u);
        EXPECT_EQ((mask >> (SIGINT - 1)) & 1, 0u);
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)));
    }
    win::test::StopXvfb(server);
}

// A program killed outright while its box is up takes the box with it.
TEST(TerminationSignals, KilledProgramTakesItsBoxWithIt) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "640x480x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const pid_t child = ForkProgram(display);
    ASSERT_GE(child, 0);
    if (child == 0) {
        brisko::ShowMessageBox("Error", "CRC failed. Please reinstall your application.", true);
        _exit(1);
    }
    EXPECT_TRUE(WaitUntil([&] { return WindowShown(display); }, std::chrono::seconds(60)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)))
        << "the box outlived the program";
    win::test::StopXvfb(server);
}

// A warning box answered while the program's window has the keyboard focus: the program's own
// display connection still works afterwards (the box never speaks on it).
TEST(TerminationSignals, AnsweredWarningBoxLeavesTheProgramsDisplayConnectionWorking) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "640x480x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const pid_t child = ForkProgram(display);
    ASSERT_GE(child, 0);
    if (child == 0) {
        SDL_Window* window = SDL_CreateWindow("Game", 0, 0, 200, 100, SDL_WINDOW_SHOWN);
        if (!window) _exit(2);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info)) _exit(3);
        // The window takes the keyboard focus, as the program's main window has it.
        for (int i = 0; i < 3000 && SDL_GetKeyboardFocus() != window; ++i) {
            XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToParent, CurrentTime);
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        if (SDL_GetKeyboardFocus() != window) _exit(4);
        const bool shown = brisko::ShowMessageBox("Warning", "Animation has no mesh instance to animate", false);
        // Round trips on the program's own connection: each answer must be the one asked for.
        Display* d = info.info.x11.display;
        bool ok = shown;
        for (int i = 0; i < 20 && ok; ++i) {
            SDL_SetWindowTitle(window, ("Game " + std::to_string(i)).c_str());
            SDL_PumpEvents();
            char* title = nullptr;
            XSync(d, False);
            ok = XFetchName(d, info.info.x11.window, &title) && title && std::string(title) == "Game " + std::to_string(i);
            if (title) XFree(title);
        }
        SDL_DestroyWindow(window);
        SDL_Quit();
        _exit(ok ? 42 : 1);
    }
    Window box = 0;
    WaitUntil([&] { return (box = OtherWindow(display, "Game")) != 0; }, std::chrono::seconds(60));
    EXPECT_NE(box, 0u) << "no box";
    if (box) {
        EXPECT_TRUE(brisko::test::PressKey(display, box, "Return"));
    }
    const int status = WaitForExit(child, std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the program did not go on after the box";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    win::test::StopXvfb(server);
}

}  // namespace
