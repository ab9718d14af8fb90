#pragma once
// The back-end object of the maker's devices that no other back-end serves.
#include "CBackendBase.h"
#include "DriverUSBDevice.h"

namespace celdra {

class CDriverUSB : public CBackendBase {
public:
    explicit CDriverUSB(int32_t backendId = kBackendDriverUsb);
    ~CDriverUSB() override;

    // With an event: places an arriving device or removes the devices of its path; without one,
    // a full scan in which an empty listing changes nothing.
    bool rescan(const ManagerMessage* event) override;
    IDevice* getDevice(int32_t handle) override { return SlotDevice(m_slots, handle); }

private:
    std::vector<std::unique_ptr<DriverUSBDevice>> m_slots;
};

}  // namespace celdra
