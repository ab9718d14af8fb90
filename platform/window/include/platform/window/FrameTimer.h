#pragma once
// The frame timer: application time that stands still while stopped, and the elapsed time
// between reads. It starts out stopped at time 0, so the first Start makes application time
// begin at 0.
#include <cstdint>

#include "platform/window/Clock.h"

namespace win {

class FrameTimer {
public:
    explicit FrameTimer(Clock& clock) : m_clock(clock) {}
    void Start();
    void Stop();
    bool Stopped() const { return m_stopped; }
    float AppTime();
    // Seconds since the previous read (or Start/Stop); the read becomes the new reference.
    float ElapsedTime();

private:
    int64_t Now() { return m_stopped ? m_stopTime : m_clock.Counter(); }

    Clock& m_clock;
    int64_t m_base = 0;
    int64_t m_lastRead = 0;
    int64_t m_stopTime = 0;
    bool m_stopped = true;
};

}  // namespace win
