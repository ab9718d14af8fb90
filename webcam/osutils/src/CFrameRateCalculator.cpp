/*
 * Measures frames per second over consecutive time windows. AddFrame counts one frame per call;
 * the first call at least m_interval milliseconds after the window start stores the rate and opens
 * the next window at its own time.
 */
#include "osutils/CFrameRateCalculator.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CFrameRateCalculator::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("OSUtils.CFrameRateCalculator");

CFrameRateCalculator::CFrameRateCalculator() { VYR_INFO(s_logger, "Constructor completed successfully"); }

CFrameRateCalculator::~CFrameRateCalculator() { VYR_INFO(s_logger, "Destructor completed successfully"); }

void CFrameRateCalculator::AddFrame(uint32_t timeMs) {
    m_frameCount += 1;
    // Unsigned arithmetic keeps this right when the millisecond counter wraps: start 4294967290
    // and time 10 give 16.
    const uint32_t elapsed = timeMs - m_windowStart;
    if (elapsed < m_interval) return;
    if (elapsed != 0) {   // two windows in the same millisecond have no rate
        // 30 frames in 1500 ms give 30 * 1000 / 1500 = 20 frames per second.
        m_frameRate = static_cast<double>(m_frameCount * 1000) / static_cast<double>(elapsed);
    }
    VYR_DEBUG(s_logger, "Frame rate:" << m_frameRate << " - " << m_frameCount << " frames in " << elapsed
                                      << " milliseconds");
    m_windowStart = timeMs;
    m_frameCount = 0;
}
