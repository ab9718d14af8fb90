// The depth-camera exports against a camera (model 41 unless a test picks another) found by the manager on a scripted
// back-end: frame maps while the region changes under the handlers, the frame-rate request as
// the unsigned value the export takes, the confidence map before any frame and outside the
// handlers, callers racing the handlers and a second camera, frames held across a restart or a
// handler's early release, a range change while a handler holds a frame of the models whose
// phase delay follows the range, and a driver started and ended while other threads use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDravoController.h"
#include "CSetting.h"
#include "CTOFCamera.h"
#include "CUSB.h"
#include "FakeUsbSystem.h"
#include "LogCapture.h"
#include "ManagerFakes.h"
#include "Watchdog.h"
#include "celdra/celdra.h"

using namespace celdra;
using namespace celdra::test;
using namespace std::chrono_literals;

namespace {

constexpr int kFullMap = 120 * 90;
constexpr int kBandMap = 120 * 70;   // rows 10 to 79

// What the new-frame handler saw; a frame may be held inside the handler until the test
// has changed the region.
struct HandlerRecord {
    std::mutex mutex;
    std::condition_variable cv;
    bool holdNext = false;
    bool held = false;
    bool regionChanged = false;
    bool unlockNext = false;   // the next frame's handler gives its buffers back at once
    bool unlocked = false;
    bool releaseFirst = false;   // every handler gives its buffers back before anything else
    bool goOn = false;
    int frames = 0;
    int lastCount = -1;
    int failures = 0;       // an export failed inside the handler
    int movedMaps = 0;      // the map of the frame in hand moved or changed size
    int heldCount = -1, heldAgain = -1, heldDepth = -1;

    template <class P>
    bool Wait(P done) {
        std::unique_lock<std::mutex> g(mutex);
        return cv.wait_for(g, 60s, [&] { return done(*this); });
    }
};
HandlerRecord* g_record = nullptr;
volatile long g_sink = 0;   // keeps the reads of a map

void OnDepthFrame() {
    HandlerRecord& r = *g_record;
    short* phase = nullptr;
    int n = 0;
    const int pr = celdra_get_phasemap(&phase, &n, -1);
    bool hold = false;
    {
        std::unique_lock<std::mutex> g(r.mutex);
        hold = r.holdNext;
        r.holdNext = false;
        if (hold) {
            r.held = true;
            r.cv.notify_all();
            r.cv.wait_for(g, 60s, [&] { return r.regionChanged; });
        }
    }
    // Every value of the map handed out for this frame is read after the region changed.
    long sum = 0;
    for (int i = 0; pr == 0 && i < n; ++i)
        sum += phase[i];
    unsigned short* depth = nullptr;
    int d = 0;
    const int dr = celdra_get_depthmap(&depth, &d, -1, 0);
    short* again = nullptr;
    int n2 = 0;
    const int ar = celdra_get_phasemap(&again, &n2, -1);
    std::lock_guard<std::mutex> g(r.mutex);
    ++r.frames;
    r.lastCount = n;
    g_sink = sum;
    if (pr != 0 || dr != 0 || ar != 0)
        ++r.failures;
    if (again != phase || n2 != n || d != n)
        ++r.movedMaps;
    if (hold) {
        r.heldCount = n;
        r.heldAgain = n2;
        r.heldDepth = d;
    }
    r.cv.notify_all();
}

// Polls a condition the fakes do not signal, up to a deadline.
template <class P>
bool PollFor(P done) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A manager whose only device is a model-41 camera on the libusb back-end.
class DepthExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetBackendFactory([this] { return std::move(prepared); });
        g_record = &record;
        Prepare();
        celdra_init();
        manager = CDeviceManager::Instance();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(Barrier(*manager, backends.Audio()));
        ASSERT_EQ(manager->CurrentDepth(), 0);
    }
    void TearDown() override {
        celdra_exit();
        manager.reset();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
        g_record = nullptr;
    }
    // The back-ends of the next manager, the camera plugged before its first scan. Plugged
    // here rather than in the factory, which runs under the manager's instance lock.
    void Prepare() {
        prepared = backends.Make();
        device = backends.by[0]->Plug(0, model);
    }
    std::vector<uint8_t> RawFrame(uint8_t seed) {
        CameraRef camera = manager->AcquireCamera(0);
        int32_t size = 0;
        camera->GetController()->GetWriteBuffer(&size);
        std::vector<uint8_t> frame(static_cast<size_t>(size));
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
        return frame;
    }
    void Streaming(bool on) {
        ASSERT_EQ(on ? celdra_enable_camera() : celdra_disable_camera(), 0);
    }
    // Registers the handler and streams one frame without pause until EndStream.
    void StreamTo(void (*handler)(), uint8_t seed) {
        ASSERT_EQ(celdra_addhandler_newframe(handler), 0);
        ASSERT_TRUE(Barrier(*manager, backends.Audio()));
        device->SetStreamingFrame(RawFrame(seed));
        Streaming(true);
    }
    void EndStream() {
        Streaming(false);
        device->SetStreamingFrame({});
    }
    // Rounds of: a handler held, the camera stopped and started, the handler let go to change
    // the region.
    void RestartWhileTheHandlerSwitchesTheRegion();

    ScriptedBackends backends;
    CDeviceManager::Backends prepared;
    FlakyDevice* device = nullptr;
    std::shared_ptr<CDeviceManager> manager;
    HandlerRecord record;
    int32_t model = 41;
};

}  // namespace

