#include "platform/window/SystemMouse.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <optional>

#include "platform/window/Cursor.h"
#include "platform/window/Window.h"
#include "PointerWarp.h"

namespace win {

SystemMouse::SystemMouse() = default;

SystemMouse::~SystemMouse() {
    Unacquire();
    if (m_watching) SDL_DelEventWatch(&SystemMouse::Watch, this);
}

InputResult SystemMouse::SetCooperativeLevel(Window* window, bool exclusive) {
    if (window == nullptr || !window->IsAlive()) return InputResult::InvalidParam;
    if (m_acquired) return InputResult::InvalidParam;
    m_windowId = window->NativeId();
    m_exclusive = exclusive;
    m_levelSet = true;
    m_focused = window->HasInputFocus();
    if (!m_watching) {
        // Sees every input event as it is queued, whether or not the message loop takes it.
        SDL_AddEventWatch(&SystemMouse::Watch, this);
        m_watching = true;
    }
    return InputResult::Ok;
}

InputResult SystemMouse::SetBufferSize(uint32_t entries) {
    if (m_acquired) return InputResult::InvalidParam;
    m_bufferSize = entries;
    return InputResult::Ok;
}

InputResult SystemMouse::Acquire() {
    if (!m_levelSet || Target() == nullptr) return InputResult::InvalidParam;
    if (m_acquired) return InputResult::Ok;
    if (!m_focused) return InputResult::OtherAppHasPriority;
    m_acquired = true;
    m_lost = false;
    m_overflow = false;
    m_events.clear();
    // A warp made before is no motion the device could have reported: one still waiting for its
    // echo would take the place of real motion to that point.
    detail::ForgetPointer();
    m_state = {};
    if (m_exclusive) SDL_SetRelativeMouseMode(SDL_TRUE);
    return InputResult::Ok;
}

void SystemMouse::Unacquire() {
    if (!m_acquired) return;
    m_acquired = false;
    if (m_exclusive) SDL_SetRelativeMouseMode(SDL_FALSE);
}

InputResult SystemMouse::GetState(MouseState& out) {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PumpEvents();
    if (m_lost) return InputResult::InputLost;
    if (!m_acquired) return InputResult::NotAcquired;
    out = m_state;
    // Axes are relative: each read reports the motion since the previous one.
    m_state.x = m_state.y = m_state.z = 0;
    return InputResult::Ok;
}

InputResult SystemMouse::GetBufferedData(MouseEventRecord* out, uint32_t& count) {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PumpEvents();
    if (m_lost) {
        count = 0;
        return InputResult::InputLost;
    }
    if (!m_acquired) {
        count = 0;
        return InputResult::NotAcquired;
    }
    if (m_bufferSize == 0) {
        count = 0;
        return InputResult::InvalidParam;
    }
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_events.size()));
    for (uint32_t i = 0; i < n; ++i) {
        if (out) out[i] = m_events.front();
        m_events.pop_front();
    }
    count = n;
    const bool overflow = m_overflow;
    m_overflow = false;
    return overflow ? InputResult::BufferOverflow : InputResult::Ok;
}

void SystemMouse::Buffer(uint32_t offset, uint32_t data, uint32_t time, uint32_t sequence) {
    if (m_events.size() >= m_bufferSize) {
        // A full buffer keeps what it holds; the newest events are the ones lost.
        m_overflow = true;
        return;
    }
    m_events.push_back({offset, data, time, sequence, 0});
}

void SystemMouse::OnMotion(int32_t dx, int32_t dy, uint32_t time) {
    if (!m_acquired || (dx == 0 && dy == 0)) return;
    const uint32_t sequence = ++m_sequence;
    m_state.x += dx;
    m_state.y += dy;
    if (dx != 0) Buffer(kOffsetX, static_cast<uint32_t>(dx), time, sequence);
    if (dy != 0) Buffer(kOffsetY, static_cast<uint32_t>(dy), time, sequence);
}

void SystemMouse::OnWheel(int32_t notches, uint32_t time) {
    if (!m_acquired || notches == 0) return;
    const int32_t dz = notches * 120;
    m_state.z += dz;
    Buffer(kOffsetZ, static_cast<uint32_t>(dz), time, ++m_sequence);
}

