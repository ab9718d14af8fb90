/*
 * Runs the device manager against scripted back-ends and checks which cameras and microphones it
 * opens, when user handlers run and what the C functions return for the current camera. A test
 * plugs or unplugs a fake device, notifies the manager, waits at Barrier and only then reads
 * results, because the work is done on another thread. Handlers report into one global record,
 * which is emptied before each test. A handle is the back-end number shifted left by 16 plus the
 * device index, and -1 means no device. The last tests drive the hot-plug queue on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "CDeviceManager.h"
#include "CDriverThread.h"
#include "CMicrophone.h"
#include "CTOFCamera.h"
#include "LogCapture.h"
#include "ManagerFakes.h"
#include "celdra/celdra.h"

using namespace celdra;
using namespace celdra::test;

namespace {

// Record of handler calls. Names and threads grow together under the mutex, so equal indices
// belong to the same call. It is global because the handlers are plain functions without arguments
// and have no other way to reach a test.
struct Calls {
    std::mutex mutex;
    std::vector<std::string> names;
    std::vector<uint32_t> threads;
    void Add(const char* name) {
        std::lock_guard<std::mutex> g(mutex);
        names.push_back(name);
        threads.push_back(CDriverThread::CurrentId());
    }
    // Returns a copy, so the caller can compare it without the lock. The mutex is not recursive:
    // do not call this while holding it.
    std::vector<std::string> Names() {
        std::lock_guard<std::mutex> g(mutex);
        return names;
    }
};
Calls g_calls;
void OnConnect() { g_calls.Add("connect"); }
void OnDisconnect() { g_calls.Add("disconnect"); }
void OnColourConnect() { g_calls.Add("colour connect"); }
// The empty handlers serve only as addresses: tests add them a second time to find out whether the
// manager had already attached them.
void OnFrame() {}
void OnMicrophoneConnect() { g_calls.Add("microphone connect"); }
void OnMicrophoneDisconnect() { g_calls.Add("microphone disconnect"); }
void OnBlock() {}
void OnLaterFrame() {}

// A manager over scripted back-ends whose pauses are recorded instead of slept.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> g(g_calls.mutex);
            g_calls.names.clear();
            g_calls.threads.clear();
        }
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetBackendFactory([this] { return backends.Make(); });
        // Pauses are requested while the manager works on its own thread, so the list has its own
        // lock and tests read it through Sleeps().
        CDeviceManager::SetSleep([this](uint32_t ms) {
            std::lock_guard<std::mutex> g(sleepLock);
            sleeps.push_back(ms);
        });
    }
    void TearDown() override {
        // Destroy goes first: the factory and sleep functions capture this fixture and must not be
        // in use by a live manager when they are replaced. Some tests have already called Destroy
        // themselves, so it must bear a second call.
        CDeviceManager::Destroy();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
    }
    // Creates the manager with devices plugged by `plug` before the initial scan.
    template <class Plug>
    std::shared_ptr<CDeviceManager> Start(Plug plug) {
        // The plug function runs after Make, since it reaches into the back-ends, and before they
        // are returned, so the manager never sees them without the devices. The factory keeps its
        // copy of plug, which may refer to locals of the test; a later Create would run it again.
        CDeviceManager::SetBackendFactory([this, plug] {
            auto b = backends.Make();
            plug();
            return b;
        });
        CDeviceManager::Create();
        auto manager = CDeviceManager::Instance();
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(Barrier(*manager, backends.Audio()));
        return manager;
    }
    std::vector<uint32_t> Sleeps() {
        std::lock_guard<std::mutex> g(sleepLock);
        return sleeps;
    }

    ScriptedBackends backends;
    std::mutex sleepLock;
    std::vector<uint32_t> sleeps;
};

TEST_F(ManagerTest, InitialScanOpensCamerasWithHardwareIdRetries) {
    LogCapture log(4);
    FlakyDevice *usb = nullptr, *usbSecond = nullptr, *uvc = nullptr, *eth = nullptr;
    auto manager = Start([&] {
        usb = backends.by[0]->Plug(0, 41);
        usbSecond = backends.by[0]->Plug(1, 41);   // index 1 is never opened
        uvc = backends.by[2]->Plug(0, 62);
        uvc->communicationFailures = 3;
        eth = backends.by[3]->Plug(0, 71);
        eth->communicationFailures = 2;
    });
    // 0 is a real handle here, back-end 0 with index 0, so it must not be taken for "no camera".
    EXPECT_EQ(manager->CurrentDepth(), 0);
    EXPECT_TRUE(manager->AcquireCamera(0));
    EXPECT_FALSE(manager->AcquireCamera(1));
    EXPECT_EQ(usbSecond->opens, 0);
    // Three failed reads close the device; two failures and a success open the camera, which
    // stays non-current beside the first depth camera.
    EXPECT_EQ(uvc->reads, 3);
    EXPECT_FALSE(manager->AcquireCamera(2 << 16));
    EXPECT_EQ(eth->reads, 3);
    {
        CameraRef second = manager->AcquireCamera(3 << 16);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->GetType(), kBackendEthernet);
    }
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "WARNING: closing camera device 00020000"), messages.end());
    // Six pauses of 500 ms and the 10 ms waits after the failed reads that were retried.
    const auto s = Sleeps();
    // The four 10 ms waits are two for the device on back-end 2 and two for the one on back-end 3.
    // The third failure on back-end 2 closes the device without another wait.
    EXPECT_EQ(std::count(s.begin(), s.end(), 500u), 6);
    EXPECT_EQ(std::count(s.begin(), s.end(), 10u), 4);
}

TEST_F(ManagerTest, ConnectHandlersRunOnceAndDisconnectHandlersOnRemovalOnly) {
    LogCapture log(4);
    auto manager = Start([&] { backends.by[0]->Plug(0, 41); });
    // The last argument picks the event: 0 and 1 are used for depth connect and disconnect. The
    // camera is already open, so adding a connect handler calls it at once; adding the same one
    // again is refused with the logged error and makes no second call.
    CDeviceManager::Instance()->QueueHandlerRequest(true, CDeviceManager::kDepth, &OnConnect, 0);
    CDeviceManager::Instance()->QueueHandlerRequest(true, CDeviceManager::kDepth, &OnConnect, 0);
    CDeviceManager::Instance()->QueueHandlerRequest(true, CDeviceManager::kDepth, &OnDisconnect, 1);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    EXPECT_EQ(g_calls.Names(), std::vector<std::string>{"connect"});
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ERROR: Failed to add event handler 0 for camera"), messages.end());
    {
        // Locks the mutex directly because the thread list has no accessor. The handler must have
        // run on a thread other than the one that asked for it.
        std::lock_guard<std::mutex> g(g_calls.mutex);
        EXPECT_NE(g_calls.threads[0], CDriverThread::CurrentId());
    }

    // The device state changes before the notification is sent, because the manager may act on the
    // message as soon as it is queued.
    backends.by[0]->Unplug(0);
    Notify(*manager, 0, false);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    EXPECT_EQ(g_calls.Names(), (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_EQ(manager->CurrentDepth(), -1);

    // A new arrival calls the connect handler; the end closes without disconnect handlers.
    backends.by[0]->Plug(0, 41);
    Notify(*manager, 0, true);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    EXPECT_EQ(manager->CurrentDepth(), 0);
    CDeviceManager::Destroy();
    EXPECT_EQ(g_calls.Names(), (std::vector<std::string>{"connect", "disconnect", "connect"}));
    EXPECT_EQ(CDeviceManager::Instance(), nullptr);
}

TEST_F(ManagerTest, ColourEventsOffOpenTheColourCameraWithoutHandlers) {
    // Each round needs a fresh manager and an empty record, since SetUp runs once for both rounds.
    // The setting is in place before Start and is held by a local for the whole round.
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on);
        ScopedConfig events(ConfigKey::EnableRgbEventHandlers, on);
        {
            std::lock_guard<std::mutex> g(g_calls.mutex);
            g_calls.names.clear();
        }
        auto manager = Start([&] { backends.by[1]->Plug(0, 0x10000); });
        manager->QueueHandlerRequest(true, CDeviceManager::kColour, &OnColourConnect, 2);
        ASSERT_TRUE(Barrier(*manager, backends.Audio()));
        EXPECT_EQ(manager->CurrentColour(), 1 << 16);
        // Adding calls the handler at once for the open colour camera, with or without events;
        // only the arrival itself depends on them.
        backends.by[1]->Unplug(0);
        Notify(*manager, 1, false);
        backends.by[1]->Plug(0, 0x10000);
        Notify(*manager, 1, true, "again");
        ASSERT_TRUE(Barrier(*manager, backends.Audio()));
        const auto names = g_calls.Names();
        // With events off, one call remains, from adding the handler while the camera was open.
        // With events on, the second arrival adds another.
        EXPECT_EQ(std::count(names.begin(), names.end(), "colour connect"), on ? 2 : 1);
        CDeviceManager::Destroy();
    }
}

TEST_F(ManagerTest, NewFrameHandlersReachOnlyTheCurrentCameraAndNotDriverUsbAtOpen) {
    auto manager = Start([&] { backends.by[4]->Plug(0, 41); });
    manager->QueueHandlerRequest(true, CDeviceManager::kDepth, &OnFrame, 6);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    {
        CameraRef camera = manager->AcquireCamera(4 << 16);
        ASSERT_TRUE(camera);
        // AddHandler returns false for a handler that is already in the dispatcher, which makes it
        // a probe for what the manager attached. The block then drops the camera reference before
        // the device is plugged again.
        EXPECT_FALSE(camera->GetDispatcher()->AddHandler(6, &OnFrame));   // attached by the request
    }
    // Reopened on arrival: the list is not attached to a back-end-4 camera.
    backends.by[4]->Plug(0, 41);
    Notify(*manager, 4, true);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    {
        CameraRef camera = manager->AcquireCamera(4 << 16);
        ASSERT_TRUE(camera);
        // True shows that the handler was missing after the reopening. The probe itself has now
        // attached it, so it is removed again.
        EXPECT_TRUE(camera->GetDispatcher()->AddHandler(6, &OnFrame));
        EXPECT_TRUE(camera->GetDispatcher()->RemoveHandler(6, &OnFrame));
    }
    // A second depth camera gets the list when it opens, but not a handler added while it is
    // not current.
    backends.by[0]->Plug(0, 41);
    Notify(*manager, 0, true);
    // Queued after the arrival on purpose: if it came first, the new camera would take this
    // handler along with the rest of the list when it opens.
    manager->QueueHandlerRequest(true, CDeviceManager::kDepth, &OnLaterFrame, 6);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    // The first depth camera stays current when a second one opens.
    EXPECT_EQ(manager->CurrentDepth(), 4 << 16);
    CameraRef usb = manager->AcquireCamera(0);
    ASSERT_TRUE(usb);
    EXPECT_FALSE(usb->GetDispatcher()->AddHandler(6, &OnFrame));
    EXPECT_TRUE(usb->GetDispatcher()->AddHandler(6, &OnLaterFrame));
}

TEST_F(ManagerTest, MicrophoneOpensAtTheAudioBackendsFirstHandle) {
    LogCapture log(4);
    auto manager = Start([] {});
    // Barriers in this test go through this back-end while a microphone is open or is just being
    // removed, and through the audio back-end when none is open.
    ScriptedBackend& usbDriver = *backends.by[4];   // passes every event on once a microphone is open
    manager->QueueHandlerRequest(true, CDeviceManager::kMicrophone, &OnMicrophoneConnect, 4);
    manager->QueueHandlerRequest(true, CDeviceManager::kMicrophone, &OnMicrophoneDisconnect, 5);
    manager->QueueHandlerRequest(true, CDeviceManager::kMicrophone, &OnBlock, 6);
    FlakyDevice* mic = backends.Audio().Plug(0, 61);
    // Set before the notification so that the first read of the manager already fails. One failure
    // and one success make two reads within a single open.
    mic->communicationFailures = 1;
    Notify(*manager, kBackendAudio, true);
    ASSERT_TRUE(Barrier(*manager, usbDriver));
    EXPECT_EQ(manager->CurrentMicrophone(), 0x1000000);
    EXPECT_EQ(mic->opens, 1);
    EXPECT_EQ(mic->reads, 2);
    {
        MicrophoneRef microphone = manager->AcquireMicrophone(0x1000000);
        ASSERT_TRUE(microphone);
        EXPECT_EQ(microphone->GetType(), kBackendAudio);
        EXPECT_FALSE(microphone->GetDispatcher()->AddHandler(6, &OnBlock));   // the list was attached
    }
    // Handles are not interchangeable: 0 names a camera slot and finds no microphone, and the
    // microphone handle 0x1000000, which is 0x100 << 16, finds no camera.
    EXPECT_FALSE(manager->AcquireMicrophone(0));
    EXPECT_FALSE(manager->AcquireCamera(0x1000000));
    EXPECT_EQ(g_calls.Names(), std::vector<std::string>{"microphone connect"});

    // Removal calls the disconnect handler; a device of another model opens no microphone.
    backends.Audio().Unplug(0);
    Notify(*manager, kBackendAudio, false);
    ASSERT_TRUE(Barrier(*manager, usbDriver));
    EXPECT_EQ(manager->CurrentMicrophone(), -1);
    EXPECT_FALSE(manager->AcquireMicrophone(0x1000000));
    EXPECT_EQ(g_calls.Names(), (std::vector<std::string>{"microphone connect", "microphone disconnect"}));
    // Model 41 is opened and closed again, with a warning, while 61 and 63 are accepted as
    // microphones. The current microphone stays at -1.
    FlakyDevice* other = backends.Audio().Plug(0, 41);
    Notify(*manager, kBackendAudio, true);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    EXPECT_EQ(manager->CurrentMicrophone(), -1);
    EXPECT_GE(other->closes, 1);
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "WARNING: closing microphone device 01000000"), messages.end());

    // Open again at the end: closed without the disconnect handler.
    backends.Audio().Plug(0, 63);
    Notify(*manager, kBackendAudio, true);
    ASSERT_TRUE(Barrier(*manager, usbDriver));
    EXPECT_EQ(manager->CurrentMicrophone(), 0x1000000);
    CDeviceManager::Destroy();
    const auto names = g_calls.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "microphone disconnect"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "microphone connect"), 2);
}

TEST_F(ManagerTest, FirmwareTextAndSerialNumberOfTheCurrentCamera) {
    FlakyDevice* usb = nullptr;
    auto manager = Start([&] {
        usb = backends.by[0]->Plug(0, 42);
        // Firmware queries: command 252 answers the first part, 253 the second.
        usb->answer = [usb](int32_t, int32_t, int32_t, uint8_t* data, int32_t length) {
            const auto writes = usb->Writes();
            const int32_t command = writes.empty() ? 0 : writes.back().value;
            if (length >= 2)
                data[1] = static_cast<uint8_t>(command == 252 ? 3 : command == 253 ? 12 : 0);
        };
    });
    char* text = nullptr;
    ASSERT_EQ(celdra_get_firmware_version_string(&text), 0);
    EXPECT_STREQ(text, "u3.f12");
    // The string is allocated for the caller, who gives it back through this function.
    celdra_delete_char_array(text);
    // "SN-TEST" needs eight bytes with its terminating zero.
    char shorter[7] = {'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // When the buffer is too small the call fails but still leaves an empty string: only the first
    // byte is overwritten, and the second keeps its 'x'.
    EXPECT_EQ(celdra_get_camera_serial_number(shorter, sizeof shorter), CELDRA_ERR_OTHER);
    EXPECT_EQ(shorter[0], '\0');
    EXPECT_EQ(shorter[1], 'x');
    char exact[8] = {};
    EXPECT_EQ(celdra_get_camera_serial_number(exact, sizeof exact), 0);
    EXPECT_STREQ(exact, "SN-TEST");
    int length = 0;
    EXPECT_EQ(celdra_get_camera_serial_number_length(&length), 0);
    EXPECT_EQ(length, 8);   // with the terminating zero
}

TEST_F(ManagerTest, HandlesOutsideTheCameraSlotsFindNoCamera) {
    auto manager = Start([&] { backends.by[0]->Plug(0, 41); });
    // The one open camera has handle 0. The others fail by index (1 and 0x10001), by back-end
    // number (0x50000) or by being negative.
    for (int32_t handle : {-1, 1, 0x50000, 0x10001, static_cast<int32_t>(0x80000000)})
        EXPECT_FALSE(manager->AcquireCamera(handle)) << handle;
}

TEST(HotPlugQueue, RemovalDropsQueuedEventsOfTheSameDevice) {
    CHotPlugMonitor monitor;
    // Without this the first WaitMessage would block, even with messages queued.
    monitor.SetReady();
    auto event = [](int32_t arrival, const char* name) {
        // The test never deletes these messages; once queued they belong to the monitor. Removals
        // carry back-end -1, as the classifier writes them.
        auto* m = new ManagerMessage;
        m->device.arrival = arrival;
        m->device.backendId = arrival ? 0 : -1;
        std::snprintf(m->device.name, sizeof m->device.name, "%s", name);
        return m;
    };
    monitor.QueueMessage(event(1, "a"));
    monitor.QueueMessage(event(1, "b"));
    monitor.QueueMessage(event(0, "a"));
    EXPECT_EQ(monitor.QueueMessage(nullptr), -1);
    // Three events went in, but the removal of "a" took its waiting arrival out. What is left is
    // the arrival of "b" and then the removal of "a".
    ASSERT_EQ(monitor.Pending(), 2u);
    std::vector<uint32_t> sleeps;
    int pending = 2;
    // The check answers true for 2 and 1 and false for 0, so two repeated waits of 2000 ms fall
    // between the first 2000 and the closing 3000.
    monitor.SetPacing([&](uint32_t ms) { sleeps.push_back(ms); }, [&] { return pending-- > 0; });
    ManagerMessage out;
    ASSERT_EQ(monitor.WaitMessage(&out), 0);
    EXPECT_STREQ(out.device.name, "b");
    // A libusb arrival waits for the installations: 2 s, 2 s per pending check, 3 s after.
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{2000, 2000, 2000, 3000}));
    ASSERT_EQ(monitor.WaitMessage(&out), 0);
    EXPECT_EQ(out.device.arrival, 0);
    EXPECT_STREQ(out.device.name, "a");
    // Still four pauses: a removal is handed out without waiting.
    EXPECT_EQ(sleeps.size(), 4u);
    monitor.Stop();
    EXPECT_EQ(monitor.WaitMessage(&out), -1);
    EXPECT_EQ(monitor.WaitMessage(nullptr), -1);
}

TEST(HotPlugQueue, WaitBlocksUntilReadyOrStopped) {
    CHotPlugMonitor monitor;
    // Starts at 1, a value that the waits in these tests do not return, so -1 can only have been
    // stored by the waiter.
    std::atomic<int> result{1};
    // The thread function receives a single untyped pointer, so both objects travel in this pair.
    // It lives on the stack and must last until Join.
    std::pair<CHotPlugMonitor*, std::atomic<int>*> args(&monitor, &result);
    CDriverThread waiter(
        [](void* arg) {
            auto* p = static_cast<std::pair<CHotPlugMonitor*, std::atomic<int>*>*>(arg);
            ManagerMessage out;
            p->second->store(p->first->WaitMessage(&out));
        },
        &args);
    // SetReady is never called, so only Stop can end the wait. Whether it comes before or after
    // the thread starts waiting, the result is -1; Join makes sure it has been stored before it is
    // read.
    monitor.Stop();
    waiter.Join();
    EXPECT_EQ(result.load(), -1);
}

}  // namespace
