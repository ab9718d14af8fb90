#pragma once
// A critical section: the thread that holds it may enter it again. A thread that comes while
// others wait for the lock lets them go first, so one that gives the lock back and takes it
// again at once (a capture loop, a caller copying frame after frame) keeps nobody out.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace celdra {

class CLock {
public:
    void Enter() {
        if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
            WaitBehindWaiters();
        Take();
        ++m_depth;
    }
    void Leave() {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool TryEnter() {
        if (!m_mutex.try_lock())
            return false;
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ++m_depth;
        return true;
    }

    // For a wait: leaves every level the owner holds and returns their number; EnterLevels
    // takes them all again.
    int LeaveAll() {
        const int levels = m_depth;
        m_depth = 0;
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        for (int i = 0; i < levels; ++i)
            m_mutex.unlock();
        return levels;
    }
    // A thread that took the lock again meanwhile adds the levels to those it holds, without
    // waiting behind the threads its hold keeps out.
    void EnterLevels(int levels) {
        if (levels <= 0)
            return;
        if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
            WaitBehindWaiters();
        Take();
        for (int i = 1; i < levels; ++i)
            m_mutex.lock();
        m_depth += levels;
    }
    // Threads blocked in taking the lock, for diagnostics.
    int Waiting() const { return m_waiting.load(); }

    // BasicLockable, for std::lock_guard and std::condition_variable_any.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    void WaitBehindWaiters() {
        for (int spins = 0; m_waiting.load() > 0; ++spins) {
            if (spins < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // Takes one level, counted among the waiters while it blocks.
    void Take() {
        if (!m_mutex.try_lock()) {
            m_waiting.fetch_add(1);
            m_mutex.lock();
            m_waiting.fetch_sub(1);
        }
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_mutex;
    int m_depth = 0;   // levels held by the owner; touched only by it
    std::atomic<std::thread::id> m_owner{};   // the holder, or none
    std::atomic<int> m_waiting{0};            // threads blocked in taking the lock
};

using CLockGuard = std::lock_guard<CLock>;

// Leaves every level of a lock the calling thread holds for one scope and takes them again.
class CLockRelease {
public:
    explicit CLockRelease(CLock& lock) : m_lock(lock), m_levels(lock.LeaveAll()) {}
    ~CLockRelease() { m_lock.EnterLevels(m_levels); }
    CLockRelease(const CLockRelease&) = delete;
    CLockRelease& operator=(const CLockRelease&) = delete;

private:
    CLock& m_lock;
    int m_levels;
};

}  // namespace celdra
