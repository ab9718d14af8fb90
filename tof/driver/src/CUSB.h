#pragma once
// The libusb back-end object: 32 slots of USB cameras, refilled from the libusb listing.
#include "CBackendBase.h"
#include "USBDevice.h"

namespace celdra {

class CUSB : public CBackendBase {
public:
    static constexpr int32_t kArrivalListings = 20;
    static constexpr uint32_t kArrivalWaitMs = 100;

    // Creates the process-wide libusb context; a second object throws.
    explicit CUSB(int32_t backendId = kBackendUsb);
    ~CUSB() override;

    bool rescan(const ManagerMessage* event) override;
    IDevice* getDevice(int32_t handle) override { return SlotDevice(m_slots, handle); }

private:
    std::vector<std::unique_ptr<USBDevice>> m_slots;
};

}  // namespace celdra
