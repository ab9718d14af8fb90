/*
 * Runs the UVC device and its backend against scripted cameras. Most tests build a UvcBench, push
 * capture events or set the extension unit's answers, call the device, and compare the calls and
 * counts that were noted. The V4L2 tests install a scripted node through the static
 * UVCDevice::SetPlatform before the device is made, and remove it once the device is gone. A stop
 * finishes early only if some thread is in waitForFrame to take the "stopped" event, so streaming
 * tests run such a thread beside it. The last test drives the scripted node directly, without a
 * device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "CUVC.h"
#include "DriverExceptions.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "LogCapture.h"
#include "ManagerMessage.h"
#include "UVCDevice.h"
#include "UvcFakes.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

using namespace celdra;
using namespace celdra::test;
using video::CaptureEvent;

namespace {

using Calls = std::vector<std::string>;

// One depth camera (3C5A:003D, revision 603: options 0x0A) and one colour sensor in the
// listing; captures and extension units are scripted.
struct UvcBench : ScriptedUvcPlatform {
    // Only the path texts are kept, because adding the second interface can move the first.
    UvcBench() {
        depthPath = listing.AddCapture(0x3C5A, 0x003D, "0603", "SN61", devices::DeviceInterface::kVideoCapture, "video0").path;
        colourPath = listing.AddCapture(0x3C5A, 0x7C00, "0001", "SN61", devices::DeviceInterface::kVideoCapture, "video2").path;
    }

    std::unique_ptr<UVCDevice> Depth() {
        auto d = std::make_unique<UVCDevice>(kBackendUvcDepth, ("@device:pnp:" + depthPath).c_str(), 0x0A);
        // The stop wait is shortened so that a stop with no thread in waitForFrame costs a test
        // only 100 ms.
        d->SetStopWaitMs(100);
        return d;
    }
    // Takes the calls noted so far and leaves the list empty, so each check sees only what
    // happened since the last one. The lock is needed because requests are carried out on the
    // device's I/O thread.
    Calls UnitCalls() {
        std::lock_guard<std::mutex> g(unit->mutex);
        Calls out = unit->calls;
        unit->calls.clear();
        return out;
    }

    devices::FixedDeviceInterfaces listing;
    std::string depthPath, colourPath;
};

// Switches streaming off while a capture thread takes and releases frames until it sees
// "stopped", as the camera's capture thread does.
int32_t StopBesideACaptureThread(UVCDevice& device) {
    std::thread captureThread([&] {
        CLockedBuffer* f;
        // -1 means no time limit, so only a failing wait, here the one that sees the stop, ends
        // the loop. Each frame must be released, or the samples after it would be dropped.
        while (device.waitForFrame(&f, -1) == 0)
            device.releaseFrame();
    });
    // The stop comes before the join: it is what ends the thread, so joining first would hang.
    const int32_t result = device.setStreaming(false);
    captureThread.join();
    return result;
}

}  // namespace

TEST(UvcDevice, OpenCloseAndIdentity) {
    UvcBench bench;
    // Declared after the bench, so it is destroyed first, while the listing and the scripted unit
    // still exist.
    auto device = bench.Depth();
    EXPECT_FALSE(device->close());
    // The identity can be read before the device is opened.
    EXPECT_EQ(device->getHardwareId(), 61);
    EXPECT_EQ(device->getRevision(), 603);
    EXPECT_STREQ(device->getSerialNumber(), "SN61");
    ASSERT_TRUE(device->open());
    EXPECT_FALSE(device->open());
    int32_t w, h;
    device->getResolution(&w, &h);
    // Both numbers in one check: 320 * 1000 + 240 is 320240.
    EXPECT_EQ(w * 1000 + h, 320240);
    EXPECT_TRUE(device->close());
    EXPECT_FALSE(device->close());
    device->getResolution(&w, &h);
    EXPECT_EQ(w + h, 0);
    // Without a name there is no path to open.
    UVCDevice unnamed(kBackendUvcDepth);
    EXPECT_FALSE(unnamed.open());
    // A depth camera whose extension unit cannot be found does not open.
    bench.unit->locateFails = true;
    EXPECT_FALSE(device->open());
    // These calls throw even on a closed device, instead of returning -1 as a failed request does.
    EXPECT_THROW(device->readFrame(nullptr, 0), NotImplementedException);
    EXPECT_THROW(device->readRegister16(0, nullptr), NotImplementedException);
}

TEST(UvcDevice, CaptureStatesAndTheHeldFrame) {
    UvcBench bench;
    auto device = bench.Depth();
    CLockedBuffer* frame = nullptr;
    EXPECT_EQ(device->waitForFrame(&frame, -1), -1);   // idle: at once
    ASSERT_EQ(device->setStreaming(true), 0);
    // A second start succeeds without starting the capture again, so the count of starts stays at
    // 1.
    EXPECT_EQ(device->setStreaming(true), 0);
    EXPECT_EQ(bench.log->starts.load(), 1);
    // 1 means that the capture was started but "started" has not been taken yet; after the wait
    // below has taken it, the state reads 2.
    EXPECT_EQ(device->CaptureState(), 1);
    ScriptedCapture& capture = *bench.current;
    {
        LogCapture log;
        EXPECT_EQ(device->waitForFrame(&frame, 20), -1);   // a time-out: no log line
        EXPECT_TRUE(log.Messages().empty());
    }
    capture.Push(CaptureEvent::kSample);   // before "started": dropped
    capture.Push(CaptureEvent::kStarted);
    capture.Push(CaptureEvent::kSample);
    capture.Push(CaptureEvent::kSample);   // arrives while the first is held: dropped
    // One wait works through the queue: it drops the early sample, takes "started" and returns
    // with the second sample.
    ASSERT_EQ(device->waitForFrame(&frame, 1000), 0);
    EXPECT_EQ(device->CaptureState(), 2);
    // The one release is the early sample's. The frame just handed out stays unreleased until
    // releaseFrame.
    EXPECT_EQ(bench.log->samplesReleased.load(), 1);
    void* data;
    int32_t size;
    frame->Get(&data, &size);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(static_cast<uint8_t*>(data)[2], 3);
    // The frame is still held, so this wait drops the third sample, which makes two releases, and
    // then runs out.
    EXPECT_EQ(device->waitForFrame(&frame, 20), -1);
    EXPECT_EQ(bench.log->samplesReleased.load(), 2);
    device->releaseFrame();
    EXPECT_EQ(bench.log->samplesReleased.load(), 3);
    capture.Push(CaptureEvent::kSample);
    ASSERT_EQ(device->waitForFrame(&frame, 1000), 0);

    // Stopping releases the frame and waits for the capture thread to see "stopped".
    EXPECT_EQ(StopBesideACaptureThread(*device), 0);
    EXPECT_EQ(device->CaptureState(), 0);
    // Three releases so far, and the frame held at the stop makes the fourth.
    EXPECT_EQ(bench.log->samplesReleased.load(), 4);
    EXPECT_TRUE(device->close());
}

// Samples that keep coming while a frame is held are dropped; they do not stretch the wait's
// time-out (a stop's drain of a stream left running waits on it).
TEST(UvcDevice, ATimeOutHoldsWhileDroppedSamplesKeepComing) {
    UvcBench bench;
    auto device = bench.Depth();
    ASSERT_EQ(device->setStreaming(true), 0);
    ScriptedCapture& capture = *bench.current;
    capture.Push(CaptureEvent::kStarted);
    capture.Push(CaptureEvent::kSample);
    CLockedBuffer* frame = nullptr;
    ASSERT_EQ(device->waitForFrame(&frame, 1000), 0);   // held from here on
    std::atomic<bool> pushing{true};
    std::thread pusher([&] {
        while (pushing) {
            capture.Push(CaptureEvent::kSample);
            // One sample each millisecond against a time-out of 100 ms: a wait that began its time
            // anew at each sample would not end while the pusher runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The wait runs on its own thread so that one without an end becomes a failed check after 60
    // seconds.
    auto wait = std::async(std::launch::async, [&] { return device->waitForFrame(&frame, 100); });
    const bool ended = wait.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The pusher is stopped and joined before the assertion. Leaving the test with a joinable
    // std::thread would end the process, and the destructor of the future waits for the call,
    // which can run out only when no more samples come.
    pushing = false;
    pusher.join();
    ASSERT_TRUE(ended) << "the wait outlasted its time-out while samples kept coming";
    EXPECT_EQ(wait.get(), -1);
    device->releaseFrame();
    EXPECT_EQ(StopBesideACaptureThread(*device), 0);
    EXPECT_TRUE(device->close());
}

TEST(UvcDevice, StopWithoutACaptureThreadIsBounded) {
    UvcBench bench;
    auto device = bench.Depth();
    // No thread is in waitForFrame in this test, so nothing takes the "stopped" event and the stop
    // has to give up on it.
    ASSERT_EQ(device->setStreaming(true), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->setStreaming(false), 0);   // waits 100 ms here, then tears down
    // Ten milliseconds less than the 100 set in Depth(), so that a slightly early wake-up does not
    // fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_EQ(device->CaptureState(), 0);
    CLockedBuffer* frame;
    // The capture is idle again, so even a wait without a time limit returns at once.
    EXPECT_EQ(device->waitForFrame(&frame, -1), -1);
}

TEST(UvcDevice, FailedStartClosesTheDevice) {
    UvcBench bench;
    bench.log->refuseStart = true;
    auto device = bench.Depth();
    LogCapture log;
    // Streaming opens a closed device by itself. When the capture then refuses to start, that
    // opening is undone, so the caller has nothing to close.
    EXPECT_EQ(device->setStreaming(true), -1);
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->CaptureState(), 0);
    ASSERT_FALSE(log.Messages().empty());
    // The handle is printed in hexadecimal, and the unset handle -1 reads ffffffff. Only the front
    // of the line is compared; the reason follows it.
    EXPECT_EQ(log.Messages()[0].rfind("ERROR: could not start ffffffff: ", 0), 0u);   // no handle yet
}

TEST(UvcDevice, PowerLineFrequency) {
    UvcBench bench;
    auto device = bench.Depth();
    EXPECT_EQ(device->getPowerLineFrequency(), -1);   // closed
    ASSERT_TRUE(device->open());
    // The control holds a menu value and not hertz: 1 is 50 Hz and 2 is 60 Hz.
    bench.log->powerLineValue = 2;
    EXPECT_EQ(device->getPowerLineFrequency(), 60);
    // 55 has no menu value, so it is refused.
    EXPECT_EQ(device->setPowerLineFrequency(55), -1);
    // The camera is at 60 already, so the call succeeds without setting the control; the count of
    // sets stays at 0.
    EXPECT_EQ(device->setPowerLineFrequency(60), 0);
    EXPECT_EQ(bench.log->sets.load(), 0);
    EXPECT_EQ(device->setPowerLineFrequency(50), 0);
    EXPECT_EQ(bench.log->powerLineValue, 1);
    // The frequency set on a slot's device is applied again when a copy opens.
    UVCDevice copy(*device);
    device->close();
    // Puts the control back to 60 Hz while no device is open, so the 1 found below can only come
    // from the opening of the copy.
    bench.log->powerLineValue = 2;
    ASSERT_TRUE(copy.open());
    EXPECT_EQ(bench.log->powerLineValue, 1);
}

TEST(UvcDevice, NamesPathsAndCopies) {
    UVCDevice a(kBackendUvcDepth, "@device:pnp:\\\\?\\usb#vid_3c5a&pid_003d&mi_00#x#{guid}\\video0", 2);
    UVCDevice prefix(kBackendUvcDepth, "@device:pnp:\\\\?\\usb#vid_3c5a", 0);
    UVCDevice other(kBackendUvcColour, "@device:pnp:\\\\?\\usb#vid_3c5a", 0);
    UVCDevice empty(kBackendUvcDepth, "", 0);
    UVCDevice none(kBackendUvcDepth);
    EXPECT_TRUE(UVCDevice::sameDevice(a, prefix));   // over the shorter length
    EXPECT_FALSE(UVCDevice::sameDevice(a, other));
    // An empty name has length zero, so there is nothing to differ over. A missing name is another
    // matter: it differs from a present one and equals another missing one.
    EXPECT_TRUE(UVCDevice::sameDevice(a, empty));
    EXPECT_FALSE(UVCDevice::sameDevice(a, none));
    EXPECT_TRUE(UVCDevice::sameDevice(none, UVCDevice(kBackendUvcDepth)));
    // The path is compared without regard to case and without the "@device:pnp:" in front. Unlike
    // sameDevice, a mere beginning of the path is not enough.
    EXPECT_TRUE(UVCDevice::matchesPath(a, "\\\\?\\USB#VID_3C5A&PID_003D&MI_00#X#{GUID}\\VIDEO0"));
    EXPECT_FALSE(UVCDevice::matchesPath(a, "\\\\?\\usb#vid_3c5a"));
    UVCDevice slot(kBackendUvcDepth);
    // Gives the slot a handle to lose: after the assignment it is unset, while the name and
    // options are those of the source.
    slot.setHandle(0x20005);
    slot = a;
    EXPECT_EQ(slot.getHandle(), -1);
    EXPECT_EQ(slot.DeviceOptions(), 2);
    EXPECT_STREQ(slot.DisplayName(), a.DisplayName());
    slot.reset();
    EXPECT_EQ(slot.DisplayName(), nullptr);
    EXPECT_EQ(slot.DeviceOptions(), 0);
}

TEST(UvcDevice, EnumerationStopsAtTheMaximumAndSkipsRepeats) {
    devices::FixedDeviceInterfaces listing;
    listing.AddCapture(0x3C5A, 0x003D, "0709", "a");
    listing.AddCapture(0x3C5A, 0x003D, "0709", "a");   // the same path twice
    listing.AddCapture(0x3C5A, 0x003E, "0602", "b");
    listing.AddCapture(0x3C5A, 0x003E, "0999", "c");   // revision in no row
    listing.AddCapture(0x3C5A, 0x003D, "0709", "d", devices::DeviceInterface::kSoundCapture, "pcmc1d0c");
    listing.AddCapture(0x0D71, 0x3D10, "0001", "e");   // colour
    std::vector<std::unique_ptr<UVCDevice>> list;
    // Two are left: "a" once and "b". "c" has no table row, "d" is a sound interface and "e"
    // belongs to the colour backend.
    ASSERT_EQ(enumerateVideoDevices(kBackendUvcDepth, &list, 32), 2);
    // The options come from the table row that matched; the row for product 003D at revision 709
    // has 0x0A.
    EXPECT_EQ(list[0]->DeviceOptions(), 0x0A);
    EXPECT_EQ(list[1]->DeviceOptions(), 2);
    EXPECT_EQ(enumerateVideoDevices(kBackendUvcDepth, &list, 1), 1);
    ASSERT_EQ(enumerateVideoDevices(kBackendUvcColour, &list, 32), 1);
    // The list held a depth device before this call. Finding the colour options at index 0 shows
    // that the old contents are replaced, not added to.
    EXPECT_EQ(list[0]->DeviceOptions(), 8);
    EXPECT_EQ(enumerateVideoDevices(kBackendUvcColour, nullptr, 32), -1);
    LogCapture log;
    listing.fail = true;
    EXPECT_EQ(enumerateVideoDevices(kBackendUvcColour, &list, 32), -1);
    EXPECT_EQ(log.Messages(), Calls{"ERROR: could not enumerate devices"});
}

// Register requests of each access kind, as the extension unit sees them.
TEST(UvcRegisterAccess, RequestsOfEachKind) {
    UvcBench bench;
    // A row gives one request, the calls the unit must see for it, and what comes back to the
    // caller.
    struct Case {
        const char* name;
        int32_t options;
        bool write;
        // Passed on as the last three arguments of read and write. For the chip kinds, `a` is the
        // chip number, sent as it is for a read and with its low bit set for a write: 66 is 0x42
        // and goes out as 43. The block requests send `b` low byte first, so 0x0102 becomes 02 01.
        int32_t kind, a, b;
        // Sensor words lie low byte first. For 34 12 and register 7, the bus write joins the low
        // byte and the register to 3407 and sends 12 as data. Reading the bus word 0xA55A gives 5A
        // A5.
        std::vector<uint8_t> buffer;
        // In the sensor read by control, only the fourth byte of the answer, 42, reaches the
        // caller, and the second byte of the word is 0. In the block read, the first four bytes
        // repeat the request's header and the five data bytes asked for follow.
        std::vector<uint8_t> answer;   // GetControl's answer
        int32_t result;
        // The byte written to register 8102 or 810f is the length of the control that follows, in
        // hexadecimal: 04 for a sensor word, 09 for a short write, and 24 for a block, which has 4
        // header bytes and room for 32 data bytes. That is why a block of 33 is refused.
        Calls calls;
        // Left empty where nothing is compared, so the buffer of a failed read is not checked.
        std::vector<uint8_t> after;    // the caller's buffer afterwards (reads)
    };
    // Refused requests expect an empty call list: they must fail before anything is sent to the
    // unit. The short write reorders its data: 1 2 3 4 goes out as 03 02 01 04, the first three
    // bytes reversed and the fourth after them.
    const std::vector<Case> cases = {
        {"memory read", 0, false, 0, 0, 0x1234, {0}, {}, 0, {"ReadBus 00a0 1234"}, {0x5A}},
        {"memory write", 0, true, 0, 0, 0x1234, {7}, {}, 0, {"WriteBus 00a0 1234 [07]"}, {}},
        {"sensor write, bus", 0, true, 1, 0, 0x07, {0x34, 0x12}, {}, 0, {"WriteBus 0041 3407 [12]"}, {}},
        {"sensor read, bus", 0, false, 1, 0, 0x07, {0, 0}, {}, 0, {"ReadBus 0040 0007"}, {0x5A, 0xA5}},
        {"sensor write, control", 0x0A, true, 1, 0, 0x07, {0x34, 0x12}, {}, 0,
         {"WriteRegister 8102 [04]", "SetControl 16 [41 07 34 12]"}, {}},
        {"sensor read, control", 0x0A, false, 1, 0, 0x07, {0, 0}, {0x46, 0x07, 0x99, 0x42}, 0,
         {"WriteRegister 8102 [04]", "SetControl 16 [46 07 00 00]", "GetControl 16 [46 07 00 00]"}, {0x42, 0}},
        {"bridge read", 0, false, 2, 0, 0x8012, {0}, {}, 0, {"ReadRegister 8012"}, {0x33}},
        {"bridge write", 0, true, 2, 0, 0x8012, {9}, {}, 0, {"WriteRegister 8012 [09]"}, {}},
        {"chip block read of 5", 0, false, 3, 68, 0x0102, std::vector<uint8_t>(5),
         {68, 2, 1, 5, 10, 11, 12, 13, 14, 15}, 0,
         {"WriteRegister 810f [24]", "GetControl 24 [44 02 01 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00]"},
         {10, 11, 12, 13, 14}},
        {"chip block write", 0, true, 3, 66, 0x0102, {1, 2}, {}, 0,
         {"WriteRegister 810f [24]", "SetControl 24 [43 02 01 02 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00]"},
         {}},
        {"chip short write of 4", 0, true, 4, 66, 0, {1, 2, 3, 4}, {}, 0,
         {"WriteRegister 8102 [09]", "SetControl 16 [43 00 00 03 02 01 04 00 00]"}, {}},
        {"chip 67", 0, true, 3, 67, 0, {1}, {}, -1, {}, {}},
        {"chip short read", 0, false, 4, 66, 0, {1}, {}, -1, {}, {}},
        {"wrong size", 0, false, 1, 0, 0, {1, 2, 3}, {}, -1, {}, {}},
        {"block too large", 0, true, 3, 66, 0, std::vector<uint8_t>(33), {}, -1, {}, {}},
        {"unknown kind", 0, true, 5, 0, 0, {1}, {}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, since the options choose the route of sensor words (bus with
        // 0, control with 0x0A) and since a control length remembered from the row before would
        // suppress a register write.
        UVCDevice device(kBackendUvcDepth, ("@device:pnp:" + bench.depthPath).c_str(), c.options);
        ASSERT_TRUE(device.open());
        // Throws away whatever opening the device made the unit note, so that only the request's
        // own calls are compared.
        bench.UnitCalls();
        bench.unit->getControlAnswer = c.answer;
        bench.unit->busAnswer = 0xA55A;
        bench.unit->registerAnswer = 0x33;
        // A copy, because the rows are const and a read writes into the buffer.
        std::vector<uint8_t> buffer = c.buffer;
        const int32_t size = static_cast<int32_t>(buffer.size());
        const int32_t r = c.write ? device.write(buffer.data(), size, c.kind, c.a, c.b)
                                  : device.read(buffer.data(), size, c.kind, c.a, c.b);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(bench.UnitCalls(), c.calls);
        if (!c.after.empty()) {
            EXPECT_EQ(buffer, c.after);
        }
    }
}

TEST(UvcRegisterAccess, ControlLengthIsWrittenOnlyWhenItChanges) {
    UvcBench bench;
    auto device = bench.Depth();   // options 0x0A: sensor words through selector 16
    ASSERT_TRUE(device->open());
    uint8_t word[2] = {1, 2};
    uint8_t shortData[3] = {1, 2, 3};
    // The four writes need the lengths 4, 4, 9 and 4. The second finds its length already set, so
    // only three length writes appear among the calls.
    EXPECT_EQ(device->write(word, 2, ACCESS_SENSOR_WORD, 0, 1), 0);
    EXPECT_EQ(device->write(word, 2, ACCESS_SENSOR_WORD, 0, 2), 0);
    EXPECT_EQ(device->write(shortData, 3, ACCESS_CHIP_SHORT, 68, 0), 0);
    EXPECT_EQ(device->write(word, 2, ACCESS_SENSOR_WORD, 0, 3), 0);
    EXPECT_EQ(bench.UnitCalls(), (Calls{"WriteRegister 8102 [04]", "SetControl 16 [41 01 01 02]",
                                        "SetControl 16 [41 02 01 02]", "WriteRegister 8102 [09]",
                                        "SetControl 16 [45 00 00 03 02 01 00 00 00]", "WriteRegister 8102 [04]",
                                        "SetControl 16 [41 03 01 02]"}));
    // Closing forgets the length.
    device->close();
    ASSERT_TRUE(device->open());
    EXPECT_EQ(device->write(word, 2, ACCESS_SENSOR_WORD, 0, 1), 0);
    // The last length before the close was 4 as well, so without the close this register write
    // would be missing.
    EXPECT_EQ(bench.UnitCalls().front(), "WriteRegister 8102 [04]");
}

TEST(UvcRegisterAccess, FailuresAndMissingCapabilities) {
    UvcBench bench;
    auto device = bench.Depth();
    uint8_t byte = 0;
    EXPECT_EQ(device->read(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);   // closed: at once
    ASSERT_TRUE(device->open());
    {
        LogCapture log;
        bench.unit->failAll = true;
        EXPECT_EQ(device->read(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);
        EXPECT_EQ(device->write(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);
        EXPECT_EQ(device->readRegister8(1, &byte), -1);
        // Three calls failed but there are two lines: read and write log their failure, while
        // readRegister8 only returns it.
        EXPECT_EQ(log.Messages(), (Calls{"ERROR: could not get data from device", "ERROR: could not send data to device"}));
        bench.unit->failAll = false;
    }
    // A colour sensor has no register access: each request fails with a warning, the I/O
    // thread lives on.
    UVCDevice colour(kBackendUvcColour, ("@device:pnp:" + bench.colourPath).c_str(), 8);
    ASSERT_TRUE(colour.open());
    LogCapture log;
    EXPECT_EQ(colour.read(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);
    EXPECT_EQ(colour.write(&byte, 1, ACCESS_MEMORY_BYTE, 0, 1), -1);
    EXPECT_THROW(colour.readRegister8(1, &byte), NotImplementedException);
    // One warning for each of the two requests that returned -1 and one for readRegister8, which
    // throws instead.
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[0], "WARNING: This function is not supported by this camera version.");
    // The depth camera has stayed open beside the colour sensor and still works. readRegister8
    // goes over the bus, so its value comes from busAnswer and not from registerAnswer.
    bench.unit->busAnswer = 0x5A;
    EXPECT_EQ(device->readRegister8(0x10, &byte), 0);
    EXPECT_EQ(byte, 0x5A);
}

// A request that times out keeps the device busy until the unit answers, and its late answer
// never reaches the caller's buffer.
TEST(UvcRegisterAccess, TimedOutRequestAndLateCompletion) {
    UvcBench bench;
    auto device = bench.Depth();
    ASSERT_TRUE(device->open());
    // Short, so that the request held in the unit times out soon.
    device->SetRequestTimeoutMs(30);
    bench.unit->hold = true;
    {
        // On the heap, so that its memory is really given back while the request is still running.
        // The 0xEE filling shows that the read which timed out wrote nothing.
        auto buffer = std::make_unique<std::vector<uint8_t>>(5, 0xEE);
        bench.unit->getControlAnswer = {68, 0, 0, 5, 1, 2, 3, 4, 5};
        EXPECT_EQ(device->read(buffer->data(), 5, ACCESS_CHIP_BLOCK, 68, 0), -1);
        EXPECT_EQ(*buffer, std::vector<uint8_t>(5, 0xEE));
    }   // the caller's buffer is gone
    uint8_t byte = 0;
    EXPECT_EQ(device->read(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);   // busy: at once
    {
        std::unique_lock<std::mutex> lock(bench.unit->mutex);
        // Waits until the request has reached the unit, so that its answer is certain to come only
        // after the caller has given up.
        bench.unit->cv.wait(lock, [&] { return bench.unit->held; });
        bench.unit->hold = false;
    }
    bench.unit->cv.notify_all();
    // A long time-out again, so that a try below fails because the device is busy and not because
    // the unit is slow.
    device->SetRequestTimeoutMs(2000);
    int32_t r = -1;
    // Nothing tells the test when the late answer has been dealt with, so it tries again for about
    // a second: 200 times with 5 ms between.
    for (int i = 0; i < 200 && r != 0; ++i) {
        r = device->read(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1);
        if (r != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(r, 0);
    // None of the late answer's data bytes, 1 to 5, has found its way into this request.
    EXPECT_EQ(byte, 0);
}

TEST(UvcRegisterAccess, CloseWaitsForARunningRequest) {
    UvcBench bench;
    auto device = bench.Depth();
    ASSERT_TRUE(device->open());
    device->SetRequestTimeoutMs(10);
    bench.unit->hold = true;
    uint8_t byte = 0;
    // The request times out for the caller but goes on inside the unit, so the device is closed
    // while it is still running.
    EXPECT_EQ(device->write(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), -1);
    // The hold is lifted from another thread because close() blocks this one until the request has
    // finished; lifting it after the close would never happen.
    std::thread release([&] {
        {
            std::unique_lock<std::mutex> lock(bench.unit->mutex);
            bench.unit->cv.wait(lock, [&] { return bench.unit->held; });
            bench.unit->hold = false;
        }
        bench.unit->cv.notify_all();
    });
    EXPECT_TRUE(device->close());   // returns once the request finished and the thread ended
    release.join();
    ASSERT_TRUE(device->open());
    device->SetRequestTimeoutMs(2000);
    // The device is not left busy by the earlier time-out: after a close and a new open the same
    // write succeeds.
    EXPECT_EQ(device->write(&byte, 1, ACCESS_BRIDGE_BYTE, 0, 1), 0);
}

// The V4L2 path end to end: the scripted node serves frames and answers the extension-unit
// queries in the register layout of the Linux access.
TEST(UvcDevice, ThroughTheV4l2Node) {
    devices::FixedDeviceInterfaces listing;
    auto& item = listing.AddCapture(0x3C5A, 0x003D, "0603", "SN61");
    // The opener given to SetPlatform below opens the node named here, so it has to be set before
    // the device is opened.
    item.node = "/dev/video0";
    auto node = std::make_shared<video_testing::ScriptedUvcDevice>();
    video_testing::ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
    camera.pushedFrames = true;
    // The camera's registers. With 65536 bytes, every 16-bit address that a query can select is a
    // valid index.
    uint8_t memory[65536] = {};
    memory[0x20] = 0x77;
    uint16_t selected = 0;
    // Answers as the driver would, with zero for success or an errno value. Only unit 5 exists;
    // other units give ENOENT.
    camera.extension = [&](const uvc_xu_control_query& q) {
        if (q.unit != 5)
            return ENOENT;
        if (q.selector == 16 && q.query == 0x85)
            return 0;   // the unit answers the length query
        // A set on selector 2 takes the address from bytes 2 and 3, low byte first, and stores
        // byte 4 there if byte 0 is 1. The write of 0x12 to 0x30 below thus carries 1 in byte 0,
        // 30 00 as the address and 12 in byte 4.
        if (q.selector == 2 && q.query == 0x01) {
            selected = static_cast<uint16_t>(q.data[2] | q.data[3] << 8);
            if (q.data[0] == 1)
                memory[selected] = q.data[4];
            return 0;
        }
        // A read takes two queries: a set leaves the address in `selected`, and this get returns
        // the byte found there. The order matters, since the get itself is answered without
        // looking at an address.
        if (q.selector == 2 && q.query == 0x81) {
            q.data[4] = memory[selected];
            return 0;
        }
        return EINVAL;
    };
    node->Add("/dev/video0", camera);
    UVCDevice::SetPlatform([&](const devices::DeviceInterface& d) { return video::OpenV4l2Capture(d.node, node); },
                           nullptr);
    {
        UVCDevice device(kBackendUvcDepth, ("@device:pnp:" + item.path).c_str(), 0x0A);
        device.SetStopWaitMs(1000);
        ASSERT_TRUE(device.open());
        uint8_t byte = 0;
        EXPECT_EQ(device.readRegister8(0x20, &byte), 0);
        EXPECT_EQ(byte, 0x77);
        byte = 0x12;
        EXPECT_EQ(device.write(&byte, 1, ACCESS_MEMORY_BYTE, 0, 0x30), 0);
        EXPECT_EQ(memory[0x30], 0x12);
        EXPECT_EQ(device.setPowerLineFrequency(60), 0);
        EXPECT_EQ(node->ControlValue("/dev/video0", V4L2_CID_POWER_LINE_FREQUENCY), 2);
        EXPECT_EQ(device.setPowerLineFrequency(50), 0);
        EXPECT_EQ(node->ControlValue("/dev/video0", V4L2_CID_POWER_LINE_FREQUENCY), 1);

        ASSERT_EQ(device.setStreaming(true), 0);
        // The thread runs before the frame is pushed and stays until the stop, so it takes the
        // frame and also lets the stop finish.
        std::thread capture([&] {
            CLockedBuffer* frame;
            int frames = 0;
            while (device.waitForFrame(&frame, -1) == 0) {
                void* data;
                int32_t size;
                frame->Get(&data, &size);
                // Counts only the frame pushed below, known by its three bytes and the 9 at the
                // end.
                if (size == 3 && static_cast<uint8_t*>(data)[2] == 9)
                    ++frames;
                device.releaseFrame();
            }
            EXPECT_GE(frames, 1);
        });
        // The push is refused until the node can take a frame, so it is repeated for up to about
        // two seconds.
        for (int i = 0; i < 400 && !node->PushFrame("/dev/video0", {7, 8, 9}); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Stopping before the capture thread has given the buffer back could lose the frame and
        // leave its count at zero. All four buffers queued means that it has been handled.
        for (int i = 0; i < 400 && node->QueuedBuffers("/dev/video0") < 4; ++i)   // the frame went back
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(device.setStreaming(false), 0);
        capture.join();
    }
    // The opener refers to `node`, a local of this test, so it is removed before the test returns.
    // The device that used it is already gone.
    UVCDevice::SetPlatform(nullptr, nullptr);
    // The test never calls close(), so the node was closed by the device's destructor.
    EXPECT_EQ(node->Calls("/dev/video0").back(), "close");
}

TEST(UvcBackend, RescansWithArrivalWaitAndTaggedRemoval) {
    UvcBench bench;
    {
        CUVC colourBackend(kBackendUvcColour);
        // While one backend of a kind is alive, constructing a second of that kind throws.
        EXPECT_THROW(CUVC again(kBackendUvcColour), CriticalComponentInitializationException);
        EXPECT_TRUE(colourBackend.rescan(nullptr));
        EXPECT_EQ(colourBackend.Pending().size(), 1u);
        EXPECT_EQ(colourBackend.Pending().front().handle, 0x10000);
    }
    CUVC depth(kBackendUvcDepth);
    std::vector<uint32_t> sleeps;
    // Notes the waits instead of sleeping, which keeps the test quick and lets the waits be
    // counted.
    depth.SetSleep([&](uint32_t ms) { sleeps.push_back(ms); });
    EXPECT_TRUE(depth.rescan(nullptr));
    // Takes away the events of the first scan, so that the later checks see only their own.
    depth.Pending().clear();
    ASSERT_NE(depth.getDevice(0x20000), nullptr);
    EXPECT_EQ(depth.getDevice(0x20000)->getHardwareId(), 61);

    // An arrival whose device is not listed yet waits up to ten listings.
    ManagerMessage arrival;
    arrival.device.arrival = 1;
    std::strcpy(arrival.device.name, "\\\\?\\usb#vid_3c5a&pid_003e&mi_00#late#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video4");
    EXPECT_FALSE(depth.rescan(&arrival));
    // Ten waits of 100 ms: the rescan gives up after about a second in real use and returns false.
    EXPECT_EQ(sleeps, std::vector<uint32_t>(10, 100));

    // A removal whose path is still listed removes that device.
    LogCapture log;
    ManagerMessage removal;
    removal.device.arrival = 0;
    // The message names the path in upper case while the listing has it in lower case, so the
    // match must ignore case. The log line repeats the text as it came.
    std::string upper = bench.depthPath;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::strncpy(removal.device.name, upper.c_str(), sizeof removal.device.name - 1);
    EXPECT_TRUE(depth.rescan(&removal));
    ASSERT_EQ(depth.Pending().size(), 1u);
    EXPECT_EQ(depth.Pending().front().kind, BackendEvent::kRemoval);
    EXPECT_EQ(depth.Pending().front().handle, 0x20000);
    EXPECT_EQ(log.Messages(), Calls{"INFO: CUVC: Tagged for removal: " + upper});
    depth.Pending().clear();
    // The next full scan brings it back.
    std::vector<std::unique_ptr<UVCDevice>> listed;
    EXPECT_EQ(enumerateVideoDevices(kBackendUvcDepth, &listed, 32), 1);
    EXPECT_TRUE(depth.rescan(nullptr));
    // The camera never left the listing, so the scan finds it as new and gives it the handle it
    // had before.
    EXPECT_EQ(depth.Pending().front().handle, 0x20000);
}

namespace {

// Passes every call to the scripted node and notes the controls set and the stream-offs that
// have returned.
struct WatchedFiles : video::DeviceFile {
    explicit WatchedFiles(std::shared_ptr<video::DeviceFile> node) : node(std::move(node)) {}
    int Open(const std::string& path, int flags) override { return node->Open(path, flags); }
    int Close(int fd) override { return node->Close(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        // The node is called first and without the lock, so a call that is stuck in the node is
        // not counted and holds nobody else up. The result is not looked at: a failed request
        // counts as returned too.
        const int rc = node->Ioctl(fd, request, argument);
        if (request == VIDIOC_S_CTRL || request == VIDIOC_STREAMOFF) {
            std::lock_guard<std::mutex> g(mutex);
            ++(request == VIDIOC_S_CTRL ? controlsSet : streamOffs);
            changed.notify_all();
        }
        return rc;
    }
    void* Map(int fd, size_t length, off_t offset) override { return node->Map(fd, length, offset); }
    int Unmap(void* address, size_t length) override { return node->Unmap(address, length); }
    int Poll(int fd, int timeoutMs) override { return node->Poll(fd, timeoutMs); }

    // Waits, at most five seconds, until `count` has reached one.
    bool WaitFor(const int& count) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(5), [&] { return count > 0; });
    }

    std::shared_ptr<video::DeviceFile> node;
    std::mutex mutex;
    std::condition_variable changed;
    int controlsSet = 0, streamOffs = 0;
};

}  // namespace

// While the camera is still filling a frame, a control and a stop both go through: the render
// of frame 2 is held until both have returned from the node, and the stop then completes.
TEST(UvcDevice, AFrameBeingFilledHoldsNoControlOrStop) {
    devices::FixedDeviceInterfaces listing;
    auto& item = listing.AddCapture(0x3C5A, 0x7C00, "0001", "SN61", devices::DeviceInterface::kVideoCapture, "video2");
    item.node = "/dev/video2";
    auto node = std::make_shared<video_testing::ScriptedUvcDevice>();
    auto files = std::make_shared<WatchedFiles>(node);
    std::mutex heldMutex;
    std::condition_variable heldChanged;
    bool held = false, controlInTime = false, stopInTime = false;
    video_testing::ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
    // The node calls this while it fills a frame. Frames 0 and 1 pass at once; frame 2 stays
    // unfinished until both waits end.
    camera.rendering = [&](uint32_t sequence) {
        if (sequence != 2)
            return;
        {
            // The lock is given back before the waits below, because the main thread needs it to
            // wake up and make the very calls that are waited for.
            std::lock_guard<std::mutex> g(heldMutex);
            held = true;
        }
        heldChanged.notify_all();
        // If filling a frame blocked other calls, this wait and the next would run out after five
        // seconds each and give false, so the test would fail instead of hanging.
        controlInTime = files->WaitFor(files->controlsSet);
        stopInTime = files->WaitFor(files->streamOffs);
    };
    node->Add("/dev/video2", camera);
    UVCDevice::SetPlatform([&](const devices::DeviceInterface& d) { return video::OpenV4l2Capture(d.node, files); },
                           nullptr);
    {
        UVCDevice device(kBackendUvcColour, ("@device:pnp:" + item.path).c_str(), 0);
        ASSERT_TRUE(device.open());
        ASSERT_EQ(device.setStreaming(true), 0);
        std::atomic<int> frames{0};
        std::thread capture([&] {
            CLockedBuffer* frame;
            while (device.waitForFrame(&frame, -1) == 0) {
                ++frames;
                device.releaseFrame();
            }
        });
        {
            std::unique_lock<std::mutex> g(heldMutex);
            // The control and the stop are sent only once frame 2 is being filled; earlier ones
            // would prove nothing about a frame in progress.
            EXPECT_TRUE(heldChanged.wait_for(g, std::chrono::seconds(5), [&] { return held; }));
        }
        EXPECT_EQ(device.setPowerLineFrequency(50), 0);
        EXPECT_EQ(device.setStreaming(false), 0);
        capture.join();
        EXPECT_TRUE(controlInTime) << "the control waited for the frame being filled";
        EXPECT_TRUE(stopInTime) << "the stream-off waited for the frame being filled";
        // 50 Hz is menu value 1, so the control not only returned during the filling but also took
        // effect.
        EXPECT_EQ(node->ControlValue("/dev/video2", V4L2_CID_POWER_LINE_FREQUENCY), 1);
        // Frames 0 and 1; the one being filled at the stop is never handed out.
        EXPECT_EQ(frames.load(), 2);
        EXPECT_EQ(node->FramesServed("/dev/video2"), 2u);
    }
    UVCDevice::SetPlatform(nullptr, nullptr);
}

namespace {

// Asks the node for `count` memory-mapped capture buffers and passes on its result, zero for
// success.
int Request(video_testing::ScriptedUvcDevice& node, int fd, uint32_t count) {
    v4l2_requestbuffers request{};
    request.count = count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    return node.Ioctl(fd, VIDIOC_REQBUFS, &request);
}

// Buffers asked for, all queued, streaming on.
bool StartStreaming(video_testing::ScriptedUvcDevice& node, int fd) {
    // V4L2 wants this order: buffers must exist before they are queued, and here all four are
    // queued before streaming starts, so the new run can fill each of them.
    if (Request(node, fd, 4) != 0)
        return false;
    for (uint32_t i = 0; i < 4; ++i) {
        v4l2_buffer b{};
        b.index = i;
        if (node.Ioctl(fd, VIDIOC_QBUF, &b) != 0)
            return false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return node.Ioctl(fd, VIDIOC_STREAMON, &type) == 0;
}

}  // namespace

// A frame still being filled when the stream stops and starts again, or when the node is
// closed and opened again, belongs to the old run: its buffer is never handed out, and the
// buffers the new run fills each come out once, with the new run's frames.
TEST(UvcDevice, AFrameOvertakenByARestartIsNeverHandedOut) {
    constexpr const char* kPath = "/dev/video2";
    struct Case {
        const char* name;
        // Restarts the stream of `fd` and gives the descriptor to read from now.
        int (*restart)(video_testing::ScriptedUvcDevice&, int fd);
    };
    const Case cases[] = {
        {"stream-off and stream-on",
         [](video_testing::ScriptedUvcDevice& node, int fd) {
             int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
             return node.Ioctl(fd, VIDIOC_STREAMOFF, &type) == 0 && StartStreaming(node, fd) ? fd : -1;
         }},
        {"close and open again",
         [](video_testing::ScriptedUvcDevice& node, int fd) {
             node.Close(fd);
             const int again = node.Open(kPath, 0);
             return again >= 0 && StartStreaming(node, again) ? again : -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        video_testing::ScriptedUvcDevice node;
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, restarted = false, restartInTime = false;
        uint32_t heldSequence = 0;
        video_testing::ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
        // Holds the first frame that is filled and lets all later ones through, as `held` is never
        // reset. The wait gives up the mutex, so the main thread can take it to see `held` and
        // later set `restarted`.
        camera.rendering = [&](uint32_t sequence) {
            std::unique_lock<std::mutex> g(mutex);
            if (held)
                return;
            held = true;
            heldSequence = sequence;
            changed.notify_all();
            restartInTime = changed.wait_for(g, std::chrono::seconds(5), [&] { return restarted; });
        };
        node.Add(kPath, camera);
        int fd = node.Open(kPath, 0);
        ASSERT_TRUE(StartStreaming(node, fd));
        // One poll is enough to start the filling, and this thread then stays inside it until the
        // restart is reported.
        std::thread reader([&] { node.Poll(fd, 10); });
        {
            std::unique_lock<std::mutex> g(mutex);
            ASSERT_TRUE(changed.wait_for(g, std::chrono::seconds(5), [&] { return held; }));
        }
        // The old frame is still being filled at this point, so the restart overtakes it.
        const int now = c.restart(node, fd);
        {
            std::lock_guard<std::mutex> g(mutex);
            // Set only after the restart has returned. A restart that waited for the frame would
            // leave this unset until the five seconds had run out, and restartInTime would be
            // false.
            restarted = true;
        }
        changed.notify_all();
        // Joined before the assertion on the new descriptor, which would otherwise leave the test
        // with a joinable thread.
        reader.join();
        EXPECT_TRUE(restartInTime) << "the restart waited for the frame being filled";
        ASSERT_GE(now, 0);

        // Every buffer of the new run, none queued again.
        std::vector<v4l2_buffer> out;
        // At most 200 polls of 10 ms, about two seconds. As no buffer is queued again, the four
        // buffers of the new run are all that may come out.
        for (int i = 0; i < 200 && out.size() < 4; ++i) {
            v4l2_buffer b{};
            if (node.Poll(now, 10) > 0 && node.Ioctl(now, VIDIOC_DQBUF, &b) == 0)
                out.push_back(b);
        }
        ASSERT_EQ(out.size(), 4u);
        // Sequence numbers go on rising across the restart, so the first frame of the new run has
        // to lie above the held one.
        EXPECT_GT(out.front().sequence, heldSequence);
        std::vector<uint32_t> indices;
        for (const v4l2_buffer& b : out)
            indices.push_back(b.index);
        // The order in which the buffers come out does not matter. If the old frame's buffer had
        // been handed out as well, an index would appear twice and another would be missing.
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3}));
        node.Close(now);
    }
}
