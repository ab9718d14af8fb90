// Hot-plug end to end: a libusb camera that arrives and leaves in a mocked /sys, found by the
// manager through the system's device events and streaming through the depth library.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "CAudio.h"
#include "CDeviceManager.h"
#include "CDriverThread.h"
#include "CTOFCamera.h"
#include "CUSB.h"
#include "CBufferController.h"
#include "LogCapture.h"
#include "ManagerFakes.h"
#include "UsbCameraBed.h"
#include "UsbfsPeer.h"
#include "celdra/celdra.h"

using namespace celdra;
using namespace celdra::test;

namespace {

struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    int connects = 0, disconnects = 0, frames = 0;
    int phaseResult = 1, phaseCount = 0;
    bool gated = false, open = false;
    template <class P>
    bool Wait(P done) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(60), [&] { return done(*this); });
    }
};
Seen* g_seen = nullptr;

void OnConnect() {
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->connects;
    g_seen->changed.notify_all();
}
void OnDisconnect() {
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->disconnects;
    g_seen->changed.notify_all();
}
// Holds the manager thread until the test opens the gate.
void Gate() {
    std::unique_lock<std::mutex> g(g_seen->mutex);
    g_seen->gated = true;
    g_seen->changed.notify_all();
    g_seen->changed.wait(g, [] { return g_seen->open; });
}
void OnFrame() {
    short* phase = nullptr;
    int count = 0;
    const int r = celdra_get_phasemap(&phase, &count, -1);
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->frames;
    g_seen->phaseResult = r;
    g_seen->phaseCount = count;
    g_seen->changed.notify_all();
}

}  // namespace

TEST(HotPlugEndToEnd, LibusbCameraArrivesStreamsAndLeaves) {
    UmockdevBed bed;
    Seen seen;
    g_seen = &seen;
    std::mutex sleepLock;
    std::vector<uint32_t> sleeps;
    CDeviceManager::SetSleep([&](uint32_t ms) {
        std::lock_guard<std::mutex> g(sleepLock);
        sleeps.push_back(ms);
    });
    // The libusb back-end is the real one; the others hold no device.
    ScriptedBackends scripted;
    CDeviceManager::SetBackendFactory([&] {
        auto b = scripted.Make();
        b[0] = std::make_unique<CUSB>();
        return b;
    });
    LogCapture log(4);
    const int32_t threadsBefore = CDriverThread::LiveCount();
    // The camera's peer outlives the driver: a failed check below ends the driver first.
    UsbfsPeer peer;

    celdra_init();
    // However the test ends, the manager thread goes before the test's objects.
    struct Exit {
        Seen& seen;
        ~Exit() {
            {
                std::lock_guard<std::mutex> g(seen.mutex);
                seen.open = true;
                seen.changed.notify_all();
            }
            celdra_exit();
            CDeviceManager::SetBackendFactory(nullptr);
            CDeviceManager::SetSleep(nullptr);
        }
    } exit{seen};
    auto manager = CDeviceManager::Instance();
    ASSERT_TRUE(manager);
    ASSERT_EQ(celdra_addhandler_connect(&OnConnect), 0);
    ASSERT_EQ(celdra_addhandler_connect(&OnConnect), 0);
    ASSERT_EQ(celdra_addhandler_disconnect(&OnDisconnect), 0);
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrame), 0);
    ASSERT_TRUE(Barrier(*manager, scripted.Audio()));
    EXPECT_EQ(manager->CurrentDepth(), -1);
    {
        std::lock_guard<std::mutex> g(sleepLock);
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 2000u), 0);
    }

    // The camera appears: the manager waits for the system's installation, then opens it.
    peer.registers[1] = 41;
    const std::string camera = AddUsbCamera(bed, "1-1", 2, 0x0E2D, 0x1042, 0x0000, {64});
    ASSERT_TRUE(peer.Attach(bed.Get(), "/dev/bus/usb/001/002"));
    umockdev_testbed_uevent(bed.Get(), camera.c_str(), "add");
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.connects >= 1; }));
    EXPECT_EQ(manager->CurrentDepth(), 0);
    {
        std::lock_guard<std::mutex> g(sleepLock);
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 2000u), 1);
    }
    int type = -1;
    EXPECT_EQ(celdra_get_camera_type(&type), 0);
    EXPECT_EQ(type, kBackendUsb);

    // Frames come from the frame endpoint and reach the handler as depth-library maps.
    int32_t frameSize = 0;
    {
        CameraRef opened = manager->AcquireCamera(0);
        ASSERT_TRUE(opened);
        opened->GetController()->GetWriteBuffer(&frameSize);
    }
    // libusb hands the peer a long read in URBs of 16 KiB, one queued chunk each. The camera
    // streams: a frame read while the handler still holds the last one is dropped, so on a loaded
    // machine a few queued frames may all arrive during the first handler; played round, they
    // keep coming until the handler has seen two.
    peer.repeatFrames = true;
    for (int i = 0; i < 4; ++i)
        for (int32_t at = 0; at < frameSize; at += 16384)
            peer.frames.push_back({0, std::vector<uint8_t>(static_cast<size_t>(std::min(16384, frameSize - at)),
                                                           static_cast<uint8_t>(i * 40 + at / 16384))});
    ASSERT_EQ(celdra_enable_camera(), 0);
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.frames >= 2; })) << [&] {
        // What the driver said, for a stalled stream.
        std::string text;
        {
            std::lock_guard<std::mutex> g(seen.mutex);
            text = "frames " + std::to_string(seen.frames) + "\n";
        }
        for (const std::string& m : log.Messages()) text += m + "\n";
        return text;
    }();
    EXPECT_EQ(celdra_disable_camera(), 0);
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        EXPECT_EQ(seen.phaseResult, 0);
        EXPECT_EQ(seen.phaseCount, 120 * 90);
    }

    // The camera leaves. The manager thread is held in a connect handler meanwhile, so the
    // removal is applied after the listing lost the device, as with the kernel's order.
    ASSERT_EQ(celdra_addhandler_connect(&Gate), 0);
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.gated; }));
    umockdev_testbed_uevent(bed.Get(), camera.c_str(), "remove");
    bed.Remove(camera);
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        seen.open = true;
        seen.changed.notify_all();
    }
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.disconnects >= 1; }));
    ASSERT_TRUE(Barrier(*manager, scripted.Audio()));
    EXPECT_EQ(manager->CurrentDepth(), -1);
    manager.reset();
    celdra_exit();
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        EXPECT_EQ(seen.connects, 1);   // added twice, called once
        EXPECT_EQ(seen.disconnects, 1);
    }
    EXPECT_EQ(CDriverThread::LiveCount(), threadsBefore);
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ERROR: Failed to add event handler 0 for camera"),
              messages.end());
}
