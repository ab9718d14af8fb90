#pragma once
// Placement of a window on the X server itself, for what no window manager does.
#include <SDL2/SDL.h>

namespace win {

// Whether a window manager that follows the extended hints runs on the window's server (one
// then sizes full-screen windows itself). True for servers other than X.
bool HasWindowManager(SDL_Window* window);
// Moves and sizes the window on the server to `area` (root coordinates); false when it is not an
// X window.
bool PlaceOnServer(SDL_Window* window, const SDL_Rect& area);

}  // namespace win
