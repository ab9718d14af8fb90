#pragma once
// Frames per second over intervals of just over a second, as the text shown on screen.
#include <string>

#include "platform/window/Clock.h"

namespace win {

class FpsCounter {
public:
    // Counts one frame at engine time `now`; true when a new figure was produced.
    bool Frame(double now);
    float Fps() const { return m_fps; }
    // "%.02f fps"; empty until the first figure.
    const std::string& Text() const { return m_text; }

private:
    int m_frames = 0;
    double m_lastReport = 0.0;
    float m_fps = 0.0f;
    std::string m_text;
};

}  // namespace win
