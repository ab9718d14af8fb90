/*
 * Checks USBDevice and the listing functions against a fake bus that records each call made to the
 * system. Apart from the pure lookup test, a test creates a FakeUsbBusScope, starts the context,
 * plugs in devices and lists them. The plug stays shared with the test, which uses it to script
 * registers, frames and refusals and to read back the order of calls. Two cameras are covered: a
 * bulk one, 0x0E2D/0x1042, and a control one, 0x3C5A/0x002C, which also has to choose an alternate
 * setting.
 */
#include <gtest/gtest.h>

#include "DriverExceptions.h"
#include "FakeUsbSystem.h"
#include "LogCapture.h"
#include "USBDevice.h"

using namespace celdra;
using namespace celdra::test;

namespace {

using Calls = std::vector<std::string>;

// A control camera with alternate settings 0, 1 (0x0200) and 2 (0x1400).
std::shared_ptr<FakeUsbPlug> PlugControl(FakeUsbBus& bus, uint8_t address = 3) {
    auto plug = bus.Plug(0x3C5A, 0x002C, 0x0000, address);
    // Each pair is a setting number and its raw endpoint size. Setting 0 carries no data, 0x0200
    // is 512 bytes and 0x1400 is 3 * 1024 = 3072.
    plug->altSettings = {{0, 0}, {1, 0x0200}, {2, 0x1400}};
    return plug;
}

std::unique_ptr<USBDevice> ListOne(int32_t backend = kBackendUsb) {
    std::vector<std::unique_ptr<USBDevice>> list;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Callers get nullptr when nothing was listed.
    EXPECT_EQ(listUsbDevices(backend, &list, 32), 1);
    return list.empty() ? nullptr : std::move(list[0]);
}

}  // namespace

TEST(UsbDevice, DecimalRevisionAndIdLookup) {
    // Each hexadecimal digit is read as a decimal one: 0x0102 gives 0, 1, 0, 2 and so 102, not
    // 258.
    EXPECT_EQ(DecimalRevision(0x0102), 102);
    EXPECT_EQ(DecimalRevision(0x9999), 9999);
    int32_t hw, v, p, r;
    EXPECT_TRUE(lookupUsbId(0, {0x0E2D, 0x1042, 0}, &hw, &v, &p, &r));
    EXPECT_EQ(hw, 42);
    EXPECT_TRUE(lookupUsbId(0, {0x3C5A, 0x002C, 0}, &hw, &v, &p, &r));
    EXPECT_EQ(hw, 44);
    EXPECT_FALSE(lookupUsbId(0, {0x3C5A, 0x002C, 0x0001}, &hw, &v, &p, &r));
    // A miss clears all four outputs; hw still held 44 from the lookup before.
    EXPECT_EQ(hw + v + p + r, 0);
    // The same ids were found with 0 as the first argument, so a match depends on that argument
    // too.
    EXPECT_FALSE(lookupUsbId(2, {0x0E2D, 0x1042, 0}, &hw, &v, &p, &r));
}

TEST(UsbDevice, ListingSkipsOtherDevicesAndStopsAtTheMaximum) {
    FakeUsbBusScope scope;
    ASSERT_TRUE(initUsbContext());
    EXPECT_FALSE(initUsbContext());
    scope.bus.Plug(0x0E2D, 0x1042, 0x0100, 2);   // other bcdDevice: no row
    scope.bus.Plug(0x1234, 0x5678, 0x0000, 3);
    scope.bus.Plug(0x0E2D, 0x1042, 0x0000, 4);
    PlugControl(scope.bus, 5);
    std::vector<std::unique_ptr<USBDevice>> list;
    ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 2);
    EXPECT_EQ(list[0]->DeviceAddress(), 4);
    EXPECT_EQ(list[0]->DeviceOptions(), 4);
    EXPECT_EQ(list[1]->DeviceOptions(), 1);
    EXPECT_EQ(list[0]->getHandle(), -1);
    EXPECT_EQ(listUsbDevices(kBackendUsb, &list, 1), 1);
    // A backend without matching devices gives an empty result, 0; a null list or a failing system
    // call gives -1.
    EXPECT_EQ(listUsbDevices(kBackendUvcDepth, &list, 32), 0);
    EXPECT_EQ(listUsbDevices(kBackendUsb, nullptr, 32), -1);
    LogCapture log;
    scope.bus.failList = 1;
    EXPECT_EQ(listUsbDevices(kBackendUsb, &list, 32), -1);
    EXPECT_EQ(log.Messages(), Calls{"ERROR: cannot get device list"});
    EXPECT_TRUE(exitUsbContext());
    EXPECT_FALSE(exitUsbContext());
}

