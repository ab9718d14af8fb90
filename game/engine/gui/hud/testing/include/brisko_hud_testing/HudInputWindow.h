#pragma once
// The application window of the real-input tests under a private X server: the shell's window
// with its input, the window manager with the toolkit's cursor and a root window, and the game
// viewport the 2D layer lays out in (the window's client area). Pump runs the loop's events and
// the input update; XTest moves the pointer in client coordinates.
#include "brisko_shell_testing/InputTestWindow.h"

namespace brisko {
class CCursor;
class CWindow;
class CWindowManager;
}  // namespace brisko

namespace brisko::test {

class HudInputWindow {
public:
    // The classes are registered by the caller; false (with a test failure) when the window fails.
    bool Open(const char* title);
    void Close();
    // Waits ms, dispatches the server's events as the loop does and reads the mouse.
    void PumpEvents(int ms);
    // XTest moves the pointer to the client point; false when the server refuses.
    bool FakeMotion(int x, int y);
    bool FakeButton(bool down);
    // XTest presses or releases the key of the X keysym name.
    bool FakeKey(const char* keysym, bool down);
    CWindowManager* Windows() const { return m_windows; }
    CWindow* Root() const { return m_root; }

private:
    InputTestWindow m_input;
    CWindowManager* m_windows = nullptr;
    CCursor* m_toolkitCursor = nullptr;
    CWindow* m_root = nullptr;
};

}  // namespace brisko::test
