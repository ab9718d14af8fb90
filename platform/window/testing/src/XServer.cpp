/*
 * Lets tests act on the X server behind an SDL window, using the window's own connection. The
 * functions that take an SDL_Window get that connection through X11Of and report false or an empty
 * list when the window is not on X11. Input, close requests and the root window mark end with
 * XSync, so the server has handled them before the test goes on.
 */
#include "platform_window_testing/XServer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

namespace win::test {
namespace {
// The window's display connection and X window; false off X11.
bool X11Of(SDL_Window* window, Display*& display, ::Window& id) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails unless it is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return true;
}

Display* DisplayOf(SDL_Window* window) {
    Display* d = nullptr;
    ::Window id = 0;
    return X11Of(window, d, id) ? d : nullptr;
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
    // The server answers MappingBusy while an affected button is held down, which reads as false
    // here.
    return XSetPointerMapping(d, copy.data(), static_cast<int>(copy.size())) == MappingSuccess;
}

bool SwapPrimaryButtons(SDL_Window* window, std::vector<unsigned char>& original) {
    original = GetPointerMapping(window);
    if (original.size() < 3) return false;
    std::vector<unsigned char> swapped = original;
    // Entry i holds the logical number of physical button i + 1, so {1, 2, 3, 4, 5} becomes {3, 2,
    // 1, 4, 5}.
    swapped[0] = 3;
    swapped[2] = 1;
    return SetPointerMapping(window, swapped);
}

bool FakeKey(SDL_Window* window, const char* keysym, bool down) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return false;
    const KeySym sym = XStringToKeysym(keysym);
    // The name selects a key, not a character: "A" and "a" give the same key code, and Shift needs
    // its own FakeKey. An unknown name or a symbol on no key ends as code 0 and false.
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return false;
    const bool ok = XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime) != 0;
    XSync(d, False);
    return ok;
}

bool FakeButton(SDL_Window* window, unsigned button, bool down) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return false;
    const bool ok = XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime) != 0;
    XSync(d, False);
    return ok;
}

bool FakeMotion(SDL_Window* window, int screenX, int screenY) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return false;
    // Screen -1 means the one the pointer is on; the coordinates are absolute.
    const bool ok = XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime) != 0;
    XSync(d, False);
    return ok;
}

bool PressCloseButton(SDL_Window* window) {
    Display* d = nullptr;
    ::Window id = 0;
    return X11Of(window, d, id) && PressCloseButton(d, id);
}

bool PressCloseButton(Display* d, unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected.
    const bool ok = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XSync(d, False);
    return ok;
}

bool ServerGeometry(SDL_Window* window, int& x, int& y, int& width, int& height) {
    Display* d = nullptr;
    ::Window id = 0;
    if (!X11Of(window, d, id)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, id, &a)) return false;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to the root instead.
    if (!XTranslateCoordinates(d, id, a.root, 0, 0, &x, &y, &child)) return false;
    width = a.width;
    height = a.height;
    return true;
}

bool SetStaleWindowManagerMark(SDL_Window* window, bool set) {
    Display* d = DisplayOf(window);
    if (d == nullptr) return false;
    const ::Window root = DefaultRootWindow(d);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    if (set) {
        // The window the mark names is gone, as when its manager died.
        const ::Window gone = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(d, gone);
        // Xlib takes format 32 data as longs, which is the width of a Window id.
        XChangeProperty(d, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
    } else {
        XDeleteProperty(d, root, check);
    }
    XSync(d, False);
    return true;
}

}  // namespace win::test
