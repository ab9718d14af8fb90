// The file recorder's writing of 640 x 480 x 24-bit frames (queue, recorder thread, AVI writer)
// against a plain fwrite of the same bytes to a file in the same run. Target: at least 0.8 times
// the plain rate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "manager/CFileRecorder.h"

namespace {

constexpr size_t kFrameBytes = 921600;
constexpr int kFramesPerRound = 60;

std::filesystem::path BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    auto dir = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("recorder_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

class NoListener : public IFileRecorderListener {
public:
    VYR3D_ERROR_e OnRecordingStopped() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnStartedRecordingToNewFile(const wchar_t*) override { return VYR3D_SUCCESS; }
};

RecordedImage Frame(uint32_t id) {
    RecordedImage image(new SImageHeader{}, CImageHeaderDeleter());
    image->m_width = 640;
    image->m_height = 480;
    image->m_stride = 1920;
    image->m_bitsPerPixel = 24;
    image->m_sizeImage = kFrameBytes;
    image->m_frameId = id;
    image->m_timeStamp = id * 33;
    image->m_imageData = new uint8_t[kFrameBytes];
    for (size_t i = 0; i < kFrameBytes; ++i) image->m_imageData[i] = static_cast<uint8_t>(i * 7 + id);
    return image;
}

void BM_PlainFwrite(benchmark::State& state) {
    state.SetLabel("anchor=write");
    const auto path = BenchFolder() / "plain.bin";
    std::vector<uint8_t> frame(kFrameBytes, 5);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < kFramesPerRound; ++i) std::fwrite(frame.data(), 1, frame.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * kFramesPerRound * static_cast<int64_t>(kFrameBytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileRecorderWrite(benchmark::State& state) {
    state.SetLabel("measured=write");
    const auto dir = BenchFolder();
    NoListener listener;
    CImagesQueue queue;
    CFileRecorder recorder;
    if (recorder.Init(&listener, &queue) != VYR3D_SUCCESS) {
        state.SkipWithError("recorder did not start");
        return;
    }
    std::vector<RecordedImage> frames;
    for (int i = 0; i < kFramesPerRound; ++i) frames.push_back(Frame(static_cast<uint32_t>(i)));
    // A recording never overwrites a file: every round writes a new one, and the last round's
    // file is removed outside the timing.
    int round = 0;
    std::filesystem::path previous;
    for (auto _ : state) {
        const auto file = dir / ("recorded_" + std::to_string(round++) + ".avi");
        if (recorder.StartRecording(file.wstring().c_str(), SRecordingLimits{0, 0, 0, 0, {}}) != VYR3D_SUCCESS) {
            state.SkipWithError("the recorder refused to start a recording");
            break;
        }
        for (const RecordedImage& frame : frames) queue.Push(frame);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (queue.GetSize() != 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (queue.GetSize() != 0) {
            state.SkipWithError("the recorder did not write its queue within 60 s");
            break;
        }
        recorder.StopRecording();
        state.PauseTiming();
        if (!previous.empty()) std::filesystem::remove(previous);
        previous = file;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFramesPerRound * static_cast<int64_t>(kFrameBytes));
    recorder.Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FileRecorderWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
