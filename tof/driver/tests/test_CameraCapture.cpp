// Frames on real threads: capture thread, controller, dispatcher and handlers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "CColourCamera.h"
#include "CDAVINCIController.h"
#include "CDravoController.h"
#include "CTOFCameraGen1.h"
#include "CTOFCameraTZ61.h"
#include "CTOFCameraTZ71.h"
#include "CameraFakes.h"
#include "DriverExceptions.h"
#include "ETHDevice.h"
#include "LogCapture.h"
#include "ScriptedEthCamera.h"
#include "UVCDevice.h"
#include "UvcFakes.h"
#include "platform/devices/FixedDeviceInterfaces.h"

using namespace celdra;
using namespace celdra::test;
using namespace std::chrono_literals;

namespace {

// Bounds only failures; sanitizer builds are many times slower.
constexpr auto kWait = 60s;

// A camera closed however the test ends: a failed assertion must not leave its capture thread
// running into the camera's destruction.
struct CloseOnExit {
    void operator()(CTOFCamera* camera) const { CTOFCamera::CloseCamera(camera); }
};
using OpenCamera = std::unique_ptr<CTOFCamera, CloseOnExit>;

// The new-frame handler is a plain function; it runs the body the test installs.
std::function<void()> g_body;
void Handler() { g_body(); }

// Counts handler calls and lets a test hold a handler until released.
struct HandlerGate {
    std::mutex mutex;
    std::condition_variable cv;
    int calls = 0;
    bool hold = false;

    void Enter() {
        std::unique_lock<std::mutex> lock(mutex);
        ++calls;
        cv.notify_all();
        cv.wait(lock, [&] { return !hold; });
    }
    bool WaitCalls(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, kWait, [&] { return calls >= n; });
    }
    void Hold(bool on) {
        std::lock_guard<std::mutex> g(mutex);
        hold = on;
        cv.notify_all();
    }
};

// One raw frame of a camera: the controller's write size, filled with a pattern.
std::vector<uint8_t> RawFrame(CTOFCamera& camera, uint8_t seed) {
    int32_t size = 0;
    camera.GetController()->GetWriteBuffer(&size);
    std::vector<uint8_t> frame(static_cast<size_t>(size));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
    return frame;
}

// The phase map the library computes for one frame on a handle of its own.
std::vector<int16_t> ReferencePhase(const dravo_params_t& params, const std::vector<uint8_t>& frame, int16_t delay) {
    int32_t handle = 0;
    EXPECT_EQ(dravo_init(&handle, &params), 0);
    int32_t type = 0;
    void* fill = nullptr;
    uint32_t count = 0;
    dravo_get_buffer(handle, 0, &type, &fill, &count);
    std::memcpy(fill, frame.data(), std::min<size_t>(frame.size(), count * 2));
    dravo_swap_buffers(handle);
    EXPECT_EQ(dravo_process_frame(handle, DRAVO_OUTPUT_PHASE, -1, delay, 0), 0);
    void* out = nullptr;
    int32_t element = 0;
    uint32_t n = 0;
    dravo_get_output(handle, DRAVO_OUTPUT_PHASE, &out, &element, &n);
    std::vector<int16_t> phase(static_cast<const int16_t*>(out), static_cast<const int16_t*>(out) + n);
    dravo_release(handle);
    return phase;
}

struct Depth41 {
    Depth41() : device(kBackendUsb, 41) {
        camera.reset(CTOFCamera::CreateCamera(1, kBackendUsb, 41, &device));
        controller = dynamic_cast<CDravoController*>(camera->GetController());
        camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &Handler);
    }
    ~Depth41() {
        CTOFCamera::CloseCamera(camera.release());
        g_body = nullptr;
    }
    void Enable() {
        camera->Lock();
        camera->Enable();
        camera->Unlock();
    }

    RecordingCameraDevice device;
    OpenCamera camera;
    CDravoController* controller = nullptr;
};

}  // namespace

