#pragma once
// A critical section: the thread that holds it may enter it again.
#include <mutex>

namespace celdra {

class CLock {
public:
    void Enter() {
        m_mutex.lock();
        ++m_depth;
    }
    void Leave() {
        --m_depth;
        m_mutex.unlock();
    }
    bool TryEnter() {
        if (!m_mutex.try_lock())
            return false;
        ++m_depth;
        return true;
    }

    // For a wait: leaves every level the owner holds and returns their number; EnterLevels
    // takes them all again.
    int LeaveAll() {
        const int levels = m_depth;
        m_depth = 0;
        for (int i = 0; i < levels; ++i)
            m_mutex.unlock();
        return levels;
    }
    void EnterLevels(int levels) {
        for (int i = 0; i < levels; ++i)
            m_mutex.lock();
        m_depth = levels;
    }

    // BasicLockable, for std::lock_guard and std::condition_variable_any.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
    int m_depth = 0;   // levels held by the owner; touched only by it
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
