#pragma once
// Direct access to the test's X server: the pointer button mapping and real input through the
// XTest extension. Kept away from test code (X headers define macros that clash with GoogleTest).
#include <vector>

struct SDL_Window;
struct _XDisplay;

namespace win::test {

std::vector<unsigned char> GetPointerMapping(SDL_Window* window);
bool SetPointerMapping(SDL_Window* window, const std::vector<unsigned char>& map);
// Exchanges the primary and secondary buttons in the server's mapping; `original` receives the
// mapping before, for SetPointerMapping to put back.
bool SwapPrimaryButtons(SDL_Window* window, std::vector<unsigned char>& original);

// Input as if from the devices. keysym: an X key symbol name ("a", "Shift_L", "Return").
bool FakeKey(SDL_Window* window, const char* keysym, bool down);
bool FakeButton(SDL_Window* window, unsigned button, bool down);   // 1 left, 2 middle, 3 right, 4/5 wheel
bool FakeMotion(SDL_Window* window, int screenX, int screenY);

// What a window manager sends for the window's close button; the second form for any client's
// window on an open connection.
bool PressCloseButton(SDL_Window* window);
bool PressCloseButton(_XDisplay* display, unsigned long window);

// The window's place and size as the server holds them (root coordinates), whatever the video
// system believes; false when they cannot be read.
bool ServerGeometry(SDL_Window* window, int& x, int& y, int& width, int& height);
// Leaves on the root window the mark of a window manager that has gone (the check window it names
// no longer exists), or removes the mark.
bool SetStaleWindowManagerMark(SDL_Window* window, bool set);

}  // namespace win::test
