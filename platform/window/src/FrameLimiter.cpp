/*
 * Paces frames by waiting for a scheduled time that moves on by one period per limited frame.
 */
#include "platform/window/FrameLimiter.h"

namespace win {

void WaitUntil(EngineClock& clock, double seconds) {
    const double target = clock.Seconds() + seconds;
    for (;;) {
        const double remaining = target - clock.Seconds();
        if (remaining <= 0.0) return;
        // A sleep may overrun, so the last 2 ms go in zero-length sleeps with frequent clock
        // checks.
        if (remaining > 0.002) {
            clock.Source().Sleep(1);
        } else {
            for (int i = 0; i < 10; ++i) clock.Source().Sleep(0);
        }
    }
}

void FrameLimiter::EndFrame(EngineClock& clock) {
    const double now = clock.Seconds();
    if (m_limit <= 0.0f) return;
    const double period = 1.0 / static_cast<double>(m_limit);
    if (m_nextFrameTime - now > 0.0) {
        WaitUntil(clock, m_nextFrameTime - now);
    } else {
        // A late frame restarts the schedule, so lost time brings no burst of short frames.
        m_nextFrameTime = clock.Seconds();
    }
    m_nextFrameTime += period;
}

}  // namespace win
