// The libusb backend against a mocked /sys: listing, descriptors and alternate settings.
#include <gtest/gtest.h>


#include "CUSB.h"
#include "platform_devices_testing/UmockdevBed.h"
#include "UsbfsPeer.h"
#include "UsbCameraBed.h"
#include "USBDevice.h"
#include "UsbSystem.h"

using namespace celdra;
using devices::test::UmockdevBed;
using celdra::test::AddUsbCamera;
using celdra::test::UsbfsPeer;


TEST(LibusbBackend, ListingUnderAMockedSystem) {
    UmockdevBed bed;
    // The last argument lists one endpoint size per alternate setting, so {64} makes a camera with
    // a single setting and {0, 0x1400} one with settings 0 and 1.
    AddUsbCamera(bed, "1-1", 2, 0x0E2D, 0x1042, 0x0000, {64});
    AddUsbCamera(bed, "1-2", 3, 0x3C5A, 0x002C, 0x0000, {0, 0x1400});
    AddUsbCamera(bed, "1-3", 4, 0x0E2D, 0x1042, 0x0100, {64});   // other bcdDevice
    AddUsbCamera(bed, "1-4", 5, 0x1234, 0x5678, 0x0000, {64});
    ASSERT_TRUE(initUsbContext());
    std::vector<std::unique_ptr<USBDevice>> list;
    ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 2);
    // The tests assume no order in the system's list; sorting by address makes list[0] the camera
    // at address 2 and list[1] the one at 3.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->DeviceAddress() < b->DeviceAddress(); });
    EXPECT_EQ(list[0]->DeviceAddress(), 2);
    EXPECT_EQ(list[0]->DeviceOptions(), 4);
    EXPECT_EQ(list[0]->getVendorId(), 0x0E2D);
    EXPECT_EQ(list[1]->DeviceOptions(), 1);
    // The device was not opened, so 44 follows from the vendor and product ids and not from a
    // register.
    EXPECT_EQ(list[1]->getHardwareId(), 44);
    EXPECT_EQ(list[1]->getRevision(), 0);
    std::vector<UsbAltSetting> alts;
    ASSERT_EQ(list[1]->SystemDevice()->GetAltSettings(&alts), 0);
    ASSERT_EQ(alts.size(), 2u);
    EXPECT_EQ(alts[1].alternateSetting, 1);
    // The raw descriptor value is kept here; turning 0x1400 into a byte count happens only in
    // PacketSize().
    EXPECT_EQ(alts[1].maxPacketSize, 0x1400);
    EXPECT_EQ(listUsbDevices(kBackendUsb, &list, 1), 1);
    // The same system device is found again by the next listing.
    std::vector<std::unique_ptr<USBDevice>> again;
    ASSERT_EQ(listUsbDevices(kBackendUsb, &again, 32), 2);
    // After the call with a maximum of 1, list[0] may be either camera, so the whole second
    // listing is searched. The two listings live in separate vectors because SameDevice() needs
    // both objects alive.
    EXPECT_TRUE(std::any_of(again.begin(), again.end(), [&](const auto& d) { return d->SameDevice(*list[0]); }));
    // Both lists are emptied before the context ends, so that no device object outlives the
    // context it was listed from.
    list.clear();
    again.clear();
    EXPECT_TRUE(exitUsbContext());
}

TEST(LibusbBackend, RescansFollowTheMockedBus) {
    UmockdevBed bed;
    AddUsbCamera(bed, "1-1", 2, 0x0E2D, 0x1042, 0x0000, {64});
    AddUsbCamera(bed, "1-2", 3, 0x3C5A, 0x002C, 0x0000, {0, 0x1400});
    CUSB usb;
    ASSERT_TRUE(usb.rescan(nullptr));
    ASSERT_EQ(usb.Pending().size(), 2u);
    EXPECT_EQ(usb.Pending()[0].handle, 0);
    EXPECT_EQ(usb.Pending()[1].handle, 1);
    usb.Pending().clear();
    // The bus has not changed since the first scan, so there is nothing to report, and both
    // devices keep their slots.
    EXPECT_FALSE(usb.rescan(nullptr));
    ASSERT_NE(usb.getDevice(0), nullptr);
    ASSERT_NE(usb.getDevice(1), nullptr);
    // Slots follow the system's list order.
    EXPECT_EQ(usb.getDevice(0)->getProductId() + usb.getDevice(1)->getProductId(), 0x1042 + 0x002C);
}

