#include "app/CPlatformMouse.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/window/Cursor.h"
#include "platform/window/SystemMouse.h"
#include "platform/window/Window.h"

namespace brisko {
namespace {

CPlatformMouse* g_mouse = nullptr;
CPlatformMouse::RootSizeGetter g_rootSize = nullptr;

bool IsButtonOffset(uint32_t offset) {
    return offset >= win::SystemMouse::kOffsetButton0 &&
           offset < win::SystemMouse::kOffsetButton0 + static_cast<uint32_t>(CPlatformMouse::kButtonCount);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CPlatformMouse, CBaseClass, true, &CPlatformMouse::CreateInstance)
// The factory hands out the one instance.
CBaseClass* CPlatformMouse::CreateInstance() { return Get(); }
void CPlatformMouse::RegisterProperties(CClassInfo*) {}

CPlatformMouse::CPlatformMouse() { BRISKO_CONSTRUCT_CLASS(); }

CPlatformMouse::~CPlatformMouse() {
    if (g_mouse == this) g_mouse = nullptr;
}

CPlatformMouse* CPlatformMouse::Get() {
    if (!g_mouse) {
        g_mouse = new CPlatformMouse();
        CObjectRegistry::Get()->AddLiveObject(g_mouse);
    }
    return g_mouse;
}

CPlatformMouse* CPlatformMouse::Instance() { return g_mouse; }

void CPlatformMouse::SetRootSizeGetter(RootSizeGetter getter) { g_rootSize = getter; }

Result CPlatformMouse::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Without a device the toolkit still works through the window's mouse messages.
    if (Succeeded(CreateDevice())) {
        SwapButtons = m_device->ButtonsSwapped();
        ReadState();
    }
    return kOk;
}

Result CPlatformMouse::Uninitialize() {
    if (m_device) {
        m_device->Unacquire();
        m_device.reset();
    }
    return CBaseClass::Uninitialize();
}

Result CPlatformMouse::CreateDevice() {
    m_device = std::make_unique<win::SystemMouse>();
    if (m_device->SetCooperativeLevel(Window, Exclusive) != win::InputResult::Ok) return kGenericFailure;
    if (m_device->SetBufferSize(kBufferSize) != win::InputResult::Ok) return kGenericFailure;
    if (m_device->Acquire() != win::InputResult::Ok) return kGenericFailure;
    return kOk;
}

void CPlatformMouse::Reacquire() {
    if (!m_device) return;
    while (m_device->Acquire() == win::InputResult::InputLost) {
    }
}

Result CPlatformMouse::ReadState() {
    if (!m_device) return kGenericFailure;
    win::MouseState state{};
    if (m_device->GetState(state) != win::InputResult::Ok) {
        Reacquire();
        return kGenericFailure;
    }
    for (int b = 0; b < kButtonCount; ++b) Buttons[MapButton(b)] = (state.buttons[b] & 0x80) != 0;
    return kOk;
}

Result CPlatformMouse::Update(float) { return ReadBufferedData(); }

Result CPlatformMouse::ReadBufferedData() {
    if (!m_device) return kGenericFailure;
    win::MouseEventRecord events[kBufferSize];
    uint32_t count = kBufferSize;
    // A failed read presses nothing: a click of the previous read does not stay down.
    for (bool& pressed : PressedInLastRead) pressed = false;
    const bool pressPending = std::exchange(m_pressPending, false);
    // An overflow counts as a failure too: the events of this read are dropped.
    if (m_device->GetBufferedData(events, count) != win::InputResult::Ok) {
        Reacquire();
        return kGenericFailure;
    }
    if (count == 0) {
        Flush();
        return kOk;
    }
    // A capture begun on a press message since the last read: the press is among these events,
    // and what comes before it (motion on the way to the press) is no part of the drag.
    uint32_t beforePress = 0;
    if (pressPending) {
        uint32_t i = 0;
        while (i < count && !(IsButtonOffset(events[i].offset) && IsPressButton(events[i].offset))) ++i;
        if (i < count && (events[i].data & 0x80) != 0) beforePress = i;
    }
    // A release followed by motion in one read: the pointer was moved on after the release, so
    // the capture's hold on the system cursor waits for the end of the read. If the capture ends
    // in it, the position the drag left moves on by the motion read after the end.
    const bool placed = Window && Window->IsAlive();
    bool released = false, releaseThenMotion = false;
    for (uint32_t i = beforePress; i < count; ++i) {
        const uint32_t offset = events[i].offset;
        if (IsButtonOffset(offset))
            released = released || (events[i].data & 0x80) == 0;
        else if (offset == win::SystemMouse::kOffsetX || offset == win::SystemMouse::kOffsetY)
            releaseThenMotion = releaseThenMotion || released;
    }
    m_holdWarps = placed && DragCaptured && releaseThenMotion;
    const bool held = m_holdWarps;
    int32_t afterX = 0, afterY = 0;   // motion read once the capture has ended
    m_beforePress = beforePress > 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (events[i].offset == win::SystemMouse::kOffsetX) m_aheadX += static_cast<int32_t>(events[i].data);
        if (events[i].offset == win::SystemMouse::kOffsetY) m_aheadY += static_cast<int32_t>(events[i].data);
    }
    m_reading = true;
    for (uint32_t i = 0; i < count; ++i) {
        const win::MouseEventRecord& e = events[i];
        if (i == beforePress && m_beforePress) {
            Flush();
            m_beforePress = false;
        }
        // Motion of one sequence is reported together.
        if (e.sequence != LastSequence) {
            Flush();
            LastSequence = e.sequence;
        }
        const int32_t data = static_cast<int32_t>(e.data);
        if (held && !DragCaptured) {
            if (e.offset == win::SystemMouse::kOffsetX) afterX += data;
            if (e.offset == win::SystemMouse::kOffsetY) afterY += data;
        }
        switch (e.offset) {
        case win::SystemMouse::kOffsetX:
            PendingX += data;
            m_aheadX -= data;
            break;
        case win::SystemMouse::kOffsetY:
            PendingY += data;
            m_aheadY -= data;
            break;
        case win::SystemMouse::kOffsetZ: PendingZ += data; break;
        default:
            if (IsButtonOffset(e.offset)) {
                const int button = MapButton(static_cast<int>(e.offset - win::SystemMouse::kOffsetButton0));
                const bool pressed = (e.data & 0x80) != 0;
                // A handler may end the capture and clear the handlers: call a copy.
                ButtonHandler handler = pressed ? OnButtonDown : OnButtonUp;
                if (DragCaptured && handler) handler(button);
                Buttons[button] = pressed;
                if (pressed) PressedInLastRead[button] = true;
            }
            break;
        }
    }
    m_reading = false;
    m_aheadX = m_aheadY = 0;
    m_holdWarps = false;
    if (held) {
        if (!DragCaptured) {
            PositionX += afterX;
            PositionY += afterY;
            Clamp();
        }
        if (Window->IsAlive()) PlaceCursor();
    }
    return kOk;
}

