/*
 * Supplies counter ticks and sleeping from the operating system, and turns ticks into seconds
 * since Start.
 */
#include "platform/window/Clock.h"

#include "platform/os/Clock.h"

namespace win {

int64_t SystemClock::Counter() { return os::QueryCounter(); }
int64_t SystemClock::Frequency() const { return os::CounterFrequency(); }
void SystemClock::Sleep(uint32_t ms) { os::SleepMs(ms); }

void EngineClock::Start() {
    // A repeated Start keeps the first origin, so running time does not restart.
    if (m_started) return;
    m_start = m_clock.Counter();
    m_started = true;
}

double EngineClock::Seconds() {
    return static_cast<double>(m_clock.Counter() - m_start) / static_cast<double>(m_clock.Frequency());
}

}  // namespace win