TEST(CameraCapture, FramesReachTheHandlersThroughTheDepthLibrary) {
    Depth41 bench;
    HandlerGate gate;
    std::vector<std::vector<int16_t>> seen;
    std::vector<int32_t> dropped;
    g_body = [&] {
        bench.camera->Lock();
        const int16_t* phase = nullptr;
        uint32_t count = 0;
        bench.controller->GetPhaseMap(&phase, &count, -1);
        seen.emplace_back(phase, phase + count);
        dropped.push_back(bench.camera->GetDroppedFramesCount());
        bench.camera->Unlock();
        gate.Enter();
    };
    bench.Enable();
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t seed : {1, 90, 200}) {
        frames.push_back(RawFrame(*bench.camera, seed));
        bench.device.PushFrame(frames.back());
        ASSERT_TRUE(gate.WaitCalls(static_cast<int>(frames.size())));
        // The next frame comes once the dispatcher gave this one's buffers back.
        ASSERT_TRUE(bench.device.WaitReleases(static_cast<int32_t>(frames.size())));
    }
    bench.camera->Lock();
    bench.camera->Disable();
    bench.camera->Unlock();
    EXPECT_EQ(bench.device.streaming, (std::vector<bool>{true, false}));
    ASSERT_EQ(seen.size(), 3u);
    const dravo_params_t params = bench.controller->Parameters();
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(seen[i].size(), 120u * 90u);
        EXPECT_EQ(seen[i], ReferencePhase(params, frames[i], 10430)) << i;
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(dropped, (std::vector<int32_t>{0, 0, 0}));
}

TEST(CameraCapture, FramesArrivingWhileLockedAreCountedAsDropped) {
    Depth41 bench;
    HandlerGate gate;
    std::vector<int32_t> dropped;
    g_body = [&] {
        dropped.push_back(bench.camera->GetDroppedFramesCount());
        gate.Enter();
    };
    bench.Enable();
    gate.Hold(true);
    bench.device.PushFrame(RawFrame(*bench.camera, 1));
    ASSERT_TRUE(gate.WaitCalls(1));
    for (uint8_t i = 0; i < 3; ++i)
        bench.device.PushFrame(RawFrame(*bench.camera, i));
    ASSERT_TRUE(bench.device.WaitDrained());
    gate.Hold(false);
    ASSERT_TRUE(bench.device.WaitReleases(1));
    bench.device.PushFrame(RawFrame(*bench.camera, 5));
    ASSERT_TRUE(gate.WaitCalls(2));
    ASSERT_TRUE(bench.device.WaitReleases(2));
    bench.device.PushFrame(RawFrame(*bench.camera, 6));
    ASSERT_TRUE(gate.WaitCalls(3));
    EXPECT_EQ(dropped, (std::vector<int32_t>{0, 3, 0}));
    bench.camera->Lock();
    EXPECT_EQ(bench.camera->Disable(), 0);
    bench.camera->Unlock();
}

TEST(CameraCapture, StopWhileAHandlerRuns) {
    Depth41 bench;
    HandlerGate gate;
    std::atomic<bool> finished{false};
    g_body = [&] {
        gate.Enter();
        // A handler calls into the camera, which needs its lock.
        bench.camera->Lock();
        bench.camera->GetFramerate();
        bench.camera->Unlock();
        finished = true;
    };
    bench.Enable();
    gate.Hold(true);
    bench.device.PushFrame(RawFrame(*bench.camera, 1));
    ASSERT_TRUE(gate.WaitCalls(1));
    std::thread stopper([&] {
        bench.camera->Lock();
        bench.camera->Disable();
        EXPECT_FALSE(bench.camera->IsCapturing());
        bench.camera->Unlock();
    });
    gate.Hold(false);
    stopper.join();
    EXPECT_EQ(bench.camera->Start(), 0);
    EXPECT_EQ(bench.camera->Start(), 0);   // already running: no second thread
    bench.camera->Lock();
    EXPECT_EQ(bench.camera->Stop(), 0);
    EXPECT_EQ(bench.camera->Stop(), 0);
    bench.camera->Unlock();
}

