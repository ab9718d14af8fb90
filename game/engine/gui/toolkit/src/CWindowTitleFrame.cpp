/*
 * Draws a window's frame and title, runs its two title buttons, and turns mouse drags on the frame
 * into moves and resizes of the owner. A mouse press picks a zone and starts a capture; the
 * capture's callbacks reach the frame through g_dragFrame until the drag ends. The skin comes from
 * CWindowShared and may be absent, in which case the frame is not drawn and the whole window
 * counts as client area. m_floatingRect keeps the floating place and size while the owner is
 * docked.
 */
#include "toolkit/CWindowTitleFrame.h"

#include <algorithm>

#include "app/CCursor.h"
#include "app/CPlatformMouse.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

// The capture callbacks carry no state of their own, so this tells them which frame is being
// dragged. It is null when no drag is running.
CWindowTitleFrame* g_dragFrame = nullptr;

constexpr int32_t kButtonWidth = 12;
constexpr int32_t kButtonHeight = 13;

// The button starts hidden, and Draw shows it according to buttonMask. Without the shared object
// it keeps its default style.
CButton* MakeTitleButton(CWindow* owner) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->titleButton);
    button->Initialize();
    button->SetSize(kButtonWidth, kButtonHeight);
    button->SetVisible(false);
    owner->AddChild(button, true);
    return button;
}

CCursor* Cursor() {
    CWindowManager* manager = CWindowManager::Instance();
    return manager ? manager->GetMouseCursor() : nullptr;
}

}  // namespace

CWindowTitleFrame::CWindowTitleFrame(CWindow* owner) : m_owner(owner) {
    m_floatingRect = owner->GetRelativeRect();
    owner->SetTextFont(1);
    owner->Text().SetFlags(CTextBuffer::kCentreVertical);
    m_closeButton = MakeTitleButton(owner);
    m_closeButton->onClick.Bind(this, &CWindowTitleFrame::OnCloseClicked);
    m_secondButton = MakeTitleButton(owner);
}

CWindowTitleFrame::~CWindowTitleFrame() {
    // The platform mouse would call the handlers of a deleted frame.
    if (g_dragFrame == this) {
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
        g_dragFrame = nullptr;
    }
    for (CButton* button : {m_closeButton, m_secondButton})
        if (button) button->Uninitialize();
}

bool CWindowTitleFrame::OwnerFloats() const { return m_owner->GetDockMode() == DOCK_None; }

// A custom frame wins over everything, then docking, then focus. The result is null without the
// shared object or when its skins are not loaded, so callers must check it.
CBitmapFrame* CWindowTitleFrame::CurrentFrame() const {
    if (customFrame) return customFrame;
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared) return nullptr;
    if (!OwnerFloats()) return shared->windowDocked;
    return m_owner->IsInFocusChain() ? shared->windowActive : shared->windowInactive;
}

void CWindowTitleFrame::GetClientRect(CIntRect& out) {
    CBitmapFrame* frame = CurrentFrame();
    if (!frame) {
        out = m_owner->GetAbsoluteRect();
        return;
    }
    // The same frame object serves many windows, so its rectangle has to be set to this owner
    // before each use.
    frame->rect = m_owner->GetAbsoluteRect();
    frame->GetPartRect(4, out);
}

void CWindowTitleFrame::Draw() {
    CBitmapFrame* frame = CurrentFrame();
    if (frame) {
        frame->rect = m_owner->GetAbsoluteRect();
        frame->Draw(CColor(1, 1, 1, 1), nullptr);
    }
    const bool active = m_owner->IsInFocusChain();
    CWindowShared* shared = CWindowShared::Instance();
    // Bit 1 shows the close button and bit 2 the second one, so a mask of 3 shows both.
    m_closeButton->SetVisible((buttonMask & 1) != 0);
    m_secondButton->SetVisible((buttonMask & 2) != 0);
    if (shared) {
        // The icons are chosen at every draw because the owner can gain or lose focus between
        // draws.
        m_closeButton->icons[BUTTON_STATE_Normal] = active ? &shared->closeActive : &shared->closeInactive;
        m_closeButton->icons[BUTTON_STATE_Hover] = active ? &shared->closeHoverActive : &shared->closeHoverInactive;
        m_secondButton->icons[BUTTON_STATE_Normal] = active ? &shared->secondActive : &shared->secondInactive;
        m_secondButton->icons[BUTTON_STATE_Hover] = active ? &shared->secondHoverActive : &shared->secondHoverInactive;
    }
    m_owner->Text().Draw(true, false, true);
}