// A region change reallocates the library's arrays; the maps a handler holds stay as they were
// until the dispatcher releases the frame, and the next frame has the new size.
TEST_F(DepthExportsTest, RegionChangeKeepsTheMapsOfTheFrameInHand) {
    ASSERT_EQ(celdra_addhandler_newframe(&OnDepthFrame), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    Streaming(true);
    device->PushFrame(RawFrame(1));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 1; }));
    ASSERT_TRUE(device->WaitReleases(1));
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.lastCount, kFullMap);
        record.holdNext = true;
    }
    device->PushFrame(RawFrame(2));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.held; }));
    int first = 10, last = 79;
    EXPECT_EQ(celdra_set_selected_rows(&first, &last), 0);
    {
        std::lock_guard<std::mutex> g(record.mutex);
        record.regionChanged = true;
        record.cv.notify_all();
    }
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 2; }));
    ASSERT_TRUE(device->WaitReleases(2));
    device->PushFrame(RawFrame(3));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 3; }));
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.heldCount, kFullMap);
        EXPECT_EQ(record.heldAgain, kFullMap);
        EXPECT_EQ(record.heldDepth, kFullMap);
        EXPECT_EQ(record.lastCount, kBandMap);
        EXPECT_EQ(record.movedMaps, 0);
        EXPECT_EQ(record.failures, 0);
    }
    int readFirst = -1, readLast = -1;
    EXPECT_EQ(celdra_get_selected_rows(&readFirst, &readLast), 0);
    EXPECT_EQ(readFirst, 10);
    EXPECT_EQ(readLast, 79);
    Streaming(false);
}

// Stopping the camera gives the buffers back while a handler may still hold the frame: changes
// made before and after the stop still wait for the dispatcher's release, and the last applies.
TEST_F(DepthExportsTest, RegionChangesWaitForTheHandlerAcrossACameraStop) {
    ASSERT_EQ(celdra_addhandler_newframe(&OnDepthFrame), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    const std::vector<uint8_t> frame = RawFrame(5);
    {
        std::lock_guard<std::mutex> g(record.mutex);
        record.holdNext = true;
    }
    Streaming(true);
    device->PushFrame(frame);
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.held; }));
    int first = 10, last = 79;
    EXPECT_EQ(celdra_set_selected_rows(&first, &last), 0);
    Streaming(false);
    first = 20;
    last = 69;
    EXPECT_EQ(celdra_set_selected_rows(&first, &last), 0);
    int readFirst = -1, readLast = -1;
    EXPECT_EQ(celdra_get_selected_rows(&readFirst, &readLast), 0);
    EXPECT_EQ(readFirst * 100 + readLast, 2069);
    {
        std::lock_guard<std::mutex> g(record.mutex);
        record.regionChanged = true;
        record.cv.notify_all();
    }
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 1; }));
    // Frames read before the dispatcher gave the held one back are dropped.
    device->SetStreamingFrame(frame);
    Streaming(true);
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames >= 3; }));
    Streaming(false);
    device->SetStreamingFrame({});
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.heldCount, kFullMap);
    EXPECT_EQ(record.heldAgain, kFullMap);
    EXPECT_EQ(record.heldDepth, kFullMap);
    EXPECT_EQ(record.lastCount, 120 * 50);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

// The same with frames streaming and the region switching back and forth on another thread.
TEST_F(DepthExportsTest, RegionSwitchesWhileHandlersReadTheMaps) {
    StreamTo(&OnDepthFrame, 7);
    RunWithWatchdog("region changes while frames stream", [&] {
        const auto start = std::chrono::steady_clock::now();
        int switches = 0;
        while (std::chrono::steady_clock::now() - start < 2s || switches < 40) {
            int first = switches % 2 == 0 ? 10 : 0;
            int last = switches % 2 == 0 ? 79 : 89;
            int framesBefore = 0;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                framesBefore = record.frames;
            }
            ASSERT_EQ(celdra_set_selected_rows(&first, &last), 0);
            ++switches;
            // A frame between changes: each change pauses the capture.
            ASSERT_TRUE(record.Wait([&](HandlerRecord& r) { return r.frames > framesBefore; }));
        }
    });
    EndStream();
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

