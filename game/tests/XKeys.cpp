#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace brisko::test {

bool PressKey(const std::string& display, unsigned long window, const std::string& keysym) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    bool ok = code != 0;
    if (ok) {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = XTestFakeKeyEvent(d, code, True, CurrentTime) != 0;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ok = XTestFakeKeyEvent(d, code, False, CurrentTime) != 0 && ok;
        XSync(d, False);
    }
    XCloseDisplay(d);
    return ok;
}

bool PressChord(const std::string& display, unsigned long window, const std::string& modifier,
                const std::string& keysym) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const KeySym held = XStringToKeysym(modifier.c_str()), sym = XStringToKeysym(keysym.c_str());
    const KeyCode heldCode = held == NoSymbol ? 0 : XKeysymToKeycode(d, held);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    bool ok = heldCode != 0 && code != 0;
    if (ok) {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = XTestFakeKeyEvent(d, heldCode, True, CurrentTime) != 0;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = XTestFakeKeyEvent(d, code, True, CurrentTime) != 0 && ok;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ok = XTestFakeKeyEvent(d, code, False, CurrentTime) != 0 && ok;
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = XTestFakeKeyEvent(d, heldCode, False, CurrentTime) != 0 && ok;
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
        ok = XTestFakeButtonEvent(d, button, False, CurrentTime) != 0 && ok;
        XSync(d, False);
    }
    XCloseDisplay(d);
    return ok;
}

}  // namespace brisko::test
