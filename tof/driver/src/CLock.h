#pragma once
// A critical section: the thread that holds it may enter it again.
#include <mutex>

namespace celdra {

class CLock {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }

    // BasicLockable, for std::lock_guard and std::condition_variable_any.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

using CLockGuard = std::lock_guard<CLock>;

}  // namespace celdra