// The export takes an unsigned rate: the largest values are above the model's 60, not below 25.
TEST_F(DepthExportsTest, FramerateRequestIsClampedAsUnsigned) {
    unsigned int at60 = 60, at25 = 25;
    ASSERT_EQ(celdra_set_framerate(&at60), 0);
    ASSERT_EQ(celdra_set_framerate(&at25), 0);
    ASSERT_NE(at60, at25);
    const struct {
        unsigned int requested, applied;
    } cases[] = {{UINT_MAX, at60}, {0x80000000u, at60}, {61, at60}, {0, at25}, {24, at25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        unsigned int fps = c.requested;
        ASSERT_EQ(celdra_set_framerate(&fps), 0);
        EXPECT_EQ(fps, c.applied);
        int now = 0;
        ASSERT_EQ(celdra_get_framerate(&now), 0);
        EXPECT_EQ(static_cast<unsigned int>(now), c.applied);
    }
}

// Before the first frame the map comes from zeroed buffers: the same as for a frame of zeros.
TEST_F(DepthExportsTest, ConfidenceMapBeforeTheFirstFrameIsThatOfAZeroFrame) {
    // Opened again over heap memory that held other data.
    const size_t frameBytes = RawFrame(0).size();
    manager.reset();
    celdra_exit();
    {
        std::vector<std::vector<uint8_t>> dirty;
        for (int i = 0; i < 32; ++i)
            dirty.emplace_back(frameBytes + 4096, uint8_t{0xA5});
    }
    Prepare();
    celdra_init();
    manager = CDeviceManager::Instance();
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    short* map = nullptr;
    int count = 0;
    ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
    ASSERT_EQ(count, kFullMap);
    const std::vector<int16_t> got(map, map + count);

    dravo_params_t params{};
    {
        CameraRef camera = manager->AcquireCamera(0);
        params = dynamic_cast<CDravoController&>(*camera->GetController()).Parameters();
    }
    int32_t handle = 0;
    ASSERT_EQ(dravo_init(&handle, &params), 0);
    int32_t type = 0;
    void* fill = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(dravo_get_buffer(handle, 0, &type, &fill, &n), 0);
    std::memset(fill, 0, n * static_cast<uint32_t>(std::abs(type)));
    dravo_swap_buffers(handle);
    ASSERT_EQ(dravo_process_frame(handle, DRAVO_OUTPUT_CONFIDENCE, -1, -1, 0), 0);
    void* out = nullptr;
    int32_t element = 0;
    uint32_t outCount = 0;
    ASSERT_EQ(dravo_get_output(handle, DRAVO_OUTPUT_CONFIDENCE, &out, &element, &outCount), 0);
    const std::vector<int16_t> expected(static_cast<const int16_t*>(out), static_cast<const int16_t*>(out) + outCount);
    dravo_release(handle);
    EXPECT_EQ(got, expected);
}

// Outside the handlers the confidence map is the caller's copy: later frames and a region
// change leave it as it was.
TEST_F(DepthExportsTest, ConfidenceMapOutsideTheHandlersOutlivesFramesAndRegionChanges) {
    ASSERT_EQ(celdra_addhandler_newframe(&OnDepthFrame), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    Streaming(true);
    device->PushFrame(RawFrame(1));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 1; }));
    ASSERT_TRUE(device->WaitReleases(1));
    short* map = nullptr;
    int count = 0;
    ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
    ASSERT_EQ(count, kFullMap);
    const std::vector<int16_t> kept(map, map + count);
    // A frame of other content, processed by the handler, then a region change.
    device->PushFrame(RawFrame(90));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 2; }));
    ASSERT_TRUE(device->WaitReleases(2));
    int first = 10, last = 79;
    ASSERT_EQ(celdra_set_selected_rows(&first, &last), 0);
    device->PushFrame(RawFrame(3));
    ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames == 3; }));
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), map));
    short* now = nullptr;
    int nowCount = 0;
    ASSERT_EQ(celdra_get_confidencemap(&now, &nowCount), 0);
    EXPECT_EQ(nowCount, kBandMap);
    Streaming(false);
}

// Callers outside the handlers fetch the confidence map and switch the filter while the handler
// reads the maps of its frame: nothing rewrites them under it.
TEST_F(DepthExportsTest, CallersOutsideTheHandlersLeaveTheFrameInHandAlone) {
    StreamTo(&OnDepthFrame, 11);
    RunWithWatchdog("confidence maps and filters while handlers read", [&] {
        std::atomic<bool> stop{false};
        std::atomic<long> readerSink{0};
        std::thread reader([&] {
            long sum = 0;
            while (!stop.load()) {
                short* map = nullptr;
                int count = 0;
                if (celdra_get_confidencemap(&map, &count) == 0 && count > 0)
                    sum += map[count - 1];
            }
            readerSink = sum;
        });
        std::thread filters([&] {
            for (int i = 0; !stop.load(); ++i)
                i % 2 == 0 ? celdra_add_filter(1) : celdra_remove_filter(1);
        });
        const int target = [&] {
            std::lock_guard<std::mutex> g(record.mutex);
            return record.frames + 60;
        }();
        const bool streamed = record.Wait([&](HandlerRecord& r) { return r.frames >= target; });
        stop = true;
        reader.join();
        filters.join();
        EXPECT_TRUE(streamed);
    });
    EndStream();
    // The last change is in effect once the frame is given back.
    ASSERT_EQ(celdra_add_filter(1), 0);
    int* list = nullptr;
    int count = 0;
    ASSERT_EQ(celdra_get_active_filters(&list, &count), 0);
    EXPECT_EQ(count, 1);
    celdra_delete_filter_array(list);
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

// A second depth camera comes and goes on another back-end (its library handle made and
// released on the manager thread) while the first streams.
TEST_F(DepthExportsTest, SecondCameraComesAndGoesWhileTheFirstStreams) {
    StreamTo(&OnDepthFrame, 13);
    RunWithWatchdog("a second camera while the first streams", [&] {
        ScriptedBackend& ethernet = *backends.by[kBackendEthernet];
        const auto start = std::chrono::steady_clock::now();
        int opened = 0;
        for (int round = 0; round < 40 || std::chrono::steady_clock::now() - start < 1s; ++round) {
            FlakyDevice* second = ethernet.Plug(0, 41);
            Notify(*manager, kBackendEthernet, true);
            ethernet.Unplug(0);
            Notify(*manager, kBackendEthernet, false);
            ASSERT_TRUE(Barrier(*manager, backends.Audio()));
            opened += second->opens > 0 ? 1 : 0;
        }
        EXPECT_GT(opened, 0);
    });
    EndStream();
    EXPECT_EQ(manager->CurrentDepth(), 0);
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_GT(record.frames, 0);
    EXPECT_EQ(record.failures, 0);
}

namespace {

// Model 44 writes its settings without bracket commands: a refused write is the setting's own.
class Model44ExportsTest : public DepthExportsTest {
protected:
    void SetUp() override {
        model = 44;
        DepthExportsTest::SetUp();
    }
};

}  // namespace

// A setting whose write the device refuses is reported to the caller and stays uncommitted; a
// camera whose construction writes fail is not made.
TEST_F(Model44ExportsTest, RefusedSettingWritesReachTheCaller) {
    unsigned int fps = 20;
    device->writeResult = -1;
    EXPECT_EQ(celdra_set_framerate(&fps), CELDRA_ERR_COMMUNICATION);
    {
        CameraRef camera = manager->AcquireCamera(0);
        ASSERT_TRUE(camera);
        int pending = 0;
        for (int32_t id = 0; CSetting* setting = camera->GetSetting(id); ++id)
            pending += setting->IsCommitted() ? 0 : 1;
        EXPECT_GT(pending, 0) << "no setting is left pending";
    }
    device->writeResult = 0;
    fps = 30;
    EXPECT_EQ(celdra_set_framerate(&fps), 0);

    ScriptedBackend& ethernet = *backends.by[kBackendEthernet];
    FlakyDevice* refusing = ethernet.Plug(0, 44);
    refusing->writeResult = -1;
    Notify(*manager, kBackendEthernet, true);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    EXPECT_GT(refusing->opens, 0);
    EXPECT_FALSE(manager->AcquireCamera(kBackendEthernet << 16)) << "a camera was made of a device that refused its settings";
    EXPECT_EQ(manager->CurrentDepth(), 0);
}

namespace {

// Holds the capture thread in its next read until opened.
struct ReadGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool armed = false, inside = false, open = false;

    void Pass() {
        std::unique_lock<std::mutex> g(mutex);
        if (!armed)
            return;
        armed = false;
        inside = true;
        cv.notify_all();
        cv.wait_for(g, 60s, [&] { return open; });
    }
    void Arm() {
        std::lock_guard<std::mutex> g(mutex);
        armed = true;
        inside = open = false;
    }
    bool WaitInside() {
        std::unique_lock<std::mutex> g(mutex);
        return cv.wait_for(g, 60s, [&] { return inside; });
    }
    void Open() {
        std::lock_guard<std::mutex> g(mutex);
        open = true;
        cv.notify_all();
    }
};

}  // namespace

