#include "CUVC.h"

#include <algorithm>

#include "CDriverLog.h"
#include "ManagerMessage.h"

namespace celdra {

CUVC::CUVC(int32_t backendId) : CBackendBase(backendId) {
    if (!registerUvcBackendId(backendId))
        ClaimFailed();
    comThreadInit();
    for (int32_t i = 0; i < kSlotCount; ++i)
        m_slots.push_back(std::make_unique<UVCDevice>(backendId));
}

CUVC::~CUVC() {
    m_slots.clear();
    comThreadRelease();
    unregisterUvcBackendId(getBackendId());
}

bool CUVC::rescan(const ManagerMessage* event) {
    std::vector<std::unique_ptr<UVCDevice>> listed;
    if (enumerateVideoDevices(getBackendId(), &listed, kSlotCount) < 0)
        return false;
    const char* path = event != nullptr ? event->device.name : nullptr;
    auto listsEventDevice = [&] {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const auto& d) { return UVCDevice::matchesPath(*d, path); });
    };
    // An arriving device may take a moment to be listed.
    if (event != nullptr && event->device.arrival == 1) {
        for (int32_t i = 0; i < kArrivalListings && !listsEventDevice(); ++i) {
            Sleep(kArrivalWaitMs);
            if (enumerateVideoDevices(getBackendId(), &listed, kSlotCount) < 0)
                return false;
        }
    }
    // A device being unplugged may still be listed: it is gone all the same.
    const bool removal = event != nullptr && event->device.arrival == 0;
    return CompareSlots(
        m_slots, listed, [](const UVCDevice& a, const UVCDevice& b) { return UVCDevice::sameDevice(a, b); },
        [&](const UVCDevice& d) {
            if (!removal || !UVCDevice::matchesPath(d, path))
                return false;
            LogInfo("CUVC: Tagged for removal: %s\n", path);
            return true;
        },
        [](UVCDevice& d) {
            d.reset();
            d.setHandle(-1);
        });
}

}  // namespace celdra