bool CPlatformMouse::IsPressButton(uint32_t offset) const {
    return m_pressButton < 0 || MapButton(static_cast<int>(offset - win::SystemMouse::kOffsetButton0)) == m_pressButton;
}

void CPlatformMouse::Flush() {
    // Taken before the report: a position the handler sets has this motion in it.
    const int32_t dx = std::exchange(PendingX, 0), dy = std::exchange(PendingY, 0), dz = std::exchange(PendingZ, 0);
    const bool dragged = DragCaptured && !m_beforePress;
    if (dragged && OnMove) {
        MoveHandler handler = OnMove;
        handler(dx, dy, dz);
    }
    TotalMotionX += std::abs(static_cast<int64_t>(dx));
    TotalMotionY += std::abs(static_cast<int64_t>(dy));
    if (dragged && MoveWithDrag) {
        PositionX += dx;
        PositionY += dy;
        Clamp();
    }
}

void CPlatformMouse::Clamp() {
    if (ClampRect.IsEmpty()) return;
    PositionX = std::clamp(PositionX, ClampRect.left, ClampRect.right);
    PositionY = std::clamp(PositionY, ClampRect.top, ClampRect.bottom);
}

void CPlatformMouse::SetPosition(int32_t x, int32_t y) {
    PositionX = x;
    PositionY = y;
    Clamp();
    // The drag's motion read but not reported yet moves the position on: the pointer stays ahead
    // by it. Placed behind it, the pointer would be put back where the hand was, and motion
    // measured from there counted again.
    if (DragCaptured && !m_holdWarps && Window && Window->IsAlive())
        PlaceCursor({PendingX + m_aheadX, PendingY + m_aheadY});
}

void CPlatformMouse::PlaceCursor(win::Point ahead) {
    // Motion the display server has made but whose events have not come yet (the pointer moved
    // on right after the release that ended a drag) is the user's: it carries over to the placed
    // cursor. No warp where the cursor is already: reaching the server late, it would put back a
    // pointer moved on meanwhile.
    const win::Point live = win::GetCursorPos();
    const win::Point seen = win::CursorPosAsSeen().value_or(live);
    const win::Point placed = Window->ClientToScreen({PositionX + ahead.x, PositionY + ahead.y});
    win::Point screen{placed.x + live.x - seen.x, placed.y + live.y - seen.y};
    if (const std::optional<win::Rect> clip = win::CursorClip(); clip && !clip->IsEmpty()) {
        screen.x = std::clamp(screen.x, clip->left, clip->right - 1);
        screen.y = std::clamp(screen.y, clip->top, clip->bottom - 1);
    }
    if (live != screen) win::SetCursorPos(screen);
}

void CPlatformMouse::ClipToRoot() {
    if (!Window || !Window->IsAlive()) return;
    int32_t width = 0;
    int32_t height = 0;
    if (!g_rootSize || !g_rootSize(&width, &height)) {
        const win::Rect client = Window->ClientRect();
        width = client.Width();
        height = client.Height();
    }
    const win::Point origin = Window->ClientToScreen({0, 0});
    const win::Rect rect{origin.x, origin.y, origin.x + width, origin.y + height};
    win::ClipCursor(*Window, &rect);
}

void CPlatformMouse::BeginDragCapture(ButtonHandler onButtonUp, MoveHandler onMove) {
    if (!DragCaptured) {
        // Motion read before the capture (a sequence still pending from the last read) is no
        // part of the drag: it is reported now, as uncaptured motion.
        Flush();
        ClipToRoot();
        // Begun on a press message: the next read holds that press, unless the last one read it.
        m_pressButton = PressMessageButton;
        const bool pressRead = m_pressButton >= 0 && m_pressButton < kButtonCount && Buttons[m_pressButton];
        m_pressPending = !m_reading && !pressRead;
    }
    MoveWithDrag = false;
    DragCaptured = true;
    OnButtonUp = std::move(onButtonUp);
    OnMove = std::move(onMove);
}

void CPlatformMouse::EndDragCapture() {
    if (DragCaptured && Window && Window->IsAlive()) {
        win::ClipCursor(*Window, nullptr);
        if (!m_holdWarps) PlaceCursor();
    }
    OnButtonDown = nullptr;
    OnButtonUp = nullptr;
    OnMove = nullptr;
    DragCaptured = false;
    MoveWithDrag = false;
    m_pressPending = false;
}

}  // namespace brisko
