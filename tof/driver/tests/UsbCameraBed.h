/*
 * Builds the sysfs side of a USB camera for umockdev. AddUsbCamera registers the device with its
 * text attributes and udev properties, then attaches the binary block that Descriptors assembles.
 * The ids appear in both places and come from the same arguments, so the two views agree.
 */
#pragma once
// A libusb camera in a mocked /sys: its device node and the descriptors libusb reads.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform_devices_testing/UmockdevBed.h"

namespace celdra::test {

using devices::test::UmockdevBed;

using Bytes = std::vector<uint8_t>;

// Device descriptor, then configuration 0 with interface 0 in the given alternate settings,
// each with one endpoint 0x82 of the given wMaxPacketSize.
inline Bytes Descriptors(uint16_t vendor, uint16_t product, uint16_t bcd, const std::vector<uint16_t>& packetSizes) {
    Bytes d = {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, static_cast<uint8_t>(vendor), static_cast<uint8_t>(vendor >> 8),
               static_cast<uint8_t>(product), static_cast<uint8_t>(product >> 8), static_cast<uint8_t>(bcd),
               static_cast<uint8_t>(bcd >> 8), 0, 0, 0, 1};
    // The total covers the 9-byte configuration header plus 16 bytes per alternate setting
    // (interface 9, endpoint 7): two packet sizes give 41. A parser walks the block by this
    // number, so it must change with the layout below.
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

inline std::string AddUsbCamera(UmockdevBed& bed, const char* name, int devnum, uint16_t vendor, uint16_t product, uint16_t bcd,
                  const std::vector<uint16_t>& packetSizes) {
    char id[5][8];
    std::snprintf(id[0], 8, "%04x", vendor);
    std::snprintf(id[1], 8, "%04x", product);
    std::snprintf(id[2], 8, "%04x", bcd);
    std::snprintf(id[3], 8, "%d", devnum);
    const std::string devnumLine = std::string(id[3]) + "\n";
    // The node name needs three digits: 7 becomes 007 and 12 becomes 012. The padding fits device
    // numbers 1 to 99.
    const std::string node = "/dev/bus/usb/001/" + std::string(devnum < 10 ? "00" : "0") + id[3];
    // Two lists follow the absent parent, each ended by a nullptr: first sysfs attributes, then
    // udev properties.
    gchar* path = umockdev_testbed_add_device(bed.Get(), "usb", name, nullptr, "idVendor", id[0], "idProduct", id[1],
                                              "bcdDevice", id[2], "busnum", "1\n", "devnum", devnumLine.c_str(), "speed", "480\n",
                                              nullptr, "DEVTYPE", "usb_device", "DEVNAME", node.c_str(), "BUSNUM",
                                              "001", "DEVNUM", id[3], nullptr);
    Bytes d = Descriptors(vendor, product, bcd, packetSizes);
    // The descriptors contain zero bytes, so they need the binary setter with an explicit size.
    umockdev_testbed_set_attribute_binary(bed.Get(), path, "descriptors", d.data(),
                                          static_cast<gssize>(d.size()));
    std::string syspath = path;
    g_free(path);
    return syspath;
}


}  // namespace celdra::test