// A stop leaves the camera lock while it joins the capture thread; the camera is unplugged
// meanwhile, and the manager must not close it until the stopping thread is out of it.
TEST_F(DepthExportsTest, TheCameraIsNotClosedUnderAStopThatJoinsItsCapture) {
    const std::vector<uint8_t> frame = RawFrame(29);
    ReadGate gate;
    ScriptedBackend& usb = *backends.by[kBackendUsb];
    FlakyDevice* current = device;
    RunWithWatchdog("a stop while the camera is unplugged", [&] {
        for (int round = 0; round < 5; ++round) {
            current->onReadFrame = [&gate] { gate.Pass(); };
            // The stopping thread stays in the camera a while after it took the lock back.
            current->onWrite = [] { std::this_thread::sleep_for(2ms); };
            current->SetStreamingFrame(frame);
            ASSERT_EQ(celdra_enable_camera(), 0) << "round " << round;
            gate.Arm();
            ASSERT_TRUE(gate.WaitInside()) << "round " << round;
            const int32_t releases = current->Releases();
            std::thread stopper([] { celdra_disable_camera(); });
            // The stop has given the buffers back; it leaves the camera lock next and joins.
            ASSERT_TRUE(current->WaitReleases(releases + 1)) << "round " << round;
            CTOFCamera* camera = nullptr;
            {
                CameraRef held = manager->AcquireCamera(0);
                camera = held.get();
            }
            usb.Unplug(0);
            Notify(*manager, kBackendUsb, false);
            ASSERT_TRUE(PollFor([&] { return !manager->AcquireCamera(0); })) << "round " << round;
            // Room for the manager to go on closing, were it allowed to: it must not even take
            // the camera lock, or it frees the camera while the stop is still to take it back.
            std::this_thread::sleep_for(20ms);
            const bool untouched = camera->TryLock();
            if (untouched)
                camera->Unlock();
            EXPECT_TRUE(untouched) << "the manager went into the camera under a stop, round " << round;
            gate.Open();
            stopper.join();
            ASSERT_TRUE(Barrier(*manager, backends.Audio()));
            current = usb.Plug(0, 41);
            Notify(*manager, kBackendUsb, true);
            ASSERT_TRUE(Barrier(*manager, backends.Audio()));
            ASSERT_EQ(manager->CurrentDepth(), 0) << "round " << round;
        }
    });
}

// The age of the last frame is asked for while the capture thread starts the frame timers.
TEST_F(DepthExportsTest, TimeSinceTheLastFrameWhileFramesStream) {
    device->SetStreamingFrame(RawFrame(5));
    Streaming(true);
    RunWithWatchdog("the age of the last frame while frames stream", [&] {
        // Before the first frame the age counts from the clock's origin.
        ASSERT_TRUE(PollFor([&] { return device->FramesRead() >= 2; }));
        const int32_t reads = device->FramesRead();
        const auto start = std::chrono::steady_clock::now();
        int asked = 0;
        while (std::chrono::steady_clock::now() - start < 1s || asked < 1000) {
            int microseconds = -1;
            ASSERT_EQ(celdra_get_time_since_last_measurement(&microseconds), 0);
            EXPECT_GE(microseconds, 0);
            ++asked;
        }
        EXPECT_GT(device->FramesRead(), reads);
    });
    EndStream();
}

// A caller that waits for a busy camera holds up no caller of another camera.
TEST_F(DepthExportsTest, ACallerWaitingForOneCameraHoldsUpNoneOfAnother) {
    ScriptedBackend& ethernet = *backends.by[kBackendEthernet];
    ethernet.Plug(0, 41);
    Notify(*manager, kBackendEthernet, true);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    const int32_t second = kBackendEthernet << 16;
    ASSERT_TRUE(manager->AcquireCamera(second));
    RunWithWatchdog("a caller of one camera while another is busy", [&] {
        std::promise<void> held, letGo;
        std::thread busy([&] {
            CameraRef camera = manager->AcquireCamera(0);
            held.set_value();
            letGo.get_future().wait();
        });
        // The current camera is held; a caller waits for it.
        held.get_future().wait();
        std::thread waiting([] {
            float range = 0.0f;
            celdra_get_range(&range);
        });
        // Room for the waiting caller to reach the camera lock.
        std::this_thread::sleep_for(20ms);
        auto other = std::async(std::launch::async, [&] { return static_cast<bool>(manager->AcquireCamera(second)); });
        const bool answered = other.wait_for(10s) == std::future_status::ready;
        letGo.set_value();
        waiting.join();
        busy.join();
        EXPECT_TRUE(answered) << "the other camera waited for the busy one";
        EXPECT_TRUE(other.get());
    });
}

