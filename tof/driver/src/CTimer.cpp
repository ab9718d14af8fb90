#include "CTimer.h"

#include "platform/os/Clock.h"

namespace celdra {

CTimer::CTimer() : m_frequency(os::CounterFrequency()) {}

void CTimer::Start() { m_start.store(os::QueryCounter(), std::memory_order_release); }

int64_t CTimer::Elapsed() const {
    // The start is read before the counter: a start set meanwhile is then not in the future.
    const int64_t start = m_start.load(std::memory_order_acquire);
    return ElapsedMicroseconds(start, os::QueryCounter(), m_frequency);
}

}  // namespace celdra
