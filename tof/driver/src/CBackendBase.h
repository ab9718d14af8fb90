#pragma once
// What every back-end object shares: its lock, id and pending events, the instance-claim
// failure, the waits of a rescan (on an injectable sleep) and the slot comparison of a full
// rescan.
#include <functional>
#include <memory>
#include <vector>

#include "IBackend.h"

namespace celdra {

class CBackendBase : public IBackend {
public:
    static constexpr int32_t kSlotCount = 32;

    explicit CBackendBase(int32_t backendId) { m_state.backendId = backendId; }

    bool attachThread() override { return true; }
    bool detachThread() override { return true; }
    int32_t getBackendId() override { return m_state.backendId; }

    CLock& Lock() { return m_state.lock; }
    // Taken under the lock by the manager, first in first out.
    std::deque<BackendEvent>& Pending() { return m_state.pending; }
    // The waits of rescans; tests put a recording sleep in place of the real one.
    void SetSleep(std::function<void(uint32_t)> sleep) { m_sleep = std::move(sleep); }

protected:
    // Logs and throws CriticalComponentInitializationException.
    [[noreturn]] static void ClaimFailed();
    void Sleep(uint32_t milliseconds);
    void Queue(int32_t kind, int32_t handle) { m_state.pending.push_back({kind, handle}); }
    int32_t HandleOf(int32_t slot) const { return MakeDeviceHandle(m_state.backendId, slot); }
    // The slot a handle names, or -1 when it belongs to another back-end or no slot.
    int32_t SlotOf(int32_t handle) const {
        const uint32_t index = static_cast<uint32_t>(handle) & 0xFFFF;
        return index < static_cast<uint32_t>(kSlotCount) ? static_cast<int32_t>(index) : -1;
    }

    // Steps 3 to 5 of a full rescan: marks the slots whose device is listed, removes the others,
    // places the new devices in the lowest free slots. `same` compares a slot's device with a
    // listed one; `gone` drops listed devices that are treated as absent; `empty` empties a slot.
    template <class Device, class Same, class Gone, class Empty>
    bool CompareSlots(std::vector<std::unique_ptr<Device>>& slots, std::vector<std::unique_ptr<Device>>& listed,
                      Same same, Gone gone, Empty empty) {
        bool present[kSlotCount] = {};
        std::vector<bool> known(listed.size(), false);
        for (size_t i = 0; i < listed.size(); ++i)
            for (int32_t s = 0; s < kSlotCount; ++s)
                if (!present[s] && slots[s]->getHandle() >= 0 && same(*slots[s], *listed[i])) {
                    present[s] = true;
                    known[i] = true;
                    break;
                }
        for (size_t i = 0; i < listed.size(); ++i)
            if (gone(*listed[i])) {
                known[i] = true;
                for (int32_t s = 0; s < kSlotCount; ++s)
                    if (present[s] && same(*slots[s], *listed[i]))
                        present[s] = false;
            }
        const size_t before = m_state.pending.size();
        for (int32_t s = 0; s < kSlotCount; ++s) {
            const int32_t handle = slots[s]->getHandle();
            if (!present[s] && handle >= 0) {
                empty(*slots[s]);
                Queue(BackendEvent::kRemoval, handle);
            }
        }
        for (size_t i = 0; i < listed.size(); ++i) {
            if (known[i])
                continue;
            for (int32_t s = 0; s < kSlotCount; ++s)
                if (slots[s]->getHandle() < 0) {
                    *slots[s] = *listed[i];
                    slots[s]->setHandle(HandleOf(s));
                    Queue(BackendEvent::kArrival, HandleOf(s));
                    break;
                }
        }
        return m_state.pending.size() != before;
    }

    template <class Device>
    IDevice* SlotDevice(std::vector<std::unique_ptr<Device>>& slots, int32_t handle) {
        const int32_t s = SlotOf(handle);
        return s >= 0 && slots[s]->getHandle() == handle ? slots[s].get() : nullptr;
    }

    BackendState m_state;

private:
    std::function<void(uint32_t)> m_sleep;
};

}  // namespace celdra
