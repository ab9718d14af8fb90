#include "CTimer.h"

#include "platform/os/Clock.h"

namespace celdra {

CTimer::CTimer() : m_frequency(os::CounterFrequency()) {}

void CTimer::Start() { m_start = os::QueryCounter(); }

int64_t CTimer::Elapsed() const { return ElapsedMicroseconds(m_start, os::QueryCounter(), m_frequency); }

}  // namespace celdra
