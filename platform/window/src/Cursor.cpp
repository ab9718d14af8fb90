#include "platform/window/Cursor.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window/Window.h"
#include "PointerWarp.h"

namespace win {
namespace {
std::optional<Rect> g_clip;
std::optional<Point> g_warp;
std::optional<Point> g_seen;
}  // namespace

namespace detail {

void NoteWarp(Point screen) {
    g_seen = screen;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    // A warp onto the pointer's own place sends no motion.
    if (x == screen.x && y == screen.y) return;
    // Nor does one to where the display library last saw the pointer: it drops motion that
    // leaves its position as it was.
    if (SDL_Window* focus = SDL_GetMouseFocus()) {
        int left = 0, top = 0;
        SDL_GetWindowPosition(focus, &left, &top);
        SDL_GetMouseState(&x, &y);
        if (left + x == screen.x && top + y == screen.y) return;
    }
    g_warp = screen;
}

bool TakeWarpEcho(Point screen) {
    if (!g_warp || g_warp->x != screen.x || g_warp->y != screen.y) return false;
    g_warp.reset();
    return true;
}

void ForgetWarp() { g_warp.reset(); }

void NoteMotion(Point screen) { g_seen = screen; }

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

std::optional<Point> CursorPosAsSeen() { return g_seen; }

Point GetCursorPos() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

}  // namespace win
