// The manager's own cost per camera frame with an engine that does nothing: intake, duplicate
// test, queue, preview record and its fan-out to two clients, against one comparison of a
// whole 640 x 480 x 24-bit frame in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "CMetadataEncoder.h"
#include "infra/CConfig.h"
#include "manager/CMultiClientManager.h"

namespace {

constexpr size_t kFrameBytes = 921600;

// A camera that hands back the slot it was asked to fill; the pixels of every slot stay zero
// but for the last byte, so the duplicate test compares the whole frame. While the engine still
// has the image of the next slot the manager asks for nothing: the camera waits for the request.
class BenchSource : public IImageAcquisition {
public:
    VYR3D_ERROR_e Init() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Close() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Start() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Stop() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        {
            std::lock_guard lock(m_lock);
            m_requested = header;
        }
        m_asked.notify_one();
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e SetImageAcquisitionCallback(ImageAcquisitionCallback callback, void* user) override {
        m_callback = callback;
        m_user = user;
        return VYR3D_SUCCESS;
    }
    void GetImageAcquisitionCallback(ImageAcquisitionCallback* callback, void** user) override {
        *callback = m_callback;
        *user = m_user;
    }
    VYR3D_ERROR_e SetCompletionCallback(PlaybackCompletionCallback) override { return VYR3D_SUCCESS; }
    EImageAcquisitionState GetImageAcquisitionState() override { return IMAGE_ACQUISITION_STATE_STARTED; }
    EImageAcquisitionType GetImageAcquisitionType() override { return IMAGE_ACQUISITION_TYPE_CAMERA; }
    VYR3D_ERROR_e SetImageParameters(SImageInfo*) override { return VYR3D_SUCCESS; }
    int GetHeight() override { return 480; }
    int GetWidth() override { return 640; }
    int GetBitsPerPixel() override { return 24; }
    int GetImageSize() override { return static_cast<int>(kFrameBytes); }
    uint32_t GetFourCC() override { return 0; }