void SystemMouse::OnButton(int button, bool pressed, uint32_t time) {
    if (!m_acquired || button < 0 || button >= kButtonCount) return;
    m_state.buttons[button] = pressed ? 0x80 : 0;
    Buffer(kOffsetButton0 + static_cast<uint32_t>(button), pressed ? 0x80u : 0u, time, ++m_sequence);
}

void SystemMouse::OnFocus(bool focused) {
    m_focused = focused;
    if (!focused && m_acquired) {
        // Foreground access ends with the focus; the next read reports the loss.
        Unacquire();
        m_lost = true;
        m_events.clear();
    }
}

namespace {

// Follows the pointer by a motion event; true when it is a warp's echo (the pointer placed by a
// warp moved, the device did not).
bool TakeMotion(const SDL_MouseMotionEvent& motion) {
    SDL_Window* window = SDL_GetWindowFromID(motion.windowID);
    int left = 0, top = 0, width = 0, height = 0;
    if (window) {
        SDL_GetWindowPosition(window, &left, &top);
        SDL_GetWindowSize(window, &width, &height);
    }
    const Point screen{left + motion.x, top + motion.y};
    const bool echo = detail::TakeWarpEcho(screen);
    if (window) {
        // A point on an edge may be clamped there; the first after the pointer came in (no relative
        // motion) is not.
        const auto within = [&screen](const Rect& r) {
            return screen.x > r.left && screen.y > r.top && screen.x < r.right - 1 && screen.y < r.bottom - 1;
        };
        const std::optional<Rect> clip = CursorClip();
        const bool inside = within(Rect{left, top, left + width, top + height}) && (!clip || within(*clip));
        const bool exact = inside || (motion.xrel == 0 && motion.yrel == 0);
        detail::NoteMotion(screen, Point{motion.xrel, motion.yrel}, echo || exact);
    }
    return echo;
}

}  // namespace

int SystemMouse::Watch(void* self, SDL_Event* e) {
    auto* mouse = static_cast<SystemMouse*>(self);
    if (mouse->m_windowId == 0) return 0;
    const uint32_t ours = mouse->m_windowId;
    const auto mine = [ours](uint32_t id) { return id == 0 || id == ours; };
    switch (e->type) {
    case SDL_MOUSEMOTION:
        if (e->motion.which != SDL_TOUCH_MOUSEID && mine(e->motion.windowID) && !TakeMotion(e->motion))
            mouse->OnMotion(e->motion.xrel, e->motion.yrel, e->motion.timestamp);
        break;
    case SDL_MOUSEWHEEL:
        if (mine(e->wheel.windowID))
            mouse->OnWheel(e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y, e->wheel.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!mine(e->button.windowID)) break;
        int button = -1;
        switch (mouse->PhysicalButton(e->button.button)) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        default: button = e->button.button - 1; break;   // extra buttons 3 and up
        }
        mouse->OnButton(button, e->type == SDL_MOUSEBUTTONDOWN, e->button.timestamp);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e->window.windowID != ours) break;
        if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) mouse->OnFocus(true);
        else if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) mouse->OnFocus(false);
        break;
    default:
        break;
    }
    return 0;
}

Window* SystemMouse::Target() const { return m_windowId == 0 ? nullptr : Window::FromNativeId(m_windowId); }

bool SystemMouse::PointerMapping(unsigned char (&map)[3]) const {
    Window* window = Target();
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->Native(), &info) || info.subsystem != SDL_SYSWM_X11) return false;
    return XGetPointerMapping(info.info.x11.display, map, 3) >= 3;
}

bool SystemMouse::ButtonsSwapped() const {
    unsigned char map[3] = {1, 2, 3};
    return PointerMapping(map) && map[0] == 3 && map[2] == 1;
}

int SystemMouse::PhysicalButton(int logical) const {
    // The server has applied its button mapping before SDL sees the press; the device reports
    // the physical button, as the system mouse does.
    if (logical < SDL_BUTTON_LEFT || logical > SDL_BUTTON_RIGHT) return logical;
    unsigned char map[3] = {1, 2, 3};
    if (!PointerMapping(map)) return logical;
    for (int physical = 1; physical <= 3; ++physical)
        if (map[physical - 1] == logical) return physical;
    return logical;
}

}  // namespace win
