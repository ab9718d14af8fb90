#pragma once
// A small X client for tests that drive the real program on a private X server: find its
// window, read its geometry, ask it to close as a window manager would. Kept apart from test
// code (the X headers define macros that clash with GoogleTest).
#include <string>
#include <vector>

namespace brisko::test {

struct XWindowInfo {
    unsigned long id = 0;
    int x = 0;   // root coordinates of the window's top-left corner
    int y = 0;
    int width = 0;
    int height = 0;
};

// Waits up to `timeoutMs` for a mapped top-level window with this title.
bool FindWindow(const std::string& display, const std::string& title, int timeoutMs, XWindowInfo& out);
// Moves the pointer as the device would (XTest), to root coordinates.
bool MovePointer(const std::string& display, int x, int y);
// The window's pixels in a rectangle of its own coordinates, 0xRRGGBB, top row first.
bool ReadPixels(const std::string& display, unsigned long window, int x, int y, int width, int height,
                std::vector<unsigned>& out);
// Sends the window manager's close request (WM_DELETE_WINDOW).
bool RequestClose(const std::string& display, unsigned long window);

}  // namespace brisko::test
