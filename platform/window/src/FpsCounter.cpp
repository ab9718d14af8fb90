/*
 * Averages the frame rate over intervals just longer than a second: 90 frames in 1.5 seconds give
 * "60.00 fps".
 */
#include "platform/window/FpsCounter.h"

#include <cstdio>

namespace win {

bool FpsCounter::Frame(double now) {
    ++m_frames;
    const double interval = now - m_lastReport;
    if (interval <= 1.0) return false;
    m_fps = static_cast<float>(m_frames / interval);
    m_frames = 0;
    m_lastReport = now;
    char text[64];
    std::snprintf(text, sizeof text, "%.02f fps", static_cast<double>(m_fps));
    m_text = text;
    return true;
}

}  // namespace win
