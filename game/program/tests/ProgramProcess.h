#pragma once
// Test support for the program run as its own process on a copy of the built data set under a
// private X server: start, watch its state probe and standard error, close its window.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "TestProcesses.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/ProgramWait.h"
#include "brisko_shell_testing/XClient.h"
#include "platform_window_testing/XvfbServer.h"

namespace brisko::test {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many times longer the waits on the program run: 3 in a sanitizer build, whose program runs
// several times slower, times the positive number BRISKO_TEST_WAIT_SCALE gives.
inline double WaitScale() {
    double scale = 1.0;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    scale = 3.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    scale = 3.0;
#endif
#endif
    if (const char* text = std::getenv("BRISKO_TEST_WAIT_SCALE")) {
        const double factor = std::strtod(text, nullptr);
        if (factor > 0.0) scale *= factor;
    }
    return scale;
}

// A wait of `milliseconds` in a build of scale 1, for this build.
inline int ScaledMs(int milliseconds) { return static_cast<int>(milliseconds * WaitScale()); }

// "file:line" of a caller, for the record of waits.
inline std::string Where(const std::source_location& at) {
    const std::string file = at.file_name();
    return file.substr(file.find_last_of('/') + 1) + ":" + std::to_string(at.line());
}

class ProgramProcess {
public:
    ProgramProcess() = default;
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    ~ProgramProcess() { Close(); }

    // Starts the X server (of `screen`, "WIDTHxHEIGHTxDEPTH") and fills a new temporary folder
    // (`prefix` names it) with the data set; false when the server did not start.
    bool Prepare(const char* prefix, const char* screen = "1280x1024x24") {
        display = win::test::StartXvfb(server, screen);
        if (display.empty()) return false;
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        folder = mkdtemp(pattern.data());
        data = folder / "gamedata";
        std::filesystem::copy(BRISKO_TEST_DATA_DIR, data, std::filesystem::copy_options::recursive);
        probe = folder / "probe.txt";
        errors = folder / "stderr.txt";
        return true;
    }

