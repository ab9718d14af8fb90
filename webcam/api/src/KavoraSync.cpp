/*
 * Implements events on one process-wide mutex and condition variable. A set raises the event's
 * signal count and wakes all blocked threads; each rechecks its own list and goes back to sleep if
 * another thread took the signal. Every access to the counts after creation happens under that
 * mutex, so testing a list and taking a signal is one atomic step. A thread that must not miss a
 * set announces itself first, then waits, then withdraws.
 */
#include "KavoraSync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"

namespace kavora {

// An auto-reset event keeps one signal per thread blocked on it, or announced as about to wait,
// at the time of the set (at least one), so n sets release n waiters as they would on Windows.
struct SyncEvent {
    bool manualReset;
    int32_t signals;
    int32_t waiters = 0;
    int32_t expected = 0;
};

namespace {
ILoggerPointer s_kavoraSyncLogger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.Vyr3dSync");

// A function-local static is built on first use, so an event used during static initialisation
// still finds a live mutex.
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}
std::condition_variable& EventChanged() {
    static std::condition_variable changed;
    return changed;
}
}  // namespace

EventHandle Vyr3DSyncCreateEvent(void*, bool manualReset, bool initiallySignaled, const char* name) {
    if (name != nullptr) {
        VYR_FATAL(s_kavoraSyncLogger, "non-NULL event name was passed. We do not currently support named events");
    }
    return new SyncEvent{manualReset, initiallySignaled ? 1 : 0};
}

bool Vyr3DSyncSetEvent(EventHandle event) {
    if (event == nullptr) return false;
    {
        std::lock_guard lock(EventLock());
        // Caps stored signals. With two blocked waiters and none announced, three sets on an
        // auto-reset event leave 2 signals; with nobody waiting they leave 1.
        const int32_t most = event->manualReset ? 1 : std::max({1, event->waiters, event->expected});
        if (event->signals < most) ++event->signals;
    }
    // One condition serves all events, so notify_one could wake a thread waiting on a different
    // event and leave the right one asleep.
    EventChanged().notify_all();
    return true;
}

bool Vyr3DSyncResetEvent(EventHandle event) {
    if (event == nullptr) return false;
    std::lock_guard lock(EventLock());
    event->signals = 0;
    return true;
}

bool Vyr3DSyncExpectWaiter(EventHandle event, int32_t delta) {
    if (event == nullptr) return false;
    std::lock_guard lock(EventLock());
    if (delta > 0 && event->expected == 0) event->signals = 0;
    // The clamp at zero keeps a surplus withdrawal from cancelling a later announcement.
    event->expected = std::max(0, event->expected + delta);
    return true;
}

bool Vyr3DSyncCloseEvent(EventHandle event) {
    if (event == nullptr) return false;
    std::lock_guard lock(EventLock());
    delete event;
    return true;
}

int32_t Vyr3DSyncWaitForMultipleObjects(uint32_t count, const EventHandle* events, bool waitAll, uint32_t timeoutMs,
                                        uint32_t* index) {
    if (count == 0 || events == nullptr || waitAll) return WAIT_FAILED;
    for (uint32_t i = 0; i < count; ++i) {
        if (events[i] == nullptr) return WAIT_FAILED;
    }
    // Takes the lowest signalled event, resetting an auto-reset one.
    auto takeSignaled = [&] {
        // Runs with the lock held, both before blocking and after each wake-up; index is written
        // only on success.
        for (uint32_t i = 0; i < count; ++i) {
            if (events[i]->signals > 0) {
                if (!events[i]->manualReset) --events[i]->signals;
                if (index != nullptr) *index = i;
                return true;
            }
        }
        return false;
    };
    // Taken before the lock, so time spent getting the mutex counts against the time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(EventLock());
    if (takeSignaled()) return WAIT_SIGNALED;
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    // Counted before the first sleep releases the mutex, so a later set sees this thread and keeps
    // a signal for it.
    for (uint32_t i = 0; i < count; ++i) ++events[i]->waiters;
    bool signaled = false;
    while (!(signaled = takeSignaled())) {
        if (timeoutMs == kInfinite) {
            EventChanged().wait(lock);
        } else if (EventChanged().wait_until(lock, deadline) == std::cv_status::timeout) {
            // A set may land just as the time runs out; this last look takes it instead of
            // reporting a time-out.
            signaled = takeSignaled();
            break;
        }
    }
    for (uint32_t i = 0; i < count; ++i) --events[i]->waiters;
    return signaled ? WAIT_SIGNALED : WAIT_TIMEOUT;
}

uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits. Unsigned subtraction still gives elapsed time across the
    // wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace kavora
