#include "tracking/CMutex.h"

#include <chrono>
#include <new>

#include "platform/os/Event.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMutex, CBaseClass, false)

void CMutex::RegisterProperties(CClassInfo*) {}

CMutex::~CMutex() = default;

Result CMutex::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // A mutex that could not be made must not look initialised: every wait on it would fail.
    m_mutex.reset(new (std::nothrow) std::recursive_timed_mutex());
    return m_mutex ? kOk : kGenericFailure;
}

Result CMutex::Uninitialize() {
    m_mutex.reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

bool CMutex::Wait(uint32_t timeoutMs) {
    if (!m_mutex) return false;
    if (timeoutMs == os::kInfinite) {
        m_mutex->lock();
        return true;
    }
    if (timeoutMs == 0) return m_mutex->try_lock();
    return m_mutex->try_lock_for(std::chrono::milliseconds(timeoutMs));
}

void CMutex::Release() {
    if (m_mutex) m_mutex->unlock();
}

}  // namespace brisko
