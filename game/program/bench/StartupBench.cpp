// The game program's start-up on the default data set under a private X server: the time from
// starting the process to its first presented frame (reported by the program's first-frame probe;
// the introduction's picture, shown while the rest loads) and to the game's first update (its
// state probe's first write: the start of the loop's first frame), with an empty cache folder
// (cold: the GL driver compiles every shader) and with the folder a previous start filled (warm).
// The program runs on two processors only (BRISKO_STARTUP_CPUS, for example "4,5", names them;
// otherwise the last two this process may use), so figures taken on machines with more cores or
// other work compare; the run's context names them and the load.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The processors the program runs on: those BRISKO_STARTUP_CPUS names ("4,5") that this process
// may use, or the last two of its own set; all of its set when that holds fewer than two.
cpu_set_t ProgramCpus() {
    cpu_set_t allowed, chosen;
    CPU_ZERO(&allowed);
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return chosen;
    if (const char* named = std::getenv("BRISKO_STARTUP_CPUS"); named && *named) {
        std::stringstream in(named);
        std::string item;
        while (std::getline(in, item, ','))
            if (const int cpu = std::atoi(item.c_str()); cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed))
                CPU_SET(cpu, &chosen);
    } else {
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && CPU_COUNT(&chosen) < 2; --cpu)
            if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen);
    }
    return CPU_COUNT(&chosen) == 0 ? allowed : chosen;
}

std::string CpuList(const cpu_set_t& cpus) {
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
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

    struct Times {
        double firstFrame = -1.0, gameUpdate = -1.0;
    };
    // Seconds from the start of the process to its first presented frame and to the game's first
    // update with this cache folder; both negative when the program ended or did not give both
    // within two minutes.
    Times FirstFrame(const fs::path& cache) const {
        const fs::path probe = folder / "first-frame.txt", state = folder / "state.txt";
        fs::remove(probe);
        fs::remove(state);
        const double start = WallSeconds();
        const pid_t child = fork();
        if (child < 0) return {};
        if (child == 0) {
            setpgid(0, 0);
            const cpu_set_t cpus = ProgramCpus();
            if (CPU_COUNT(&cpus) > 0 && sched_setaffinity(0, sizeof cpus, &cpus) != 0) _exit(125);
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
            setenv("BRISKO_STATE_PROBE", state.c_str(), 1);
            execl(BRISKO_PROGRAM, BRISKO_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        double presented = -1.0, updated = -1.0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while ((presented < 0.0 || updated < 0.0) && std::chrono::steady_clock::now() < end) {
            if (waitpid(child, nullptr, WNOHANG) == child) return {};
            if (presented < 0.0) {
                std::ifstream in(probe);
                double at = 0.0;
                if (in >> at) presented = at;
            }
            if (updated < 0.0 && fs::exists(state)) updated = WallSeconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
        Times times;
        if (presented >= 0.0 && updated >= 0.0) times = {presented - start, updated - start};
        return times;
    }

    std::string display;
    fs::path folder;

private:
    int m_server = -1;
};

// Each run's first frame is the iteration's time; its median and range, and those of the game's
// first update (game_*), go to the counters.
class Runs {
public:
    explicit Runs(benchmark::State& state) : m_state(state) {}
    ~Runs() {
        Count("", m_frames);
        Count("game_", m_updates);
    }
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;
    void Add(const Session::Times& times) {
        if (times.firstFrame < 0.0) {
            m_state.SkipWithError("the program gave no frame");
            return;
        }
        m_frames.push_back(times.firstFrame);
        m_updates.push_back(times.gameUpdate);
        m_state.SetIterationTime(times.firstFrame);
    }

private:
    void Count(const std::string& prefix, std::vector<double>& seconds) {
        if (seconds.empty()) return;
        std::sort(seconds.begin(), seconds.end());
        const size_t n = seconds.size();
        m_state.counters[prefix + "median_s"] = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2.0;
        m_state.counters[prefix + "min_s"] = seconds.front();
        m_state.counters[prefix + "max_s"] = seconds.back();
    }

    benchmark::State& m_state;
    std::vector<double> m_frames, m_updates;
};

void BM_FirstFrameCold(benchmark::State& state) {
    Session session;
    if (!session.Ready()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Runs runs(state);
    int run = 0;
    for (auto _ : state) {
        const fs::path cache = session.folder / ("cold-cache-" + std::to_string(run++));
        runs.Add(session.FirstFrame(cache));
    }
}

void BM_FirstFrameWarm(benchmark::State& state) {
    Session session;
    if (!session.Ready()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const fs::path cache = session.folder / "warm-cache";
    if (session.FirstFrame(cache).firstFrame < 0.0) {
        state.SkipWithError("the program gave no frame");
        return;
    }
    Runs runs(state);
    for (auto _ : state) runs.Add(session.FirstFrame(cache));
}

BENCHMARK(BM_FirstFrameCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameWarm)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const cpu_set_t cpus = ProgramCpus();
    benchmark::AddCustomContext("program_cpus", CpuList(cpus));
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
        benchmark::AddCustomContext("load_average_at_start", text);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
