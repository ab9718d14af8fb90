#pragma once
// Processes a process test starts, ended with their guards however the test ends: a failed ASSERT
// returns from the test's body, and the guards' destructors still end what it started. A forked
// child's copies of the guards do nothing (only the process that made a guard ends what it holds).
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace brisko::test {

// Set in a forked child before it starts a program on an X display: a session bus address that never
// answers. Without one the program's libraries start a bus of their own for the display
// (autolaunch), which outlives the program and its test.
inline void SetNoSessionBus() { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1); }

// A forked child, killed (with its process group when it leads one) and reaped with its guard
// unless a wait reaped it first.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { End(); }

    // Forks: 0 in the child, which ends with _exit; the child's process in the parent; -1 when no
    // process could be made. With `ownGroup` the child leads a process group of its own, whose
    // processes end with the guard too (the group is made on both sides of the fork, so that it
    // exists as soon as this returns).
    pid_t Fork(bool ownGroup = false) {
        End();
        const pid_t made = fork();
        if (made == 0) {
            if (ownGroup) setpgid(0, 0);
            return 0;
        }
        if (made < 0) return -1;
        if (ownGroup) setpgid(made, made);
        pid = made;
        owner = getpid();
        group = ownGroup;
        reaped = false;
        endStatus = -1;
        return made;
    }

    // Its exit status once it has ended within `limit`; -1 when it has not (it is then ended) or
    // none was made.
    int WaitForExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = -1;
        while (!Ended(&status)) {
            if (std::chrono::steady_clock::now() >= end) {
                End();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status;
    }

    // Whether it has ended (or none was made), reaping it then; its exit status in `status`.
    bool Ended(int* status = nullptr) {
        if (pid > 0 && !reaped) reaped = waitpid(pid, &endStatus, WNOHANG) == pid;
        if (pid > 0 && !reaped) return false;
        if (status) *status = pid > 0 ? endStatus : -1;
        return true;
    }

    // Kills what is left of it: its group (the leader's process number stays the group's while any
    // process of the group runs, also once the leader is reaped), and it unless reaped.
    void End() {
        if (pid <= 0 || getpid() != owner) return;
        if (group) kill(-pid, SIGKILL);
        if (!reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
    pid_t owner = -1;
    bool group = false;
    bool reaped = false;
    int endStatus = -1;
};

}  // namespace brisko::test