namespace {

// Gives the frame back at once, then asks for the depth map, from the phases and the vertices
// in turn.
void OnFrameReleaseThenDepthMap() {
    HandlerRecord& r = *g_record;
    int frames = 0;
    {
        std::lock_guard<std::mutex> g(r.mutex);
        frames = r.frames;
    }
    const int ur = celdra_unlock_buffers();
    unsigned short* depth = nullptr;
    int d = 0;
    const int dr = celdra_get_depthmap(&depth, &d, -1, frames % 2);
    long sum = 0;
    for (int i = 0; dr == 0 && i < d; ++i)
        sum += depth[i];
    std::lock_guard<std::mutex> g(r.mutex);
    g_sink = sum;
    ++r.frames;
    if (ur != 0 || dr != 0 || (d != kFullMap && d != kBandMap))
        ++r.failures;
    r.cv.notify_all();
}

}  // namespace

// The handler gives its frame back before it asks for the depth map, while another thread
// switches the rows: the library's arrays may be reallocated as soon as the export lets the
// camera go, so the map is converted before.
TEST_F(DepthExportsTest, DepthMapAfterAnEarlyReleaseWhileTheRowsChange) {
    StreamTo(&OnFrameReleaseThenDepthMap, 41);
    RunWithWatchdog("depth maps after an early release while the rows change", [&] {
        // Changes in batches, each batch after a frame came: a change restarts the frame being
        // read, so changes without a pause would leave no frame for the handlers on a loaded
        // machine.
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        for (int round = 0; round < 400 || std::chrono::steady_clock::now() - start < 2s; ++round) {
            int first = round % 2 == 0 ? 10 : 0;
            int last = round % 2 == 0 ? 79 : 89;
            ASSERT_EQ(celdra_set_selected_rows(&first, &last), 0);
            std::unique_lock<std::mutex> g(record.mutex);
            if (round % 20 == 19) {
                const int seen = record.frames;
                ASSERT_TRUE(record.cv.wait_for(g, 20s, [&] { return record.frames > seen; }))
                    << "no frame came after " << round + 1 << " row changes";
            }
            frames = record.frames;
        }
        EXPECT_GT(frames, 0);
    });
    EndStream();
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.failures, 0);
}

namespace {

// Switches the region from inside the handler (the commit waits for the capture's buffer lock);
// a held frame's handler waits until the test has stopped and started the camera.
void OnFrameSwitchRegion() {
    HandlerRecord& r = *g_record;
    int n = 0;
    bool releaseFirst = false;
    {
        std::lock_guard<std::mutex> g(r.mutex);
        releaseFirst = r.releaseFirst;
    }
    // The next frame may be handed over at once, and posted while this handler commits.
    const int ur = releaseFirst ? celdra_unlock_buffers() : 0;
    {
        std::unique_lock<std::mutex> g(r.mutex);
        n = r.frames;
        if (r.holdNext) {
            r.holdNext = false;
            r.held = true;
            r.cv.notify_all();
            r.cv.wait_for(g, 60s, [&] { return r.regionChanged; });
        }
    }
    int first = n % 2 == 0 ? 10 : 0;
    int last = n % 2 == 0 ? 79 : 89;
    const int result = celdra_set_selected_rows(&first, &last);
    std::lock_guard<std::mutex> g(r.mutex);
    ++r.frames;
    if (result != 0 || ur != 0)
        ++r.failures;
    r.cv.notify_all();
}

}  // namespace

// A handler changes the region while another thread stops and starts the camera: the frame of
// the new capture thread is handed over while the handler of the last one still runs, and the
// next one is posted while the handler of that frame commits.
void DepthExportsTest::RestartWhileTheHandlerSwitchesTheRegion() {
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrameSwitchRegion), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    device->SetStreamingFrame(RawFrame(17));
    RunWithWatchdog("region changes in the handler while the camera restarts", [&] {
        Streaming(true);
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < 20 || std::chrono::steady_clock::now() - start < 2s; ++round) {
            {
                std::lock_guard<std::mutex> g(record.mutex);
                record.holdNext = true;
                record.held = false;
                record.regionChanged = false;
            }
            // A wait that fails goes on to the stop, which the watchdog ends if it hangs.
            if (!record.Wait([](HandlerRecord& r) { return r.held; })) {
                ADD_FAILURE() << "no frame reached the handler in round " << round;
                break;
            }
            Streaming(false);
            Streaming(true);
            int before = 0;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                before = record.frames;
                record.regionChanged = true;
                record.cv.notify_all();
            }
            // The held frame, the new capture thread's first and one after it.
            if (!record.Wait([&](HandlerRecord& r) { return r.frames >= before + 3; })) {
                ADD_FAILURE() << "the frames after the restart did not come in round " << round;
                break;
            }
        }
        Streaming(false);
    });
    device->SetStreamingFrame({});
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.failures, 0);
}

TEST_F(DepthExportsTest, HandlerChangesTheRegionWhileAnotherThreadRestartsTheCamera) {
    RestartWhileTheHandlerSwitchesTheRegion();
}

// As above, with handlers that give their frame back first: the capture thread hands the next
// frame over and posts it while the handler's commit waits for the buffer lock, which the post
// must not hold.
TEST_F(DepthExportsTest, EarlyReleasingHandlerChangesTheRegionWhileAnotherThreadRestartsTheCamera) {
    record.releaseFirst = true;
    RestartWhileTheHandlerSwitchesTheRegion();
}

