#include "TerminationSignals.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace brisko {

namespace {

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_boxProcess = 0;   // the process group showing a box, or 0

void EndAsTheDefaultWould(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnTerminationSignal(int sig) {
    const bool second = g_signal != 0;
    g_signal = sig;
    const pid_t box = g_boxProcess;
    if (box > 0) {
        kill(-box, SIGTERM);   // the box closes; its caller goes on to the usual end
        return;
    }
    if (second || !SDL_WasInit(SDL_INIT_EVENTS)) {
        EndAsTheDefaultWould(sig);
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);   // the message loop asks every window to close
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

void InstallTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int TerminationSignal() { return g_signal; }

bool ShowMessageBox(const char* caption, const char* text, bool isError) {
    if (!HasDisplay() || g_signal != 0) return false;
    const Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    const pid_t pid = fork();
    if (pid < 0) return SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
    if (pid == 0) {
        // The box's own process group, so that closing it reaches every process it starts.
        setpgid(0, 0);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        _exit(SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0 ? 0 : 1);
    }
    setpgid(pid, pid);
    g_boxProcess = pid;
    if (g_signal != 0) kill(-pid, SIGTERM);   // a request that came during the fork
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    g_boxProcess = 0;
    if (g_signal != 0) {
        kill(-pid, SIGKILL);   // anything of the box left behind
        // A warning leaves the program running: with no event loop to take the request, the
        // program ends here through the normal exit path.
        if (!isError && !SDL_WasInit(SDL_INIT_EVENTS)) std::exit(128 + g_signal);
        return false;
    }
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace brisko
