/*
 * Reads and replaces the X server's pointer button map through the Xlib display behind an SDL
 * window. Under a video driver other than X11 the read gives an empty list and the write gives
 * false.
 */
#include "PointerMapping.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace win::test {
namespace {
Display* DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace

std::vector<unsigned char> GetPointerMapping(SDL_Window* window) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return {};
    unsigned char map[64];
    const int n = XGetPointerMapping(d, map, 64);
    return {map, map + (n > 0 ? n : 0)};
}

bool SetPointerMapping(SDL_Window* window, const std::vector<unsigned char>& map) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return false;
    std::vector<unsigned char> copy = map;
    return XSetPointerMapping(d, copy.data(), static_cast<int>(copy.size())) == MappingSuccess;
}

}  // namespace win::test
