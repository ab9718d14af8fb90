// One STEADY frame through both stages (image preparation, head tracking, foreground, both
// pipeline groups, the 3D builder, warnings, encoding and delivery) on generated frames, after
// a real calibration, pinned to one core; single-threaded and multithreaded engine. The
// per-processor profile is timed on the same frames, member by member, single-threaded.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "PinToOneCore.h"
#include "engine/CSteadyStateHeadFilter.h"
#include "framework/CCalibrationData.h"
#include "infra/CConfig.h"

namespace {

constexpr int kSteadyFrames = 60;

// A scratch folder whose configuration sets the threading mode; removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(bool multithreaded)
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "steadybench_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
            std::filesystem::current_path(m_dir);
            std::ofstream file("ConfigDev.xml");
            file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton><Initialization>"
                 << "<param name=\"UseMultithreadedEngine\" value=\"" << (multithreaded ? "true" : "false")
                 << "\"/><param name=\"InitializationPose\" value=\"T\"/></Initialization></Skeleton></configuration>\n";
        }
        CConfig::GetInstance().LoadValues();
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(m_previous);
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

scenegen::SceneSetup Setup()
{
    scenegen::SceneSetup setup;
    setup.seed = 21;
    setup.person = scenegen::RandomAppearance(21);
    setup.distance = 1.8f;
    setup.segments = {{scenegen::Script::EmptyRoom, 40}, {scenegen::Script::Enter, 30}, {scenegen::Script::HoldT, 10},
                      {scenegen::Script::Wave, kSteadyFrames / 2}, {scenegen::Script::Reach, kSteadyFrames / 2}};
    return setup;
}

// The engine calibrated on the generated sequence's first 80 frames, and the STEADY frames.
struct CalibratedEngine {
    explicit CalibratedEngine(bool multithreaded) : folder(multithreaded)
    {
        CStateCommonProcessorsRepo::ReplaceRows(&rows);
        rows = enginerun::RecordingRows();
        driver = std::make_unique<enginerun::StatesDriver>();
        ready = driver->Init();
        const scenegen::SceneGenerator generator(Setup());
        const int calibrationFrames = 80;
        for (int i = 0; i < generator.FrameCount(); ++i) {
            scenegen::Frame frame = generator.Render(i);
            if (i < calibrationFrames) {
                driver->Run(frame.rgb, NextId(), NextTime());
            } else {
                steady.push_back(std::move(frame.rgb));
            }
        }
        driver->WaitForDeliveries();
        ready = ready && driver->Current() == STEADY;
    }
    ~CalibratedEngine()
    {
        driver.reset();
        CStateCommonProcessorsRepo::DestroyInstance();
        CStateCommonProcessorsRepo::ReplaceRows(nullptr);
        CCalibrationData::GetInstance().Reset();
    }
    uint32_t NextId() { return ++frameId; }
    uint32_t NextTime() { return 1000 + 33 * frameId; }

    ScratchFolder folder;
    CStateCommonProcessorsRepo::RowTable rows;
    std::unique_ptr<enginerun::StatesDriver> driver;
    std::vector<std::vector<uint8_t>> steady;
    uint32_t frameId = 0;
    bool ready = false;
};

void BM_SteadyFrame(benchmark::State& state)
{
    PinToOneCore();
    const bool multithreaded = state.range(0) != 0;
    CalibratedEngine engine(multithreaded);
    if (!engine.ready) {
        state.SkipWithError("calibration did not reach STEADY");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t id = engine.NextId();
        engine.driver->Run(engine.steady[next], id, engine.NextTime());
        engine.driver->WaitForDeliveries();   // the frame's callback has returned
        next = (next + 1) % engine.steady.size();
    }
    state.SetLabel(multithreaded ? "multithreaded engine" : "single-threaded engine");
}
BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each member of both STEADY stages timed on its own over the STEADY frames; the counters are
// milliseconds per frame.
void BM_SteadyProfile(benchmark::State& state)
{
    PinToOneCore();
    CalibratedEngine engine(false);
    if (!engine.ready) {
        state.SkipWithError("calibration did not reach STEADY");
        return;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    const std::vector<std::pair<std::string, std::shared_ptr<CProcessor>>> members = {
        {"InputImagesPreparator", repo->GetProcessor(INPUT_IMAGES_PREPARATOR)},
        {"HeadTracking", repo->GetProcessor(HEAD_TRACKING)},
        {"ForegroundExtractor", repo->GetProcessor(FOREGROUND_EXTRACTOR)},
        {"HeadFilter", std::make_shared<CSteadyStateHeadFilter>()},
        {"PipeLine1(skin,headRemover,shirt)", repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_1)},
        {"ShouldersDetector", repo->GetProcessor(SHOULDERS_DETECTOR)},
        {"SobelNMS", repo->GetProcessor(SOBEL_NMS)},
        {"TubesDetector", repo->GetProcessor(TUBES_DETECTOR)},
        {"MapsCombiner", repo->GetProcessor(MAPS_COMBINER)},
        {"PalmDetector", repo->GetProcessor(PALM_DETECTOR)},
        {"LimbPathFinder", repo->GetProcessor(LIMB_PATH_FINDER)},
        {"Skeleton2DBuilder", repo->GetProcessor(SKELETON_2D_BUILDER)},
        {"Skeleton3DBuilder", repo->GetProcessor(SKELETON_3D_BUILDER)},
        {"WarningManager", repo->GetProcessor(WARNING_MANAGER)},
        {"SkeletonEncoder", repo->GetProcessor(SKELETON_ENCODER)},
        {"ManagerUpdater", repo->GetProcessor(MANAGER_UPDATER)},
    };
    std::map<std::string, double> seconds;
    std::vector<uint8_t> metadata(16384), silhouette(640 * 480);
    SEngineWarnings warnings{};
    size_t next = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint32_t id = engine.NextId();
        auto image = std::make_shared<CImage>(id, engine.NextTime(), 640, 480, 24, true, false);
        std::memcpy(image->m_data, engine.steady[next].data(), engine.steady[next].size());
        auto frame = std::make_shared<CFrameData>(id, engine.NextTime());
        frame->SetOrigRGBImage(std::move(image));
        frame->SetMetadataParams(metadata.data(), static_cast<int32_t>(metadata.size()), engine.NextTime());
        frame->SetSilhoueteImageAddress(silhouette.data());
        warnings.count = 256;
        frame->SetEngineWarnings(&warnings);
        frame->SetCurrentState(STEADY);
        for (const auto& [name, processor] : members) {
            const auto start = std::chrono::steady_clock::now();
            processor->ProcessFrame(frame);
            seconds[name] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        next = (next + 1) % engine.steady.size();
        ++frames;
    }
    for (const auto& [name, total] : seconds) {
        state.counters[name] = benchmark::Counter(1000.0 * total / static_cast<double>(frames));
    }
}
BENCHMARK(BM_SteadyProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
