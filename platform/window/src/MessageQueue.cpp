/*
 * Turns SDL events and posted messages into one stream of window messages. Fill drains SDL's queue
 * through Translate, whose helpers append input to m_messages; Post adds to the same queue and
 * wakes a waiting loop. Peek hands out the front message, while quit and paint requests are kept
 * apart because they follow an order of their own. Get blocks around Peek and Fill, and the loop
 * then passes the message to Translate and Dispatch. m_lock guards the messages, the paint list
 * and the quit slot; it is not recursive, so code holding it must not call Push or HasWork.
 */
#include "platform/window/MessageQueue.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/os/Clock.h"
#include "platform/window/KeyboardLayout.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"

namespace win {
namespace {

bool IsMouseMessage(uint32_t id) {
    return id == kMsgMouseMove || (id >= kMsgLButtonDown && id <= kMsgMButtonDblClk);
}

}  // namespace

MessageQueue& MessageQueue::Instance() {
    static MessageQueue queue;
    return queue;
}

namespace {
// The static registers the type once, on the first call; later calls return the same number. SDL
// gives uint32_t(-1) when it has no event numbers left, which callers test before pushing.
uint32_t WakeEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

uint32_t PowerEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}
}  // namespace

// Marks the entry as not posted, so a pending quit may overtake it. It sends no wake-up: its
// callers here run while SDL events are being translated, on the thread that then looks at the
// queue.
void MessageQueue::Push(Window* window, uint32_t id, WParam w, LParam l) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back({{window, id, w, l, os::TickCount()}, false});
}

void MessageQueue::Wake() {
    // An event of our own ends a wait of the loop's thread; it translates to nothing.
    if (!EventsRunning()) return;
    const uint32_t type = WakeEventType();
    if (type == static_cast<uint32_t>(-1)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

void MessageQueue::Post(const Message& message) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Quit has a single slot instead of a place in the queue, so a second quit replaces the
        // first.
        if (message.id == kMsgQuit)
            m_quit = message;
        else
            m_messages.push_back({message, true});
    }
    // Runs after the message is stored and the lock released, so a loop that wakes finds the
    // message and can take the lock.
    Wake();
}

void MessageQueue::PostPowerEvent(bool suspending) {
    if (!EventsRunning()) return;
    const uint32_t type = PowerEventType();
    if (type == static_cast<uint32_t>(-1)) return;
    SDL_Event e{};
    e.type = type;
    // Translate reads this back: 1 becomes a suspend broadcast, 0 a resume.
    e.user.code = suspending ? 1 : 0;
    SDL_PushEvent(&e);
}

bool MessageQueue::EventsRunning() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

// Peeks without removing anything, so the message loop still gets the close event later.
bool MessageQueue::CloseRequestPending() {
    if (!EventsRunning()) return false;
    SDL_PumpEvents();
    SDL_Event quit;
    if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    // The close button gives no quit (the video system is told so): a close of one of our windows.
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (count <= 0) return false;
    std::vector<SDL_Event> events(static_cast<size_t>(count));
    const int got = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    // SDL_PeepEvents returns a negative number on error, and may copy fewer events than were
    // counted; the clamp keeps the search within the entries filled in.
    return std::any_of(events.begin(), events.begin() + std::max(got, 0), [](const SDL_Event& e) {
        return e.window.event == SDL_WINDOWEVENT_CLOSE && Window::FromNativeId(e.window.windowID) != nullptr;
    });
}

bool MessageQueue::PostCloseRequest() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return SDL_PushEvent(&quit) == 1;
}

void MessageQueue::PostQuit(int32_t exitCode) {
    Message quit;
    quit.id = kMsgQuit;
    // Going through uint32_t keeps a negative code to 32 bits: -1 becomes 0xFFFFFFFF and is not
    // sign-extended into a wider WParam.
    quit.wParam = static_cast<WParam>(static_cast<uint32_t>(exitCode));
    quit.time = os::TickCount();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = quit;
    }
    Wake();
}

// Drops a pending quit too, but leaves the tracked modifier and button state, which describes keys
// that may still be held.
void MessageQueue::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
    m_paint.clear();
    m_quit.reset();
}

