/*
 * Asks the X server directly whether a window manager runs and places windows there without one.
 * Both entry points first get the display through X11Info, and each has its own answer for windows
 * that are not on X.
 */
#include "NativePlacement.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace win {

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL reads the version to know the layout the caller was built with, so it must be set before
    // the query.
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The window that _NET_SUPPORTING_WM_CHECK on `owner` names, or 0.
::Window CheckWindow(Display* display, ::Window owner, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<::Window*>(data);
    // Xlib can return data even when the type or format does not match, so it is freed on every
    // path.
    if (data) XFree(data);
    return found;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool HasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window child = CheckWindow(display, DefaultRootWindow(display), check);
    if (child == 0) return false;
    // A manager that died leaves the mark naming a window that is gone: reading that window fails
    // on the server, which must not end the program.
    XSync(display, False);
    // Xlib's default handler ends the process on such an error. The handler is process-wide, so
    // the earlier one is put back below.
    const auto previous = XSetErrorHandler(&IgnoreError);
    const bool alive = CheckWindow(display, child, check) == child;
    // Collects any late error while the quiet handler is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}

bool PlaceOnServer(SDL_Window* window, const SDL_Rect& area) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return false;
    Display* display = info.info.x11.display;
    XMoveResizeWindow(display, info.info.x11.window, area.x, area.y, static_cast<unsigned>(area.w),
                      static_cast<unsigned>(area.h));
    XRaiseWindow(display, info.info.x11.window);
    XFlush(display);
    return true;
}

}  // namespace win
