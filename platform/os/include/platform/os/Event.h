#pragma once
// Waitable events with Win32 semantics: manual or auto reset, wait for one or for any of N.
#include <cstddef>
#include <cstdint>
#include <list>

namespace os {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;   // wait without a time limit

// Wait results, numerically the Win32 ones.
constexpr uint32_t kWaitObject0 = 0x00000000u;   // + index of the signalled object
constexpr uint32_t kWaitTimeout = 0x00000102u;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

struct EventWaiter;

class Event {
public:
    Event(bool manualReset, bool initialState);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();     // setting an already set event changes nothing
    void Reset();
    bool IsSet() const;
    bool IsManualReset() const { return m_manual; }

private:
    template <typename Take>
    friend uint32_t WaitUnderLock(Event* const* events, size_t count, uint32_t timeoutMs, Take take);
    friend uint32_t WaitForAny(Event* const* events, size_t count, uint32_t timeoutMs);
    friend uint32_t WaitForAll(Event* const* events, size_t count, uint32_t timeoutMs);
    bool m_manual;
    bool m_state;
    std::list<EventWaiter*> m_waiters;   // guarded by the shared event lock
};

// Waits for one event: kWaitObject0 or kWaitTimeout. An auto-reset event is consumed.
uint32_t WaitForEvent(Event& event, uint32_t timeoutMs);

// Waits until any of the events is set. Returns kWaitObject0 + the lowest signalled index
// and consumes only that event when it is auto-reset; kWaitTimeout; kWaitFailed for
// no events or a null entry.
uint32_t WaitForAny(Event* const* events, size_t count, uint32_t timeoutMs);

// Waits until every event is set at the same time, then takes them all at once (auto-reset
// ones are consumed): kWaitObject0. On a time-out nothing is consumed: kWaitTimeout.
// kWaitFailed for no events or a null entry. An event listed twice counts once.
uint32_t WaitForAll(Event* const* events, size_t count, uint32_t timeoutMs);

}  // namespace os
