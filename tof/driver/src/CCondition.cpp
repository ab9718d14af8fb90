#include "CCondition.h"

namespace celdra {

CCondition::CCondition(CLock* lock) : m_lock(lock ? lock : &m_ownLock) {}

namespace {
// Leaves every level of the caller's lock during the wait, so a waiter that entered it more
// than once does not keep it from the thread that would wake it.
class WholeLock {
public:
    explicit WholeLock(CLock& lock) : m_lock(lock) {}
    void unlock() { m_levels = m_lock.LeaveAll(); }
    void lock() { m_lock.EnterLevels(m_levels); }

private:
    CLock& m_lock;
    int m_levels = 0;
};
}  // namespace

void CCondition::Wait() {
    WholeLock whole(*m_lock);
    m_cv.wait(whole);
}

void CCondition::Signal() { m_cv.notify_one(); }

void CCondition::Broadcast() { m_cv.notify_all(); }

}  // namespace celdra