TEST(UsbDevice, BulkCameraOpensAndReadsItsIdFromRegisterZero) {
    FakeUsbBusScope scope;
    initUsbContext();
    auto plug = scope.bus.Plug(0x0E2D, 0x1042, 0x0000, 2);
    // An attached kernel driver has to be detached before the interface can be claimed, which
    // explains the "detach" below; the control camera's calls have none.
    plug->kernelDriver = true;
    plug->usb.registers[0] = 0;
    plug->usb.registers[1] = 43;
    auto device = ListOne();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getVendorId(), 0x0E2D);
    EXPECT_EQ(device->getRevision(), 0);
    EXPECT_TRUE(device->open());
    EXPECT_FALSE(device->open());
    // The second open() was refused before it reached the system, so it adds no call.
    EXPECT_EQ(plug->calls, (Calls{"open", "detach", "claim"}));   // bulk devices have no settings to pick
    EXPECT_EQ(device->getHardwareId(), 43);
    uint32_t word = 0;
    EXPECT_EQ(device->readRegister32(0, &word), 0);
    // The registers hold 0, 43, 0, 0, which makes 0x002B0000. The hardware id uses only the first
    // two bytes, 0x002B.
    EXPECT_EQ(word, 43u << 16);   // registers 0 to 3, most significant first
    plug->usb.frames.push_back({0, std::vector<uint8_t>(64, 9)});
    std::vector<uint8_t> frame(64);
    EXPECT_EQ(device->readFrame(frame.data(), 64), 0);
    EXPECT_EQ(frame[63], 9);
    EXPECT_TRUE(device->close());
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(plug->calls.back(), "close");
    EXPECT_EQ(device->readFrame(frame.data(), 64), -1);
    EXPECT_TRUE(device->close());   // closing a closed device
}

TEST(UsbDevice, UnansweredIdRegisterStaysMinusOneUntilReset) {
    FakeUsbBusScope scope;
    initUsbContext();
    auto plug = scope.bus.Plug(0x0E2D, 0x1042, 0x0000, 2);
    plug->usb.answerReads = false;
    auto device = ListOne();
    ASSERT_TRUE(device->open());
    EXPECT_EQ(device->getHardwareId(), -1);
    plug->usb.answerReads = true;
    // The failed read is remembered: the device would answer now, but it is not asked again until
    // reset() drops the stored result.
    EXPECT_EQ(device->getHardwareId(), -1);
    device->reset();
    EXPECT_EQ(device->getHardwareId(), 0);   // no register access after reset
    EXPECT_THROW(device->readRegister8(0, nullptr), NotImplementedException);
}

