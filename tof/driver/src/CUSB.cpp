#include "CUSB.h"

#include "ManagerMessage.h"

namespace celdra {

CUSB::CUSB(int32_t backendId) : CBackendBase(backendId) {
    if (!initUsbContext())
        ClaimFailed();
    for (int32_t i = 0; i < kSlotCount; ++i)
        m_slots.push_back(std::make_unique<USBDevice>(backendId));
}

CUSB::~CUSB() {
    m_slots.clear();
    exitUsbContext();
}

bool CUSB::rescan(const ManagerMessage* event) {
    std::vector<std::unique_ptr<USBDevice>> listed;
    if (listUsbDevices(getBackendId(), &listed, kSlotCount) < 0)
        return false;
    // A device that just arrived may take a while to show up in the listing.
    if (event != nullptr && event->device.arrival == 1 && listed.empty()) {
        for (int32_t i = 0; i < kArrivalListings; ++i) {
            if (listUsbDevices(getBackendId(), &listed, kSlotCount) < 0)
                return false;
            if (!listed.empty())
                break;
            Sleep(kArrivalWaitMs);
        }
    }
    return CompareSlots(
        m_slots, listed, [](const USBDevice& a, const USBDevice& b) { return a.SameDevice(b); },
        [](const USBDevice&) { return false; }, [](USBDevice& d) { d.reset(); });
}

}  // namespace celdra
