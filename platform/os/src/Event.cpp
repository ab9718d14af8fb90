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

uint32_t WaitForAny(Event* const* events, size_t count, uint32_t timeoutMs) {
    if (events == nullptr || count == 0)
        return kWaitFailed;
    for (size_t i = 0; i < count; ++i)
        if (events[i] == nullptr)
            return kWaitFailed;

    std::unique_lock<std::mutex> lock(EventLock());
    auto takeSignalled = [&]() -> long {
        for (size_t i = 0; i < count; ++i) {
            if (events[i]->m_state) {
                if (!events[i]->m_manual)
                    events[i]->m_state = false;
                return static_cast<long>(i);
            }
        }
        return -1;
    };

    long index = takeSignalled();
    if (index >= 0)
        return kWaitObject0 + static_cast<uint32_t>(index);
    if (timeoutMs == 0)
        return kWaitTimeout;

    EventWaiter waiter;
    std::vector<std::list<EventWaiter*>::iterator> slots;
    slots.reserve(count);
    for (size_t i = 0; i < count; ++i)
        slots.push_back(events[i]->m_waiters.insert(events[i]->m_waiters.end(), &waiter));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        index = takeSignalled();
        if (index >= 0)
            break;
        if (timeoutMs == kInfinite) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            index = takeSignalled();
            break;
        }
    }
    for (size_t i = 0; i < count; ++i)
        events[i]->m_waiters.erase(slots[i]);
    return index >= 0 ? kWaitObject0 + static_cast<uint32_t>(index) : kWaitTimeout;
}

}  // namespace os
