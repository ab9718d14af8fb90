#pragma once
// Runs a body in a forked child process, as on a full disk or as another user, and gives its
// exit code (the body's result), -1 when the child did not exit on its own, or
// kChildNotSetUp when the child could not be given its limits (the body did not run).
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace brisko::test {

inline constexpr int kChildNotSetUp = -2;

struct ChildLimits {
    size_t fileSizeLimit = 0;    // writes past this many bytes fail, as on a full disk; 0: none
    bool asAnotherUser = false;   // as "nobody" when running as root, who may open anything
};

// Gives up root's groups, then its group, then root itself; false when any of it is refused
// (no CAP_SETUID or CAP_SETGID, or a user namespace that maps no "nobody").
inline bool BecomeNobody() {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    return setgroups(0, nullptr) == 0 && setgid(kNoGroup) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

template <class Body>
int RunInChild(const ChildLimits& limits, Body&& body) {
    // The child tells a set-up it could not make through this pipe, apart from any exit code.
    int setUp[2];
    if (pipe2(setUp, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(setUp[0]);
        close(setUp[1]);
        return -1;
    }
    if (child == 0) {
        close(setUp[0]);
        bool ready = true;
        if (limits.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.fileSizeLimit, limits.fileSizeLimit};
            ready = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready && limits.asAnotherUser && geteuid() == 0) ready = BecomeNobody();
        if (!ready) {
            const char failed = 1;
            _exit(write(setUp[1], &failed, 1) == 1 ? 0 : 1);
        }
        close(setUp[1]);
        _exit(body());
    }
    close(setUp[1]);
    char failed = 0;
    ssize_t got = 0;
    do {
        got = read(setUp[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    close(setUp[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    if (got == 1) return kChildNotSetUp;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace brisko::test
