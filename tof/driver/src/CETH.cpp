/*
 * Builds at most one device from the configured host and reports its arrival on the first rescan,
 * whatever event is passed in. A process-wide flag lets only one such object exist at a time.
 */
#include "CETH.h"

#include <atomic>
#include <vector>

#include "CDriverConfig.h"

namespace celdra {

namespace {

std::atomic<bool> g_claimed{false};   // the process-wide Ethernet record exists

}  // namespace

CETH::CETH(int32_t backendId, int32_t port) : CBackendBase(backendId) {
    if (g_claimed.exchange(true))
        ClaimFailed();
    auto config = CDriverConfig::Acquire();
    std::vector<char> host(32, '\0');
    uint32_t needed = 0;
    int32_t r = config->GetEntry(ConfigKey::Tz71Host, host.data(), static_cast<uint32_t>(host.size()), &needed);
    // Here -9 is answered with a buffer of the size reported in needed: if that is 41, the second
    // call gets 41 bytes instead of 32.
    if (r == -9) {
        host.assign(needed, '\0');
        r = config->GetEntry(ConfigKey::Tz71Host, host.data(), needed, &needed);
    }
    if (r == 0 && host[0] != '\0')
        m_device = std::make_unique<ETHDevice>(backendId, host.data(), port);
}

CETH::~CETH() {
    // The device goes before the flag is cleared, so a new object cannot claim the record while
    // the old device still exists.
    m_device.reset();
    g_claimed.store(false);
}

bool CETH::rescan(const ManagerMessage*) {
    if (!m_device || m_device->getHandle() >= 0)
        return false;
    m_device->setHandle(HandleOf(0));
    Queue(BackendEvent::kArrival, HandleOf(0));
    return true;
}

IDevice* CETH::getDevice(int32_t handle) {
    return m_device && m_device->getHandle() == handle ? m_device.get() : nullptr;
}

}  // namespace celdra
