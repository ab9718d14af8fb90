#pragma once
// The USB facilities the libusb back-end needs, behind an interface: the libusb-1.0 backend is
// the real one; tests put a scripted system in its place.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "IUsbTransport.h"

namespace celdra {

struct UsbDeviceDescriptor {
    uint16_t idVendor = 0;
    uint16_t idProduct = 0;
    uint16_t bcdDevice = 0;
};

// One alternate setting of interface 0 of configuration 0.
struct UsbAltSetting {
    uint8_t alternateSetting = 0;
    int32_t maxPacketSize = 0;   // wMaxPacketSize of its first endpoint; 0 without endpoints
};

// An open device: the transfers plus the interface calls. Closed when destroyed.
class IUsbHandle : public IUsbTransport {
public:
    virtual int32_t KernelDriverActive(int32_t interfaceNumber) = 0;   // 1 active, 0 not, negative error
    virtual int32_t DetachKernelDriver(int32_t interfaceNumber) = 0;
    virtual int32_t ClaimInterface(int32_t interfaceNumber) = 0;
    virtual int32_t ReleaseInterface(int32_t interfaceNumber) = 0;
    virtual int32_t SetAltSetting(int32_t interfaceNumber, int32_t alternateSetting) = 0;
};

// A device of the system's list; holds its own reference for as long as it lives.
class IUsbSystemDevice {
public:
    virtual ~IUsbSystemDevice() = default;
    // Equal for the same physical device across listings.
    virtual const void* Identity() const = 0;
    virtual uint8_t BusNumber() const = 0;
    virtual uint8_t DeviceAddress() const = 0;
    virtual int32_t GetDeviceDescriptor(UsbDeviceDescriptor* out) = 0;
    // The alternate settings of interface 0 in descriptor order; negative when unreadable.
    virtual int32_t GetAltSettings(std::vector<UsbAltSetting>* out) = 0;
    virtual int32_t Open(std::unique_ptr<IUsbHandle>* out) = 0;
};

class IUsbContext {
public:
    virtual ~IUsbContext() = default;
    // Negative libusb error when the list cannot be had.
    virtual int32_t GetDeviceList(std::vector<std::shared_ptr<IUsbSystemDevice>>* out) = 0;
};

// The process-wide context that the libusb back-end creates and destroys.
bool initUsbContext();   // false when one exists or creating it fails
bool exitUsbContext();   // false when there is none
IUsbContext* UsbContext();

// Makes the contexts that initUsbContext creates (null restores libusb). For tests.
using UsbContextFactory = std::function<std::unique_ptr<IUsbContext>()>;
void SetUsbContextFactory(UsbContextFactory factory);
std::unique_ptr<IUsbContext> CreateLibusbContext();

}  // namespace celdra
