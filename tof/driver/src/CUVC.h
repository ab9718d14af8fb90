#pragma once
// The UVC back-end object of the colour sensor (1) or the depth cameras (2): 32 slots refilled
// from the capture-device listing.
#include "CBackendBase.h"
#include "UVCDevice.h"

namespace celdra {

class CUVC : public CBackendBase {
public:
    static constexpr int32_t kArrivalListings = 10;
    static constexpr uint32_t kArrivalWaitMs = 100;

    explicit CUVC(int32_t backendId);
    ~CUVC() override;

    bool attachThread() override { return comThreadInit(); }
    bool detachThread() override { return comThreadRelease(); }
    bool rescan(const ManagerMessage* event) override;
    IDevice* getDevice(int32_t handle) override { return SlotDevice(m_slots, handle); }

private:
    std::vector<std::unique_ptr<UVCDevice>> m_slots;
};

}  // namespace celdra
