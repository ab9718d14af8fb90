#include "CTimer.h"

#include "platform/os/Clock.h"

namespace celdra {

CTimer::CTimer() : m_frequency(os::CounterFrequency()) {}

void CTimer::Start() { m_start.store(os::QueryCounter(), std::memory_order_relaxed); }

int64_t CTimer::Elapsed() const {
    return ElapsedMicroseconds(m_start.load(std::memory_order_relaxed), os::QueryCounter(), m_frequency);
}

}  // namespace celdra
