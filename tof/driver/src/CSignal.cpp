/*
 * Maps the outcomes of OS event waits to return values; a failed wait throws SignalWaitException,
 * so it cannot pass for a timeout.
 */
#include "CSignal.h"

#include "DriverExceptions.h"

namespace celdra {

CSignal::CSignal() : m_event(false, false) {}

void CSignal::Set() { m_event.Set(); }

void CSignal::Wait() {
    if (os::WaitForEvent(m_event, os::kInfinite) != os::kWaitObject0)
        throw SignalWaitException();
}

int32_t CSignal::Wait(uint32_t milliseconds) {
    const uint32_t r = os::WaitForEvent(m_event, milliseconds);
    if (r == os::kWaitObject0)
        return 0;
    if (r == os::kWaitTimeout)
        return -1;
    throw SignalWaitException();
}

bool CSignal::Try() {
    // A zero timeout polls without blocking; success uses up the signal, so a later Wait needs
    // another Set.
    const uint32_t r = os::WaitForEvent(m_event, 0);
    if (r == os::kWaitFailed)
        throw SignalWaitException();
    return r != os::kWaitTimeout;
}

}  // namespace celdra
