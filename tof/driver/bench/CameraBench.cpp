// One 160 x 120 frame from the device read to the phase map a new-frame handler fetches,
// beside the depth library processing the same frame alone (copied into its buffer once, as the
// device read copies it into the driver's).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "../tests/CameraFakes.h"
#include "CDravoController.h"
#include "CTOFCamera.h"

using namespace celdra;
using namespace celdra::test;

namespace {

struct HandlerState {
    std::mutex mutex;
    std::condition_variable cv;
    int64_t calls = 0;
    uint32_t count = 0;
    CTOFCamera* camera = nullptr;
    CDravoController* controller = nullptr;
};
HandlerState g_state;

void FetchPhase() {
    g_state.camera->Lock();
    const int16_t* phase = nullptr;
    uint32_t count = 0;
    g_state.controller->GetPhaseMap(&phase, &count, -1);
    g_state.camera->Unlock();
    {
        std::lock_guard<std::mutex> g(g_state.mutex);
        ++g_state.calls;
        g_state.count = count;
    }
    g_state.cv.notify_all();
}

std::vector<uint8_t> Frame(int32_t size) {
    std::vector<uint8_t> frame(static_cast<size_t>(size));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    return frame;
}

// A model-43 camera (160 x 120) streaming to the phase-map handler.
struct StreamingCamera {
    explicit StreamingCamera(bool endless) {
        camera.reset(CTOFCamera::CreateCamera(1, kBackendUsb, 43, &device));
        g_state.camera = camera.get();
        g_state.controller = dynamic_cast<CDravoController*>(camera->GetController());
        g_state.calls = 0;
        camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &FetchPhase);
        int32_t size = 0;
        camera->GetController()->GetWriteBuffer(&size);
        frame = Frame(size);
        if (endless)
            device.SetStreamingFrame(frame);
        else
            device.SetStoredFrame(frame);
        camera->Lock();
        camera->Enable();
        camera->Unlock();
    }
    ~StreamingCamera() {
        camera->Lock();
        camera->Disable();
        camera->Unlock();
        CTOFCamera::CloseCamera(camera.release());
    }

    RecordingCameraDevice device{kBackendUsb, 43};
    std::unique_ptr<CTOFCamera> camera;
    std::vector<uint8_t> frame;
};

void BM_FrameThroughTheDriver(benchmark::State& state) {
    StreamingCamera bench(false);
    RecordingCameraDevice& device = bench.device;
    int64_t frames = 0;
    for (auto _ : state) {
        // Read straight into the driver's buffer, as the library alone is handed its frame.
        device.PushStoredFrame();
        ++frames;
        {
            std::unique_lock<std::mutex> lock(g_state.mutex);
            g_state.cv.wait(lock, [&] { return g_state.calls >= frames; });
        }
        device.WaitReleases(static_cast<int32_t>(frames));
    }
    state.counters["pixels"] = g_state.count;
    state.SetLabel("measured=library");
}
BENCHMARK(BM_FrameThroughTheDriver)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The camera streams without pause: the time between two frames handed to the handler.
void BM_StreamThroughTheDriver(benchmark::State& state) {
    StreamingCamera bench(true);
    int64_t next;
    {
        std::lock_guard<std::mutex> g(g_state.mutex);
        next = g_state.calls + 1;
    }
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(g_state.mutex);
        g_state.cv.wait(lock, [&] { return g_state.calls >= next; });
        next = g_state.calls + 1;
    }
    state.counters["pixels"] = g_state.count;
}
BENCHMARK(BM_StreamThroughTheDriver)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SameFrameInTheLibraryAlone(benchmark::State& state) {
    RecordingCameraDevice device(kBackendUsb, 43);
    std::unique_ptr<CTOFCamera> camera(CTOFCamera::CreateCamera(1, kBackendUsb, 43, &device));
    const dravo_params_t params = dynamic_cast<CDravoController*>(camera->GetController())->Parameters();
    const int16_t delay = static_cast<int16_t>(camera->GetPhaseDelay());
    int32_t handle = 0;
    dravo_init(&handle, &params);
    int32_t type = 0;
    void* fill = nullptr;
    uint32_t count = 0;
    dravo_get_buffer(handle, 0, &type, &fill, &count);
    const std::vector<uint8_t> frame = Frame(static_cast<int32_t>(count * 2));
    uint32_t pixels = 0;
    for (auto _ : state) {
        dravo_get_buffer(handle, 0, &type, &fill, &count);
        std::memcpy(fill, frame.data(), frame.size());
        dravo_swap_buffers(handle);
        dravo_process_frame(handle, DRAVO_OUTPUT_PHASE, -1, delay, 0);
        void* out = nullptr;
        int32_t element = 0;
        dravo_get_output(handle, DRAVO_OUTPUT_PHASE, &out, &element, &pixels);
        benchmark::DoNotOptimize(out);
    }
    state.counters["pixels"] = pixels;
    state.SetLabel("anchor=library");
    dravo_release(handle);
    CTOFCamera::CloseCamera(camera.release());
}
BENCHMARK(BM_SameFrameInTheLibraryAlone)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The scheduling the driver path cannot avoid, measured on this machine in the same run: a
// token passed from the caller to a capture-like thread, on to a dispatch-like thread and back.
void BM_ThreeThreadHandOffs(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable cv;
    int stage = 0;   // 0 idle, 1 to the first thread, 2 to the second, 3 back to the caller
    bool stop = false;
    auto relay = [&](int from, int to) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            cv.wait(lock, [&] { return stage == from || stop; });
            if (stop)
                return;
            stage = to;
            cv.notify_all();
        }
    };
    std::thread first(relay, 1, 2), second(relay, 2, 3);
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        stage = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return stage == 3; });
        stage = 0;
    }
    {
        std::lock_guard<std::mutex> g(mutex);
        stop = true;
    }
    cv.notify_all();
    first.join();
    second.join();
}
BENCHMARK(BM_ThreeThreadHandOffs)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
