#pragma once
// Frames per second of a stream whose times come from any clock: the first window opens at the
// first frame (a clock counting since boot would otherwise close it at once with a rate near 0).
#include <cstdint>

#include "osutils/CFrameRateCalculator.h"

class CFrameRateMeter {
public:
    void SetInterval(uint32_t intervalMs) { m_calculator.SetInterval(intervalMs); }
    void AddFrame(uint32_t timeMs) {
        if (!m_started) {
            m_started = true;
            m_origin = timeMs;
        }
        m_calculator.AddFrame(timeMs - m_origin);
    }
    // 0 until a first window has closed.
    double GetFrameRate() const { return m_calculator.GetFrameRate(); }

private:
    CFrameRateCalculator m_calculator;
    bool m_started = false;
    uint32_t m_origin = 0;
};