TEST(CameraCapture, AFailingDeviceEndsTheCaptureAndFreesTheBufferLock) {
    Depth41 bench;
    std::atomic<int> reads{0};
    bench.device.onReadFrame = [&] {
        if (++reads == 2)
            throw CommunicationException();
    };
    LogCapture log;
    bench.Enable();
    // The thread ends by itself; the buffer lock, which setting commits need, is free.
    bool free = false;
    for (auto until = std::chrono::steady_clock::now() + kWait; std::chrono::steady_clock::now() < until;) {
        if (reads.load() >= 2 && bench.camera->BufferLock().TryEnter()) {
            bench.camera->BufferLock().Leave();
            free = true;
            break;
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(free);
    bench.camera->Lock();
    bench.camera->Disable();
    bench.camera->Unlock();
    EXPECT_EQ(reads.load(), 2);
    bool logged = false;
    for (const std::string& line : log.Messages())
        logged |= line == "ERROR: capture ended: Error communicating with the device.";
    EXPECT_TRUE(logged);
    // A setting commit goes through afterwards.
    EXPECT_EQ(bench.camera->SetLightIntensity(40), 0);
}

namespace {

// One colour sensor in the listing; its capture is scripted.
struct ColourBench : ScriptedUvcPlatform {
    ColourBench() {
        path = listing.AddCapture(0x3C5A, 0x7C00, "0001", "SN61", devices::DeviceInterface::kVideoCapture, "video2").path;
        device = std::make_unique<UVCDevice>(kBackendUvcColour, ("@device:pnp:" + path).c_str(), 8);
        device->SetStopWaitMs(2000);
    }
    devices::FixedDeviceInterfaces listing;
    std::string path;
    std::unique_ptr<UVCDevice> device;   // closed before the platform goes
};

}  // namespace

TEST(CameraCapture, ColourSamplesAreHeldWithoutACopy) {
    ColourBench bench;
    ASSERT_TRUE(bench.device->open());
    OpenCamera camera(CTOFCamera::CreateCamera(1 << 16, kBackendUvcColour, 0x10000, bench.device.get()));
    HandlerGate gate;
    std::vector<std::vector<uint8_t>> samples;
    std::vector<int> releasedDuring;
    g_body = [&] {
        camera->Lock();
        int32_t size = 0;
        auto* data = static_cast<uint8_t*>(camera->GetController()->GetReadBuffer(&size));
        samples.emplace_back(data, data + size);
        releasedDuring.push_back(bench.log->samplesReleased.load());
        camera->Unlock();
        gate.Enter();
    };
    camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &Handler);
    camera->Lock();
    ASSERT_EQ(camera->Enable(), 0);
    camera->Unlock();
    EXPECT_EQ(bench.log->starts.load(), 1);   // the device refused the stored 0; the stream runs
    gate.Hold(true);
    bench.current->Push(video::CaptureEvent::kStarted);
    bench.current->Push(video::CaptureEvent::kSample);
    ASSERT_TRUE(gate.WaitCalls(1));
    // While the first sample is held, another one is not taken.
    bench.current->Push(video::CaptureEvent::kSample);
    for (auto until = std::chrono::steady_clock::now() + kWait;
         bench.log->samplesReleased.load() < 1 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    gate.Hold(false);
    // The held sample goes back after the handler; then the next one is taken.
    for (auto until = std::chrono::steady_clock::now() + kWait;
         bench.log->samplesReleased.load() < 2 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    // The sample goes back inside the camera's release, under the camera lock; the device lends
    // again only once that release has ended.
    camera->Lock();
    camera->Unlock();
    bench.current->Push(video::CaptureEvent::kSample);
    ASSERT_TRUE(gate.WaitCalls(2));
    camera->Lock();
    camera->SetPowerLineFrequency(0);   // unchanged: no restart
    EXPECT_EQ(bench.log->starts.load(), 1);
    camera->SetPowerLineFrequency(60);   // a new value restarts the stream
    EXPECT_EQ(camera->GetPowerLineFrequency(), 60);
    EXPECT_EQ(bench.log->powerLineValue, 2);
    EXPECT_EQ(bench.log->starts.load(), 2);
    EXPECT_EQ(camera->Disable(), 0);
    camera->Unlock();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].size(), 16u);
    EXPECT_EQ(samples[0][2], 3);
    EXPECT_EQ(releasedDuring[0], 0);   // the handler read the sample the device still held
    CTOFCamera::CloseCamera(camera.release());
    g_body = nullptr;
}

namespace {

// A colour camera whose streaming switch-off can be made to fail.
class FailingOffColourCamera : public CColourCamera {
public:
    using CColourCamera::CColourCamera;
    int32_t SetStreaming(bool on) override {
        if (!on && failOff)
            throw std::runtime_error("switch-off failed");
        return CColourCamera::SetStreaming(on);
    }
    std::atomic<bool> failOff{false};
};

}  // namespace

// A stop whose switch-off fails still ends the capture thread, while samples keep coming; the
// camera can be enabled again and delivers frames.
TEST(CameraCapture, AFailedStopEndsTheCaptureAndARestartDelivers) {
    enum Failure { kDeviceStop, kCameraSwitchOff };
    for (Failure failure : {kDeviceStop, kCameraSwitchOff}) {
        SCOPED_TRACE(failure == kDeviceStop ? "device stop" : "camera switch-off");
        ColourBench bench;
        ASSERT_TRUE(bench.device->open());
        auto* raw = new FailingOffColourCamera(1 << 16, kBackendUvcColour, bench.device.get());
        raw->CreateController();
        raw->CreateDispatcher();
        OpenCamera camera(raw);
        HandlerGate gate;
        g_body = [&] { gate.Enter(); };
        camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &Handler);
        camera->Lock();
        ASSERT_EQ(camera->Enable(), 0);
        camera->Unlock();
        bench.current->Push(video::CaptureEvent::kStarted);
        bench.current->Push(video::CaptureEvent::kSample);
        ASSERT_TRUE(gate.WaitCalls(1));

        if (failure == kDeviceStop)
            bench.log->failStop = true;
        else
            raw->failOff = true;
        // Samples keep arriving through the failing stop (paced, not a synchronisation).
        std::atomic<bool> pushing{true};
        ScriptedCapture* capture = bench.current;
        std::thread pusher([&] {
            while (pushing) {
                capture->Push(video::CaptureEvent::kSample);
                std::this_thread::sleep_for(1ms);
            }
        });
        camera->Lock();
        EXPECT_ANY_THROW(camera->Disable());
        camera->Unlock();
        pushing = false;
        pusher.join();
        bench.log->failStop = false;
        raw->failOff = false;
        EXPECT_FALSE(camera->IsCapturing());

        const int before = [&] {
            std::lock_guard<std::mutex> g(gate.mutex);
            return gate.calls;
        }();
        camera->Lock();
        ASSERT_EQ(camera->Enable(), 0);
        camera->Unlock();
        EXPECT_TRUE(camera->IsCapturing());
        bench.current->Push(video::CaptureEvent::kStarted);
        bench.current->Push(video::CaptureEvent::kSample);
        EXPECT_TRUE(gate.WaitCalls(before + 1));
        camera->Lock();
        EXPECT_EQ(camera->Disable(), 0);
        camera->Unlock();
        EXPECT_FALSE(camera->IsCapturing());
        CTOFCamera::CloseCamera(camera.release());
        g_body = nullptr;
    }
}

