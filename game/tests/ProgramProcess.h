#pragma once
// Test support for the program run as its own process on a copy of the built data set under a
// private X server: start, watch its state probe and standard error, close its window.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace brisko::test {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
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

    // Polls every 100 ms until `done` holds or `seconds` pass; false with `status` set when the
    // program ended first.
    template <typename Done>
    bool WaitFor(int seconds, Done done, int& status) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return false;
            }
            if (done()) return true;
        }
        return true;
    }

    // Asks the window to close and waits up to `seconds` for the end (killing the program after);
    // stops the server, keeps standard error in `log` and removes the folder.
    void Close(int seconds = 30) {
        if (child > 0) {
            XWindowInfo window;
            windowFound = FindWindow(display, title, 5000, window);
            if (windowFound) RequestClose(display, window.id);
            int status = -1;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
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
    // The title of the window that Close asks to close (the configuration names it).
    std::string title = "Brisko";
    std::string display;
    std::filesystem::path folder, data, probe, errors;
    std::string log;
    bool windowFound = false, exitedCleanly = false;
    int exitCode = -1;

private:
    pid_t child = -1;
    int server = -1;
};

}  // namespace brisko::test
