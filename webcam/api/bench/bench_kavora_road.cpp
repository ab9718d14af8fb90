// The whole road as the game's tracker drives it: a Kavora client with the raw image, skeleton and
// warnings streams, the tracking service playing a generated recording at 30 frames a second, and
// the skeleton engine itself. Counters: skeleton frames a second, the time from a raw image's
// arrival to its skeleton's (median and 95th percentile), and the process's CPU time as a share
// of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "infra/CConfig.h"
#include "kavora/Kavora.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long kStreams = KV_STREAM_RAW_IMAGE | KV_STREAM_SKELETON | KV_STREAM_WARNINGS;
constexpr int32_t kPlaybackRate = 30;
const _SImageDescriptor kDescriptor{640, 480, 1920, 24, 0, 0, 921600};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A folder of its own with the development configuration and the recording; the process works
// in it while the benchmark runs. The configuration names a source file, as the data set's does,
// so that setting the file has a value to change.
class Workspace {
public:
    Workspace() {
        m_previous = fs::current_path();
        m_dir = fs::temp_directory_path() / ("bench_kavora_road_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
        std::ofstream(ConfigFileNames()[ORIGIN_DEV_FILE])
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n"
               "<Manager><ImageAcquisition><param name=\"Source\" value=\"File\"/>"
               "<param name=\"SourceFile\" value=\"road.avi\"/></ImageAcquisition></Manager>\n"
               "<Skeleton><Initialization><param name=\"InitializationPose\" value=\"T\"/></Initialization></Skeleton>\n"
               "</configuration>\n";
        CConfig::GetInstance().LoadValues();
        scenegen::SceneSetup setup = scenegen::ShortTPoseScene();
        setup.segments.back().frames += 150;   // about eight seconds of video in all
        const scenegen::SceneGenerator generator(setup);
        m_avi = m_dir / "road.avi";
        m_ready = scenegen::WriteRecording(generator, m_avi.string(), (m_dir / "road.txt").string());
    }
    ~Workspace() {
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
        CConfig::GetInstance().LoadValues();
    }
    bool Ready() const { return m_ready; }
    const fs::path& Avi() const { return m_avi; }

private:
    fs::path m_previous;
    fs::path m_dir;
    fs::path m_avi;
    bool m_ready = false;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

void BM_GameTrackerOnAGeneratedRecording(benchmark::State& state) {
    Workspace workspace;
    if (!workspace.Ready()) {
        state.SkipWithError("the recording could not be generated");
        return;
    }
    SetServiceEngineFactory({});   // the skeleton engine's own wrapper
    std::vector<double> latenciesMs;
    double seconds = 0.0, cpu = 0.0;
    int64_t skeletons = 0;
    for (auto _ : state) {
        if (kvInitialize(&kDescriptor, kStreams, nullptr) != KV_OK ||
            VYR3D_SDK_SERVICE_SetSourceFileName(workspace.Avi().wstring().c_str()) != VYR3D_SUCCESS ||
            VYR3D_SDK_SERVICE_SetPlaybackFrameRate(kPlaybackRate) != VYR3D_SUCCESS) {
            kvShutdown();
            state.SkipWithError("the client could not be initialised");
            return;
        }
        std::map<uint32_t, Clock::time_point> rawSeen;
        const double cpuBefore = CpuSeconds();
        const auto started = Clock::now();
        auto last = started;
        if (kvStartStreams(kStreams) != KV_OK) {
            kvShutdown();
            state.SkipWithError("the streams could not be started");
            return;
        }
        // Until the recording has ended: no frame for two seconds.
        for (;;) {
            void* frames[3] = {nullptr, nullptr, nullptr};
            unsigned long answered = 0;
            if (kvWaitForAndLockAnyFrame(kStreams, 2000, &answered, frames) != KV_OK) break;
            const auto now = Clock::now();
            int next = 0;
            for (unsigned long bit : {KV_STREAM_RAW_IMAGE, KV_STREAM_SKELETON, KV_STREAM_WARNINGS}) {
                if ((answered & bit) == 0) continue;
                const uint32_t frameId = static_cast<const _SRawImageFrame*>(frames[next++])->frameId;
                if (bit == KV_STREAM_RAW_IMAGE) {
                    rawSeen.emplace(frameId, now);
                } else if (bit == KV_STREAM_SKELETON) {
                    ++skeletons;
                    last = now;
                    if (const auto raw = rawSeen.find(frameId); raw != rawSeen.end()) {
                        latenciesMs.push_back(std::chrono::duration<double, std::milli>(now - raw->second).count());
                    }
                }
            }
            kvUnlockFrames(answered, frames);
        }
        seconds += std::chrono::duration<double>(last - started).count();
        cpu += CpuSeconds() - cpuBefore;
        kvStopStreams(kStreams);
        kvShutdown();
    }
    state.counters["fps"] = seconds > 0.0 ? static_cast<double>(skeletons) / seconds : 0.0;
    state.counters["latency_p50_ms"] = Percentile(latenciesMs, 0.50);
    state.counters["latency_p95_ms"] = Percentile(latenciesMs, 0.95);
    state.counters["cpu_percent_of_core"] = seconds > 0.0 ? 100.0 * cpu / seconds : 0.0;
    state.counters["skeleton_frames"] = static_cast<double>(skeletons);
}
BENCHMARK(BM_GameTrackerOnAGeneratedRecording)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