namespace {

// A colour camera whose dispatcher's end of a frame (FrameHandled, which waits for the camera
// lock) can be held back, as when a stop and a start hold that lock meanwhile.
class LateEndColourCamera : public CColourCamera {
public:
    using CColourCamera::CColourCamera;
    void FrameHandled() override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait_for(lock, kWait, [&] { return !m_holdEnd; });
        }
        CColourCamera::FrameHandled();
    }
    void HoldEnd(bool on) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_holdEnd = on;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_holdEnd = false;
};

// Waits until `flag` is set by another thread; bounds only failures.
bool WaitFlag(const std::atomic<bool>& flag) {
    for (auto until = std::chrono::steady_clock::now() + kWait; !flag && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    return flag;
}

}  // namespace

// A stop and a start back to back (a new power-line frequency) before the dispatcher has ended
// the stopped run's last frame: that late end is not counted for the next run's frame, so a stop
// from another thread still waits for the handler reading that frame.
TEST(CameraCapture, AColourRestartBeforeTheLastFrameEndsStillHoldsTheNextStop) {
    ColourBench bench;
    ASSERT_TRUE(bench.device->open());
    auto* raw = new LateEndColourCamera(1 << 16, kBackendUvcColour, bench.device.get());
    raw->CreateController();
    raw->CreateDispatcher();
    OpenCamera camera(raw);
    HandlerGate gate;
    // Samples the device had back when each handler took its frame, and when it was done.
    std::vector<std::pair<int, int>> released;
    g_body = [&] {
        camera->Lock();
        int32_t size = 0;
        const bool frame = camera->GetController()->IsLocked() && camera->GetController()->GetReadBuffer(&size);
        const int atRead = bench.log->samplesReleased.load();
        camera->Unlock();
        gate.Enter();
        if (frame)
            released.emplace_back(atRead, bench.log->samplesReleased.load());
    };
    camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &Handler);
    // Whatever fails, nothing is left held when the camera is closed.
    struct Unhold {
        OpenCamera& camera;
        HandlerGate& gate;
        ~Unhold() {
            if (camera)
                static_cast<LateEndColourCamera&>(*camera).HoldEnd(false);
            gate.Hold(false);
        }
    } unhold{camera, gate};
    camera->Lock();
    ASSERT_EQ(camera->Enable(), 0);
    camera->Unlock();
    raw->HoldEnd(true);
    gate.Hold(true);
    bench.current->Push(video::CaptureEvent::kStarted);
    bench.current->Push(video::CaptureEvent::kSample);
    ASSERT_TRUE(gate.WaitCalls(1));

    // The restart's stop waits for the first handler; the dispatcher's end of that frame then
    // waits until the next run has taken a frame.
    std::atomic<bool> restarting{false};
    std::thread restarter([&] {
        camera->Lock();
        restarting = true;
        camera->SetPowerLineFrequency(60);
        camera->Unlock();
    });
    EXPECT_TRUE(WaitFlag(restarting));
    camera->Lock();   // free once the stop waits for the handler
    EXPECT_EQ(bench.log->samplesReleased.load(), 0);
    camera->Unlock();
    gate.Hold(false);
    restarter.join();
    EXPECT_EQ(bench.log->starts.load(), 2);
    gate.Hold(true);
    bench.current->Push(video::CaptureEvent::kStarted);
    bench.current->Push(video::CaptureEvent::kSample);
    for (auto until = std::chrono::steady_clock::now() + kWait;
         !camera->GetController()->IsLocked() && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    ASSERT_TRUE(camera->GetController()->IsLocked());
    raw->HoldEnd(false);
    ASSERT_TRUE(gate.WaitCalls(2));

    // A stop from another thread while the second handler holds the new run's frame.
    const int before = bench.log->samplesReleased.load();
    std::atomic<bool> stopping{false};
    std::thread stopper([&] {
        camera->Lock();
        stopping = true;
        EXPECT_EQ(camera->Disable(), 0);
        camera->Unlock();
    });
    EXPECT_TRUE(WaitFlag(stopping));
    camera->Lock();   // free once the stop waits, or once it gave the frame back and joins
    EXPECT_EQ(bench.log->samplesReleased.load(), before) << "the stop gave back the frame the handler reads";
    camera->Unlock();
    gate.Hold(false);
    stopper.join();
    EXPECT_FALSE(camera->IsCapturing());
    // Read once the dispatch thread has ended with the camera.
    CTOFCamera::CloseCamera(camera.release());
    g_body = nullptr;
    ASSERT_EQ(released.size(), 2u);
    for (const auto& [atRead, atEnd] : released)
        EXPECT_EQ(atEnd, atRead) << "a frame went back while its handler held it";
}