TEST(UsbDevice, ControlCameraPicksTheHighestAcceptedSetting) {
    FakeUsbBusScope scope;
    initUsbContext();
    auto plug = PlugControl(scope.bus);
    auto device = ListOne();
    EXPECT_EQ(device->getHardwareId(), 44);
    ASSERT_TRUE(device->open());
    // Settings are tried from the highest down. Once 2 is accepted, the device returns to 0, so
    // bandwidth is held only while streaming.
    EXPECT_EQ(plug->calls, (Calls{"open", "claim", "alt 2", "alt 0"}));
    EXPECT_EQ(device->PacketSize(), 0);
    std::vector<uint8_t> frame(6000);
    EXPECT_EQ(device->readFrame(frame.data(), 6000), -1);   // not streaming
    EXPECT_EQ(device->setStreaming(true), 0);
    EXPECT_EQ(device->PacketSize(), 3072);   // wMaxPacketSize 0x1400
    // A stall clears the halt and keeps the bytes before it.
    plug->usb.frames = {{0, std::vector<uint8_t>(3072, 1)}, {kUsbErrorPipe, std::vector<uint8_t>(928, 2)},
                        {0, std::vector<uint8_t>(2000, 3)}};
    // 3072 + 928 + 2000 = 6000: the stalled transfer contributes its 928 bytes and the next one
    // continues at offset 4000.
    EXPECT_EQ(device->readFrame(frame.data(), 6000), 0);
    EXPECT_EQ(frame[3071], 1);
    EXPECT_EQ(frame[3072], 2);
    EXPECT_EQ(frame[5999], 3);
    // Entries 0 and 1 are the first two reads; the halt is cleared before the third.
    EXPECT_EQ(plug->usb.log[2].kind, UsbTransfer::kClearHalt);
    // The device vanishing ends the read without a message.
    LogCapture log;
    plug->usb.frames = {{kUsbErrorNoDevice, {}}};
    EXPECT_EQ(device->readFrame(frame.data(), 6000), -1);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(device->setStreaming(false), 0);
    EXPECT_EQ(device->PacketSize(), 0);
    EXPECT_EQ(device->setStreaming(true), 0);
    EXPECT_EQ(device->PacketSize(), 3072);
    EXPECT_TRUE(device->close());
    // After the probe in open(), each start of streaming adds "alt 2" and each stop "alt 0". The
    // last "alt 0" comes from close(), which stops a running stream before it releases the
    // interface.
    EXPECT_EQ(plug->calls, (Calls{"open", "claim", "alt 2", "alt 0", "alt 2", "alt 0", "alt 2", "alt 0", "release", "close"}));
}

TEST(UsbDevice, SettingsTheHostRefuses) {
    FakeUsbBusScope scope;
    initUsbContext();
    auto plug = PlugControl(scope.bus);
    plug->refusedAlts = {2};
    auto device = ListOne();
    ASSERT_TRUE(device->open());
    // Reports the setting chosen for streaming, even though the device is parked on 0 at this
    // point.
    EXPECT_EQ(device->AltSetting(), 1);
    EXPECT_EQ(device->setStreaming(true), 0);
    EXPECT_EQ(device->PacketSize(), 512);
    device->close();
    LogCapture log;
    // With 1 and 2 both refused, only the setting without data is left, so open() fails and leaves
    // the device closed.
    plug->refusedAlts = {1, 2};
    EXPECT_FALSE(device->open());
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(log.Messages(), Calls{"ERROR: cannot allocate isochronous bandwidth"});
    plug->openResult = -3;
    EXPECT_FALSE(device->open());
}

TEST(UsbDevice, CopyTakesIdentityAndSystemDeviceButNotTheHandle) {
    FakeUsbBusScope scope;
    initUsbContext();
    PlugControl(scope.bus, 7);
    auto listed = ListOne();
    listed->setHandle(5);
    USBDevice slot(kBackendUsb);
    EXPECT_FALSE(slot.open());   // empty
    slot = *listed;
    // The handle belongs to the object and not to the hardware, so the copy keeps -1 while the
    // listed device has 5.
    EXPECT_EQ(slot.getHandle(), -1);
    EXPECT_TRUE(slot.SameDevice(*listed));
    EXPECT_EQ(slot.DeviceAddress(), 7);
    EXPECT_NE(slot.RegisterAccess(), nullptr);
    EXPECT_TRUE(slot.open());
    // Resetting drops the system device and the identity taken from it, so the slot no longer
    // matches the device it was copied from.
    slot.reset();
    EXPECT_FALSE(slot.SameDevice(*listed));
    EXPECT_EQ(slot.DeviceOptions(), 0);
    EXPECT_EQ(slot.getVendorId(), 0);
    EXPECT_EQ(slot.DeviceAddress(), 7);   // bus and address stay
}
