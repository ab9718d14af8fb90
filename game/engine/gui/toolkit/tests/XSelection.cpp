/*
 * Reads the clipboard over a display connection of its own. The constructor opens it together with
 * an unmapped 1x1 window; Request names a property on that window as the place for the answer, and
 * Poll drains the event queue until the notice about it comes. If the connection failed, m_display
 * stays null and each method returns early.
 */
#include "XSelection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace brisko::test {

XClipboardReader::XClipboardReader(const std::string& display) {
    Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    m_display = d;
    if (!d) return;
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
}

XClipboardReader::~XClipboardReader() {
    Display* d = static_cast<Display*>(m_display);
    if (!d) return;
    XDestroyWindow(d, m_window);
    XCloseDisplay(d);
}

bool XClipboardReader::Request() {
    Display* d = static_cast<Display*>(m_display);
    if (!d) return false;
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom property = XInternAtom(d, "BRISKO_TEST_CLIP", False);
    XConvertSelection(d, clipboard, utf8, property, m_window, CurrentTime);
    XFlush(d);
    return true;
}

std::optional<std::string> XClipboardReader::Poll(bool& answered) {
    answered = false;
    Display* d = static_cast<Display*>(m_display);
    if (!d) return std::nullopt;
    XEvent event;
    while (XPending(d)) {
        XNextEvent(d, &event);
        if (event.type != SelectionNotify) continue;
        answered = true;
        // None means the conversion was refused or the selection has no owner. answered is already
        // true, which tells this apart from still waiting.
        if (event.xselection.property == None) return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(d, m_window, event.xselection.property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        std::string text(data ? reinterpret_cast<const char*>(data) : "", count);
        if (data) XFree(data);
        return text;
    }
    return std::nullopt;
}

}  // namespace brisko::test
