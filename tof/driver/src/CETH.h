#pragma once
// The Ethernet back-end object: at most one camera, the one at the configured host.
#include <memory>

#include "CBackendBase.h"
#include "ETHDevice.h"

namespace celdra {

class CETH : public CBackendBase {
public:
    // Reads TZ71_HOST; an empty or unreadable host leaves the slot empty. A second object throws.
    explicit CETH(int32_t backendId = kBackendEthernet, int32_t port = ETHDevice::kDefaultPort);
    ~CETH() override;

    // Reports the device once; never a removal.
    bool rescan(const ManagerMessage* event) override;
    IDevice* getDevice(int32_t handle) override;

private:
    std::unique_ptr<ETHDevice> m_device;
};

}  // namespace celdra
