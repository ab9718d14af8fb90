#pragma once
// First-in, first-out hand-over between the connection thread, which pushes, and the threads
// that wait for an element. A waiter holds no lock while it sleeps; each push wakes at most
// one waiter, and elements leave in push order.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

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
        }
        available.notify_one();
    }

    // The oldest element, or "Timeout waiting for value" (256) when none arrives in time (the
    // failure given to fail, at once, when the queue has been failed). The waiter sleeps until
    // a push wakes it.
    Return<T> pop(uint32_t timeoutMs = kDefaultReceiveTimeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock<std::mutex> guard(lock);
        available.wait_until(guard, deadline, [this] { return !items.empty() || failure != nullptr; });
        if (items.empty()) {
            return failure != nullptr ? Return<T>(Return<void>(failure, failureCode, 0))
                                      : Return<T>(Return<void>(kTimeoutMessage, 256, 0));
        }
        T value = std::move(items.front());
        items.pop_front();
        guard.unlock();
        return Return<T>(value);
    }

    // Removes the oldest element without waiting; false when there is none.
    bool tryPop(T& out) {
        std::lock_guard<std::mutex> guard(lock);
        if (items.empty()) {
            return false;
        }
        out = std::move(items.front());
        items.pop_front();
        return true;
    }

    uint32_t size() const {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<uint32_t>(items.size());
    }

    // Every wait on the empty queue, now and later, fails at once with message and code (a
    // text that lives as long as the queue); elements pushed still come out first.
    void fail(const char* message, uint32_t code) {
        {
            std::lock_guard<std::mutex> guard(lock);
            failure = message;
            failureCode = code;
        }
        available.notify_all();
    }

    void clear() {
        std::lock_guard<std::mutex> guard(lock);
        items.clear();
    }

private:
    mutable std::mutex lock;
    std::condition_variable available;
    std::deque<T> items;
    const char* failure = nullptr;
    uint32_t failureCode = 0;
};

}  // namespace MV
