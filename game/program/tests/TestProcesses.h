#pragma once
// Processes a process test starts, ended with their guards however the test ends: a failed ASSERT
// returns from the test's body, and the guards' destructors still end what it started. A forked
// child's copies of the guards do nothing (only the process that made a guard ends what it holds).
#include <errno.h>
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

// A forked child, killed (with its process group when it leads one) and reaped with its guard.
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
        ended = false;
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

    // Whether it has ended (or none was made); its exit status in `status`. It is left unreaped
    // until End(), so that its process number, which is also its group's, is not given to another
    // process while the guard may still signal it.
    bool Ended(int* status = nullptr) {
        if (pid > 0 && !ended) {
            siginfo_t info{};
            ended =
                waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
            if (ended)
                endStatus = info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0)
                                                       : info.si_status | (info.si_code == CLD_DUMPED ? WCOREFLAG : 0);
        }
        if (pid > 0 && !ended) return false;
        if (status) *status = pid > 0 ? endStatus : -1;
        return true;
    }

    // Kills what is left of it, its group too, and reaps it.
    void End() {
        if (pid <= 0 || getpid() != owner) return;
        if (group) kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        pid = -1;
    }

    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
    pid_t owner = -1;
    bool group = false;
    bool ended = false;
    int endStatus = -1;
};

}  // namespace brisko::test
