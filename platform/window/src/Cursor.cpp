#include "platform/window/Cursor.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <deque>

#include "platform/window/Window.h"
#include "PointerWarp.h"

namespace win {
namespace {
std::optional<Rect> g_clip;
// Warps whose motion has not come yet, oldest first: several may be made before the events are read.
std::deque<Point> g_warps;
constexpr size_t kWarpsKept = 32;
std::optional<Point> g_seen;
}  // namespace

namespace detail {

void NoteWarp(Point screen) {
    const Point live = GetCursorPos();
    // The pointer jumps from wherever it is: motion still on its way stays on its way.
    g_seen = g_seen ? Point{g_seen->x + screen.x - live.x, g_seen->y + screen.y - live.y} : screen;
    // A warp onto the pointer's own place sends no motion.
    if (live == screen) return;
    if (g_warps.size() == kWarpsKept) g_warps.pop_front();
    g_warps.push_back(screen);
}

bool TakeWarpEcho(Point screen) {
    // The echoes come in order: those of earlier warps that did not come are given up.
    const auto echo = std::find(g_warps.begin(), g_warps.end(), screen);
    if (echo == g_warps.end()) return false;
    g_warps.erase(g_warps.begin(), echo + 1);
    return true;
}

void ForgetPointer() {
    g_warps.clear();
    g_seen.reset();
}

void NoteMotion(Point screen, Point rel, bool exact) {
    g_seen = exact || !g_seen ? screen : Point{g_seen->x + rel.x, g_seen->y + rel.y};
}

}  // namespace detail

void SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool IsCursorVisible() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

bool ClipCursor(Window& window, const Rect* screenRect) {
    if (!window.IsAlive()) return false;
    if (screenRect == nullptr) {
        SDL_SetWindowMouseRect(window.Native(), nullptr);
        SDL_SetWindowGrab(window.Native(), SDL_FALSE);
        g_clip.reset();
        return true;
    }
    // The display server confines the pointer to a window's area only: take the part of the
    // rectangle that lies over the client area.
    const Point origin = window.ClientToScreen({0, 0});
    const Rect client = window.ClientRect();
    const Rect screenClient{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    if (!screenRect->Intersects(screenClient)) return false;
    const Rect r{std::max(screenRect->left, screenClient.left), std::max(screenRect->top, screenClient.top),
                 std::min(screenRect->right, screenClient.right), std::min(screenRect->bottom, screenClient.bottom)};
    const SDL_Rect area{r.left - origin.x, r.top - origin.y, r.Width(), r.Height()};
    if (SDL_SetWindowMouseRect(window.Native(), &area) != 0) return false;
    g_clip = r;
    return true;
}

std::optional<Rect> CursorClip() { return g_clip; }

void SetCursorPos(Point screen) {
    detail::NoteWarp(screen);
    SDL_WarpMouseGlobal(screen.x, screen.y);
}

std::optional<Point> CursorPosAsSeen() {
    // Relative mode reports a virtual position, not the pointer's.
    if (SDL_GetRelativeMouseMode()) return std::nullopt;
    return g_seen;
}

Point GetCursorPos() {
    // Asked of the display server: the display library answers from what its own reading of the
    // events last brought, which may be behind.
    for (Window* window : Window::All()) {
        if (!window->IsAlive()) continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window->Native(), &info) || info.subsystem != SDL_SYSWM_X11) continue;
        Display* display = info.info.x11.display;
        ::Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        // False: the pointer is on another screen, its place not in this root's terms.
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask))
            return {x, y};
        break;
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

}  // namespace win
