/*
 * Keeps a fixed row of device slots, in which a handle below 0 marks a free one, and reports
 * changes as queued arrival and removal events. rescan either applies one event to the slots or,
 * without an event, compares them with a fresh listing. The constructor claims the back-end id
 * before it fills the slots, and the destructor empties them before it gives the id back.
 */
#include "CDriverUSB.h"

#include "ManagerMessage.h"

namespace celdra {

CDriverUSB::CDriverUSB(int32_t backendId) : CBackendBase(backendId) {
    if (!registerDriverUsbBackendId(backendId))
        ClaimFailed();
    for (int32_t i = 0; i < kSlotCount; ++i) {
        m_slots.push_back(std::make_unique<DriverUSBDevice>(backendId));
    }
}

CDriverUSB::~CDriverUSB() {
    m_slots.clear();
    unregisterDriverUsbBackendId(getBackendId());
}

bool CDriverUSB::rescan(const ManagerMessage* event) {
    if (event != nullptr) {
        const auto& e = event->device;
        if (e.arrival == 1) {
            // Arrivals are not matched against the placed devices: the same device twice takes
            // two slots.
            for (int32_t s = 0; s < kSlotCount; ++s)
                if (m_slots[s]->getHandle() < 0) {
                    *m_slots[s] = DriverUSBDevice(kBackendDriverUsb, e.name, e.vendorId, e.productId, e.revision);
                    m_slots[s]->setHandle(HandleOf(s));
                    Queue(BackendEvent::kArrival, HandleOf(s));
                    return true;
                }
            // With every slot taken the arrival is dropped and no event is queued.
            return false;
        }
        bool removed = false;
        for (auto& slot : m_slots) {
            // Read before the slot is cleared, because the removal event must carry the old
            // handle. The loop goes on after a match, as one path can hold two slots.
            const int32_t handle = slot->getHandle();
            if (handle >= 0 && slot->MatchesPath(e.name)) {
                slot->reset();
                slot->setHandle(-1);
                Queue(BackendEvent::kRemoval, handle);
                removed = true;
            }
        }
        return removed;
    }
    std::vector<std::unique_ptr<DriverUSBDevice>> listed;
    if (listDriverUsbDevices(getBackendId(), &listed, kSlotCount) <= 0)
        return false;
    return CompareSlots(
        m_slots, listed, [](const DriverUSBDevice& a, const DriverUSBDevice& b) { return a.SameDevice(b); },
        [](const DriverUSBDevice&) { return false; },
        [](DriverUSBDevice& d) {
            d.reset();
            d.setHandle(-1);
        });
}

}  // namespace celdra
