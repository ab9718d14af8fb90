// SIGTERM while an error box is up ends the program through its normal path, on a private
// X server.
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PrivateXServer.h"
#include "TerminationSignals.h"
#include "TestProcesses.h"
#include "XKeys.h"

namespace {

using brisko::test::ChildProcess;
using brisko::test::PrivateXServer;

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

// The signals `pid` ignores, from its status.
unsigned long long IgnoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The processes and their parents.
std::vector<std::pair<pid_t, pid_t>> ProcessesAndParents() {
    std::vector<std::pair<pid_t, pid_t>> processes;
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
        if (fields >> state >> ppid) processes.emplace_back(std::stoi(name), ppid);
    }
    return processes;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& [pid, ppid] : ProcessesAndParents())
        if (ppid == parent) children.push_back(pid);
    return children;
}

// The processes below `ancestor`, at any depth.
std::vector<pid_t> DescendantsOf(pid_t ancestor) {
    const std::vector<std::pair<pid_t, pid_t>> processes = ProcessesAndParents();
    std::map<pid_t, pid_t> parents(processes.begin(), processes.end());
    std::vector<pid_t> below;
    for (const auto& [pid, ppid] : processes)
        for (pid_t up = ppid; up > 1; up = parents.count(up) ? parents[up] : 0)
            if (up == ancestor) {
                below.push_back(pid);
                break;
            }
    return below;
}

// The test's X server and the program's stand-in, ended with the test however it ends: a failed
// assertion returns from the test's body, and the fixture still ends the stand-in, its boxes and the
// server.
class TerminationSignals : public ::testing::Test {
protected:
    ~TerminationSignals() override {
        // A box is a process group of its own below the stand-in, found while the stand-in runs:
        // held stopped, it reaps no box meanwhile, whose process number then stays the box's.
        if (program.Pid() > 0 && !program.Ended()) {
            kill(program.Pid(), SIGSTOP);
            siginfo_t info{};
            while (waitid(P_PID, static_cast<id_t>(program.Pid()), &info, WSTOPPED | WEXITED | WNOWAIT) < 0 &&
                   errno == EINTR) {}
            for (const pid_t box : ChildrenOf(program.Pid())) kill(-box, SIGKILL);
        }
        program.End();
    }

    // Starts the test's X server; its display, or empty when it did not start.
    std::string StartServer() {
        server = std::make_unique<PrivateXServer>("640x480x24");
        return server->display;
    }

    // Forks the program's stand-in (ending the one before): in a process group of its own, on
    // `display`, in the program's order of signals first, then the video system; `ignoreHangup` as
    // started under nohup. 0 in the child.
    pid_t ForkProgram(const std::string& display, bool ignoreHangup = false) {
        const pid_t child = program.Fork(true);
        if (child != 0) return child;
        if (ignoreHangup) signal(SIGHUP, SIG_IGN);
        setenv("DISPLAY", display.c_str(), 1);
        brisko::test::SetNoSessionBus();
        brisko::InstallTerminationSignals();
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }

    std::unique_ptr<PrivateXServer> server;
    ChildProcess program;
};

TEST_F(TerminationSignals, SigtermClosesAnErrorBoxAndTheProgramEndsNormally) {
    const std::string display = StartServer();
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
        const int status = program.WaitForExit(std::chrono::seconds(60));
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42);
        // The box went with it.
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)));
    }
}

// A program started to outlive its terminal (nohup: SIGHUP ignored) goes on ignoring it; a handled
// SIGHUP would end this child, which has no event loop, before raise() returns.
TEST_F(TerminationSignals, AnIgnoredHangupStaysIgnored) {
    const pid_t child = program.Fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        brisko::InstallTerminationSignals();
        raise(SIGHUP);
        _exit(42);
    }
    const int status = program.WaitForExit(std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

// The box takes the program's SIGHUP as it is: ignored under nohup, acted on otherwise; SIGTERM
// and SIGINT are never ignored in it.
TEST_F(TerminationSignals, TheBoxKeepsTheProgramsHangup) {
    const std::string display = StartServer();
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
        program.End();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ((mask >> (SIGHUP - 1)) & 1, ignored ? 1u : 0u);
        EXPECT_EQ((mask >> (SIGTERM - 1)) & 1, 0u);
        EXPECT_EQ((mask >> (SIGINT - 1)) & 1, 0u);
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)));
    }
}

