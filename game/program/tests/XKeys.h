#pragma once
// Key presses through XTest on a private X server (kept apart from test code: the X headers
// define macros that clash with GoogleTest). A state that must be held for the program to see it
// lasts until the program has put three more frames on the screen (as the server's RECORD
// extension counts them), so a fast frame rate makes short holds and a slow one long holds.
#include <string>

namespace brisko::test {

// A held state is let go at the latest this many times its bound without frames (stretched by the
// machine's load) after it began, however the frames come: 30 s for the helpers below on an idle
// machine; and never later than kHoldCeilingMs after it began, whatever the load, nor past the
// test's end (TestsEnd).
constexpr int kHoldCeilingTimes = 3;
constexpr int kHoldCeilingMs = 60000;

// Holds as the helpers below hold a state: until the program on `display` has put three frames from
// now on, or no frame has come for `idleMs` (three times the longest gap between them if longer)
// stretched by the machine's load, or at the ceilings above; true when the three frames came (false
// at once without the server's RECORD extension).
bool HoldForFrames(const std::string& display, int idleMs);

// Presses and releases the key of an X keysym name ("Right", "Escape"), after focusing the window;
// the key is held long enough for a slow frame to see it.
bool PressKey(const std::string& display, unsigned long window, const std::string& keysym);

// Presses `keysym` while holding `modifier` ("Control_L"), after focusing the window.
bool PressChord(const std::string& display, unsigned long window, const std::string& modifier,
                const std::string& keysym);

// Presses (down) or releases the key of an X keysym name and leaves it so, after focusing the
// window.
bool SetKey(const std::string& display, unsigned long window, const std::string& keysym, bool down);

// Moves the pointer to (x, y) of the window's client area; with click, then presses and releases
// the X button (1 primary, 3 secondary) there, each state held long enough for a slow frame to see it.
bool MovePointer(const std::string& display, unsigned long window, int x, int y, bool click, unsigned button = 1);

// Clicks the primary button at (x, y) of the window's client area while holding `modifier`
// ("Control_L"), each state held long enough for a slow frame to see it.
bool ClickWithModifier(const std::string& display, unsigned long window, int x, int y, const std::string& modifier);

// Turns the server's key repeat off, so that a key held through a slow moment types once.
bool DisableAutoRepeat(const std::string& display);

// Two clicks of the primary button at (x, y) of the window's client area, the pointer already
// there, sent at once: a double click even when the program's frames are slow.
bool DoubleClick(const std::string& display, unsigned long window, int x, int y);

// Moves the pointer from (fromX, fromY) to (x, y) of the window's client area in steps of at most
// `step` pixels and presses the primary button there without resting, all sent at once (the
// program reads the motion and the press together); releases it once the press was held.
bool StepOntoAndClick(const std::string& display, unsigned long window, int fromX, int fromY, int x, int y, int step);

// Moves the pointer `steps` times by (dx, dy), `pauseMs` between the steps as a hand makes them: with
// `absolute` each step to a point (dx, dy) further from where the pointer was when called, as a
// tablet or a virtual machine's pointer reports it; otherwise by a mouse's relative motion, the
// server's pointer acceleration off (each step moves the pointer by (dx, dy) from wherever it is).
bool MovePointerInSteps(const std::string& display, int dx, int dy, int steps, int pauseMs, bool absolute);

// Where the pointer is, in the window's client area.
bool PointerPosition(const std::string& display, unsigned long window, int& x, int& y);

// Presses (down) or releases the X button where the pointer is, held long enough for a slow frame
// to see it.
bool SetButton(const std::string& display, unsigned button, bool down);

}  // namespace brisko::test