namespace {

// Keeps a copy of the phase map and vertices of a held frame and, once let go, counts the maps
// that changed under it, those it holds and those the exports hand out again. A frame may
// instead be given back at once, its handler going on until the test lets it.
std::vector<short> g_heldPhase;
std::vector<float> g_heldVertices;

void OnFrameKeepPhase() {
    HandlerRecord& r = *g_record;
    {
        std::unique_lock<std::mutex> g(r.mutex);
        if (r.unlockNext) {
            r.unlockNext = false;
            g.unlock();
            const int ur = celdra_unlock_buffers();
            g.lock();
            r.failures += ur != 0 ? 1 : 0;
            r.unlocked = true;
            r.cv.notify_all();
            r.cv.wait_for(g, 60s, [&] { return r.goOn; });
            ++r.frames;
            r.cv.notify_all();
            return;
        }
    }
    short* phase = nullptr;
    int n = 0;
    const int pr = celdra_get_phasemap(&phase, &n, -1);
    float* vertices = nullptr;
    int v = 0;
    const int vr = celdra_get_vertices(&vertices, &v, -1);
    std::unique_lock<std::mutex> g(r.mutex);
    if (r.holdNext && pr == 0 && vr == 0) {
        r.holdNext = false;
        g_heldPhase.assign(phase, phase + n);
        g_heldVertices.assign(vertices, vertices + v);
        r.held = true;
        r.cv.notify_all();
        r.cv.wait_for(g, 60s, [&] { return r.regionChanged; });
        g.unlock();
        short* again = nullptr;
        int n2 = 0;
        const int ar = celdra_get_phasemap(&again, &n2, -1);
        float* verticesAgain = nullptr;
        int v2 = 0;
        const int var = celdra_get_vertices(&verticesAgain, &v2, -1);
        const auto same = [](const auto& copy, const auto* map) { return std::equal(copy.begin(), copy.end(), map); };
        const bool kept = same(g_heldPhase, phase) && same(g_heldVertices, vertices);
        const bool keptAgain = ar == 0 && n2 == n && same(g_heldPhase, again) && var == 0 && v2 == v &&
                               same(g_heldVertices, verticesAgain);
        g.lock();
        r.movedMaps += (kept ? 0 : 1) + (keptAgain ? 0 : 1);
    }
    if (pr != 0 || vr != 0)
        ++r.failures;
    ++r.frames;
    r.cv.notify_all();
}

}  // namespace

// A stop gives the buffers back while a handler still holds the frame; the restarted capture
// must not hand over a new frame until the handler is done, or the library would compute the
// maps in hand again from it, at the next map call from the handler or any caller.
TEST_F(DepthExportsTest, AHeldFrameKeepsItsMapsAcrossACameraRestart) {
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrameKeepPhase), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    RunWithWatchdog("a frame held across a camera restart", [&] {
        for (int round = 0; round < 5; ++round) {
            const std::vector<uint8_t> held = RawFrame(static_cast<uint8_t>(2 * round + 1));
            const std::vector<uint8_t> next = RawFrame(static_cast<uint8_t>(2 * round + 90));
            // The dispatcher walks its handler list under the lock a handler change takes, up to
            // the frame's release: the last frame of the round before is done with, and the held
            // one is not read (and dropped) while that one is still in hand.
            ASSERT_EQ(celdra_addhandler_newframe(&OnFrameKeepPhase), 0);
            ASSERT_TRUE(Barrier(*manager, backends.Audio()));
            int before = 0;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                record.holdNext = true;
                record.held = false;
                record.regionChanged = false;
                before = record.frames;
            }
            Streaming(true);
            device->PushFrame(held);
            ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.held; })) << "round " << round;
            short* map = nullptr;
            int count = 0;
            ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
            const std::vector<short> confidence(map, map + count);
            Streaming(false);
            device->SetStreamingFrame(next);
            const int32_t reads = device->FramesRead();
            Streaming(true);
            // The first read is handed over (or dropped) before the second begins.
            ASSERT_TRUE(PollFor([&] { return device->FramesRead() >= reads + 2; })) << "round " << round;
            ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
            EXPECT_TRUE(count == static_cast<int>(confidence.size()) &&
                        std::equal(confidence.begin(), confidence.end(), map))
                << "the confidence map moved to a frame handed over while the last was held, round " << round;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                record.regionChanged = true;
                record.cv.notify_all();
            }
            // The held frame, then the restarted capture's frames again.
            ASSERT_TRUE(record.Wait([&](HandlerRecord& r) { return r.frames >= before + 2; })) << "round " << round;
            Streaming(false);
            device->SetStreamingFrame({});
        }
    });
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

// A handler gives its frame back and goes on; the frame handed over meanwhile reaches the next
// call of the handlers still in hand: the release after the first handler returns is not its.
TEST_F(DepthExportsTest, AFrameHandedOverWhileAnEarlyReleaserRunsIsHeldByTheNextHandler) {
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrameKeepPhase), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    RunWithWatchdog("a frame handed over while an early releaser runs", [&] {
        std::vector<std::vector<uint8_t>> frames;
        for (uint8_t seed : {3, 40, 77, 114})
            frames.push_back(RawFrame(seed));
        {
            std::lock_guard<std::mutex> g(record.mutex);
            record.unlockNext = true;
            record.holdNext = true;
        }
        Streaming(true);
        device->PushFrame(frames[0]);
        ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.unlocked; }));
        // The second frame is handed over while the first one's handler still runs.
        device->PushFrame(frames[1]);
        ASSERT_TRUE(PollFor([&] { return device->FramesRead() >= 2; }));
        {
            CameraRef camera = manager->AcquireCamera(0);
            CLockGuard handedOver(camera->BufferLock());
        }
        {
            std::lock_guard<std::mutex> g(record.mutex);
            record.goOn = true;
            record.cv.notify_all();
        }
        ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.held; }));
        short* map = nullptr;
        int count = 0;
        ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
        const std::vector<short> confidence(map, map + count);
        device->PushFrame(frames[2]);
        device->PushFrame(frames[3]);
        // The third read is handed over (or dropped) before the fourth begins.
        ASSERT_TRUE(PollFor([&] { return device->FramesRead() >= 3; }));
        {
            CameraRef camera = manager->AcquireCamera(0);
            CLockGuard handedOver(camera->BufferLock());
        }
        ASSERT_EQ(celdra_get_confidencemap(&map, &count), 0);
        EXPECT_TRUE(count == static_cast<int>(confidence.size()) &&
                    std::equal(confidence.begin(), confidence.end(), map))
            << "the confidence map moved to a frame handed over while the last was held";
        {
            std::lock_guard<std::mutex> g(record.mutex);
            record.regionChanged = true;
            record.cv.notify_all();
        }
        ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.frames >= 2; }));
        Streaming(false);
    });
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

