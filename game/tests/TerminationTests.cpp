// SIGTERM while an error box is up ends the program through its normal path, on a private
// X server.
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "TerminationSignals.h"
#include "XvfbServer.h"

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

// The exit status of the child, or -1 when it has not ended within the time.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST(TerminationSignals, SigtermClosesAnErrorBoxAndTheProgramEndsNormally) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "640x480x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setpgid(0, 0);   // a group of its own: a failed run leaves nothing behind
            // The program's order: signals first, then the video system, then a start-up error.
            setenv("DISPLAY", display.c_str(), 1);
            brisko::InstallTerminationSignals();
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            const bool shown = brisko::ShowMessageBox("Error", "CRC failed. Please reinstall your application.", true);
            SDL_Quit();   // the usual clean-up
            _exit(!shown && brisko::TerminationSignal() == sig ? 42 : 1);
        }
        bool boxUp = false;
        for (int i = 0; i < 1000 && !boxUp; ++i) {
            boxUp = WindowShown(display);
            if (!boxUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(boxUp);
        kill(child, sig);
        const int status = WaitForExit(child, std::chrono::seconds(10));
        if (status == -1) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42);
        // The box went with it.
        for (int i = 0; i < 500 && WindowShown(display); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(WindowShown(display));
    }
    win::test::StopXvfb(server);
}

}  // namespace
