#include "TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/MessageBox.h"
#include "platform/window/MessageQueue.h"

extern char** environ;

namespace brisko {

namespace {

// The handler runs on whichever thread the signal reaches: lock-free atomics, not volatile.
std::atomic<int> g_signal{0};
std::atomic<pid_t> g_boxProcess{0};   // the process group showing a box, or 0
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);
int g_wake[2] = {-1, -1};                 // the handler's byte for the thread that posts the request
std::mutex g_postLock;
bool g_quitPosted = false;                // the request reached the event queue

// The message loop asks every window to close (once).
void PostQuit() {
    std::lock_guard<std::mutex> guard(g_postLock);
    if (!g_quitPosted && win::MessageQueue::PostCloseRequest()) g_quitPosted = true;
}

// Posting takes locks and memory, which the code a signal interrupts may hold (loading allocates
// all the time): the handler only wakes this thread, which posts.
void PostRequestsOfTheHandler() {
    for (;;) {
        char byte = 0;
        const ssize_t n = read(g_wake[0], &byte, 1);
        if (n > 0) PostQuit();
        else if (n == 0 || errno != EINTR) return;
    }
}

void EndAsTheDefaultWould(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnTerminationSignal(int sig) {
    const int saved = errno;   // the interrupted code's
    // A closing terminal hangs up its foreground job twice (the shell passes the hangup on, then
    // the system sends its own once the shell has gone): a hangup after a request is no second one.
    int none = 0;
    if (sig == SIGHUP && !g_signal.compare_exchange_strong(none, sig)) {
        errno = saved;
        return;
    }
    const bool second = sig != SIGHUP && g_signal.exchange(sig) != 0;
    if (const pid_t box = g_boxProcess; box > 0) {
        kill(-box, SIGTERM);   // the box closes; its caller passes the request on
    } else if (second || !win::MessageQueue::EventsRunning() || g_wake[1] < 0) {
        EndAsTheDefaultWould(sig);
    } else {
        const char byte = 1;
        if (write(g_wake[1], &byte, 1) != 1) EndAsTheDefaultWould(sig);
    }
    errno = saved;
}

// The box runs in a fresh image of this program: a forked copy would share the program's display
// connection, and the video system's steps around a box (cursor, raising the focused window) would
// speak on it in the program's name and break it.
constexpr const char* kBoxKind = "BRISKO_MESSAGE_BOX_KIND";
constexpr const char* kBoxCaption = "BRISKO_MESSAGE_BOX_CAPTION";
constexpr const char* kBoxText = "BRISKO_MESSAGE_BOX_TEXT";
constexpr const char* kBoxParent = "BRISKO_MESSAGE_BOX_PARENT";

win::MessageBoxIcon BoxIcon(bool isError) {
    return isError ? win::MessageBoxIcon::kError : win::MessageBoxIcon::kWarning;
}

// In the box's own process: shows the box and ends before the program starts.
[[maybe_unused]] const bool g_ranAsBox = [] {
    const char* kind = std::getenv(kBoxKind);
    if (!kind) return false;
    // A termination request ends the box's whole process group (the video system may show the box
    // from a process of its own). The box never outlives the program: it ends with it, also when
    // the program ended before this line ran.
    struct sigaction endGroup {};
    endGroup.sa_handler = [](int) { kill(0, SIGKILL); };
    sigemptyset(&endGroup.sa_mask);
    sigaction(SIGTERM, &endGroup, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* parent = std::getenv(kBoxParent);
    if (!parent || std::strtol(parent, nullptr, 10) != static_cast<long>(getppid())) _exit(1);
    const char* caption = std::getenv(kBoxCaption);
    const char* text = std::getenv(kBoxText);
    const bool shown =
        win::ShowMessageBox(caption ? caption : "", text ? text : "", BoxIcon(std::strcmp(kind, "error") == 0));
    _exit(shown ? 0 : 1);
    return true;
}();

// Starts the box's process in a process group of its own (so that closing it reaches every
// process it starts) with the default actions of SIGTERM and SIGINT; 0 when it could not be
// started. SIGHUP stays as the program has it: handled, the exec resets it; ignored (nohup), the
// box outlives a closing terminal as the program does.
pid_t StartBoxProcess(const char* caption, const char* text, bool isError) {
    std::vector<std::string> variables;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("BRISKO_MESSAGE_BOX_", 0) != 0) variables.push_back(entry);
    }
    variables.push_back(std::string(kBoxKind) + (isError ? "=error" : "=warning"));
    variables.push_back(std::string(kBoxCaption) + "=" + (caption ? caption : ""));
    variables.push_back(std::string(kBoxText) + "=" + (text ? text : ""));
    variables.push_back(std::string(kBoxParent) + "=" + std::to_string(getpid()));
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return 0;
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigemptyset(&none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed ? 0 : pid;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

void InstallTerminationSignals() {
    if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC) == 0) std::thread(&PostRequestsOfTheHandler).detach();
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closing terminal (SIGHUP) ends the program the same way, unless it was started to outlive
    // its terminal (nohup: the signal ignored).
    struct sigaction hangup {};
    if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

int TerminationSignal() { return g_signal; }

bool ShowMessageBox(const char* caption, const char* text, bool isError) {
    if (!HasDisplay() || g_signal != 0) return false;
    const pid_t pid = StartBoxProcess(caption, text, isError);
    if (pid <= 0) return win::ShowMessageBox(caption, text, BoxIcon(isError));
    g_boxProcess = pid;
    if (g_signal != 0) kill(-pid, SIGTERM);   // a request that came while the box started
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    g_boxProcess = 0;
    if (g_signal != 0) {
        kill(-pid, SIGKILL);   // anything of the box left behind
        // The handler only closed the box: the request goes on to the message loop, whatever the
        // box's kind (a warning's caller runs on). With no event loop to take it, a warning's
        // caller would run on regardless: the program ends here through the normal exit path.
        if (win::MessageQueue::EventsRunning()) {
            PostQuit();
        } else if (!isError) {
            std::exit(128 + g_signal);
        }
        return false;
    }
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace brisko
