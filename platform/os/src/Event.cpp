#include "platform/os/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace os {

// One lock guards the state of every event, so a wait on several events sees a consistent
// picture and consumes exactly one auto-reset event. Hold times are a few instructions.
namespace {
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

struct EventWaiter {
    std::condition_variable cv;
};

Event::Event(bool manualReset, bool initialState) : m_manual(manualReset), m_state(initialState) {}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard<std::mutex> guard(EventLock());
    if (m_state)
        return;
    m_state = true;
    for (EventWaiter* w : m_waiters)
        w->cv.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(EventLock());
    m_state = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> guard(EventLock());
    return m_state;
}

uint32_t WaitForEvent(Event& event, uint32_t timeoutMs) {
    Event* one = &event;
    return WaitForAny(&one, 1, timeoutMs);
}

namespace {
bool ValidEvents(Event* const* events, size_t count) {
    if (events == nullptr || count == 0)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (events[i] == nullptr)
            return false;
    return true;
}
}  // namespace

// Registers one waiter on every event, runs `take` under the event lock until it succeeds or
// the time runs out. `take` returns the result or -1 when nothing can be taken yet.
template <typename Take>
uint32_t WaitUnderLock(Event* const* events, size_t count, uint32_t timeoutMs, Take take) {
    std::unique_lock<std::mutex> lock(EventLock());
    long result = take();
    if (result >= 0)
        return static_cast<uint32_t>(result);
    if (timeoutMs == 0)
        return kWaitTimeout;

    EventWaiter waiter;
    std::vector<std::list<EventWaiter*>::iterator> slots;
    slots.reserve(count);
    for (size_t i = 0; i < count; ++i)
        slots.push_back(events[i]->m_waiters.insert(events[i]->m_waiters.end(), &waiter));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        result = take();
        if (result >= 0)
            break;
        if (timeoutMs == kInfinite) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            result = take();
            break;
        }
    }
    for (size_t i = 0; i < count; ++i)
        events[i]->m_waiters.erase(slots[i]);
    return result >= 0 ? static_cast<uint32_t>(result) : kWaitTimeout;
}

uint32_t WaitForAny(Event* const* events, size_t count, uint32_t timeoutMs) {
    if (!ValidEvents(events, count))
        return kWaitFailed;
    return WaitUnderLock(events, count, timeoutMs, [&]() -> long {
        for (size_t i = 0; i < count; ++i) {
            if (events[i]->m_state) {
                if (!events[i]->m_manual)
                    events[i]->m_state = false;
                return static_cast<long>(kWaitObject0 + i);
            }
        }
        return -1;
    });
}

uint32_t WaitForAll(Event* const* events, size_t count, uint32_t timeoutMs) {
    if (!ValidEvents(events, count))
        return kWaitFailed;
    return WaitUnderLock(events, count, timeoutMs, [&]() -> long {
        for (size_t i = 0; i < count; ++i)
            if (!events[i]->m_state)
                return -1;
        for (size_t i = 0; i < count; ++i)
            if (!events[i]->m_manual)
                events[i]->m_state = false;
        return static_cast<long>(kWaitObject0);
    });
}

}  // namespace os
