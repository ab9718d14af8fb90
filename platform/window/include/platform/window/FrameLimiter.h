#pragma once
// Frame-rate limiting on an engine clock: frames are spaced one period apart; a late frame
// restarts the schedule from now instead of letting later frames catch up.
#include "platform/window/Clock.h"

namespace win {

// Waits `seconds` on the engine clock: 1 ms sleeps while more than 2 ms remain, then ten
// zero-length sleeps per check until the time has come.
void WaitUntil(EngineClock& clock, double seconds);

class FrameLimiter {
public:
    // Frames per second; 0 or less: no limit.
    void SetLimit(float framesPerSecond) { m_limit = framesPerSecond; }
    float Limit() const { return m_limit; }
    double NextFrameTime() const { return m_nextFrameTime; }
    // Called once per frame before it is presented; waits until the frame's time.
    void EndFrame(EngineClock& clock);

private:
    float m_limit = 0.0f;
    double m_nextFrameTime = -1.0;   // the first limited frame is never delayed
};

// Elapsed frame time as the game sees it: a stall longer than half a second counts as no time.
inline float FrameElapsed(float elapsed) { return elapsed > 0.5f ? 0.0f : elapsed; }

}  // namespace win
