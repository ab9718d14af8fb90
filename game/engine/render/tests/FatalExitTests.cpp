// FatalErrorExit in a freshly started program whose other threads keep drawing and looking up
// engine classes: the program prints the error and ends with exit code -1 (255), never with a
// crash or a hang, whichever thread stops it, and what it wrote to buffered output is not lost.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BuildPaths.h"

extern char** environ;

namespace {

struct Ended {
    int status = -1;   // wait status; -1 when the program could not start or did not end in time
    std::string output;  // what it wrote to stdout and stderr
};

// Runs the probe to its end; one that is still running after the bound is killed.
Ended RunProbe(const char* mode) {
    Ended ended;
    int err[2];
    if (::pipe(err) != 0) return ended;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::string program = FATAL_EXIT_PROBE_PATH;
    std::string argument = mode;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (failed) {
        ::close(err[0]);
        return ended;
    }
    // A hang is the fault looked for, not slowness: the bound is far above a start on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{err[0], POLLIN, 0};
        if (::poll(&ready, 1, 500) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(err[0], buffer, sizeof buffer);
        if (n > 0) ended.output.append(buffer, static_cast<size_t>(n));
        open = n > 0;
    }
    ::close(err[0]);
    if (open) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ended.output += "\n(killed: still running)";
        return ended;
    }
    ::waitpid(pid, &ended.status, 0);
    return ended;
}

std::string Describe(int status) {
    if (status == -1) return "not ended";
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

TEST(FatalExit, EndsWithItsCodeWhicheverThreadStopsTheProgram) {
    struct Case {
        const char* mode;
        const char* message;
        const char* buffered;
    } cases[] = {
        {"main", "probe error: stopped by the main thread\n", "probe: 1 drawing thread ready\n"},
        {"thread", "probe error: stopped by another thread\n", "probe: 2 drawing threads ready\n"},
    };
    // The fault was a race with the other threads' work: a few runs of each.
    for (int run = 0; run < 5; ++run) {
        for (const Case& c : cases) {
            const Ended ended = RunProbe(c.mode);
            ASSERT_TRUE(ended.status != -1 && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 255)
                << c.mode << " run " << run << ": " << Describe(ended.status) << "\n" << ended.output;
            EXPECT_NE(ended.output.find(c.message), std::string::npos) << ended.output;
            EXPECT_NE(ended.output.find(c.buffered), std::string::npos) << ended.output;
        }
    }
}

}  // namespace