    // Runs the program in the data folder with its standard error in `errors`; false when no
    // process could be made.
    bool Launch(const std::vector<std::pair<std::string, std::string>>& environment = {},
                const std::vector<std::string>& arguments = {}) {
        ended = false;
        child = fork();
        if (child < 0) return false;
        if (child > 0) return true;
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        if (chdir(data.c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("HOME", folder.c_str(), 1);
        setenv("BRISKO_SETTINGS_FILE", (folder / "settings.ini").c_str(), 1);
        setenv("BRISKO_STATE_PROBE", probe.c_str(), 1);
        SetProgramTestEnvironment();
        SetNoSessionBus();
        // Kept through exec: a write past a file-size limit then fails as on a full disk.
        if (ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(BRISKO_PROGRAM)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(BRISKO_PROGRAM, argv.data());
        _exit(127);
    }

    // The window's pixels as opaque 0xAARRGGBB, top row first; empty when they cannot be read.
    std::vector<uint32_t> Capture(const XWindowInfo& window) const {
        std::vector<unsigned> raw;
        if (!ReadPixels(display, window.id, 0, 0, window.width, window.height, raw)) return {};
        std::vector<uint32_t> pixels(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) pixels[i] = 0xFF000000u | raw[i];
        return pixels;
    }

    // Polls every 100 ms until `done` holds or the wait's bound passes: `seconds` (scaled, see
    // scaleWaits) and the frames the program draws in them on an idle machine (ProgramWait: a
    // loaded machine draws them later); false with `status` set when the program ended first, also
    // when an earlier wait saw it end. A wait given `what` is noted in Waits() when it runs out or
    // the program ends during it.
    template <typename Done>
    bool WaitFor(int seconds, Done done, int& status, const std::string& what = {}) {
        const auto start = std::chrono::steady_clock::now();
        ProgramWait bound(scaleWaits ? ScaledMs(seconds * 1000) / 1000 : seconds, until);
        const auto elapsed = [&] {
            return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        };
        // Without a program (never launched, or ended at an earlier wait) there is nothing to wait
        // for; waitpid(-1) would also reap the X server.
        if (child <= 0) {
            if (ended) {
                status = endStatus;
            } else if (!what.empty()) {
                Note("wait " + what + ": no program running");
            }
            return false;
        }
        for (;;) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                ended = true;
                endStatus = status;
                if (!what.empty())
                    Note("wait " + what + ": the program ended (" + DescribeStatus(status) + ") after " + elapsed() + " s");
                return false;
            }
            if (done()) return true;
            if (bound.Over(ReadFile(probe))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!what.empty()) Note("wait " + what + ": ran out after " + elapsed() + " s");
        return true;
    }

    // Adds a line to the record of waits that did not end as hoped.
    void Note(const std::string& line) { waits += line + "\n"; }
    // The waits that ran out or were cut short by the program's end, one a line ("" when none).
    const std::string& Waits() const { return waits; }

    static std::string DescribeStatus(int status) {
        if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
        return "status " + std::to_string(status);
    }

    // Asks the window to close and waits up to `seconds` (scaled, see scaleWaits) for the end (killing the program after),
    // at most kCloseAfterUntilSeconds past `until`; stops the server, keeps standard error in `log`
    // and removes the folder.
    void Close(int seconds = 30) {
        if (child > 0) {
            using Clock = std::chrono::steady_clock;
            const auto now = Clock::now();
            auto end = now + std::chrono::milliseconds(WaitMs(5000 + seconds * 1000));
            if (until != Clock::time_point::max())
                end = std::min(end, std::max(until, now) + std::chrono::seconds(kCloseAfterUntilSeconds));
            XWindowInfo window;
            const auto findMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            windowFound = FindWindow(display, title, static_cast<int>(std::min<int64_t>(WaitMs(5000), findMs)), window);
            if (windowFound) RequestClose(display, window.id);
            int status = -1;
            while (waitpid(child, &status, WNOHANG) != child && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            exitedCleanly = WIFEXITED(status);
            exitCode = exitedCleanly ? WEXITSTATUS(status) : -1;
            if (!exitedCleanly) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
            child = -1;
        }
        if (server >= 0) {
            win::test::StopXvfb(server);
            server = -1;
        }
        if (!folder.empty()) {
            log = ReadFile(errors);
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            folder.clear();
        }
    }

    // The running program's process, or -1.
    pid_t Pid() const { return child; }

    // Set before Launch: the program ignores the signal of a file-size limit (one the test may
    // lower while it runs).
    bool ignoreFileSizeSignal = false;
    // WaitFor and Close scale their waits by WaitScale(). Off by default: the waits of such a test
    // are chosen for the slowest build and its time limit, which a scaled wait would outlast.
    bool scaleWaits = false;
    // A wait of `milliseconds` as WaitFor and Close take it.
    int WaitMs(int milliseconds) const {
        return static_cast<int>((scaleWaits ? ScaledMs(milliseconds) : milliseconds) * BusyMachineFactor());
    }
    // WaitMs, ending at `until` (0 once it has passed): for a wait on the clock alone.
    int WaitMsUntil(int milliseconds) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(until, std::chrono::steady_clock::now()) - std::chrono::steady_clock::now());
        return static_cast<int>(std::min<int64_t>(WaitMs(milliseconds), left.count()));
    }
    // The test's end, inside its CTest time limit: WaitFor ends there whatever its own bound, and
    // Close at most kCloseAfterUntilSeconds later, so that a hung program fails the test with its own
    // message and standard error. By default the test's end as the test program keeps it (TestsEnd).
    std::chrono::steady_clock::time_point until = TestsEnd();
    static constexpr int kCloseAfterUntilSeconds = 30;
    // The title of the window that Close asks to close (the configuration names it).
    std::string title = "Brisko";
    std::string display;
    std::filesystem::path folder, data, probe, errors;
    std::string log;
    bool windowFound = false, exitedCleanly = false;
    int exitCode = -1;

private:
    pid_t child = -1;
    // The status of the launched program once a wait reaped it.
    bool ended = false;
    int endStatus = 0;
    int server = -1;
    std::string waits;
};

}  // namespace brisko::test
