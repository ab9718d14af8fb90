#pragma once
// First-in, first-out hand-over between the connection thread, which pushes, and the threads
// that wait for an element. A waiter holds no lock while it sleeps; each push wakes at most
// one waiter, and elements leave in push order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "SpinBudget.h"
#include "mv/Return.h"

namespace MV {

inline constexpr uint32_t kDefaultReceiveTimeoutMs = 10000;
inline constexpr const char* kTimeoutMessage = "Timeout waiting for value";

template <typename T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    void push(T value) {
        {
            std::lock_guard<std::mutex> guard(lock);
            items.push_back(std::move(value));
            count.store(items.size(), std::memory_order_release);
        }
        available.notify_one();
    }

    // The oldest element, or "Timeout waiting for value" (256) when none arrives in time.
    // With a spin budget an empty queue is first polled for up to that long before the waiter
    // sleeps: waking a sleeping thread can cost more than a quick reply takes to arrive.
    Return<T> pop(uint32_t timeoutMs = kDefaultReceiveTimeoutMs, std::chrono::nanoseconds spin = {}) {
        const auto started = std::chrono::steady_clock::now();
        const auto deadline = started + std::chrono::milliseconds(timeoutMs);
        if (spin.count() > 0) {
            SpinBudget::pollUntil(std::min(deadline, started + spin),
                                  [this] { return count.load(std::memory_order_acquire) != 0; });
        }
        std::unique_lock<std::mutex> guard(lock);
        if (!available.wait_until(guard, deadline, [this] { return !items.empty(); })) {
            return Return<T>(Return<void>(kTimeoutMessage, 256, 0));
        }
        T value = std::move(items.front());
        items.pop_front();
        count.store(items.size(), std::memory_order_relaxed);
        guard.unlock();
        return Return<T>(value);
    }

    // As above, polling for what the budget allows, and telling the budget how long the wait was.
    Return<T> pop(uint32_t timeoutMs, SpinBudget& budget) {
        const auto started = std::chrono::steady_clock::now();
        Return<T> result = pop(timeoutMs, budget.allowance());
        if (result.succeeded()) {
            budget.record(std::chrono::steady_clock::now() - started);
        } else {
            budget.recordSlow();
        }
        return result;
    }

    // Removes the oldest element without waiting; false when there is none.
    bool tryPop(T& out) {
        std::lock_guard<std::mutex> guard(lock);
        if (items.empty()) {
            return false;
        }
        out = std::move(items.front());
        items.pop_front();
        count.store(items.size(), std::memory_order_relaxed);
        return true;
    }

    uint32_t size() const {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<uint32_t>(items.size());
    }

    void clear() {
        std::lock_guard<std::mutex> guard(lock);
        items.clear();
        count.store(0, std::memory_order_relaxed);
    }

private:
    mutable std::mutex lock;
    std::condition_variable available;
    std::deque<T> items;
    std::atomic<size_t> count{0};  // items.size(), readable without the lock
};

}  // namespace MV
