#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/ProgramWait.h"

namespace brisko::test {

namespace {

// A test asks about windows of a program that may close them at any moment; a window gone between
// listing and asking is no error of the test's (Xlib's default handler ends the process on it).
XErrorHandler previousHandler = nullptr;

int TolerateVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

[[maybe_unused]] const bool handlerInstalled = [] {
    previousHandler = XSetErrorHandler(TolerateVanishedWindows);
    return true;
}();

// The frames the program puts on the screen, counted from the image requests the X server
// records: the software renderer puts each finished frame with PutImage or MIT-SHM's ShmPutImage.
// Without the server's RECORD extension nothing is counted and holds last a fixed time.
class FrameWatch {
public:
    explicit FrameWatch(const std::string& display) {
        control = XOpenDisplay(display.c_str());
        data = XOpenDisplay(display.c_str());
        int major = 0, minor = 0;
        if (!control || !data || !XRecordQueryVersion(control, &major, &minor)) return;
        XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
        if (!ranges[0] || !ranges[1]) {
            XFree(ranges[0]);
            XFree(ranges[1]);
            return;
        }
        ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
        int count = 1, shm = 0, event = 0, error = 0;
        if (XQueryExtension(control, "MIT-SHM", &shm, &event, &error)) {
            ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last = static_cast<unsigned char>(shm);
            ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_ShmPutImage;
            count = 2;
        }
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control, 0, &clients, 1, ranges, count);
        XFree(ranges[0]);
        XFree(ranges[1]);
        XSync(control, False);
        if (context && XRecordEnableContextAsync(data, context, &FrameWatch::Intercept, reinterpret_cast<XPointer>(this)))
            enabled = true;
    }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;
    ~FrameWatch() {
        if (context) {
            XRecordDisableContext(control, context);
            XRecordFreeContext(control, context);
            XSync(control, False);
        }
        if (data) XCloseDisplay(data);
        if (control) XCloseDisplay(control);
    }

    // Holds the input's state until the program has put three frames from now on (the last of them
    // begun after the state reached it, whatever its frame time), however slowly they come: it is
    // let go only once no frame has come for `idleMs`, or three times the longest gap between the
    // frames seen if longer, stretched by the machine's load (a program that draws nothing: a box
    // of its own, a hang), and at the latest kHoldCeilingTimes `idleMs` so stretched, at most
    // kHoldCeilingMs, after it began (a program whose frames come ever slower). `fixedMs` without a
    // count. True when the three frames came.
    bool Hold(int idleMs, int fixedMs) {
        if (!enabled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(fixedMs));
            return false;
        }
        using Clock = std::chrono::steady_clock;
        const double load = BusyMachineFactor();
        const auto stretch = [&](Clock::duration d) {
            return std::chrono::duration_cast<Clock::duration>(d * load);
        };
        Clock::duration idle = stretch(std::chrono::milliseconds(idleMs)), longest{};
        XRecordProcessReplies(data);
        frames = 0;
        int seen = 0;
        auto last = Clock::now();
        const auto end = std::min(last + std::min<Clock::duration>(stretch(std::chrono::milliseconds(int64_t{kHoldCeilingTimes} * idleMs)),
                                                                   std::chrono::milliseconds(kHoldCeilingMs)),
                                  std::max(TestsEnd(), last));
        while (frames < 3) {
            const auto now = Clock::now();
            if (frames != seen) {
                seen = frames;
                longest = std::max(longest, now - last);
                idle = std::max(idle, stretch(3 * longest));
                last = now;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(last + idle, end) - now).count();
            if (left <= 0) return false;
            pollfd p{ConnectionNumber(data), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
            XRecordProcessReplies(data);
        }
        return true;
    }

private:
    static void Intercept(XPointer self, XRecordInterceptData* intercepted) {
        if (intercepted->category == XRecordFromClient) ++reinterpret_cast<FrameWatch*>(self)->frames;
        XRecordFreeData(intercepted);
    }

    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    bool enabled = false;
    int frames = 0;
};

// Presses of the helpers below come at least this long after the last release they sent (SDL's
// double-click time is 500 ms): two single clicks near each other never make a double click.
constexpr auto kClickSpacing = std::chrono::milliseconds(600);
std::chrono::steady_clock::time_point lastRelease{};

void SpaceFromLastClick() { std::this_thread::sleep_until(lastRelease + kClickSpacing); }
void NoteRelease() { lastRelease = std::chrono::steady_clock::now(); }

// A state held for the program's frames: let go after this long without a frame (stretched by the
// machine's load; a frame on a loaded machine under a sanitizer may take seconds), and the fixed
// time when the frames cannot be counted.
constexpr int kHoldAtMostMs = 10000;
constexpr int kHoldFixedMs = 400;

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
    bool ok = code != 0 && (modifier.empty() || heldCode != 0);
    FrameWatch frames(display);
    auto step = [&](KeyCode key, bool down, bool hold) {
        ok = XTestFakeKeyEvent(d, key, down ? True : False, CurrentTime) != 0 && ok;
        XSync(d, False);
        if (hold) frames.Hold(kHoldAtMostMs, down && key == code ? kHoldFixedMs : kHoldFixedMs / 2);
    };
    if (ok) {
        // A hold outlasting the server's repeat delay (660 ms) would type the key again.
        for (KeyCode key : {heldCode, code}) {
            if (!key) continue;
            XKeyboardControl control{};
            control.key = key;
            control.auto_repeat_mode = AutoRepeatModeOff;
            XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
        }
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
        frames.Hold(kHoldAtMostMs, kHoldFixedMs / 2);
        if (heldCode) step(heldCode, true, true);
        step(code, true, true);
        step(code, false, heldCode != 0);
        if (heldCode) step(heldCode, false, false);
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
    return !modifier.empty() && PressWithModifier(display, window, modifier, keysym);
}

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
    bool ok = XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child) != 0;
    FrameWatch frames(display);
    if (ok) {
        ok = XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime) != 0;
        XSync(d, False);
        frames.Hold(kHoldAtMostMs, kHoldFixedMs);
    }
    if (ok && click) {
        SpaceFromLastClick();
        ok = XTestFakeButtonEvent(d, button, True, CurrentTime) != 0;
        XSync(d, False);
        frames.Hold(kHoldAtMostMs, kHoldFixedMs);
        ok = XTestFakeButtonEvent(d, button, False, CurrentTime) != 0 && ok;
        XSync(d, False);
        NoteRelease();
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
    bool ok = code != 0 && XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child) != 0 &&
              XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime) != 0;
    if (ok) {
        FrameWatch frames(display);
        auto step = [&](bool result) {
            ok = result && ok;
            XSync(d, False);
            frames.Hold(kHoldAtMostMs, kHoldFixedMs);
        };
        step(XTestFakeKeyEvent(d, code, True, CurrentTime) != 0);
        SpaceFromLastClick();
        step(XTestFakeButtonEvent(d, 1, True, CurrentTime) != 0);
        step(XTestFakeButtonEvent(d, 1, False, CurrentTime) != 0);
        NoteRelease();
        step(XTestFakeKeyEvent(d, code, False, CurrentTime) != 0);
    }
    XCloseDisplay(d);
    return ok;
}

