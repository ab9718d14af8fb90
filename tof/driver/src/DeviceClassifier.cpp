/*
 * Turns a device arrival or removal notice into a manager message naming the back-end that should
 * handle it. Vendor and product are cut from fixed places in the interface path and looked up in
 * the id tables; for arriving capture devices the revision comes from the list of present
 * interfaces. Notices that fit no rule are dropped.
 */
#include "DeviceClassifier.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DeviceIdTables.h"
#include "IDevice.h"
#include "platform/devices/DeviceInterfaces.h"

namespace celdra {

namespace {

// All four characters are checked first because strtol stops quietly at a bad one: "12ZZ" would
// read as 0x12. A short path or a bad digit gives -1.
int32_t HexAt(const std::string& path, size_t at) {
    if (path.size() < at + 4)
        return -1;
    const std::string digits = path.substr(at, 4);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return -1;
    return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 16));
}

// The unsigned char parameter matters: toupper is undefined for negative values other than EOF.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The four digits after "REV_" in the hardware id of the present capture interface.
int32_t CaptureRevision(const std::string& path) {
    std::vector<devices::DeviceInterface> present;
    if (!devices::Interfaces().List(devices::kCaptureClass, &present))
        return 0;
    // The listed paths are compared as they are, so only the wanted one is lowered.
    const std::string wanted = Lower(path);
    for (const auto& item : present) {
        if (item.path != wanted)
            continue;
        const std::string id = Upper(item.hardwareId);
        const size_t at = id.find("REV_");
        // Four characters must follow the marker. They are read as decimal, so "REV_0102" gives
        // 102; anything else gives 0.
        if (at == std::string::npos || id.size() - (at + 4) <= 3)
            return 0;
        const std::string digits = id.substr(at + 4, 4);
        if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return 0;
        return std::atoi(digits.c_str());
    }
    return 0;
}

// Marks a known device; true when a row also has the revision.
bool Match(std::span<const DeviceIdEntry> table, int32_t vendor, int32_t product, int32_t revision, bool* known) {
    bool full = false;
    for (const DeviceIdEntry& row : table)
        if (row.vendorId == vendor && row.productId == product) {
            *known = true;
            // Rows are collected with "or", so their order does not matter. The known flag is only
            // ever set, never cleared; the caller must start it at false.
            full = full || row.revision == revision;
        }
    return full;
}

bool ProductIn(std::span<const DeviceIdEntry> table, int32_t product) {
    return std::any_of(table.begin(), table.end(), [&](const DeviceIdEntry& row) { return row.productId == product; });
}

}  // namespace

// Returns true only when the message is filled in; on false it is left untouched.
bool ClassifyDeviceChange(bool arrival, NotifiedClass cls, const char* path, ManagerMessage* out) {
    if (path == nullptr || out == nullptr)
        return false;
    const std::string name(path);
    // Our interface paths are lower case: the interface markers are found in either case.
    const std::string upper = Upper(name);
    const int32_t vendor = HexAt(name, 12);
    const int32_t product = HexAt(name, 21);
    // -2 means no back-end chosen yet; -1 is kept for removals in the message.
    int32_t backend = -2;
    int32_t revision = 0;
    if (cls == NotifiedClass::kCapture) {
        // A removed interface is no longer among the present ones, so no revision is looked up for
        // it.
        revision = arrival ? CaptureRevision(name) : -1;
        bool known = false;
        if (Match(uvcDepthIds(), vendor, product, revision, &known))
            backend = kBackendUvcDepth;
        // Depth wins over colour and audio, which are tried only for their own interface number
        // and need a row with the same revision.
        if (backend == -2 && upper.find("MI_00") != std::string::npos) {
            bool colourKnown = false;
            if (Match(uvcColourIds(), vendor, product, revision, &colourKnown))
                backend = kBackendUvcColour;
        }
        if (backend == -2 && upper.find("MI_02") != std::string::npos) {
            bool audioKnown = false;
            if (Match(audioIds(), vendor, product, revision, &audioKnown))
                backend = kBackendAudio;
        }
        // A listed depth device whose revision matched nothing goes to the driver back-end instead
        // of being dropped.
        if (backend == -2 && known)
            backend = kBackendDriverUsb;
    } else {
        // Outside the capture class, a pair missing from the USB table passes only for these two
        // vendors, and only if its product is in none of the capture and audio tables.
        if (HasVendorProduct(usbIds(), vendor, product))
            backend = kBackendUsb;
        else if (vendor != 0x3C5A && vendor != 0x0D71)
            return false;
        else if (ProductIn(uvcDepthIds(), product) || ProductIn(uvcColourIds(), product) || ProductIn(audioIds(), product))
            return false;
        else
            backend = kBackendDriverUsb;
    }
    if (backend == -2)
        return false;
    *out = ManagerMessage{};
    out->kind = ManagerMessage::kDeviceEvent;
    out->device.arrival = arrival ? 1 : 0;
    // A removal names no back-end; the ids and the path tell which device went.
    out->device.backendId = arrival ? backend : -1;
    out->device.vendorId = vendor;
    out->device.productId = product;
    out->device.revision = revision;
    // A path longer than the field is cut, but always terminated.
    std::snprintf(out->device.name, sizeof out->device.name, "%s", path);
    return true;
}

}  // namespace celdra
