#include "platform/window/DisplayModes.h"

#include <SDL2/SDL.h>

namespace win {
namespace {

// Starts the video system once; a later start by the windows counts too.
bool VideoReady() {
    static const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started || SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool GetDisplayMode(int32_t index, DisplayMode* out) {
    if (!VideoReady()) return false;
    SDL_DisplayMode m{};
    const int r = index < 0 ? SDL_GetDesktopDisplayMode(0, &m) : SDL_GetDisplayMode(0, index, &m);
    if (r != 0) return false;
    out->width = m.w;
    out->height = m.h;
    out->bitsPerPixel = static_cast<int32_t>(SDL_BYTESPERPIXEL(m.format)) * 8;
    out->refreshRate = m.refresh_rate;
    return true;
}

}  // namespace win
