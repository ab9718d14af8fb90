#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"

// Frames per second over windows of m_interval ms; the frame that closes a window counts in it.
class CFrameRateCalculator {
public:
    CFrameRateCalculator();
    virtual ~CFrameRateCalculator();

    void AddFrame(uint32_t timeMs);
    virtual double GetFrameRate() const { return m_frameRate; }

    void SetInterval(uint32_t intervalMs) { m_interval = intervalMs; }

private:
    uint32_t m_interval = 0;
    double m_frameRate = 0.0;
    uint32_t m_windowStart = 0;
    int32_t m_frameCount = 0;

    static ILoggerPointer s_logger;
};