// Removes what names the window, so that no later Peek hands out a pointer to it. A pending quit
// belongs to no window and stays.
void MessageQueue::Forget(const Window* window) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_messages, [window](const Entry& e) { return e.message.window == window; });
    std::erase(m_paint, window);
}

void MessageQueue::ForgetPaint(const Window* window) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase(m_paint, window);
}

// Leaves out a pending quit, which HasWork does count.
size_t MessageQueue::Pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages.size() + m_paint.size();
}

bool MessageQueue::HasWork() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_messages.empty() || !m_paint.empty() || m_quit;
}

// Built from the state tracked by TranslateKey and TranslateMouse, so the flags match the moment
// of the event being translated, not the moment the message is taken.
WParam MessageQueue::MouseKeys() const {
    WParam keys = m_buttons;
    if (m_shift[0] || m_shift[1]) keys |= kMouseKeyShift;
    if (m_control[0] || m_control[1]) keys |= kMouseKeyControl;
    return keys;
}

void MessageQueue::PushMouse(Window* window, uint32_t id, int32_t x, int32_t y) {
    Push(window, id, MouseKeys(), MakeLParam(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

void MessageQueue::TranslateKey(const SDL_Event& e) {
    Window* window = Window::FromNativeId(e.key.windowID);
    const bool down = e.type == SDL_KEYDOWN;
    const int sc = e.key.keysym.scancode;
    // Modifiers are tracked before the window check, so a release outside our windows still clears
    // them. Left and right have separate slots: letting go of one Shift while the other is down
    // keeps the flag set.
    switch (sc) {
    case SDL_SCANCODE_LSHIFT: m_shift[0] = down; break;
    case SDL_SCANCODE_RSHIFT: m_shift[1] = down; break;
    case SDL_SCANCODE_LCTRL: m_control[0] = down; break;
    case SDL_SCANCODE_RCTRL: m_control[1] = down; break;
    default: break;
    }
    if (window == nullptr) return;
    const KeyCode code = KeyCodeFromSdl(sc, e.key.keysym.sym);
    if (code.vk == 0) return;
    // Alt's own press counts as Alt held even if the modifier state does not show it yet.
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || (down && code.vk == kVkMenu);
    const bool control = (e.key.keysym.mod & KMOD_CTRL) != 0;
    // Keys pressed with Alt (but not AltGr, which comes with Control), Alt itself and F10 are
    // system keys.
    const bool system = (alt && !control) || code.vk == kVkF10 || (code.vk == kVkMenu && !control);
    // The low word is a repeat count of 1 and the scan code starts at bit 16: the A key, scan code
    // 0x1E, gives 0x001E0001 before the flags are added.
    uint32_t bits = 1u | (static_cast<uint32_t>(code.scanCode) << 16);
    if (code.extended) bits |= kKeyExtendedBit;
    if (alt) bits |= kKeyContextBit;
    // A release implies that the key was down before, and so does an auto-repeated press.
    if (!down || e.key.repeat != 0) bits |= kKeyPreviousStateBit;
    if (!down) bits |= kKeyTransitionBit;
    const uint32_t id = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
    Push(window, id, code.vk, static_cast<LParam>(bits));
}

void MessageQueue::TranslateMouse(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        // Motion that SDL synthesizes from touch is not passed on.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Window* window = Window::FromNativeId(e.motion.windowID);
        if (window == nullptr) return;
        PushMouse(window, kMsgMouseMove, e.motion.x, e.motion.y);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Window* window = Window::FromNativeId(e.button.windowID);
        // The ids of a button follow one another: base is the press, base + 1 the release and base
        // + 2 the double click.
        uint32_t base = 0, flag = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: base = kMsgLButtonDown; flag = kMouseKeyLButton; break;
        case SDL_BUTTON_RIGHT: base = kMsgRButtonDown; flag = kMouseKeyRButton; break;
        case SDL_BUTTON_MIDDLE: base = kMsgMButtonDown; flag = kMouseKeyMButton; break;
        default: return;
        }
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Updated before the window check, so a release outside our windows does not leave the
        // button marked as held.
        if (down) m_buttons |= flag;
        else m_buttons &= ~flag;
        if (window == nullptr) return;
        // Every second click of a series is a double click; the third starts a new series.
        const uint32_t id = !down ? base + 1 : (e.button.clicks % 2 == 0 ? base + 2 : base);
        PushMouse(window, id, e.button.x, e.button.y);
        return;
    }
    case SDL_MOUSEWHEEL: {
        Window* window = Window::FromNativeId(e.wheel.windowID);
        if (window == nullptr || e.wheel.y == 0) return;
        int32_t notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const int32_t delta = notches * kWheelDelta;
        // The delta goes in the high word as 16 bits of two's complement. Without the uint16_t
        // step a negative delta would also set the bits above that word.
        const WParam w = (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | MouseKeys();
        // The wheel reports the pointer in screen pixels.
        const Point screen = window->ClientToScreen({e.wheel.mouseX, e.wheel.mouseY});
        Push(window, kMsgMouseWheel, w, MakeLParam(static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)));
        return;
    }
    default:
        return;
    }
}

