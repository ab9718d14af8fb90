/*
 * A stopwatch in counter ticks, giving total running time and the time since the last read.
 */
#include "platform/window/FrameTimer.h"

namespace win {

void FrameTimer::Start() {
    const int64_t now = m_clock.Counter();
    // Moving the base past the pause keeps it out of AppTime: stopped at 500 and started at 800,
    // it moves by 300.
    if (m_stopped) m_base += now - m_stopTime;
    m_stopTime = 0;
    m_lastRead = now;
    m_stopped = false;
}

void FrameTimer::Stop() {
    // Keeps the first stop time.
    if (m_stopped) return;
    const int64_t now = m_clock.Counter();
    m_stopTime = now;
    m_lastRead = now;
    m_stopped = true;
}

float FrameTimer::AppTime() {
    return static_cast<float>(static_cast<double>(Now() - m_base) / static_cast<double>(m_clock.Frequency()));
}

float FrameTimer::ElapsedTime() {
    const int64_t now = Now();
    const double elapsed = static_cast<double>(now - m_lastRead) / static_cast<double>(m_clock.Frequency());
    m_lastRead = now;
    return static_cast<float>(elapsed);
}

}  // namespace win
