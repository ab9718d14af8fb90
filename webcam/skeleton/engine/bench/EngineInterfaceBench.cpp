// A STEADY frame through the exported interface (VYR3D_SDK_ENGINE_ProcessFrame until its result
// callback has returned), pinned to one core, single-threaded and multithreaded engine. The
// engine's profiling file is switched on; its per-processor columns, averaged over the STEADY
// rows, become the counters (milliseconds per frame; logged values are shown divided likewise).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PinToOneCore.h"
#include "engine/VYR3D_SDK_Engine.h"
#include "framework/CCalibrationData.h"
#include "infra/CConfig.h"
#include "scenegen/SceneGen.h"
#include "webcam/AccessValue.h"

namespace {

std::atomic<uint32_t> g_results{0};

VYR3D_ERROR_e CountResult(uint8_t*, int32_t, int32_t, uint8_t*, SEngineWarnings*, void*)
{
    g_results.fetch_add(1, std::memory_order_release);
    return VYR3D_SUCCESS;
}

// A scratch folder with the threading mode, the T pose and profiling on.
class ProfilingFolder {
public:
    explicit ProfilingFolder(bool multithreaded)
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "enginebench_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
            std::filesystem::current_path(m_dir);
            std::ofstream("ConfigDev.xml")
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton><Initialization>"
                << "<param name=\"UseMultithreadedEngine\" value=\"" << (multithreaded ? "true" : "false")
                << "\"/><param name=\"InitializationPose\" value=\"T\"/></Initialization><Profiling>"
                << "<param name=\"MeasureTimes\" value=\"true\"/>"
                << "<param name=\"TimeMeasurementsOutputFile\" value=\"EngineTimes.csv\"/>"
                << "</Profiling></Skeleton></configuration>\n";
        }
        CConfig::GetInstance().LoadValues();
    }
    ~ProfilingFolder()
    {
        std::filesystem::current_path(m_previous);
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }
    // Mean of every timer column over the rows of state 3.
    std::map<std::string, double> SteadyColumns() const
    {
        std::map<std::string, double> sums;
        int rows = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            if (entry.path().extension() != ".csv") {
                continue;
            }
            std::ifstream file(entry.path());
            std::string line;
            std::vector<std::string> header;
            while (std::getline(file, line)) {
                std::vector<std::string> cells;
                std::stringstream split(line);
                for (std::string cell; std::getline(split, cell, ',');) {
                    cells.push_back(cell);
                }
                if (!cells.empty() && cells[0] == "FrameNum") {
                    header = cells;
                    continue;
                }
                size_t stateColumn = 0;
                while (stateColumn < header.size() && header[stateColumn] != "State") {
                    ++stateColumn;
                }
                if (stateColumn >= cells.size() || cells[stateColumn] != "3") {
                    continue;
                }
                ++rows;
                for (size_t c = stateColumn + 1; c + 1 < cells.size() && c < header.size(); c += 2) {
                    sums[header[c]] += std::atof(cells[c].c_str());
                }
            }
        }
        for (auto& [name, sum] : sums) {
            sum = rows == 0 ? 0.0 : sum / rows / 1000.0;   // the file holds microseconds
        }
        return sums;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

struct Buffers {
    std::vector<uint8_t> metadata = std::vector<uint8_t>(4096);
    std::vector<uint8_t> silhouette = std::vector<uint8_t>(640 * 480);
    SEngineWarnings warnings{};
};

// One frame handed over; returns once its callback has returned.
bool RunFrame(std::vector<uint8_t>& rgb, uint32_t frameId, Buffers& buffers)
{
    SImageHeader header{};
    header.m_headerSize = 64;
    header.m_width = 640;
    header.m_height = 480;
    header.m_stride = 1920;
    header.m_bitsPerPixel = 24;
    header.m_timeStamp = 1000 + 33 * static_cast<int64_t>(frameId);
    header.m_frameId = frameId;
    header.m_imageData = rgb.data();
    buffers.warnings.count = 256;
    int32_t size = 4096;
    const uint32_t before = g_results.load(std::memory_order_acquire);
    if (VYR3D_SDK_ENGINE_ProcessFrame(&header, buffers.metadata.data(), &size, buffers.silhouette.data(),
                                      &buffers.warnings) != VYR3D_SUCCESS) {
        return false;
    }
    while (g_results.load(std::memory_order_acquire) == before) {
        std::this_thread::yield();
    }
    return true;
}

void BM_EngineInterfaceSteadyFrame(benchmark::State& state)
{
    PinToOneCore();
    const bool multithreaded = state.range(0) != 0;
    std::map<std::string, double> columns;
    {
        ProfilingFolder folder(multithreaded);
        CCalibrationData::GetInstance().Reset();
        scenegen::SceneSetup setup;
        setup.seed = 21;
        setup.person = scenegen::RandomAppearance(21);
        setup.distance = 1.8f;
        setup.segments = {{scenegen::Script::EmptyRoom, 40}, {scenegen::Script::Enter, 30},
                          {scenegen::Script::HoldT, 40}, {scenegen::Script::Wave, 30}};
        const scenegen::SceneGenerator generator(setup);
        SImageInfo info;
        if (VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &CountResult, nullptr) != VYR3D_SUCCESS) {
            state.SkipWithError("the engine did not open");
            return;
        }
        Buffers buffers;
        std::vector<std::vector<uint8_t>> steady;
        uint32_t frameId = 0;
        for (int i = 0; i < generator.FrameCount(); ++i) {
            std::vector<uint8_t> rgb = generator.Render(i).rgb;
            if (i >= 80) {   // calibration ends while the pose is held
                steady.push_back(rgb);
            }
            RunFrame(rgb, ++frameId, buffers);
        }
        size_t next = 0;
        for (auto _ : state) {
            RunFrame(steady[next], ++frameId, buffers);
            next = (next + 1) % steady.size();
        }
        VYR3D_SDK_ENGINE_Close();   // writes the profiling file
        columns = folder.SteadyColumns();
        CCalibrationData::GetInstance().Reset();
    }
    if (columns.empty()) {
        state.SkipWithError("no STEADY rows in the profiling file: calibration did not end");
        return;
    }
    for (const auto& [name, ms] : columns) {
        state.counters[name] = benchmark::Counter(ms);
    }
    state.SetLabel(multithreaded ? "multithreaded engine" : "single-threaded engine");
}
BENCHMARK(BM_EngineInterfaceSteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
