// How long an export can keep its caller: a depth camera (streaming without pause) and a colour
// camera (a scripted V4L2 node streaming as fast as it is read) are stopped and started at once
// by two threads, while each camera's new-frame handlers call the other camera's exports and a
// third thread calls both cameras' exports. Every export call is timed; each iteration ends
// the driver while the handlers block, and times celdra_exit.
//
// Counters, the worst of all iterations: slowest_export_ms (while the cameras restart),
// slowest_handler_export_in_exit_ms (a handler's export while the driver ends), exit_ms
// (celdra_exit), calls (export calls timed); the label names the slowest exports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/CameraFakes.h"
#include "../tests/ManagerFakes.h"
#include "CDeviceManager.h"
#include "CBufferController.h"
#include "CTOFCamera.h"
#include "CUVC.h"
#include "UVCDevice.h"
#include "celdra/celdra.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

using namespace celdra;
using namespace celdra::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kNode = "/dev/video2";

// The slowest export call seen, and its name.
struct Slowest {
    std::mutex mutex;
    double ms = 0.0;
    const char* name = "";
    std::atomic<int64_t> calls{0};

    void Reset() {
        std::lock_guard<std::mutex> g(mutex);
        ms = 0.0;
        name = "";
        calls = 0;
    }
    void Note(const char* what, Clock::duration took) {
        ++calls;
        const double t = std::chrono::duration<double, std::milli>(took).count();
        std::lock_guard<std::mutex> g(mutex);
        if (t > ms) {
            ms = t;
            name = what;
        }
    }
} g_slowest;

// Handlers block (a wait of this many milliseconds) while the driver ends.
std::atomic<int> g_handlerBlockMs{0};

template <class F>
int Timed(const char* what, F&& call) {
    const auto start = Clock::now();
    const int result = call();
    g_slowest.Note(what, Clock::now() - start);
    return result;
}

