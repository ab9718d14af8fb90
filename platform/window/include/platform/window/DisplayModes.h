#pragma once
// The display modes of the primary display, as the display server describes them.
#include <cstdint>

namespace win {

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;   // padded 32-bit pixels count as 32
    int32_t refreshRate = 0;    // Hz; 0 when the server does not tell
};

// Mode `index` (0, 1, ...; -1 the desktop's current mode). The first call starts the video system
// when nothing has; false past the last mode or when no display can be reached.
bool GetDisplayMode(int32_t index, DisplayMode* out);

}  // namespace win