// The title box is worked out from the owner's absolute rectangle, so it must be placed again
// after each move or resize, as SetPosition and SetSize do.
void CWindowTitleFrame::PlaceTitle() {
    CBitmapFrame* frame = CurrentFrame();
    if (!frame) return;
    frame->rect = m_owner->GetAbsoluteRect();
    CIntRect title;
    frame->GetPartRect(1, title);
    m_owner->Text().SetOrigin(title.left, title.top);
    m_owner->Text().SetSize(title.Width(), title.Height());
}

// With a width of 200 the close button covers 180 to 192 and the second one 168 to 180: they
// touch, and 8 pixels stay free at the right.
void CWindowTitleFrame::PlaceButtons() {
    const int32_t width = m_owner->Width();
    m_closeButton->SetPosition(width - 20, 2);
    m_secondButton->SetPosition(width - 32, 2);
}

void CWindowTitleFrame::SetPosition(int32_t x, int32_t y) {
    // A docked owner is positioned by its dock, so its moves must not overwrite the stored
    // floating rectangle. SetSize follows the same rule.
    if (OwnerFloats()) {
        const int32_t w = m_floatingRect.Width(), h = m_floatingRect.Height();
        m_floatingRect = CIntRect(x, y, x + w, y + h);
    }
    PlaceTitle();
    PlaceButtons();
}

void CWindowTitleFrame::SetSize(int32_t width, int32_t height) {
    if (OwnerFloats()) {
        m_floatingRect.right = m_floatingRect.left + width;
        m_floatingRect.bottom = m_floatingRect.top + height;
    }
    PlaceTitle();
    PlaceButtons();
}

// CanClose can refuse the request. Otherwise the undocking is requested before the onClose
// handlers run.
void CWindowTitleFrame::OnCloseClicked() {
    if (!m_owner->CanClose()) return;
    m_owner->SetDockMode(DOCK_None, nullptr, true);
    m_owner->onClose(m_owner);
}

// Corners are tested before the edges they belong to, since a corner point satisfies both. In a
// window too small to keep the zones apart, left wins over right and top over bottom. A point at
// exactly kBorderZone is no longer in the left zone, while width - kBorderZone is already in the
// right one.
int32_t CWindowTitleFrame::ZoneAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    const bool left = x < kBorderZone, right = x >= width - kBorderZone;
    const bool top = y < kBorderZone, bottom = y >= height - kBorderZone;
    if (left && top) return kZoneTopLeft;
    if (right && top) return kZoneTopRight;
    if (top) return kZoneTop;
    if (left && bottom) return kZoneBottomLeft;
    if (right && bottom) return kZoneBottomRight;
    if (bottom) return kZoneBottom;
    if (left) return kZoneLeft;
    if (right) return kZoneRight;
    return kZoneMove;
}

void CWindowTitleFrame::OnMouseMove(int32_t x, int32_t y, uint32_t) {
    CCursor* cursor = Cursor();
    if (!cursor) return;
    int32_t shape = CURSOR_SHAPE_Move;
    // Only a floating window can be resized by its border, so a docked one shows the move shape
    // everywhere.
    if (OwnerFloats()) {
        switch (ZoneAt(x, y, m_owner->Width(), m_owner->Height())) {
        case kZoneMove: shape = CURSOR_SHAPE_Move; break;
        case kZoneTopLeft:
        case kZoneBottomRight: shape = CURSOR_SHAPE_SizeDiagonalFalling; break;
        case kZoneTop:
        case kZoneBottom: shape = CURSOR_SHAPE_SizeVertical; break;
        case kZoneTopRight:
        case kZoneBottomLeft: shape = CURSOR_SHAPE_SizeDiagonalRising; break;
        default: shape = CURSOR_SHAPE_SizeHorizontal; break;
        }
    }
    cursor->SetShape(shape);
}

