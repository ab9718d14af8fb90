#pragma once
// Runs a body in a forked child process, as on a full disk or as another user, and gives its
// exit code (the body's result), or -1 when the child did not exit on its own.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

namespace brisko::test {

struct ChildLimits {
    size_t fileSizeLimit = 0;    // writes past this many bytes fail, as on a full disk; 0: none
    bool asAnotherUser = false;   // as "nobody" when running as root, who may open anything
};

template <class Body>
int RunInChild(const ChildLimits& limits, Body&& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (limits.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.fileSizeLimit, limits.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        if (limits.asAnotherUser && geteuid() == 0 && setuid(65534) != 0) _exit(126);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace brisko::test
