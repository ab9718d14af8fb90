#include "DriverUSBDevice.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "CDeviceRegistry.h"
#include "CDriverLog.h"
#include "DeviceIdTables.h"
#include "platform/devices/DeviceInterfaces.h"

namespace celdra {

namespace {

std::string Lower(const char* text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The (at most) four characters after a tag, read in the given base.
int32_t FieldAfter(const char* tag, int base) {
    char digits[5] = {};
    std::strncpy(digits, tag + 4, 4);
    return static_cast<int32_t>(std::strtol(digits, nullptr, base));
}

bool IsMakerVendor(int32_t vendor) { return vendor == 0x3C5A || vendor == 0x0D71; }

bool InAnyTable(int32_t vendor, int32_t product) {
    for (DeviceIdTable t : {DeviceIdTable::kUsb, DeviceIdTable::kUvcDepth, DeviceIdTable::kUvcColour, DeviceIdTable::kAudio})
        if (HasVendorProduct(DeviceIds(t), vendor, product))
            return true;
    return false;
}

// A capture device of a known camera whose firmware revision no row carries.
bool UnknownCaptureRevision(int32_t vendor, int32_t product, int32_t revision) {
    bool known = false;
    for (DeviceIdTable t : {DeviceIdTable::kUvcDepth, DeviceIdTable::kUvcColour})
        for (const DeviceIdEntry& row : DeviceIds(t))
            if (row.vendorId == vendor && row.productId == product) {
                if (row.revision == revision)
                    return false;
                known = true;
            }
    return known;
}

CDeviceRegistry g_usbRegistry;

}  // namespace

DriverUSBDevice::DriverUSBDevice(int32_t backendId) : CDeviceBase(backendId) {}

DriverUSBDevice::DriverUSBDevice(int32_t backendId, const char* path, int32_t vendorId, int32_t productId,
                                 int32_t revision)
    : CDeviceBase(backendId), m_vendorId(vendorId), m_productId(productId), m_revision(revision) {
    if (path != nullptr)
        m_path = Lower(path);
}

DriverUSBDevice::~DriverUSBDevice() = default;

DriverUSBDevice& DriverUSBDevice::operator=(const DriverUSBDevice& source) {
    if (this == &source)
        return *this;
    reset();
    m_hardwareId = source.m_hardwareId;
    m_vendorId = source.m_vendorId;
    m_productId = source.m_productId;
    m_revision = source.m_revision;
    if (source.m_path)
        m_path = Lower(source.m_path->c_str());
    return *this;
}

void DriverUSBDevice::reset() {
    m_path.reset();
    m_hardwareId = m_vendorId = m_productId = m_revision = 0;
    setHandle(-1);
}

bool DriverUSBDevice::SameDevice(const DriverUSBDevice& other) const {
    return BackendId() == other.BackendId() && m_path == other.m_path;
}

bool DriverUSBDevice::MatchesPath(const char* path) const {
    return m_path && path != nullptr && *m_path == Lower(path);
}

bool parseHardwareId(const char* text, int32_t* vendor, int32_t* product, int32_t* revision) {
    if (text == nullptr || std::strncmp(text, "USB\\", 4) != 0)
        return false;
    const char* vid = std::strstr(text, "VID_");
    const char* pid = std::strstr(text, "PID_");
    const char* rev = std::strstr(text, "REV_");
    if (vid == nullptr || pid == nullptr || rev == nullptr)
        return false;
    *vendor = FieldAfter(vid, 16);
    *product = FieldAfter(pid, 16);
    *revision = FieldAfter(rev, 10);
    return true;
}

int32_t listDriverUsbDevices(int32_t backendId, std::vector<std::unique_ptr<DriverUSBDevice>>* out, int32_t maximum) {
    if (out == nullptr)
        return 0;
    std::vector<std::unique_ptr<DriverUSBDevice>> found;
    std::vector<devices::DeviceInterface> usb, capture;
    if (!devices::Interfaces().List(devices::kUsbDeviceClass, &usb) ||
        !devices::Interfaces().List(devices::kCaptureClass, &capture)) {
        LogError("Unable to list usb devices\n");
        return 0;
    }
    auto take = [&](const devices::DeviceInterface& item, bool captureDevice) {
        int32_t v, p, r;
        if (static_cast<int32_t>(found.size()) >= maximum ||
            !parseHardwareId(item.hardwareId.c_str(), &v, &p, &r) || !IsMakerVendor(v))
            return;
        if (captureDevice ? !UnknownCaptureRevision(v, p, r) : InAnyTable(v, p))
            return;
        found.push_back(std::make_unique<DriverUSBDevice>(kBackendDriverUsb, item.path.c_str(), v, p, r));
    };
    for (const auto& item : usb)
        take(item, false);
    for (const auto& item : capture)
        take(item, true);
    (void)backendId;   // the devices always belong to back-end 4
    const int32_t count = static_cast<int32_t>(found.size());
    if (count > 0)
        *out = std::move(found);
    return count;
}

bool registerDriverUsbBackendId(int32_t backendId) { return g_usbRegistry.Register(backendId); }
bool unregisterDriverUsbBackendId(int32_t backendId) { return g_usbRegistry.Unregister(backendId); }

}  // namespace celdra
