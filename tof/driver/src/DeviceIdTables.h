#pragma once
// The device-id tables of the transports: which USB vendor, product and firmware revision is
// which camera, and how each is spoken to. All four tables come from one list.
#include <cstdint>
#include <span>

namespace celdra {

struct DeviceIdEntry {
    int32_t vendorId;
    int32_t productId;
    int32_t revision;       // decimal digits of the release number: 0602 is 602
    int32_t hardwareId;
    int32_t modeFlags;
    int32_t deviceOptions;
    int32_t featureMask;    // the capability word of the libusb rows
};
static_assert(sizeof(DeviceIdEntry) == 28);

enum class DeviceIdTable { kUsb, kUvcColour, kUvcDepth, kAudio };

std::span<const DeviceIdEntry> DeviceIds(DeviceIdTable table);
inline std::span<const DeviceIdEntry> usbIds() { return DeviceIds(DeviceIdTable::kUsb); }
inline std::span<const DeviceIdEntry> uvcColourIds() { return DeviceIds(DeviceIdTable::kUvcColour); }
inline std::span<const DeviceIdEntry> uvcDepthIds() { return DeviceIds(DeviceIdTable::kUvcDepth); }
inline std::span<const DeviceIdEntry> audioIds() { return DeviceIds(DeviceIdTable::kAudio); }

// True when some row of the table has the vendor and product.
bool HasVendorProduct(std::span<const DeviceIdEntry> table, int32_t vendor, int32_t product);

}  // namespace celdra
