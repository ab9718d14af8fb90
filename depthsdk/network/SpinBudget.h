#pragma once
// How long a waiter may poll before it sleeps. Waking a sleeping thread costs tens of
// microseconds, more than a reply or the next piece of a frame over loopback takes to come, so
// a wait that is likely to end soon polls first. A budget keeps a running mean of one kind of
// wait and allows polling only while that mean is short: an idle wait (a quiet connection, a
// slow command) sleeps at once. Polling yields the processor between looks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace MV {

class SpinBudget {
public:
    // No wait polls longer than this.
    static constexpr std::chrono::microseconds kLimit{200};

    // How long the next wait may poll: nothing until the recent waits were quick.
    std::chrono::microseconds allowance() const {
        const uint32_t typical = typicalUs.load(std::memory_order_relaxed);
        if (typical > kLimitUs) {
            return std::chrono::microseconds(0);
        }
        return std::chrono::microseconds(std::min<uint32_t>(kLimitUs, 2 * typical + 20));
    }

    // Records how long a wait lasted until what it waited for came.
    void record(std::chrono::steady_clock::duration waited) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
        update(us < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(us, kSlowUs)));
    }
    // Records a wait that ended without what it waited for (a time-out).
    void recordSlow() { update(kSlowUs); }

    // Calls ready until it answers true or until passes, yielding between calls; its last answer.
    template <typename Ready>
    static bool pollUntil(std::chrono::steady_clock::time_point until, Ready&& ready) {
        for (;;) {
            if (ready()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::yield();
        }
    }

    // pollUntil over this budget's allowance; one call of ready when it allows none.
    template <typename Ready>
    bool poll(Ready&& ready) const {
        const auto allowed = allowance();
        if (allowed.count() == 0) {
            return ready();
        }
        return pollUntil(std::chrono::steady_clock::now() + allowed, ready);
    }

private:
    static constexpr uint32_t kLimitUs = static_cast<uint32_t>(kLimit.count());
    // No wait counts for more than this, so a few quick waits after a slow one allow polling again.
    static constexpr uint32_t kSlowUs = 10 * kLimitUs;

    // Halves the distance to each new wait; concurrent waiters may lose an update, which only
    // shifts the mean.
    void update(uint32_t waitedUs) {
        const uint32_t typical = typicalUs.load(std::memory_order_relaxed);
        typicalUs.store((typical + waitedUs) / 2, std::memory_order_relaxed);
    }

    std::atomic<uint32_t> typicalUs{kSlowUs};
};

}  // namespace MV