// A program killed outright while its box is up takes the box with it.
TEST_F(TerminationSignals, KilledProgramTakesItsBoxWithIt) {
    const std::string display = StartServer();
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const pid_t child = ForkProgram(display);
    ASSERT_GE(child, 0);
    if (child == 0) {
        brisko::ShowMessageBox("Error", "CRC failed. Please reinstall your application.", true);
        _exit(1);
    }
    EXPECT_TRUE(WaitUntil([&] { return WindowShown(display); }, std::chrono::seconds(60)));
    kill(child, SIGKILL);
    program.WaitForExit(std::chrono::seconds(30));
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display); }, std::chrono::seconds(30)))
        << "the box outlived the program";
}

// A warning box answered while the program's window has the keyboard focus: the program's own
// display connection still works afterwards (the box never speaks on it).
TEST_F(TerminationSignals, AnsweredWarningBoxLeavesTheProgramsDisplayConnectionWorking) {
    const std::string display = StartServer();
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
    const int status = program.WaitForExit(std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "the program did not go on after the box";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

// Where the failing run below writes what it started; set only by the test after it.
constexpr const char* kFailedRunReport = "BRISKO_FAILED_RUN_REPORT";

// Fails on purpose with the stand-in, its error box and the X server up, once it has noted them in
// the report: run only by AFailedTestLeavesNothingRunning, in a program of its own.
TEST_F(TerminationSignals, DISABLED_FailsWithItsBoxUp) {
    const char* report = std::getenv(kFailedRunReport);
    if (!report) GTEST_SKIP() << "run by AFailedTestLeavesNothingRunning";
    std::ofstream out(report);
    const std::string display = StartServer();
    if (display.empty()) {
        out << "no server\n";
        GTEST_SKIP() << "Xvfb did not start";
    }
    const pid_t child = ForkProgram(display);
    ASSERT_GE(child, 0);
    if (child == 0) {
        brisko::ShowMessageBox("Error", "CRC failed. Please reinstall your application.", true);
        _exit(1);
    }
    ASSERT_TRUE(WaitUntil([&] { return WindowShown(display); }, std::chrono::seconds(60))) << "no box";
    out << "server " << server->Pid() << "\nprogram " << child << "\n";
    for (const pid_t box : ChildrenOf(child)) out << "box " << box << "\n";
    out.close();
    FAIL() << "on purpose, with the program, its box and the X server running";
}

// The child's part of AFailedTestLeavesNothingRunning: runs the failing test above in this program
// as a subreaper, which adopts what the run leaves; notes in the report how the run ended and what
// of it still runs once every process adopted has had 30 s to end, then ends those.
[[noreturn]] void RunAndAdoptWhatItLeaves(const std::string& report) {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(2);
    const pid_t run = fork();
    if (run < 0) _exit(3);
    if (run == 0) {
        // Its output is its own: its failure is the one asked for.
        const int log = open((report + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        setenv(kFailedRunReport, report.c_str(), 1);
        // The one test, run once, failing as a test does (not trapped in a debugger's way).
        for (const char* variable : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) unsetenv(variable);
        execl("/proc/self/exe", "brisko_program_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=TerminationSignals.DISABLED_FailsWithItsBoxUp", "--gtest_repeat=1",
              "--gtest_break_on_failure=0", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(run, &status, 0) < 0 && errno == EINTR) {
    }
    std::vector<pid_t> left;
    const auto reapAndList = [&] {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        left = DescendantsOf(getpid());
        return left.empty();
    };
    WaitUntil(reapAndList, std::chrono::seconds(30));
    {
        std::ofstream out(report, std::ios::app);
        out << "run " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n";
        for (const pid_t pid : left) {
            std::ifstream command("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(command, name);
            out << "left " << pid << " " << name << "\n";
        }
    }
    // A server ended by SIGTERM removes its lock and socket.
    for (const pid_t pid : left) kill(pid, SIGTERM);
    if (!WaitUntil(reapAndList, std::chrono::seconds(10)))
        for (const pid_t pid : left) kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    _exit(0);
}

// A failed assertion ends what the test started all the same: a run of the test above, failing
// with the stand-in, its box and the X server up, leaves none of them running.
TEST_F(TerminationSignals, AFailedTestLeavesNothingRunning) {
    char pattern[] = "/tmp/brisko_failed_run_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::filesystem::path folder = made;
    const std::string report = folder / "report.txt";
    ChildProcess reaper;
    const pid_t child = reaper.Fork(true);
    ASSERT_GE(child, 0);
    if (child == 0) RunAndAdoptWhatItLeaves(report);
    const int status = reaper.WaitForExit(std::chrono::seconds(150));
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    const std::string lines = "\n" + text.str();
    if (lines.find("\nno server\n") != std::string::npos) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // It failed, having started the server, the stand-in and its box.
    EXPECT_NE(lines.find("\nrun 1\n"), std::string::npos) << lines;
    for (const char* started : {"\nserver ", "\nprogram ", "\nbox "})
        EXPECT_NE(lines.find(started), std::string::npos) << started + 1 << " not started:" << lines;
    EXPECT_EQ(lines.find("\nleft "), std::string::npos) << "still running after the failed test:" << lines;
}

// In a process namespace of its own (nothing else takes a number there): a guarded child that has
// ended, a next process given the number after the one before the child's (the child's own, were
// it free) in a group of its own, and the guard ended. 0 when that process outlived the guard's
// end, 1 when the guard killed it, 2 when the namespace or its numbering cannot be had.
[[noreturn]] void EndAGuardBesideANewProcess() {
    if (unshare(CLONE_NEWPID) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) _exit(2);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    const pid_t init = fork();
    if (init < 0) _exit(2);
    if (init > 0) {
        int status = 0;
        while (waitpid(init, &status, 0) < 0 && errno == EINTR) {}
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    ChildProcess guard;
    const pid_t ended = guard.Fork(true);
    if (ended < 0) _exit(2);
    if (ended == 0) _exit(0);
    if (guard.WaitForExit(std::chrono::seconds(30)) != 0) _exit(2);
    {
        std::ofstream last("/proc/sys/kernel/ns_last_pid");
        last << ended - 1;
        last.close();
        if (!last) _exit(2);
    }
    const pid_t next = fork();
    if (next < 0) _exit(2);
    if (next == 0) {
        setpgid(0, 0);
        signal(SIGTERM, SIG_DFL);
        pause();
        _exit(0);
    }
    setpgid(next, next);
    guard.End();
    // Ended by this TERM unless a KILL came first: a process already dying takes no other signal.
    kill(next, SIGTERM);
    int status = 0;
    while (waitpid(next, &status, 0) < 0 && errno == EINTR) {}
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 1);
}

// A guard signals only what it started: the process number of a child that has ended, and so its
// group's, is given to no other process before the guard ends it.
TEST(TestProcesses, AGuardNeverSignalsAProcessThatTookItsChildsNumber) {
    ChildProcess run;
    const pid_t child = run.Fork();
    ASSERT_GE(child, 0);
    if (child == 0) EndAGuardBesideANewProcess();
    const int status = run.WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no process namespace of the test's own";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the guard killed the process given its ended child's number";
}

}  // namespace
