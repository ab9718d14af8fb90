// The libusb backend against a mocked /sys: listing, descriptors and alternate settings.
#include <gtest/gtest.h>


#include "CUSB.h"
#include "platform/devices/testing/UmockdevBed.h"
#include "UsbfsPeer.h"
#include "USBDevice.h"
#include "UsbSystem.h"

using namespace celdra;
using devices::test::UmockdevBed;
using celdra::test::UsbfsPeer;

namespace {

using Bytes = std::vector<uint8_t>;

// Device descriptor, then configuration 0 with interface 0 in the given alternate settings,
// each with one endpoint 0x82 of the given wMaxPacketSize.
Bytes Descriptors(uint16_t vendor, uint16_t product, uint16_t bcd, const std::vector<uint16_t>& packetSizes) {
    Bytes d = {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, static_cast<uint8_t>(vendor), static_cast<uint8_t>(vendor >> 8),
               static_cast<uint8_t>(product), static_cast<uint8_t>(product >> 8), static_cast<uint8_t>(bcd),
               static_cast<uint8_t>(bcd >> 8), 0, 0, 0, 1};
    const uint16_t total = static_cast<uint16_t>(9 + packetSizes.size() * (9 + 7));
    const Bytes config = {9, 2, static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1, 1, 0, 0x80, 50};
    d.insert(d.end(), config.begin(), config.end());
    for (size_t alt = 0; alt < packetSizes.size(); ++alt) {
        const Bytes intf = {9, 4, 0, static_cast<uint8_t>(alt), 1, 0xFF, 0, 0, 0};
        const Bytes ep = {7, 5, 0x82, 3, static_cast<uint8_t>(packetSizes[alt]), static_cast<uint8_t>(packetSizes[alt] >> 8), 1};
        d.insert(d.end(), intf.begin(), intf.end());
        d.insert(d.end(), ep.begin(), ep.end());
    }
    return d;
}

std::string AddUsbCamera(UmockdevBed& bed, const char* name, int devnum, uint16_t vendor, uint16_t product, uint16_t bcd,
                  const std::vector<uint16_t>& packetSizes) {
    char id[5][8];
    std::snprintf(id[0], 8, "%04x", vendor);
    std::snprintf(id[1], 8, "%04x", product);
    std::snprintf(id[2], 8, "%04x", bcd);
    std::snprintf(id[3], 8, "%d", devnum);
    const std::string devnumLine = std::string(id[3]) + "\n";
    const std::string node = "/dev/bus/usb/001/" + std::string(devnum < 10 ? "00" : "0") + id[3];
    gchar* path = umockdev_testbed_add_device(bed.Get(), "usb", name, nullptr, "idVendor", id[0], "idProduct", id[1],
                                              "bcdDevice", id[2], "busnum", "1\n", "devnum", devnumLine.c_str(), "speed", "480\n",
                                              nullptr, "DEVTYPE", "usb_device", "DEVNAME", node.c_str(), "BUSNUM",
                                              "001", "DEVNUM", id[3], nullptr);
    Bytes d = Descriptors(vendor, product, bcd, packetSizes);
    umockdev_testbed_set_attribute_binary(bed.Get(), path, "descriptors", d.data(),
                                          static_cast<gssize>(d.size()));
    std::string syspath = path;
    g_free(path);
    return syspath;
}

}  // namespace

TEST(LibusbBackend, ListingUnderAMockedSystem) {
    UmockdevBed bed;
    AddUsbCamera(bed, "1-1", 2, 0x0E2D, 0x1042, 0x0000, {64});
    AddUsbCamera(bed, "1-2", 3, 0x3C5A, 0x002C, 0x0000, {0, 0x1400});
    AddUsbCamera(bed, "1-3", 4, 0x0E2D, 0x1042, 0x0100, {64});   // other bcdDevice
    AddUsbCamera(bed, "1-4", 5, 0x1234, 0x5678, 0x0000, {64});
    ASSERT_TRUE(initUsbContext());
    std::vector<std::unique_ptr<USBDevice>> list;
    ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 2);
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->DeviceAddress() < b->DeviceAddress(); });
    EXPECT_EQ(list[0]->DeviceAddress(), 2);
    EXPECT_EQ(list[0]->DeviceOptions(), 4);
    EXPECT_EQ(list[0]->getVendorId(), 0x0E2D);
    EXPECT_EQ(list[1]->DeviceOptions(), 1);
    EXPECT_EQ(list[1]->getHardwareId(), 44);
    EXPECT_EQ(list[1]->getRevision(), 0);
    std::vector<UsbAltSetting> alts;
    ASSERT_EQ(list[1]->SystemDevice()->GetAltSettings(&alts), 0);
    ASSERT_EQ(alts.size(), 2u);
    EXPECT_EQ(alts[1].alternateSetting, 1);
    EXPECT_EQ(alts[1].maxPacketSize, 0x1400);
    EXPECT_EQ(listUsbDevices(kBackendUsb, &list, 1), 1);
    // The same system device is found again by the next listing.
    std::vector<std::unique_ptr<USBDevice>> again;
    ASSERT_EQ(listUsbDevices(kBackendUsb, &again, 32), 2);
    EXPECT_TRUE(std::any_of(again.begin(), again.end(), [&](const auto& d) { return d->SameDevice(*list[0]); }));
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
    ASSERT_TRUE(peer.Attach(bed.Get(), "/dev/bus/usb/001/003"));
    peer.refusedAlts = {2};
    peer.registers[0x10] = 0x34;
    peer.registers[0x11] = 0x12;
    ASSERT_TRUE(initUsbContext());
    {
        std::vector<std::unique_ptr<USBDevice>> list;
        ASSERT_EQ(listUsbDevices(kBackendUsb, &list, 32), 1);
        USBDevice& device = *list[0];
        ASSERT_TRUE(device.open());
        EXPECT_EQ(device.AltSetting(), 1);
        uint16_t word = 0;
        EXPECT_EQ(device.readRegister16(0x10, &word), 0);
        EXPECT_EQ(word, 0x1234);
        ASSERT_EQ(device.setStreaming(true), 0);
        EXPECT_EQ(device.PacketSize(), 512);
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
        EXPECT_EQ(device.PacketSize(), 0);
        ASSERT_EQ(device.setStreaming(true), 0);
        EXPECT_EQ(device.AltSetting(), 1);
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
        EXPECT_EQ(device.getHardwareId(), 41);   // register 0, most significant byte first
        peer.frames = {{0, std::vector<uint8_t>(256, 5)}};
        std::vector<uint8_t> frame(256);
        EXPECT_EQ(device.readFrame(frame.data(), 256), 0);
        EXPECT_EQ(frame[255], 5);
        peer.unplugged = true;
        EXPECT_EQ(device.readFrame(frame.data(), 256), -1);
        EXPECT_TRUE(device.close());
    }
    EXPECT_TRUE(exitUsbContext());
    const std::vector<std::string> expected = {"claim", "bulk out 4", "bulk out 4", "release"};
    EXPECT_EQ(peer.Calls(), expected);
}
