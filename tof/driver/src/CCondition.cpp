#include "CCondition.h"

namespace celdra {

CCondition::CCondition(CLock* lock) : m_lock(lock ? lock : &m_ownLock) {}

void CCondition::Wait() { m_cv.wait(*m_lock); }

void CCondition::Signal() { m_cv.notify_one(); }

void CCondition::Broadcast() { m_cv.notify_all(); }

}  // namespace celdra