void MessageQueue::TranslateWindow(const SDL_Event& e) {
    Window* window = Window::FromNativeId(e.window.windowID);
    if (window == nullptr) return;
    // Reads the client size at translation time rather than from the event, so size changes
    // translated together can report the same, latest size.
    const auto sizeParam = [window] {
        const Rect c = window->ClientRect();
        return MakeLParam(static_cast<uint32_t>(c.Width()), static_cast<uint32_t>(c.Height()));
    };
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // Exposures add up to one paint request, delivered once nothing else waits.
        if (window->IsAlive()) {
            // The paint list is changed directly, not through Push, so the lock is taken here. The
            // search keeps at most one request per window.
            std::lock_guard<std::mutex> guard(m_lock);
            if (std::find(m_paint.begin(), m_paint.end(), window) == m_paint.end()) m_paint.push_back(window);
        }
        return;
    case SDL_WINDOWEVENT_MOVED:
        // The display server reports a finished move; it is a whole move-size cycle here.
        Push(window, kMsgEnterSizeMove, 0, 0);
        Push(window, kMsgMove, 0, MakeLParam(static_cast<uint32_t>(e.window.data1), static_cast<uint32_t>(e.window.data2)));
        Push(window, kMsgExitSizeMove, 0, 0);
        return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Push(window, kMsgEnterSizeMove, 0, 0);
        Push(window, kMsgSize, window->IsMaximized() ? kSizeMaximized : kSizeRestored, sizeParam());
        Push(window, kMsgExitSizeMove, 0, 0);
        return;
    case SDL_WINDOWEVENT_MINIMIZED:
        Push(window, kMsgSize, kSizeMinimized, 0);
        return;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Push(window, kMsgSize, kSizeMaximized, sizeParam());
        return;
    case SDL_WINDOWEVENT_RESTORED:
        Push(window, kMsgSize, kSizeRestored, sizeParam());
        return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Push(window, kMsgActivateApp, 1, 0);
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Push(window, kMsgActivateApp, 0, 0);
        return;
    case SDL_WINDOWEVENT_CLOSE:
        Push(window, kMsgClose, 0, 0);
        return;
    default:
        return;
    }
}

void MessageQueue::Translate(const SDL_Event& e) {
    // The type is known only at run time and cannot be a case label, so it is tested ahead of the
    // switch.
    if (e.type == PowerEventType()) {
        // Suspend and resume reach every window.
        const WParam event = e.user.code != 0 ? kPowerQuerySuspend : kPowerResumeSuspend;
        for (Window* w : Window::All()) Push(w, kMsgPowerBroadcast, event, 0);
        return;
    }
    switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindow(e); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e); return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: TranslateMouse(e); return;
    case SDL_QUIT:
        // An outside request to end (a signal): ask the windows to close.
        for (Window* w : Window::All()) Push(w, kMsgClose, 0, 0);
        return;
    default:
        return;
    }
}

