/*
 * Puts a Win32-style message interface over an SDL window. Create enters each window in a
 * process-wide table keyed by SDL id, where FromNativeId finds it until Destroy takes it out. Send
 * runs the window procedure at once and Post goes through MessageQueue; without a procedure,
 * DefaultProc answers. The style bits in m_style are the state that ApplyStyle carries over to
 * SDL. Outer rectangles include the frame while SDL measures the client area, so WindowRect and
 * SetWindowPos convert through FrameOf.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <errno.h>

#include <memory>
#include <unordered_map>

#include "NativePlacement.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/os/Clock.h"
#include "platform/session/SessionEvents.h"

namespace win {
namespace {

// Holds plain pointers and owns nothing: Create enters a window and Destroy must erase it before
// the object goes away.
std::unordered_map<uint32_t, Window*>& LiveWindows() {
    static std::unordered_map<uint32_t, Window*> windows;
    return windows;
}

// Suspend and resume from the session layer while any window lives.
std::unique_ptr<session::SleepWatch>& PowerWatch() {
    static std::unique_ptr<session::SleepWatch> watch;
    return watch;
}

void FollowPower() {
    auto& watch = PowerWatch();
    if (watch) return;
    watch = std::make_unique<session::SleepWatch>();
    // The callback captures no window, so it stays valid whichever windows close while the watch
    // runs.
    watch->Start([](bool suspending) { MessageQueue::Instance().PostPowerEvent(suspending); },
                 program_invocation_short_name);
}

void StopFollowingPower() { PowerWatch().reset(); }

// SDL counts these starts, so each success needs one SDL_QuitSubSystem; for a window, Destroy
// makes that call.
bool StartVideoSystem(std::string* error) {
    // Closing the last window is a close request to that window, not a quit of the process.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click on an inactive window activates it and still counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Characters come from key messages through the keyboard layout, not from the input method.
    SDL_StopTextInput();
    return true;
}

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

Borders FrameOf(SDL_Window* w) {
    Borders b;
    // Without a known frame the borders count as zero, and the outer rectangle equals the client
    // area.
    if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    return b;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, WindowProc proc, std::string* error) {
    if (!StartVideoSystem(error)) return nullptr;
    // Created hidden, so that nothing shows before the icon and the style are set.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if ((desc.style & kStylePopup) == 0 && (desc.style & kStyleThickFrame) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((desc.style & kStylePopup) != 0) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* native = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.width > 0 ? desc.width : 1,
                                          desc.height > 0 ? desc.height : 1, flags);
    if (native == nullptr) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        // No Window exists yet whose Destroy could give back the start made above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->m_window = native;
    window->m_nativeId = SDL_GetWindowID(native);
    window->m_className = desc.className;
    window->m_proc = std::move(proc);
    window->m_style = desc.style;
    // Entered before ApplyStyle can show the window, so that its first events already find it by
    // id.
    LiveWindows()[window->m_nativeId] = window.get();
    FollowPower();
    if (!desc.iconFile.empty()) window->SetIconFromFile(desc.iconFile);
    window->ApplyStyle();
    // The size given to SDL_CreateWindow counted as client area; this call makes it the outer
    // size, now that the window is shown.
    if ((desc.style & kStyleVisible) != 0) window->SetWindowPos(desc.x, desc.y, desc.width, desc.height, true);
    return window;
}

Window::~Window() {
    Destroy();
    // The object outlives Destroy, but its address is about to become invalid, so the queue must
    // drop it here.
    MessageQueue::Instance().Forget(this);
}

// Can be called again without effect: after kMsgClose has destroyed the window, the destructor
// returns at the null check and the video system is released just once.
void Window::Destroy() {
    if (m_window == nullptr) return;
    LiveWindows().erase(m_nativeId);
    if (LiveWindows().empty()) StopFollowingPower();
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    // A torn-down window is painted no more.
    MessageQueue::Instance().ForgetPaint(this);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::FromNativeId(uint32_t id) {
    auto& windows = LiveWindows();
    if (id == 0) {
        // Events made up by the program itself carry no window: they go to the focused window,
        // else to the only one.
        for (auto& [key, w] : windows)
            if (w->HasInputFocus()) return w;
        // With two windows and neither focused there is no fair choice, so the result is null.
        return windows.size() == 1 ? windows.begin()->second : nullptr;
    }
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second;
}

// Returns a copy in no fixed order, so a caller can destroy windows while walking it without
// upsetting the table.
std::vector<Window*> Window::All() {
    std::vector<Window*> all;
    for (auto& [id, w] : LiveWindows()) all.push_back(w);
    return all;
}

// A procedure that is set receives every message sent here; DefaultProc then runs only if the
// procedure calls it.
LParam Window::Send(uint32_t id, WParam wParam, LParam lParam) {
    if (m_proc) return m_proc(*this, id, wParam, lParam);
    return DefaultProc(id, wParam, lParam);
}

void Window::Post(uint32_t id, WParam wParam, LParam lParam) {
    MessageQueue::Instance().Post({this, id, wParam, lParam, os::TickCount()});
}

// Alt+F4 passes through here in steps: key message, close command, kMsgClose, Destroy. Each step
// but the last goes through Send again, so the window procedure can stop it at any of them.
LParam Window::DefaultProc(uint32_t id, WParam wParam, LParam lParam) {
    switch (id) {
    case kMsgClose:
        Destroy();
        return 0;
    case kMsgSysKeyDown:
        if (wParam == kVkF4 && (static_cast<uint32_t>(lParam) & kKeyContextBit) != 0)
            return Send(kMsgSysCommand, kSysCommandClose, 0);
        return 0;
    case kMsgSysCommand:
        // The low four bits are not part of the command in Win32: 0xF063 & 0xFFF0 gives 0xF060.
        switch (wParam & 0xFFF0) {
        case kSysCommandClose: return Send(kMsgClose);
        case kSysCommandMinimize: if (m_window) SDL_MinimizeWindow(m_window); return 0;
        case kSysCommandMaximize: if (m_window) SDL_MaximizeWindow(m_window); return 0;
        case kSysCommandRestore: if (m_window) SDL_RestoreWindow(m_window); return 0;
        default: return 0;
        }
    case kMsgSetCursor:
        // The window's own pointer is the arrow.
        if (LowWord(static_cast<uint64_t>(lParam)) == kHitClient) SetCursorVisible(true);
        return 0;
    case kMsgNcHitTest:
        return kHitClient;
    default:
        return 0;
    }
}

void Window::ApplyStyle() {
    if (m_window == nullptr) return;
    const bool popup = (m_style & kStylePopup) != 0;
    SDL_SetWindowBordered(m_window, popup ? SDL_FALSE : SDL_TRUE);
    // A popup is never resizable, even with kStyleThickFrame set.
    SDL_SetWindowResizable(m_window, !popup && (m_style & kStyleThickFrame) != 0 ? SDL_TRUE : SDL_FALSE);
    if ((m_style & kStyleVisible) != 0) SDL_ShowWindow(m_window);
    else SDL_HideWindow(m_window);
    if ((m_style & kStyleMaximize) != 0) SDL_MaximizeWindow(m_window);
}

// Replaces all bits instead of merging them, so a style without kStyleVisible hides the window.
void Window::SetStyle(uint32_t style) {
    m_style = style;
    ApplyStyle();
}

void Window::SetTitle(const std::string& title) {
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

std::string Window::Title() const { return m_window ? SDL_GetWindowTitle(m_window) : std::string(); }

bool Window::SetIconFromFile(const std::string& bmpFile) {
    if (m_window == nullptr) return false;
    SDL_Surface* icon = SDL_LoadBMP(bmpFile.c_str());
    if (icon == nullptr) return false;
    SDL_SetWindowIcon(m_window, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
    return true;
}

// With the client area at (100, 100), size 640x480, and borders of 30 on top and 2 elsewhere, the
// result is {98, 70, 742, 582}.
Rect Window::WindowRect() const {
    if (m_window == nullptr) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    const Borders b = FrameOf(m_window);
    return {x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
}

Rect Window::ClientRect() const {
    if (m_window == nullptr) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {0, 0, w, h};
}

// Takes the outer rectangle, the reverse of WindowRect: 644x512 at (98, 70) with borders 30 and 2
// gives a 640x480 client area at (100, 100).
void Window::SetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height, bool show) {
    if (m_window == nullptr) return;
    if (show) {
        // Recorded in the style too, or the next ApplyStyle would hide the window again.
        m_style |= kStyleVisible;
        SDL_ShowWindow(m_window);
    }
    // The frame is known once the window is mapped; the client area gets what it leaves.
    const Borders b = FrameOf(m_window);
    const int cw = width - b.left - b.right;
    const int ch = height - b.top - b.bottom;
    // SDL refuses sizes below 1, which a frame larger than the requested size would produce.
    SDL_SetWindowSize(m_window, cw > 0 ? cw : 1, ch > 0 ? ch : 1);
    SDL_SetWindowPosition(m_window, x + b.left, y + b.top);
}

// SDL's position is already that of the client area, so no border is added. Once destroyed, the
// point comes back unchanged.
Point Window::ClientToScreen(Point p) const {
    int x = 0, y = 0;
    if (m_window) SDL_GetWindowPosition(m_window, &x, &y);
    return {p.x + x, p.y + y};
}

Point Window::ScreenToClient(Point p) const {
    int x = 0, y = 0;
    if (m_window) SDL_GetWindowPosition(m_window, &x, &y);
    return {p.x - x, p.y - y};
}

void Window::SetMinimumTrackingSize(int32_t width, int32_t height) {
    if (m_window) SDL_SetWindowMinimumSize(m_window, width, height);
}

// A width or height of zero or less asks for the desktop mode. SDL may pick a larger mode than
// requested, so later steps use `mode`, not the arguments.
bool Window::EnterFullScreen(int32_t width, int32_t height, int32_t refreshRate) {
    if (m_window == nullptr) return false;
    const int display = SDL_GetWindowDisplayIndex(m_window) < 0 ? 0 : SDL_GetWindowDisplayIndex(m_window);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return false;
    SDL_DisplayMode want = desktop;
    if (width > 0 && height > 0) {
        want.w = width;
        want.h = height;
        want.refresh_rate = refreshRate;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetClosestDisplayMode(display, &want, &mode) == nullptr) return false;
    if (SDL_SetWindowDisplayMode(m_window, &mode) != 0) return false;
    // Read before the switch, since afterwards it would describe the full-screen window.
    const Rect windowed = WindowRect();
    if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) return false;
    // Kept from the first entry only: a second call that just changes the mode must not replace it
    // with the full-screen rectangle.
    if (!m_windowedRect) m_windowedRect = windowed;
    // Without a window manager nothing sizes the window to the display: do it here.
    SDL_Rect bounds{};
    if (!HasWindowManager(m_window) && SDL_GetDisplayBounds(display, &bounds) == 0)
        PlaceOnServer(m_window, {bounds.x, bounds.y, mode.w, mode.h});
    return true;
}

void Window::LeaveFullScreen() {
    if (m_window == nullptr || !IsFullScreen()) return;
    SDL_SetWindowFullscreen(m_window, 0);
    // Without a window manager nothing puts the window back: do it here.
    if (m_windowedRect) {
        const Rect r = *m_windowedRect;
        // Cleared so that the next entry records a new rectangle; `r` is a copy because the stored
        // one ends here.
        m_windowedRect.reset();
        SetWindowPos(r.left, r.top, r.Width(), r.Height(), false);
    }
}

// SDL's desktop full-screen flag contains this bit, so that mode counts as well.
bool Window::IsFullScreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::IsMinimized() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::IsMaximized() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool Window::HasInputFocus() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::RaiseAndFocus() {
    if (m_window == nullptr) return;
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);
}

bool Window::StartVideo(std::string* error) { return StartVideoSystem(error); }

// The driver is null until the video system is started, so before that the answer is false. The
// names below are drivers that show nothing on a screen.
bool Window::HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

Rect Window::DesktopRect() {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(0, &r) != 0) return {};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

std::vector<Rect> Window::DisplayRects() {
    std::vector<Rect> rects;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        // Turns position and size into edges: 1280x1024 at (1920, 0) becomes {1920, 0, 3200,
        // 1024}. A display that cannot be read is left out, so positions in the list can differ
        // from SDL's display indexes.
        if (SDL_GetDisplayBounds(i, &r) == 0) rects.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    return rects;
}

}  // namespace win
