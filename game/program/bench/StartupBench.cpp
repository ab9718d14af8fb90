// The game program's start-up on the default data set under a private X server: the time from
// starting the process to its first presented frame (reported by the program's first-frame probe),
// with an empty cache folder (cold: the GL driver compiles every shader) and with the folder a
// previous start filled (warm).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BuildPaths.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "platform_window_testing/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A private X server and a copy of the data set, for all runs of one benchmark.
class Session {
public:
    Session() {
        display = win::test::StartXvfb(m_server, "1280x1024x24");
        char pattern[] = "/tmp/brisko_startup_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        fs::copy(BRISKO_TEST_DATA_DIR, folder / "gamedata", fs::copy_options::recursive);
    }
    ~Session() {
        if (m_server >= 0) win::test::StopXvfb(m_server);
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Ready() const { return !display.empty() && !folder.empty(); }

    // Seconds from the start of the process to its first presented frame with this cache folder;
    // negative when the program ended or gave no frame within two minutes.
    double FirstFrame(const fs::path& cache) const {
        const fs::path probe = folder / "first-frame.txt";
        fs::remove(probe);
        const double start = WallSeconds();
        const pid_t child = fork();
        if (child < 0) return -1.0;
        if (child == 0) {
            setpgid(0, 0);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            if (chdir((folder / "gamedata").c_str()) != 0) _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            unsetenv("WAYLAND_DISPLAY");
            brisko::test::SetProgramTestEnvironment();
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            setenv("BRISKO_SETTINGS_FILE", (folder / "settings.ini").c_str(), 1);
            setenv("BRISKO_FIRST_FRAME_PROBE", probe.c_str(), 1);
            execl(BRISKO_PROGRAM, BRISKO_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        double presented = -1.0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (presented < 0.0 && std::chrono::steady_clock::now() < end) {
            if (waitpid(child, nullptr, WNOHANG) == child) return -1.0;
            std::ifstream in(probe);
            double at = 0.0;
            if (in >> at) presented = at;
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(-child, SIGTERM);
        int status = 0;
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(child, &status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() >= stop) {
                kill(-child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return presented < 0.0 ? -1.0 : presented - start;
    }

    std::string display;
    fs::path folder;

private:
    int m_server = -1;
};

void Report(benchmark::State& state, double seconds) {
    if (seconds < 0.0) {
        state.SkipWithError("the program gave no frame");
        return;
    }
    state.SetIterationTime(seconds);
}

void BM_FirstFrameCold(benchmark::State& state) {
    Session session;
    if (!session.Ready()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const fs::path cache = session.folder / ("cold-cache-" + std::to_string(run++));
        Report(state, session.FirstFrame(cache));
    }
}

void BM_FirstFrameWarm(benchmark::State& state) {
    Session session;
    if (!session.Ready()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const fs::path cache = session.folder / "warm-cache";
    if (session.FirstFrame(cache) < 0.0) {
        state.SkipWithError("the program gave no frame");
        return;
    }
    for (auto _ : state) Report(state, session.FirstFrame(cache));
}

BENCHMARK(BM_FirstFrameCold)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