void Block() {
    if (const int ms = g_handlerBlockMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The depth camera's handler reads its frame and calls the colour camera.
void OnDepthFrame() {
    short* phase = nullptr;
    int n = 0;
    Timed("celdra_get_phasemap", [&] { return celdra_get_phasemap(&phase, &n, -1); });
    Block();
    int us = 0;
    Timed("celdra_get_time_since_last_measurement_rgb", [&] { return celdra_get_time_since_last_measurement_rgb(&us); });
    static std::atomic<int> turn{0};
    const int hertz = (++turn % 2) ? 50 : 60;
    Timed("celdra_set_power_line_frequency", [&] { return celdra_set_power_line_frequency(hertz); });
}

// The colour camera's handler reads its sample and calls the depth camera.
void OnColourFrame() {
    void* data = nullptr;
    int length = 0;
    Timed("celdra_get_rgb_data", [&] { return celdra_get_rgb_data(&data, &length); });
    Block();
    float range = 0.0f;
    Timed("celdra_get_range", [&] { return celdra_get_range(&range); });
    static std::atomic<int> turn{0};
    unsigned int fps = (++turn % 2) ? 25 : 30;
    Timed("celdra_set_framerate", [&] { return celdra_set_framerate(&fps); });
    int us = 0;
    Timed("celdra_get_time_since_last_measurement", [&] { return celdra_get_time_since_last_measurement(&us); });
}

// Scripted back-ends: a model-41 camera on the libusb one, the colour sensor of a model-61
// camera behind a scripted V4L2 node on the UVC colour one.
struct Bed {
    explicit Bed(uint32_t colourWidth) {
        auto& item = listing.AddCapture(0x3C5A, 0x7C00, "0001", "SN61", devices::DeviceInterface::kVideoCapture, "video2");
        item.node = kNode;
        node->Add(kNode, video_testing::ScriptedCamera{{{V4L2_PIX_FMT_YUYV, colourWidth, colourWidth * 3 / 4}}});
        auto v4l2 = node;
        UVCDevice::SetPlatform([v4l2](const devices::DeviceInterface& d) { return video::OpenV4l2Capture(d.node, v4l2); },
                               nullptr);
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetBackendFactory([this] { return std::move(prepared); });
    }
    ~Bed() {
        celdra_exit();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
        UVCDevice::SetPlatform(nullptr, nullptr);
    }
    // Starts the driver with both cameras found; false when either is missing.
    bool Init() {
        prepared = backends.Make();
        prepared[kBackendUvcColour] = std::make_unique<CUVC>(kBackendUvcColour);
        FlakyDevice* device = backends.by[kBackendUsb]->Plug(0, 41);
        celdra_init();
        auto manager = CDeviceManager::Instance();
        if (!manager || !Barrier(*manager, backends.Audio()))
            return false;
        if (manager->CurrentDepth() != 0 || manager->CurrentColour() != (kBackendUvcColour << 16))
            return false;
        std::vector<uint8_t> frame;
        {
            CameraRef camera = manager->AcquireCamera(0);
            int32_t size = 0;
            camera->GetController()->GetWriteBuffer(&size);
            frame.resize(static_cast<size_t>(size));
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
        }
        device->SetStreamingFrame(frame);
        if (celdra_addhandler_newframe(&OnDepthFrame) != 0 || celdra_addhandler_newframe_rgb(&OnColourFrame) != 0)
            return false;
        return Barrier(*manager, backends.Audio());
    }

    devices::FixedDeviceInterfaces listing;
    std::shared_ptr<video_testing::ScriptedUvcDevice> node = std::make_shared<video_testing::ScriptedUvcDevice>();
    ScriptedBackends backends;
    CDeviceManager::Backends prepared;
};

void BM_ExportsWhileBothCamerasRestart(benchmark::State& state) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    const auto stressFor = std::chrono::milliseconds(state.range(0));
    const int blockMs = static_cast<int>(state.range(1));
    Bed bed(static_cast<uint32_t>(state.range(2)));
    double slowest = 0.0, slowestInExit = 0.0, slowestExit = 0.0;
    std::string slowestName, slowestInExitName;
    int64_t calls = 0;
    for (auto _ : state) {
        g_slowest.Reset();
        g_handlerBlockMs = 0;
        if (!bed.Init()) {
            state.SkipWithError("the driver did not find both cameras");
            break;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        threads.emplace_back([&] {
            while (!stop.load()) {
                Timed("celdra_enable_camera", [] { return celdra_enable_camera(); });
                Timed("celdra_disable_camera", [] { return celdra_disable_camera(); });
            }
        });
        threads.emplace_back([&] {
            while (!stop.load()) {
                Timed("celdra_enable_camera_rgb", [] { return celdra_enable_camera_rgb(); });
                Timed("celdra_disable_camera_rgb", [] { return celdra_disable_camera_rgb(); });
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; !stop.load(); ++i) {
                int first = i % 2 ? 10 : 0, last = i % 2 ? 79 : 89;
                Timed("celdra_set_selected_rows", [&] { return celdra_set_selected_rows(&first, &last); });
                short* map = nullptr;
                int count = 0;
                Timed("celdra_get_confidencemap", [&] { return celdra_get_confidencemap(&map, &count); });
                int hertz = 0;
                Timed("celdra_get_power_line_frequency", [&] { return celdra_get_power_line_frequency(&hertz); });
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::this_thread::sleep_for(stressFor);
        stop = true;
        for (std::thread& t : threads)
            t.join();
        auto take = [&](double* ms, std::string* name) {
            std::lock_guard<std::mutex> g(g_slowest.mutex);
            if (g_slowest.ms > *ms) {
                *ms = g_slowest.ms;
                *name = g_slowest.name;
            }
            calls += g_slowest.calls.load();
        };
        take(&slowest, &slowestName);
        g_slowest.Reset();
        // Both cameras stream, and every handler blocks while the driver ends.
        celdra_enable_camera();
        celdra_enable_camera_rgb();
        g_handlerBlockMs = blockMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * blockMs + 20));
        const auto start = Clock::now();
        celdra_exit();
        const double exitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        g_handlerBlockMs = 0;
        take(&slowestInExit, &slowestInExitName);
        slowestExit = std::max(slowestExit, exitMs);
    }
    state.counters["slowest_export_ms"] = slowest;
    state.counters["slowest_handler_export_in_exit_ms"] = slowestInExit;
    state.counters["exit_ms"] = slowestExit;
    state.counters["calls"] = static_cast<double>(calls);
    state.SetLabel("slowest=" + slowestName + " in_exit=" + slowestInExitName);
}
// Arguments: milliseconds of stress per iteration, milliseconds each handler blocks at the end,
// the colour node's width. The scripted node renders each sample outside its lock, as a camera
// fills a buffer while its driver goes on, so the width changes only how fast samples come.
BENCHMARK(BM_ExportsWhileBothCamerasRestart)
    ->Args({2000, 50, 640})
    ->Args({2000, 50, 160})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