TEST(LibusbBackend, OpenClaimRegistersAndFramesThroughUsbfs) {
    UmockdevBed bed;
    AddUsbCamera(bed, "1-2", 3, 0x3C5A, 0x002C, 0x0000, {0, 0x0200, 0x1400});
    UsbfsPeer peer;
    // The path has to match the address given to AddUsbCamera: address 3 on bus 1 is 001/003.
    ASSERT_TRUE(peer.Attach(bed.Get(), "/dev/bus/usb/001/003"));
    // Refusing setting 2 forces open() to fall back to setting 1, whose endpoint size 0x0200 gives
    // the 512 bytes expected below.
    peer.refusedAlts = {2};
    peer.registers[0x10] = 0x34;
    peer.registers[0x11] = 0x12;
    ASSERT_TRUE(initUsbContext());
    {
        // The inner scope destroys the device before exitUsbContext() is reached.
        std::vector<std::unique_ptr<USBDevice>> list;
        ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 1);
        USBDevice& device = *list[0];
        ASSERT_TRUE(device.open());
        EXPECT_EQ(device.AltSetting(), 1);
        uint16_t word = 0;
        EXPECT_EQ(device.readRegister16(0x10, &word), 0);
        // On this camera the lower register holds the low byte: 0x34 at 0x10 and 0x12 at 0x11 give
        // 0x1234.
        EXPECT_EQ(word, 0x1234);
        ASSERT_EQ(device.setStreaming(true), 0);
        EXPECT_EQ(device.PacketSize(), 512);
        // The three transfers fill the frame exactly: 512 + 100 + 412 = 1024. The middle one
        // stalls, yet its 100 bytes count, so frame[512] is already 2 and the third transfer
        // continues at offset 612.
        peer.frames = {{0, std::vector<uint8_t>(512, 1)}, {-EPIPE, std::vector<uint8_t>(100, 2)},
                       {0, std::vector<uint8_t>(412, 3)}};
        std::vector<uint8_t> frame(1024);
        EXPECT_EQ(device.readFrame(frame.data(), 1024), 0);
        EXPECT_EQ(frame[511], 1);
        EXPECT_EQ(frame[512], 2);
        EXPECT_EQ(frame[1023], 3);
        EXPECT_TRUE(device.close());
    }
    EXPECT_TRUE(exitUsbContext());
    // Opening claims the interface, has setting 2 refused, gets setting 1 and parks on 0. After
    // the register read, streaming selects 1 again, the stall is cleared during the frame, and
    // close() goes back to 0 before it releases.
    const std::vector<std::string> expected = {"claim", "alt 2", "alt 1", "alt 0", "control in 16", "alt 1",
                                               "clear halt 130", "alt 0", "release"};
    EXPECT_EQ(peer.Calls(), expected);
}

// A high-bandwidth endpoint: 0x1400 is three transactions of 1024 bytes.
TEST(LibusbBackend, HighBandwidthSettingGivesItsPacketSize) {
    UmockdevBed bed;
    AddUsbCamera(bed, "1-2", 3, 0x3C5A, 0x002C, 0x0000, {0, 0x1400});
    UsbfsPeer peer;
    ASSERT_TRUE(peer.Attach(bed.Get(), "/dev/bus/usb/001/003"));
    ASSERT_TRUE(initUsbContext());
    {
        std::vector<std::unique_ptr<USBDevice>> list;
        ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 1);
        USBDevice& device = *list[0];
        ASSERT_TRUE(device.open());
        // An opened camera that is not streaming rests on setting 0, which carries no data.
        EXPECT_EQ(device.PacketSize(), 0);
        ASSERT_EQ(device.setStreaming(true), 0);
        EXPECT_EQ(device.AltSetting(), 1);
        // The low 11 bits of 0x1400 are 0x400, or 1024 bytes, and bits 11 and 12 hold 2 additional
        // transactions: 1024 * (1 + 2) = 3072.
        EXPECT_EQ(device.PacketSize(), 3072);
        EXPECT_TRUE(device.close());
    }
    EXPECT_TRUE(exitUsbContext());
}

TEST(LibusbBackend, BulkCameraThroughUsbfsUntilUnplugged) {
    UmockdevBed bed;
    AddUsbCamera(bed, "1-1", 2, 0x0E2D, 0x1042, 0x0000, {64});
    UsbfsPeer peer;
    ASSERT_TRUE(peer.Attach(bed.Get(), "/dev/bus/usb/001/002"));
    peer.registers[1] = 41;
    ASSERT_TRUE(initUsbContext());
    {
        std::vector<std::unique_ptr<USBDevice>> list;
        ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 1);
        USBDevice& device = *list[0];
        ASSERT_TRUE(device.open());
        // Bytes 0 and 41 from registers 0 and 1 form 0x0029, which is 41.
        EXPECT_EQ(device.getHardwareId(), 41);   // register 0, most significant byte first
        peer.frames = {{0, std::vector<uint8_t>(256, 5)}};
        std::vector<uint8_t> frame(256);
        EXPECT_EQ(device.readFrame(frame.data(), 256), 0);
        EXPECT_EQ(frame[255], 5);
        peer.unplugged = true;
        // Losing the device makes the read fail with -1, but the object stays open, and close()
        // must still succeed.
        EXPECT_EQ(device.readFrame(frame.data(), 256), -1);
        EXPECT_TRUE(device.close());
    }
    EXPECT_TRUE(exitUsbContext());
    // No "alt" entry appears because a bulk camera has no setting to choose. The release is still
    // issued after the unplug.
    const std::vector<std::string> expected = {"claim", "bulk out 4", "bulk out 4", "release"};
    EXPECT_EQ(peer.Calls(), expected);
}