void CWindowTitleFrame::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    if (!mouse) return;
    if (OwnerFloats()) {
        m_zone = ZoneAt(x, y, m_owner->Width(), m_owner->Height());
    } else {
        m_zone = kZoneMove;
        // The stored floating rectangle comes back under the pointer.
        CIntRect client;
        if (CWindow* parent = m_owner->GetParent()) parent->GetClientRect(client);
        const int32_t px = mouse->PositionX - client.left, py = mouse->PositionY - client.top;
        const int32_t w = m_floatingRect.Width(), h = m_floatingRect.Height();
        // Centres the rectangle on the pointer, with its top 10 pixels above: for a width of 300
        // and a pointer at (400, 100) in the parent's client area, left is 250 and top is 90.
        const int32_t left = px - w / 2, top = py - 10;
        m_floatingRect = CIntRect(left, top, left + w, top + h);
    }
    // Set before the capture begins, so that the callbacks find their frame from the first event.
    g_dragFrame = this;
    m_dragging = true;
    mouse->BeginDragCapture([](int) { if (g_dragFrame) g_dragFrame->OnDragEnd(); },
                            [](int32_t dx, int32_t dy, int32_t) {
                                if (g_dragFrame) g_dragFrame->OnDragMove(dx, dy);
                            });
}

void CWindowTitleFrame::OnDragMove(int32_t dx, int32_t dy) {
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    if (!mouse || m_zone == kZoneNone) return;
    CIntRect bounds;
    if (CWindow* parent = m_owner->GetParent()) {
        parent->GetClientRect(bounds);
    } else {
        CWindowManager* manager = CWindowManager::Instance();
        CWindow* root = manager ? manager->GetRootWindow() : nullptr;
        bounds = root ? CIntRect(0, 0, root->Width(), root->Height()) : CIntRect(0, 0, 1, 1);
    }
    const int32_t oldX = mouse->PositionX, oldY = mouse->PositionY;
    // The target stays inside the bounds, whose last pixel is right - 1: from 795 with dx 10 and
    // bounds 0 to 800 it becomes 799, so mx is 4. The inner max keeps the upper limit from falling
    // below the lower one, which std::clamp requires.
    const int32_t targetX = std::clamp(oldX + dx, bounds.left, std::max(bounds.left, bounds.right - 1));
    const int32_t targetY = std::clamp(oldY + dy, bounds.top, std::max(bounds.top, bounds.bottom - 1));
    const int32_t mx = targetX - oldX, my = targetY - oldY;
    if (m_zone == kZoneMove) {
        if (!m_owner->IsMovable()) return;
        // A copy, because SetPosition rewrites m_floatingRect while the owner floats.
        const CIntRect start = m_floatingRect;
        m_owner->UndockAndMove(targetX, targetY, mx, my, start);
        mouse->SetPosition(targetX, targetY);
        return;
    }
    if (!m_owner->IsResizable()) return;
    const bool moveLeft = m_zone == kZoneTopLeft || m_zone == kZoneLeft || m_zone == kZoneBottomLeft;
    const bool moveRight = m_zone == kZoneTopRight || m_zone == kZoneRight || m_zone == kZoneBottomRight;
    const bool moveTop = m_zone == kZoneTopLeft || m_zone == kZoneTop || m_zone == kZoneTopRight;
    const bool moveBottom = m_zone == kZoneBottomLeft || m_zone == kZoneBottom || m_zone == kZoneBottomRight;
    const CIntRect r = m_owner->GetRelativeRect();
    const CSize& minimum = m_owner->GetMinSize();
    int32_t left = r.left, top = r.top, width = r.Width(), height = r.Height();
    int32_t appliedX = 0, appliedY = 0;
    // Moving the left edge changes position and width together, so the right edge stays put. A
    // step that would go below the minimum is dropped whole: width 120, minimum 100 and mx 30
    // would give 90, so nothing changes and appliedX stays 0. The top edge works the same way.
    if (moveLeft && width - mx >= minimum.width) {
        left += mx;
        width -= mx;
        appliedX = mx;
    }
    if (moveTop && height - my >= minimum.height) {
        top += my;
        height -= my;
        appliedY = my;
    }
    if (moveRight) width += mx;
    if (moveBottom) height += my;
    m_owner->SetSize(width, height);
    m_owner->SetPosition(left, top);
    // Measured from the size the owner really took, so the pointer moves only as far as the edge
    // did and stays on it.
    if (moveRight) appliedX = m_owner->Width() - r.Width();
    if (moveBottom) appliedY = m_owner->Height() - r.Height();
    mouse->SetPosition(oldX + appliedX, oldY + appliedY);
}

// The state is cleared before the capture ends, so a callback arriving during that call finds no
// frame to act on.
void CWindowTitleFrame::OnDragEnd() {
    m_zone = kZoneNone;
    m_dragging = false;
    g_dragFrame = nullptr;
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
}

}  // namespace brisko
