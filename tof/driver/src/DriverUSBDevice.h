#pragma once
// A USB device of the maker that no other back-end serves: it only shows who it is and gets a
// handle like any other device. Its identity within the back-end is its interface path.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CDeviceBase.h"
#include "CLock.h"

namespace celdra {

class DriverUSBDevice : public CDeviceBase {
public:
    static constexpr int32_t kHardwareId = 0xFFFF;

    explicit DriverUSBDevice(int32_t backendId);
    // From a device event or a listing: the path is kept in lower case.
    DriverUSBDevice(int32_t backendId, const char* path, int32_t vendorId, int32_t productId, int32_t revision);
    ~DriverUSBDevice() override;
    // Takes everything but the handle.
    DriverUSBDevice& operator=(const DriverUSBDevice& source);
    DriverUSBDevice(const DriverUSBDevice&) = delete;

    bool open() override { return true; }
    bool close() override { return true; }
    void reset() override;
    int32_t getHardwareId() override { return m_hardwareId; }
    int32_t getVendorId() override { return m_vendorId; }
    int32_t getProductId() override { return m_productId; }
    int32_t getRevision() override { return m_revision; }

    const char* Path() const { return m_path ? m_path->c_str() : nullptr; }
    bool SameDevice(const DriverUSBDevice& other) const;
    // The path equals `path` once that is lowered.
    bool MatchesPath(const char* path) const;

private:
    std::optional<std::string> m_path;
    CLock m_lock;   // part of the device's state; no operation needs it
    int32_t m_hardwareId = kHardwareId;
    int32_t m_vendorId = 0;
    int32_t m_productId = 0;
    int32_t m_revision = 0;
};

// "USB\VID_xxxx&PID_xxxx&REV_dddd...": vendor and product in hexadecimal, revision in decimal.
bool parseHardwareId(const char* text, int32_t* vendor, int32_t* product, int32_t* revision);
// The maker's devices that no table serves, at most `maximum`; the count.
int32_t listDriverUsbDevices(int32_t backendId, std::vector<std::unique_ptr<DriverUSBDevice>>* out, int32_t maximum);

// The instance registry of the back-end: false when the id is claimed already (or not claimed,
// for unregister).
bool registerDriverUsbBackendId(int32_t backendId);
bool unregisterDriverUsbBackendId(int32_t backendId);

}  // namespace celdra