namespace {

// A model whose phase delay follows the modulation frequency, and the registers it reads the
// delay from at 5 and 20 MHz.
struct DelayCase {
    const char* name;
    int32_t model;
    uint16_t at5MHz, at20MHz;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class RangeDelayTest : public DepthExportsTest, public ::testing::WithParamInterface<DelayCase> {
protected:
    void SetUp() override {
        model = GetParam().model;
        DepthExportsTest::SetUp();
    }
};

// Both bytes alike, whichever byte order the model reads.
void SetRegister(FlakyDevice& device, uint16_t address, uint8_t value) {
    device.registers[address] = value;
    device.registers[static_cast<uint16_t>(address + 1)] = value;
}

}  // namespace

// Another thread gives the camera a new range, and with it a new phase delay, while a handler
// holds a frame: the frame's phase map and vertices stay as they were, and the next frame has
// the new delay.
TEST_P(RangeDelayTest, ANewRangeWaitsForTheFrameInHand) {
    const DelayCase& c = GetParam();
    SetRegister(*device, c.at5MHz, 0x20);
    SetRegister(*device, c.at20MHz, 0x60);
    const int16_t oldDelay = static_cast<int16_t>(0x2020 * 32768u / 65535u);
    const int16_t newDelay = static_cast<int16_t>(0x6060 * 32768u / 65535u);
    float range = 30.0f;
    ASSERT_EQ(celdra_set_range(&range), 0);
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrameKeepPhase), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    // Samples that vary across the planes of every layout, so most pixels get a phase.
    std::vector<uint8_t> raw = RawFrame(0);
    uint32_t state = 21;
    for (uint8_t& b : raw) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    std::vector<short> heldPhases[2];
    RunWithWatchdog("a range change while a handler holds a frame", [&] {
        Streaming(true);
        for (int round = 0; round < 2; ++round) {
            {
                std::lock_guard<std::mutex> g(record.mutex);
                record.holdNext = true;
                record.held = false;
                record.regionChanged = false;
            }
            device->PushFrame(raw);
            ASSERT_TRUE(record.Wait([](HandlerRecord& r) { return r.held; })) << "round " << round;
            if (round == 0) {
                range = 7.0f;
                ASSERT_EQ(celdra_set_range(&range), 0);
            }
            {
                std::lock_guard<std::mutex> g(record.mutex);
                heldPhases[round] = g_heldPhase;
                record.regionChanged = true;
                record.cv.notify_all();
            }
            ASSERT_TRUE(record.Wait([&](HandlerRecord& r) { return r.frames == round + 1; })) << "round " << round;
            ASSERT_TRUE(device->WaitReleases(round + 1)) << "round " << round;
        }
        Streaming(false);
    });
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.movedMaps, 0);
        EXPECT_EQ(record.failures, 0);
    }
    // The same raw frame after the hand: every phase moves by the change of the delay.
    ASSERT_EQ(heldPhases[0].size(), heldPhases[1].size());
    int shifted = 0, other = 0;
    for (size_t i = 0; i < heldPhases[0].size(); ++i) {
        if (heldPhases[0][i] < 0 || heldPhases[1][i] < 0)
            continue;
        const int moved = ((heldPhases[1][i] - heldPhases[0][i]) % 32768 + 32768) % 32768;
        ++(moved == (oldDelay - newDelay + 32768) % 32768 ? shifted : other);
    }
    EXPECT_GT(shifted, 0);
    EXPECT_EQ(other, 0);
}

// Range and frame-rate changes alternate while frames stream: the rate's batch tells the
// controller once at its end, taking the locks in the order of the range's commit.
TEST_P(RangeDelayTest, RangeAndFrameRateChangesWhileFramesStream) {
    StreamTo(&OnDepthFrame, 9);
    RunWithWatchdog("range and frame-rate changes while frames stream", [&] {
        for (int change = 0; change < 8; ++change) {
            int framesBefore = 0;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                framesBefore = record.frames;
            }
            float range = change % 2 == 0 ? 30.0f : 7.0f;
            unsigned int fps = change % 2 == 0 ? 25 : 60;
            ASSERT_EQ(celdra_set_range(&range), 0) << "change " << change;
            ASSERT_EQ(celdra_set_framerate(&fps), 0) << "change " << change;
            ASSERT_TRUE(record.Wait([&](HandlerRecord& r) { return r.frames > framesBefore; })) << "change " << change;
        }
    });
    EndStream();
    std::lock_guard<std::mutex> g(record.mutex);
    EXPECT_EQ(record.movedMaps, 0);
    EXPECT_EQ(record.failures, 0);
}

