/*
 * Runs Xvfb as a child process that reports the display number it chose through a pipe. The pid
 * from StartXvfb ties the functions together: it names the process and its log file for XvfbEnd
 * and StopXvfb.
 */
#include "platform_window_testing/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace win::test {
namespace {

// The child passes getpid() and the parent the result of fork, the same number, which exec keeps.
std::string LogPath(int pid) { return "/tmp/brisko-xvfb-" + std::to_string(pid) + ".log"; }

}  // namespace

std::string StartXvfb(int& pid, const char* screen) {
    int fds[2];
    pid = -1;
    if (pipe(fds) != 0) return {};
    pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        // Its output tells why it ended, should it end before its tests do.
        const int log = open(LogPath(getpid()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end left open, a child that dies early would never show as end of file to the read
    // below.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 20 seconds for each byte; "99" and a newline end as ":99".
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // On an empty result pid can still name a child, which StopXvfb has to reap.
    return number.empty() ? std::string() : ":" + number;
}

void StopXvfb(int pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    unlink(LogPath(pid).c_str());
}

std::string XvfbEnd(int pid) {
    if (pid <= 0) return {};
    // Looked at without reaping it, so that StopXvfb still owns the process.
    siginfo_t info{};
    // While the child runs, waitid succeeds and leaves si_pid at 0, hence the zeroed info and the
    // comparison.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid) return {};
    std::ostringstream end;
    end << "X server " << pid << (info.si_code == CLD_EXITED ? " exited with " : " was ended by signal ")
        << info.si_status;
    if (info.si_code != CLD_EXITED) end << " (" << strsignal(info.si_status) << ")";
    std::ifstream log(LogPath(pid), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    constexpr size_t kTail = 2000;
    if (text.size() > kTail) text.erase(0, text.size() - kTail);
    end << "; its output:\n" << text;
    return end.str();
}

}  // namespace win::test
