#pragma once
// A first-generation camera on libusb: the system device of a listing, opened with interface 0
// claimed; control devices stream from the highest alternate setting the host accepts.
#include <memory>
#include <vector>

#include "CUsbTransferDevice.h"
#include "UsbSystem.h"

namespace celdra {

class USBDevice : public CUsbTransferDevice {
public:
    explicit USBDevice(int32_t backendId = 0);
    ~USBDevice() override;
    // The copy takes the identity and its own reference to the system device, not the handle.
    USBDevice& operator=(const USBDevice& source);
    USBDevice(const USBDevice&) = delete;

    bool open() override;
    bool close() override;
    bool isOpen() override { return m_handle != nullptr; }
    void reset() override;
    int32_t getHardwareId() override;
    int32_t setStreaming(bool enable) override;
    int32_t getVendorId() override;
    int32_t getProductId() override;
    int32_t getRevision() override;

    // Alternate setting of interface 0 (negative: the highest the host accepts); 0 or -1.
    int32_t selectAltSetting(IUsbHandle* handle, int32_t requested);

    uint8_t BusNumber() const { return m_bus; }
    uint8_t DeviceAddress() const { return m_address; }
    int32_t AltSetting() const { return m_altSetting; }
    const std::shared_ptr<IUsbSystemDevice>& SystemDevice() const { return m_system; }
    // Same system device, place on the bus, options and back-end.
    bool SameDevice(const USBDevice& other) const;

    // A listed device with its own reference to the system device.
    USBDevice(int32_t backendId, std::shared_ptr<IUsbSystemDevice> system, int32_t deviceOptions);

private:
    bool ReadIdentity();

    std::shared_ptr<IUsbSystemDevice> m_system;
    std::unique_ptr<IUsbHandle> m_handle;
    bool m_closing = false;
    uint8_t m_bus = 0;
    uint8_t m_address = 0;
    int32_t m_hardwareId = 0;
    int32_t m_vendorId = 0;
    int32_t m_productId = 0;
    int32_t m_revision = 0;
    int32_t m_altSetting = 0;
};

// Decimal reading of the four digits of a release number, kept to 16 bits: 0x0102 gives 102.
int32_t DecimalRevision(uint16_t bcdDevice);
// The row of the libusb table for a device; false for another back-end or no row.
bool lookupUsbId(int32_t backendId, const UsbDeviceDescriptor& descriptor, int32_t* hardwareId, int32_t* vendor,
                 int32_t* product, int32_t* revision);
// The devices of the libusb table present on the system, at most `maximum`; the count, or -1.
int32_t listUsbDevices(int32_t backendId, std::vector<std::unique_ptr<USBDevice>>* out, int32_t maximum);

}  // namespace celdra