INSTANTIATE_TEST_SUITE_P(DepthExports, RangeDelayTest,
                         ::testing::Values(DelayCase{"FirstGeneration", 42, 10, 6}, DelayCase{"Model44", 44, 14, 18}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

namespace {

class AmbientTimingTest : public DepthExportsTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        model = GetParam();
        DepthExportsTest::SetUp();
    }
    // The mains frequency outlives the driver.
    void TearDown() override {
        celdra_set_optimized_for_ambient_light(0);
        celdra_set_region(50);
        DepthExportsTest::TearDown();
    }
};

}  // namespace

// The ambient-light timing divides by half a mains period, which is 0 above 666666 Hz: such a
// frequency is refused and the one in effect stays, so the timing can still be made.
TEST_P(AmbientTimingTest, MainsFrequenciesWithoutAHalfPeriodAreRefused) {
    for (int value : {666667, 1000000, 1 << 30, INT_MAX}) {
        EXPECT_EQ(celdra_set_region(value), CELDRA_ERR_SETTING_OUT_OF_RANGE) << value;
        EXPECT_EQ(celdra_get_region(), 50) << value;
    }
    EXPECT_EQ(celdra_set_optimized_for_ambient_light(1), 0);
    EXPECT_EQ(celdra_set_optimized_for_ambient_light(0), 0);
    // The highest frequency with a half period of 1 us.
    EXPECT_EQ(celdra_set_region(666666), 666666);
    EXPECT_EQ(celdra_get_region(), 666666);
    const int ambient = celdra_set_optimized_for_ambient_light(1);
    EXPECT_EQ(ambient, 0);
    celdra_exit();
    celdra_init();
    EXPECT_EQ(celdra_get_region(), 666666);
}

INSTANTIATE_TEST_SUITE_P(DepthExports, AmbientTimingTest, ::testing::Values(41, 42, 44));

namespace {

void NoHandler() {}

// Scripted back-ends, with the libusb one on a scripted USB bus: it claims the process-wide
// context like the real one.
struct RestartBed {
    RestartBed() {
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetBackendFactory([this] {
            auto b = backends.Make();
            try {
                b[kBackendUsb] = std::make_unique<CUSB>(kBackendUsb);
            } catch (const std::exception&) {
                b[kBackendUsb] = nullptr;
            }
            return b;
        });
    }
    ~RestartBed() {
        celdra_exit();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
    }
    static bool HasUsbBackend() {
        auto manager = CDeviceManager::Instance();
        return manager && manager->Backend(kBackendUsb) != nullptr;
    }

    FakeUsbBusScope usb;
    ScriptedBackends backends;
};

}  // namespace

// An export that still holds the old manager must not keep the back-ends from the new one.
TEST(DriverRestart, InitAfterExitGetsItsBackEndsWhileAnExportHoldsTheOldManager) {
    RestartBed bed;
    celdra_init();
    ASSERT_TRUE(RestartBed::HasUsbBackend());
    {
        std::shared_ptr<CDeviceManager> held = CDeviceManager::Instance();
        celdra_exit();
        celdra_init();
        EXPECT_NE(CDeviceManager::Instance(), held);
        EXPECT_TRUE(RestartBed::HasUsbBackend());
    }
    RunWithWatchdog("exit and init while exports run", [] {
        std::atomic<bool> stop{false};
        std::thread caller([&] {
            while (!stop.load()) {
                int version = 0;
                celdra_get_connected();
                celdra_get_camera_version(&version);
                celdra_addhandler_connect(&NoHandler);
                celdra_removehandler_newframe(&NoHandler);
            }
        });
        for (int round = 0; round < 150; ++round) {
            celdra_exit();
            celdra_init();
            if (!RestartBed::HasUsbBackend()) {
                ADD_FAILURE() << "no libusb back-end after restart " << round;
                break;
            }
        }
        stop = true;
        caller.join();
    });
}

namespace {

// Scripted back-ends only, so that managers can be made and ended quickly from any thread.
struct ScriptedBed {
    ScriptedBed() {
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetBackendFactory([] { return ScriptedBackends().Make(); });
    }
    ~ScriptedBed() {
        celdra_exit();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
    }
};

}  // namespace

// A setting that re-applies the configuration to the camera, changed while the driver ends and
// starts again: the re-apply must not reach a manager that is gone.
TEST(DriverRestart, SettingsThatReapplyWhileTheDriverEndsAndStarts) {
    ScriptedBed bed;
    RunWithWatchdog("settings while the driver restarts", [] {
        std::atomic<bool> stop{false};
        std::vector<std::thread> setters;
        for (int i = 0; i < 3; ++i)
            setters.emplace_back([&stop, i] {
                for (int32_t value = i % 2; !stop.load(); value ^= 1)
                    celdra_set_property("ENABLE_DENOISING", &value);
            });
        for (int round = 0; round < 300; ++round) {
            celdra_init();
            celdra_exit();
        }
        stop = true;
        for (std::thread& t : setters)
            t.join();
    });
}

// Two threads start and end the driver at once while handlers are registered: each manager's
// handler lists stay whole, and a driver started afterwards works.
TEST(DriverRestart, StartAndEndFromTwoThreadsAtOnce) {
    ScriptedBed bed;
    RunWithWatchdog("start and end from two threads", [] {
        std::atomic<bool> stop{false};
        std::thread registrar([&] {
            while (!stop.load()) {
                celdra_addhandler_connect(&NoHandler);
                celdra_addhandler_disconnect(&NoHandler);
                celdra_removehandler_connect(&NoHandler);
                celdra_removehandler_disconnect(&NoHandler);
            }
        });
        auto cycle = [] {
            for (int round = 0; round < 200; ++round) {
                celdra_init();
                celdra_exit();
            }
        };
        std::thread other(cycle);
        cycle();
        other.join();
        stop = true;
        registrar.join();
    });
    celdra_init();
    EXPECT_TRUE(CDeviceManager::Instance());
}