TEST(CameraCapture, ThresholdChangeInsideAHandlerReturnsANewerFrame) {
    const int32_t frameBytes = 7 * 160 * 120 * 2;
    std::atomic<int32_t> sequence{0};
    ScriptedEthCamera peer([&](const PeerPacket& p, Bytes& out) {
        if (p.type == 0) {
            Bytes frame(static_cast<size_t>(frameBytes));
            const int32_t n = ++sequence;
            frame[0] = static_cast<uint8_t>(n);
            frame[1] = static_cast<uint8_t>(n >> 8);
            out = Packet(4, frame);
        } else if (p.type == 12) {
            out = Packet(5, Words({4, 0, 0, 0}));
        }
        return true;
    });
    ETHDevice device(kBackendEthernet, "127.0.0.1", peer.Port());
    ASSERT_TRUE(device.open());
    OpenCamera camera(CTOFCamera::CreateCamera(3 << 16, kBackendEthernet, 71, &device));
    auto* controller = dynamic_cast<CDAVINCIController*>(camera->GetController());
    HandlerGate gate;
    int16_t before = 0, after = 0, again = 0;
    bool done = false;
    g_body = [&] {
        if (done)
            return;
        done = true;
        camera->Lock();
        const int16_t* phase = nullptr;
        uint32_t count = 0;
        controller->GetPhaseMap(&phase, &count, -1);
        before = phase[0];
        controller->GetPhaseMap(&phase, &count, 200);
        after = phase[0];
        controller->GetPhaseMap(&phase, &count, 200);
        again = phase[0];
        camera->Unlock();
        gate.Enter();
    };
    camera->GetDispatcher()->AddHandler(CEventDispatcher::kNewFrame, &Handler);
    camera->Lock();
    camera->Enable();
    camera->Unlock();
    ASSERT_TRUE(gate.WaitCalls(1));
    camera->Lock();
    camera->Disable();
    camera->Unlock();
    EXPECT_GT(after, before);
    EXPECT_EQ(again, after);
    EXPECT_EQ(camera->GetConfidenceThreshold(), 200);
    int thresholds = 0;
    for (const PeerPacket& p : peer.Received())
        if (p.type == 9) {
            ++thresholds;
            EXPECT_EQ(p.payload, (Bytes{200, 0}));
        }
    EXPECT_EQ(thresholds, 1);
    CTOFCamera::CloseCamera(camera.release());
    g_body = nullptr;
}

