#pragma once
// Register access of UVC depth cameras through their extension unit. The locator finds the
// unit of an open camera; the access object speaks to it. Results are 0 or more on success and
// negative on failure.
//
// On Linux the access runs UVC requests on the unit's controls (UVCIOC_CTRL_QUERY):
//   GetControl / SetControl (selector, size, buffer): GET_CUR / SET_CUR on that selector.
//   Registers, selector 1, 4 bytes: [op, address low, address high, value]; op 1 writes the
//     value; op 0 selects the address, and a GET_CUR then returns the value in byte 3.
//   Bus devices, selector 2, 6 bytes: [op, device, address low, address high, value low,
//     value high]; op 1 writes the low value byte; op 0 selects, and GET_CUR returns the value
//     in bytes 4 (and 5, for the 16-bit device 0x40).
// The locator takes the first unit, 1 to 31, whose selector 16 answers a length query.
#include <cstdint>
#include <functional>
#include <memory>

namespace video {
class ICaptureDevice;
}

namespace celdra {

class IExtensionUnitAccess {
public:
    virtual ~IExtensionUnitAccess() = default;
    virtual int32_t GetControl(int32_t selector, int32_t size, uint8_t* buffer) = 0;
    virtual int32_t SetControl(int32_t selector, int32_t size, const uint8_t* buffer) = 0;
    virtual int32_t WriteRegister(uint16_t address, uint8_t value) = 0;
    virtual int32_t ReadRegister(uint16_t address, uint8_t* value) = 0;
    virtual int32_t WriteBus(int32_t device, uint16_t address, uint8_t value) = 0;
    // One byte for bus device 0xA0, a 16-bit value for 0x40.
    virtual int32_t ReadBus(int32_t device, uint16_t address, void* result) = 0;
    virtual int32_t SetUnit(int32_t unit) = 0;
    // The camera the requests go to (not owned).
    virtual int32_t SetObject(video::ICaptureDevice* object) = 0;
};

class IDeviceLocator {
public:
    virtual ~IDeviceLocator() = default;
    // The extension unit of the camera open as `object` under the display name.
    virtual int32_t Locate(const char* displayName, int32_t length, video::ICaptureDevice* object, int32_t* unit) = 0;
};

// The two components of one open camera.
struct ExtensionUnitComponents {
    std::unique_ptr<IDeviceLocator> locator;
    std::unique_ptr<IExtensionUnitAccess> access;
};
using ExtensionUnitFactory = std::function<ExtensionUnitComponents()>;

// The UVCIOC_CTRL_QUERY implementation.
ExtensionUnitComponents CreateUvcExtensionUnit();

}  // namespace celdra