    // False when the manager asked for nothing within a generous bound.
    bool Deliver(uint32_t frameId) {
        SImageHeader* header = nullptr;
        {
            std::unique_lock lock(m_lock);
            if (!m_asked.wait_for(lock, std::chrono::seconds(10), [&] { return m_requested != nullptr; })) return false;
            header = std::exchange(m_requested, nullptr);
        }
        header->m_frameId = frameId;
        header->m_timeStamp = static_cast<int64_t>(frameId) * 333333;
        const uint32_t ms = static_cast<uint32_t>(header->m_timeStamp / 10000);
        std::memcpy(header->m_imageData, &ms, 4);
        header->m_imageData[kFrameBytes - 1] = static_cast<uint8_t>(frameId);
        m_callback(header, m_user);
        return true;
    }

protected:
    void SetImageAcquisitionState(EImageAcquisitionState) override {}

private:
    std::mutex m_lock;
    std::condition_variable m_asked;
    SImageHeader* m_requested = nullptr;
    ImageAcquisitionCallback m_callback = nullptr;
    void* m_user = nullptr;
};

// Reports every frame at once with an empty record, as an engine that found nothing writes it:
// the record carries the frame's id and time, by which the manager finds the frame's image.
class NullEngine : public IEngineWrapper {
public:
    VYR3D_ERROR_e Init(uint32_t, VYR3D_RANGE_e, SImageInfo*, EngineCallback callback, void* context) override {
        m_callback = callback;
        m_context = context;
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e Close() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Reset() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e SetPreInitParams(const char**, const char**, int32_t) override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t* size, SEngineWarnings* warnings,
                          uint8_t* output) override {
        warnings->count = 0;
        m_encoder.Reset();
        m_encoder.CopyTo(metadata);
        SetRecordSerialNum(metadata, image->m_frameId);
        SetRecordTimeStamp(metadata, static_cast<uint32_t>(image->m_timeStamp));
        *size = m_encoder.GetLength();
        return m_callback(metadata, *size, 0, output, warnings, m_context);
    }
    VYR3D_ERROR_e EnableGestures(int32_t, const tagVYR3D_MD_GESTURE_e*) override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e GetVersion(char*, int32_t) override { return VYR3D_SUCCESS; }

private:
    CMetadataEncoder m_encoder;
    EngineCallback m_callback = nullptr;
    void* m_context = nullptr;
};

// What a client received. A processed record comes without its image only when its frame has
// left the manager's image ring before the record was published. Preview and processed records
// reach a client from two threads, at the same time at times.
struct SClientCounts {
    std::atomic<int64_t> records{0};
    std::atomic<int64_t> withoutImage{0};
};

VYR3D_ERROR_e OnRecord(void*, int32_t, void* image, SImageInfo*, void* user) {
    auto* counts = static_cast<SClientCounts*>(user);
    ++counts->records;
    if (image == nullptr) ++counts->withoutImage;
    return VYR3D_SUCCESS;
}

// A development configuration that keeps the CPU throttle out of the way.
std::filesystem::path WriteConfig() {
    std::string dir = (std::filesystem::temp_directory_path() / "manager_bench_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return {};
    std::filesystem::current_path(dir);
    std::ofstream(ConfigFileNames()[ORIGIN_DEV_FILE])
        << "<?xml version=\"1.0\"?>\n<configuration><Manager><CPUUsage>"
           "<param name=\"TrackingMaxCPU\" value=\"100\"/><param name=\"IdleMaxCPU\" value=\"100\"/>"
           "</CPUUsage></Manager></configuration>\n";
    CConfig::GetInstance().LoadValues();
    return dir;
}

// Processor time of the calling thread: the machine may be shared, wall time is noisy.
double ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double MemcmpNanoseconds() {
    std::vector<uint8_t> a(kFrameBytes, 0), b(kFrameBytes, 0);
    b.back() = 1;
    constexpr int kRounds = 400;
    int sum = 0;
    const double start = ThreadCpuNanoseconds();
    for (int i = 0; i < kRounds; ++i) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        sum += std::memcmp(a.data() + 4, b.data() + 4, kFrameBytes - 4) != 0;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    return (ThreadCpuNanoseconds() - start) / kRounds;
}

void BM_MemcmpOfAFrame(benchmark::State& state) {
    state.SetLabel("anchor=frame");
    std::vector<uint8_t> a(kFrameBytes, 0), b(kFrameBytes, 0);
    b.back() = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::DoNotOptimize(std::memcmp(a.data() + 4, b.data() + 4, kFrameBytes - 4));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_MemcmpOfAFrame);

void BM_ManagerCostPerFrame(benchmark::State& state) {
    state.SetLabel("measured=frame");
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path dir = WriteConfig();
    auto source = std::make_shared<BenchSource>();
    NullEngine engine;
    {
        CMultiClientManager manager(source, &engine);
        SImageInfo info;
        if (manager.Init(1, VYR3D_RANGE_NEAR, &info) != VYR3D_SUCCESS) {
            state.SkipWithError("manager initialisation failed");
            return;
        }
        SClientCounts first, second;
        int32_t id = 0;
        const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
        manager.RegisterUnmanaged(OnRecord, &first, &id);
        manager.EnableGestures(id, 1, &all);
        manager.RegisterUnmanaged(OnRecord, &second, &id);
        manager.EnableGestures(id, 1, &all);
        static_cast<IManagerController&>(manager).Start();
        const double memcmpNs = MemcmpNanoseconds();
        uint32_t frame = 1;
        const double start = ThreadCpuNanoseconds();
        for (auto _ : state) {
            if (!source->Deliver(frame++)) {
                state.SkipWithError("the manager asked for no image");
                break;
            }
        }
        const double frameNs = (ThreadCpuNanoseconds() - start) / static_cast<double>(state.iterations());
        static_cast<IManagerController&>(manager).Stop();
        manager.Close();
        // Processor time of the delivering thread per frame, and of one comparison.
        state.counters["memcmp_cpu_ns"] = memcmpNs;
        state.counters["frame_cpu_ns"] = frameNs;
        state.counters["ratio"] = frameNs / memcmpNs;
        state.counters["records"] = static_cast<double>(first.records + second.records);
        state.counters["records_without_image"] = static_cast<double>(first.withoutImage + second.withoutImage);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    CConfig::GetInstance().LoadValues();
}
BENCHMARK(BM_ManagerCostPerFrame)->Iterations(3000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