bool DisableAutoRepeat(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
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
    if (ok) SpaceFromLastClick();
    for (int click = 0; ok && click < 2; ++click)
        for (Bool down : {True, False}) ok = XTestFakeButtonEvent(d, 1, down, CurrentTime) != 0;
    XSync(d, False);
    NoteRelease();
    XCloseDisplay(d);
    return ok;
}

bool StepOntoAndClick(const std::string& display, unsigned long window, int fromX, int fromY, int x, int y, int step) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window child = 0;
    int rootX = 0, rootY = 0, toX = 0, toY = 0;
    bool ok = XTranslateCoordinates(d, window, DefaultRootWindow(d), fromX, fromY, &rootX, &rootY, &child) != 0 &&
              XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &toX, &toY, &child) != 0;
    // The steps and the press go out together: the program reads them in one go.
    if (ok) SpaceFromLastClick();
    const int steps = std::max({1, (std::abs(toX - rootX) + step - 1) / step, (std::abs(toY - rootY) + step - 1) / step});
    for (int i = 1; ok && i <= steps; ++i)
        ok = XTestFakeMotionEvent(d, DefaultScreen(d), rootX + (toX - rootX) * i / steps,
                                  rootY + (toY - rootY) * i / steps, CurrentTime) != 0;
    FrameWatch frames(display);
    if (ok) ok = XTestFakeButtonEvent(d, 1, True, CurrentTime) != 0;
    XSync(d, False);
    frames.Hold(kHoldAtMostMs, kHoldFixedMs);
    ok = XTestFakeButtonEvent(d, 1, False, CurrentTime) != 0 && ok;
    XSync(d, False);
    NoteRelease();
    XCloseDisplay(d);
    return ok;
}

bool MovePointerInSteps(const std::string& display, int dx, int dy, int steps, int pauseMs, bool absolute) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    bool ok = XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &windowX, &windowY, &mask) != 0;
    if (!absolute) XChangePointerControl(d, True, True, 1, 1, 1);
    for (int i = 1; ok && i <= steps; ++i) {
        if (i > 1) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        ok = (absolute ? XTestFakeMotionEvent(d, DefaultScreen(d), x + dx * i, y + dy * i, CurrentTime)
                       : XTestFakeRelativeMotionEvent(d, dx, dy, CurrentTime)) != 0;
        XSync(d, False);
    }
    XCloseDisplay(d);
    return ok;
}

bool HoldForFrames(const std::string& display, int idleMs) {
    FrameWatch frames(display);
    return frames.Hold(idleMs, 0);
}

bool PointerPosition(const std::string& display, unsigned long window, int& x, int& y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned mask = 0;
    const bool ok = XQueryPointer(d, window, &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
    XCloseDisplay(d);
    return ok;
}

bool SetButton(const std::string& display, unsigned button, bool down) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    FrameWatch frames(display);
    if (down) SpaceFromLastClick();
    const bool ok = XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime) != 0;
    XSync(d, False);
    if (!down) NoteRelease();
    frames.Hold(kHoldAtMostMs, kHoldFixedMs);
    XCloseDisplay(d);
    return ok;
}

}  // namespace brisko::test