namespace {

// The model-61 camera behind an extension unit that keeps its bridge bytes and answers the
// sensor's check registers like a starting sensor.
class SensorUnit : public RecordingExtensionUnit {
public:
    struct Memory {
        std::mutex mutex;
        std::map<uint16_t, uint8_t> bridge;
        std::map<uint8_t, uint16_t> sensor{{55, 0xAA}, {183, 0xAA}};
        uint8_t selected = 0;
        bool stuck = false;   // the check registers ignore writes
    };
    SensorUnit(std::shared_ptr<State> state, std::shared_ptr<Memory> memory)
        : RecordingExtensionUnit(std::move(state)), m(std::move(memory)) {}

    int32_t WriteRegister(uint16_t address, uint8_t value) override {
        const int32_t r = RecordingExtensionUnit::WriteRegister(address, value);
        std::lock_guard<std::mutex> g(m->mutex);
        m->bridge[address] = value;
        return r;
    }
    int32_t ReadRegister(uint16_t address, uint8_t* value) override {
        const int32_t r = RecordingExtensionUnit::ReadRegister(address, value);
        std::lock_guard<std::mutex> g(m->mutex);
        *value = m->bridge[address];
        return r;
    }
    int32_t SetControl(int32_t selector, int32_t size, const uint8_t* b) override {
        const int32_t r = RecordingExtensionUnit::SetControl(selector, size, b);
        std::lock_guard<std::mutex> g(m->mutex);
        if (selector == 16 && size == 4) {
            m->selected = b[1];
            if (b[0] == 0x41 && b[1] == 55 && b[2] == 0x55 && !m->stuck)
                m->sensor[55] = m->sensor[183] = 0x55;
        }
        return r;
    }
    int32_t GetControl(int32_t selector, int32_t size, uint8_t* b) override {
        const int32_t r = RecordingExtensionUnit::GetControl(selector, size, b);
        std::lock_guard<std::mutex> g(m->mutex);
        if (selector == 16 && size == 4)
            b[3] = static_cast<uint8_t>(m->sensor[m->selected]);
        return r;
    }

private:
    std::shared_ptr<Memory> m;
};

std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

}  // namespace

