#include "CBackendBase.h"

#include "DriverExceptions.h"
#include "platform/os/Clock.h"

namespace celdra {

void CBackendBase::ClaimFailed() { throw CriticalComponentInitializationException(); }

void CBackendBase::Sleep(uint32_t milliseconds) {
    if (m_sleep)
        m_sleep(milliseconds);
    else
        os::SleepMs(milliseconds);
}

}  // namespace celdra
