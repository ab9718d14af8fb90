/*
 * Drives another program's X windows from a test: finds a window by its title, asks it to close,
 * moves the pointer and reads pixels back. Each entry point opens its own connection to the named
 * display and closes it before it returns, so calls share nothing but the window id that the
 * caller carries from one to the next. Failure to connect comes back as false.
 */
#include "brisko_shell_testing/XClient.h"
#include "platform_window_testing/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace brisko::test {

namespace {

// Tries the classic WM_NAME property first and falls back to _NET_WM_NAME. The text is copied into
// title before Xlib's buffer is freed; title is left alone when neither property is set.
bool TitleOf(Display* d, Window w, std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
        return true;
    }
    XTextProperty prop;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    if (XGetTextProperty(d, w, &prop, netName) && prop.value) {
        title.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
        return true;
    }
    return false;
}

// Depth-first walk that tests a window before its children. A matching title on an unmapped window
// does not end the search; its children and siblings are still visited.
bool Search(Display* d, Window w, const std::string& title, XWindowInfo& out) {
    std::string t;
    XWindowAttributes a;
    if (TitleOf(d, w, t) && t == title && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
        Window child;
        int x = 0, y = 0;
        // Window attributes give a position relative to the parent, so the window's own origin is
        // translated to root coordinates.
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        out = {w, x, y, a.width, a.height};
        return true;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned int i = 0; i < n && !found; ++i) found = Search(d, children[i], title, out);
    if (children) XFree(children);
    return found;
}

// Windows of the program under test come and go while we walk the tree; an error on a
// vanished window must not end the test process (Xlib's default handler exits).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The error handler is global to the process, so the previous one is put back on every way out of
// the scope.
class ScopedXErrorHandler {
public:
    ScopedXErrorHandler() : m_previous(XSetErrorHandler(IgnoreXError)) {}
    ~ScopedXErrorHandler() { XSetErrorHandler(m_previous); }
    ScopedXErrorHandler(const ScopedXErrorHandler&) = delete;
    ScopedXErrorHandler& operator=(const ScopedXErrorHandler&) = delete;

private:
    XErrorHandler m_previous;
};

}  // namespace

bool FindWindow(const std::string& display, const std::string& title, int timeoutMs, XWindowInfo& out) {
    ScopedXErrorHandler ignoreErrors;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool found = false;
    // The deadline is tested before each walk, so a timeout of zero or less returns false without
    // searching.
    while (!found && std::chrono::steady_clock::now() < end) {
        found = Search(d, DefaultRootWindow(d), title, out);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
    return found;
}

bool RequestClose(const std::string& display, unsigned long window) {
    ScopedXErrorHandler ignoreErrors;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const bool ok = win::test::PressCloseButton(d, window);
    XCloseDisplay(d);
    return ok;
}

bool MovePointer(const std::string& display, int x, int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const bool ok = XTestFakeMotionEvent(d, -1, x, y, CurrentTime) != 0;
    // Waits until the server has processed the motion, so the caller can rely on it having been
    // handled.
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

bool ReadPixels(const std::string& display, unsigned long window, int x, int y, int width, int height,
                std::vector<unsigned>& out) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (image) {
        out.clear();
        // Pixels go out row by row: with a width of 10, column 3 of row 2 lands at index 23. If no
        // image was obtained, out keeps its old content.
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                out.push_back(static_cast<unsigned>(XGetPixel(image, column, row) & 0xFFFFFFu));
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return image != nullptr;
}

}  // namespace brisko::test