TEST(CameraCapture, Model61StartAndStopHandshakes) {
    devices::FixedDeviceInterfaces listing;
    const std::string path =
        listing.AddCapture(0x3C5A, 0x003D, "0603", "SN61", devices::DeviceInterface::kVideoCapture, "video0").path;
    auto log = std::make_shared<ScriptedCapture::Log>();
    auto state = std::make_shared<RecordingExtensionUnit::State>();
    auto memory = std::make_shared<SensorUnit::Memory>();
    UVCDevice::SetPlatform([&](const devices::DeviceInterface&) { return std::make_unique<ScriptedCapture>(log); },
                           [&] {
                               ExtensionUnitComponents c;
                               c.locator = std::make_unique<RecordingExtensionUnit>(state);
                               c.access = std::make_unique<SensorUnit>(state, memory);
                               return c;
                           });
    auto calls = [&] {
        std::lock_guard<std::mutex> g(state->mutex);
        std::vector<std::string> out = state->calls;
        state->calls.clear();
        return out;
    };
    {
        UVCDevice device(kBackendUvcDepth, ("@device:pnp:" + path).c_str(), 0x0A);
        device.SetStopWaitMs(2000);
        ASSERT_TRUE(device.open());
        OpenCamera camera(CTOFCamera::CreateCamera(2 << 16, kBackendUvcDepth, 61, &device));
        auto& tz61 = dynamic_cast<CTOFCameraTZ61&>(*camera);
        EXPECT_EQ(tz61.ModeFlags(), 0x0Du);
        EXPECT_EQ(tz61.SelectedTable(), 4);
        calls();   // construction: calibration reads only, the table waits for the start
        camera->Lock();
        ASSERT_EQ(camera->Enable(), 0);
        camera->Unlock();
        const std::vector<std::string> started = calls();
        const auto bridge = Matching(started, "WriteRegister b064");
        EXPECT_EQ(bridge, (std::vector<std::string>{"WriteRegister b064 [00]", "WriteRegister b064 [01]"}));
        const auto sensor = Matching(started, "SetControl 16 [41");
        ASSERT_EQ(sensor.size(), 1u + 31u + 1u + 1u);
        EXPECT_EQ(sensor[0], "SetControl 16 [41 37 55 55]");        // 0x5555 to register 55
        EXPECT_EQ(sensor[1], "SetControl 16 [41 0d 0e 00]");        // table 4 begins
        EXPECT_EQ(sensor[16], "SetControl 16 [41 10 8a 4f]");       // register 16: 20197 + 165
        EXPECT_EQ(sensor[20], "SetControl 16 [41 27 05 00]");       // register 39 as in the table
        EXPECT_EQ(sensor[32], "SetControl 16 [41 0d 24 00]");       // saturation marking off
        EXPECT_EQ(sensor[33], "SetControl 16 [41 0d 0f 00]");       // acquisition starts
        EXPECT_EQ(log->starts.load(), 1);

        // On a running camera a new light intensity goes to registers 25 and 26 at once:
        // 50 % of scale 14998 is 7499, (7499 - 22) / 256 * 256 + 150 = 7574.
        camera->Lock();
        EXPECT_EQ(camera->SetLightIntensity(50), 0);
        camera->Unlock();
        EXPECT_EQ(Matching(calls(), "SetControl 16 [41"),
                  (std::vector<std::string>{"SetControl 16 [41 19 96 1d]", "SetControl 16 [41 1a 00 00]"}));

        // A new frame rate on a running camera stops it, waits for the bridge, and starts it
        // again with the new table and the stored light intensity.
        camera->Lock();
        int32_t fps = 30;
        camera->SetFramerate(&fps);
        EXPECT_TRUE(camera->IsCapturing());
        camera->Unlock();
        EXPECT_EQ(fps, 30);
        EXPECT_EQ(tz61.SelectedTable(), 7);
        EXPECT_EQ(log->stops.load(), 1);
        EXPECT_EQ(log->starts.load(), 2);
        const std::vector<std::string> restarted = calls();
        EXPECT_EQ(Matching(restarted, "WriteRegister b064"),
                  (std::vector<std::string>{"WriteRegister b064 [00]", "WriteRegister b064 [00]", "WriteRegister b064 [01]"}));
        const auto words = Matching(restarted, "SetControl 16 [41");
        ASSERT_EQ(words.size(), 2u + 1u + 31u + 1u + 2u + 1u);
        EXPECT_EQ(words[0], "SetControl 16 [41 0d 04 00]");    // acquisition stops
        EXPECT_EQ(words[1], "SetControl 16 [41 0d 0e 00]");
        EXPECT_EQ(words[2], "SetControl 16 [41 37 55 55]");    // sensor check of the new start
        EXPECT_EQ(words[3], "SetControl 16 [41 0d 0e 00]");    // table 7 begins
        EXPECT_EQ(words[5], "SetControl 16 [41 00 12 7a]");    // register 0: 31250
        EXPECT_EQ(words[22], "SetControl 16 [41 27 04 00]");   // register 39: 4
        EXPECT_EQ(words[34], "SetControl 16 [41 0d 24 00]");
        EXPECT_EQ(words[35], "SetControl 16 [41 19 96 1d]");   // light intensity 50 % again
        EXPECT_EQ(words[36], "SetControl 16 [41 1a 00 00]");
        EXPECT_EQ(words[37], "SetControl 16 [41 0d 0f 00]");

        camera->Lock();
        EXPECT_EQ(camera->Disable(), 0);
        camera->Unlock();
        const auto stopped = calls();
        EXPECT_EQ(Matching(stopped, "SetControl 16 [41"),
                  (std::vector<std::string>{"SetControl 16 [41 0d 04 00]", "SetControl 16 [41 0d 0e 00]"}));
        EXPECT_EQ(Matching(stopped, "WriteRegister b064"), (std::vector<std::string>{"WriteRegister b064 [00]"}));

        // A failing register access after the start stops the camera again.
        {
            std::lock_guard<std::mutex> g(memory->mutex);
            memory->sensor[55] = memory->sensor[183] = 0x11;   // the check never passes
            memory->stuck = true;
        }
        camera->Lock();
        EXPECT_EQ(camera->Enable(), -1);
        EXPECT_FALSE(camera->IsCapturing());
        camera->Unlock();
        EXPECT_EQ(log->stops.load(), 3);
        CTOFCamera::CloseCamera(camera.release());
    }
    UVCDevice::SetPlatform(nullptr, nullptr);
}
