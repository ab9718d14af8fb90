/*
 * Drives a program's window with synthetic keyboard and pointer input through the XTest extension.
 * Each call opens its own connection to the named display, sends its events, syncs so that the
 * server has handled them, and closes the connection again. Key presses first give the window the
 * input focus, while clicks translate window coordinates to the screen and move the pointer there.
 * Calls share no state except the process-wide Xlib error handler, so a held key or button lives
 * in the server between calls.
 */
#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace brisko::test {

namespace {

// A test asks about windows of a program that may close them at any moment; a window gone between
// listing and asking is no error of the test's (Xlib's default handler ends the process on it).
XErrorHandler previousHandler = nullptr;

// Xlib ignores the returned value; returning at all lets the process go on, and the failed request
// then reports through its own result, such as 0 from XTranslateCoordinates.
int TolerateVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

// The initializer runs for its side effect during static initialization, so the handler also
// covers Xlib calls made elsewhere in the test process.
[[maybe_unused]] const bool handlerInstalled = [] {
    previousHandler = XSetErrorHandler(TolerateVanishedWindows);
    return true;
}();

// Presses `keysym` (while holding `modifier` unless it is empty) after focusing the window; each
// state held long enough for a slow frame to see it.
bool PressWithModifier(const std::string& display, unsigned long window, const std::string& modifier,
                       const std::string& keysym) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const KeySym held = modifier.empty() ? NoSymbol : XStringToKeysym(modifier.c_str());
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode heldCode = held == NoSymbol ? 0 : XKeysymToKeycode(d, held);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    // Keycode 0 means the keyboard has no such key. A modifier that cannot be resolved fails the
    // call instead of sending the bare key.
    bool ok = code != 0 && (modifier.empty() || heldCode != 0);
    auto step = [&](KeyCode key, bool down, int holdMs) {
        // The event is sent before `ok` is consulted, so a failed press still gets its release and
        // the failure is kept.
        ok = XTestFakeKeyEvent(d, key, down ? True : False, CurrentTime) != 0 && ok;
        XSync(d, False);
        if (holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    };
    if (ok) {
        // XTest key events carry no target window: the server delivers them by focus, so this must
        // come first. The window has to be viewable, or the server answers BadMatch, which the
        // handler above passes on.
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The modifier encloses the key: a chord takes 200 + 200 + 400 + 200 = 1000 ms, a plain
        // key 600 ms.
        if (heldCode) step(heldCode, true, 200);
        step(code, true, 400);
        step(code, false, heldCode ? 200 : 0);
        if (heldCode) step(heldCode, false, 0);
    }
    XCloseDisplay(d);
    return ok;
}

}  // namespace

bool PressKey(const std::string& display, unsigned long window, const std::string& keysym) {
    return PressWithModifier(display, window, {}, keysym);
}

bool PressChord(const std::string& display, unsigned long window, const std::string& modifier,
                const std::string& keysym) {
    // An empty modifier would otherwise turn into a plain key press.
    return !modifier.empty() && PressWithModifier(display, window, modifier, keysym);
}

// Sends a single transition, so a caller that presses a key must release it with a second call.
bool SetKey(const std::string& display, unsigned long window, const std::string& keysym, bool down) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    bool ok = code != 0;
    if (ok) {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        ok = XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime) != 0;
        XSync(d, False);
    }
    XCloseDisplay(d);
    return ok;
}

bool MovePointer(const std::string& display, unsigned long window, int x, int y, bool click, unsigned button) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window child = 0;
    int rootX = 0, rootY = 0;
    // XTest motion takes root coordinates: with the window at (100, 50), the point (20, 6) becomes
    // (120, 56).
    bool ok = XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child) != 0;
    if (ok) {
        ok = XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime) != 0;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    if (ok && click) {
        ok = XTestFakeButtonEvent(d, button, True, CurrentTime) != 0;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Released even when the press failed, so that no button stays down.
        ok = XTestFakeButtonEvent(d, button, False, CurrentTime) != 0 && ok;
        XSync(d, False);
    }
    XCloseDisplay(d);
    return ok;
}

bool ClickWithModifier(const std::string& display, unsigned long window, int x, int y, const std::string& modifier) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const KeySym held = XStringToKeysym(modifier.c_str());
    const KeyCode code = held == NoSymbol ? 0 : XKeysymToKeycode(d, held);
    Window child = 0;
    int rootX = 0, rootY = 0;
    // An unknown or empty modifier gives code 0 and stops here, before the pointer moves.
    bool ok = code != 0 && XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child) != 0 &&
              XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime) != 0;
    if (ok) {
        auto step = [&](bool result) {
            ok = result && ok;
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        };
        step(XTestFakeKeyEvent(d, code, True, CurrentTime) != 0);
        step(XTestFakeButtonEvent(d, 1, True, CurrentTime) != 0);
        step(XTestFakeButtonEvent(d, 1, False, CurrentTime) != 0);
        step(XTestFakeKeyEvent(d, code, False, CurrentTime) != 0);
    }
    XCloseDisplay(d);
    return ok;
}

bool DisableAutoRepeat(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    // The setting belongs to the server and outlasts this connection; without it a long-held key
    // could arrive as repeated presses.
    XAutoRepeatOff(d);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

bool DoubleClick(const std::string& display, unsigned long window, int x, int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window child = 0;
    int rootX = 0, rootY = 0;
    bool ok = XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child) != 0 &&
              XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime) != 0;
    // The four button events go out together: the program reads them in one go and counts them
    // as one series of clicks however late its next frame comes.
    for (int click = 0; ok && click < 2; ++click)
        for (Bool down : {True, False}) ok = XTestFakeButtonEvent(d, 1, down, CurrentTime) != 0;
    // Sends the queued motion and clicks together.
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

// Acts wherever the pointer already is; a drag is MovePointer, press, MovePointer, release.
bool SetButton(const std::string& display, unsigned button, bool down) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const bool ok = XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime) != 0;
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    XCloseDisplay(d);
    return ok;
}

}  // namespace brisko::test