// Must be called without m_lock, because Translate and HasWork take it. The result leaves out a
// pending quit, so callers that care about one ask HasWork as well.
bool MessageQueue::Fill(bool wait, int timeoutMs) {
    if (EventsRunning()) {
        // Everything the server has sent so far, so that exposures can merge.
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
        // With a negative timeout this waits again after events that yield no message. With a
        // limit it waits once, so such an event ends the wait early.
        while (wait && !HasWork()) {
            const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
            if (!got) break;
            Translate(e);
            if (timeoutMs >= 0) break;
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_messages.empty() || !m_paint.empty();
}

// With remove false the message stays queued and the keyboard state is untouched. Each call first
// translates whatever SDL holds.
bool MessageQueue::Peek(Message& out, bool remove) {
    Fill(false, 0);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Quit comes as soon as no posted message is left: before input and paint requests.
        const bool postedLeft = std::any_of(m_messages.begin(), m_messages.end(), [](const Entry& e) { return e.posted; });
        // With a posted A, then an input K, then a quit, the caller gets A, quit, K. If K stands
        // before A, the order is K, A, quit.
        if (m_quit && !postedLeft) {
            out = *m_quit;
            if (remove) m_quit.reset();
            return true;
        }
        if (!m_messages.empty()) {
            out = m_messages.front().message;
            if (remove) m_messages.pop_front();
        } else if (!m_paint.empty()) {
            // The paint message is made up here from the window alone, and stamped with the time
            // it is looked at.
            out = {m_paint.front(), kMsgPaint, 0, 0, os::TickCount()};
            if (remove) m_paint.erase(m_paint.begin());
            return true;
        } else {
            return false;
        }
    }
    // Key state advances as messages are taken, not as events arrive, so Translate sees the
    // modifiers that held at this message even with later keys already queued.
    if (remove) ThreadKeyboardState().Apply(out);
    return true;
}

// Returns false for a quit alone; the empty message that stands for nothing to wait for returns
// true.
bool MessageQueue::Get(Message& out) {
    for (;;) {
        if (Peek(out, true)) return out.id != kMsgQuit;
        // A quit posted during the wait makes Fill false but HasWork true, so the loop goes round
        // and Peek takes it.
        if (!EventsRunning() || (!Fill(true, -1) && !HasWork())) {
            // Nothing can arrive: report an empty message rather than block for good.
            out = Message{};
            return true;
        }
    }
}

bool MessageQueue::Wait(uint32_t timeoutMs) {
    if (HasWork()) return true;
    // A timeout above the int range turns negative, which Fill takes as no limit: 0xFFFFFFFF
    // becomes -1.
    return Fill(true, static_cast<int>(timeoutMs));
}

// Expects a key press already taken from the queue with removal, since the characters go to the
// front and the key state must include it.
bool MessageQueue::Translate(const Message& message) {
    if (message.id != kMsgKeyDown && message.id != kMsgSysKeyDown) return false;
    const uint8_t vk = static_cast<uint8_t>(message.wParam);
    const KeyboardLayout& layout = CurrentKeyboardLayout();
    const int scancode = MapVirtualKeyToScancode(vk, layout);
    if (scancode == 0) return false;
    const std::string chars = KeyToCharacters(vk, scancode, ThreadKeyboardState().Table().data(), layout);
    const uint32_t id = message.id == kMsgSysKeyDown ? kMsgSysChar : kMsgChar;
    // The characters come next, before anything queued after the key.
    std::lock_guard<std::mutex> guard(m_lock);
    // Pushing to the front reverses the order, so the walk runs backwards: for "ab", b goes in
    // first, then a before it. Marked as posted, the characters hold back a quit until they are
    // taken. The uint8_t cast keeps bytes from 0x80 up from turning negative.
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        m_messages.push_front({{message.window, id, static_cast<uint8_t>(*it), message.lParam, message.time}, true});
    return !chars.empty();
}

LParam MessageQueue::Dispatch(const Message& message) {
    Window* window = message.window;
    if (window == nullptr || !window->IsAlive()) return 0;
    if (IsMouseMessage(message.id)) {
        window->Send(kMsgSetCursor, 0, MakeLParam(kHitClient, message.id));
        // The handler of the cursor message may have closed the window, so it is checked again
        // before the real message is sent.
        if (!window->IsAlive()) return 0;
    }
    return window->Send(message.id, message.wParam, message.lParam);
}

}  // namespace win
