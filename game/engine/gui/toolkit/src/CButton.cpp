/*
 * Turns mouse and key events into the two states `down` and `hovered`, and draws the colour,
 * frame, text and icon that suit them. A press is tracked in one of two ways: through window
 * manager capture, ending in OnMouseUp, or, with dragMode set, through platform mouse capture,
 * ending in OnDragRelease. DrawContent reads the states anew each time, so the event handlers just
 * set flags and fire callbacks. The button being dragged is held in a pointer shared by all
 * buttons, so one drag runs at a time.
 */
#include "toolkit/CButton.h"

#include "app/CCursor.h"
#include "app/CPlatformMouse.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CTexture.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CSkinPart.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

// The drag handlers given to the platform mouse capture nothing and find their button here. They
// test for null, and both OnDragRelease and Uninitialize clear it.
CButton* g_dragButton = nullptr;

const CColor kControlText(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f);
constexpr uint32_t kKeyEnter = 13;
constexpr uint32_t kKeySpace = 32;

}  // namespace

BRISKO_IMPLEMENT_CLASS(CButton, CWindow, false)
void CButton::RegisterProperties(CClassInfo*) {}

CButton::CButton() {
    BRISKO_CONSTRUCT_CLASS();
    m_fillBackground = false;
    const CWindowShared* shared = CWindowShared::Instance();
    colors.fill(CColor(1, 1, 1, 1));
    colors[BUTTON_COLOR_TextNormal] = shared ? shared->controlText : kControlText;
    colors[BUTTON_COLOR_TextDown] = colors[BUTTON_COLOR_TextHover] = colors[BUTTON_COLOR_TextDownHover] =
        CColor(0, 0, 0, 1);
    colors[BUTTON_COLOR_TextDisabled] = CColor(0.5f, 0.5f, 0.5f, 1);
    // StateColor passes over a colour whose flag is unset, so the grey needs its flag to show on a
    // disabled button.
    hasColor[BUTTON_COLOR_TextDisabled] = true;
}

CButton* CButton::CurrentDragButton() { return g_dragButton; }

Result CButton::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    SetTextFont(1);
    m_text.SetFlags(CTextBuffer::kCentreHorizontal | CTextBuffer::kCentreVertical);
    return kOk;
}

Result CButton::Uninitialize() {
    // The platform mouse would call the handlers of a deleted button.
    if (g_dragButton == this) {
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
        g_dragButton = nullptr;
    }
    return CWindow::Uninitialize();
}

// Overwrites just the entries the style marks as present, so several styles can be layered. Frames
// and icons are copied as pointers and must outlive the button.
void CButton::ApplyStyle(const CButtonStyle& style) {
    for (size_t i = 0; i < 10; ++i) {
        if (!style.hasColor[i]) continue;
        colors[i] = style.colors[i];
        // The normal colours need no flag, because StateColor treats the first entry of each group
        // as present.
        if (i != BUTTON_COLOR_TextNormal && i != BUTTON_COLOR_BackgroundNormal) hasColor[i] = true;
    }
    for (size_t i = 0; i < 5; ++i) {
        if (style.hasFrame[i]) frames[i] = style.frames[i];
        if (style.hasIcon[i]) icons[i] = style.icons[i];
    }
    if (style.hasPressedOffset) pressedOffset = style.pressedOffset;
    if (style.hasDrawText) drawText = style.drawText;
    if (style.hasDragMode) dragMode = style.dragMode;
    if (style.hasToggle) toggle = style.toggle;
}

// Text colours start at index 0 and background colours at 5, with the state as offset. A missing
// colour falls back towards normal: for a button both down and hovered with just its hover
// background set, DownHover and Down are skipped and colors[5 + BUTTON_STATE_Hover] is returned.
CColor CButton::StateColor(bool text) const {
    const size_t base = text ? 0 : 5;
    auto has = [&](size_t i) { return i == 0 || hasColor[base + i]; };
    auto pick = [&](size_t i) { return colors[base + i]; };
    if (!m_enabled) return has(BUTTON_STATE_Disabled) ? pick(BUTTON_STATE_Disabled) : pick(BUTTON_STATE_Normal);
    if (down && hovered) {
        for (size_t i : {size_t(BUTTON_STATE_DownHover), size_t(BUTTON_STATE_Down), size_t(BUTTON_STATE_Hover)})
            if (has(i)) return pick(i);
        return pick(BUTTON_STATE_Normal);
    }
    if (down) return has(BUTTON_STATE_Down) ? pick(BUTTON_STATE_Down) : pick(BUTTON_STATE_Normal);
    if (hovered && has(BUTTON_STATE_Hover)) return pick(BUTTON_STATE_Hover);
    return pick(BUTTON_STATE_Normal);
}

// Follows the same fallback order as StateColor, but a null pointer is what marks an entry as
// missing. The result is null if the whole order is empty.
template <typename T>
T* CButton::StateItem(const std::array<T*, 5>& items) const {
    auto first = [&](std::initializer_list<int32_t> order) -> T* {
        for (int32_t i : order)
            if (items[static_cast<size_t>(i)]) return items[static_cast<size_t>(i)];
        return nullptr;
    };
    if (!m_enabled) return first({BUTTON_STATE_Disabled, BUTTON_STATE_Normal});
    if (down && hovered) return first({BUTTON_STATE_DownHover, BUTTON_STATE_Down, BUTTON_STATE_Hover, BUTTON_STATE_Normal});
    if (down) return first({BUTTON_STATE_Down, BUTTON_STATE_Normal});
    if (hovered) return first({BUTTON_STATE_Hover, BUTTON_STATE_Normal});
    return items[BUTTON_STATE_Normal];
}

CBitmapFrame* CButton::StateFrame() const { return StateItem(frames); }
CSkinPart* CButton::StateIcon() const { return StateItem(icons); }

void CButton::DrawContent() {
    if (borderMode != kNoBorder) {
        int32_t wanted = DECORATOR_None;
        if (down) wanted = DECORATOR_SunkenThin;
        else if (hovered || borderMode == kAlwaysBorder) wanted = DECORATOR_RaisedThin;
        if (wanted != m_decoratorType) SetDecoratorType(wanted);
    }
    CIntRect client;
    GetClientRect(client);
    const CColor background = StateColor(false);
    if (CBitmapFrame* frame = StateFrame()) {
        frame->rect = client;
        frame->Draw(background, nullptr);
    } else {
        m_backgroundColor = background;
    }
    if (drawText) {
        m_text.textColor = StateColor(true);
        const int32_t offset = down ? pressedOffset : 0;
        m_text.scrollX = offset;
        m_text.scrollY = offset;
        m_text.Realign();
        m_text.Draw(true, false, true);
    }
    // Each fallback order ends with the normal icon, so testing that one guarantees StateIcon
    // returns something. A button with just a hover icon draws none.
    if (icons[BUTTON_STATE_Normal]) {
        const CSkinPart* icon = StateIcon();
        int32_t w = icon->Width(), h = icon->Height();
        // Either of these bits swaps the sides before centring: a 20 by 10 icon in a 40 by 40
        // client area then takes 10 by 20, placed 15 from the left and 10 from the top.
        if (iconFlags & 0xC) std::swap(w, h);
        int32_t left = client.left + (client.Width() - w) / 2;
        int32_t top = client.top + (client.Height() - h) / 2;
        if (down) {
            left += pressedOffset;
            top += pressedOffset;
        }
        if (CDrawPrimitives* primitives = CDrawPrimitives::Get()) {
            primitives->SetCurrentColor(background);
            const CTextureRegion region{icon->texLeft, icon->texTop, icon->texRight, icon->texBottom, icon->texture};
            primitives->DrawTexturedRect2d(left, top, left + w, top + h, region, 0.0f,
                                           static_cast<uint32_t>(iconFlags & 0xF) << 12);
            // The current colour outlasts this call, so white is put back for whatever draws next.
            primitives->SetCurrentColor(CColor(1, 1, 1, 1));
        }
    }
}

void CButton::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    down = toggle ? !down : true;
    captured = true;
    pointerInside = true;
    if (!dragMode) {
        if (CWindowManager* manager = CWindowManager::Instance()) manager->SetCapture();
        return;
    }
    dragStartX = x;
    dragStartY = y;
    // Set before capture begins, so the handlers have a button to call from the first event on.
    g_dragButton = this;
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) {
        mouse->BeginDragCapture([](int) { if (g_dragButton) g_dragButton->OnDragRelease(); },
                                [](int32_t dx, int32_t dy, int32_t) {
                                    if (g_dragButton) g_dragButton->OnDragMotion(dx, dy);
                                });
    }
}

void CButton::OnDragMotion(int32_t dx, int32_t dy) { onDragMove(dx, dy); }

// Clicks wherever the pointer is, unlike OnMouseUp. The drag is fully ended before onClick, so a
// handler that uninitialises the button finds no capture left to end.
void CButton::OnDragRelease() {
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
    captured = false;
    g_dragButton = nullptr;
    if (!toggle) down = false;
    onClick();
}

void CButton::OnMouseMove(int32_t x, int32_t y, uint32_t) {
    SelectDefaultCursorShape();
    if (!captured) return;
    CIntRect client;
    GetClientRect(client);
    // x and y are relative to the client area; adding its origin makes them comparable with
    // m_absoluteRect.
    const bool inside = m_absoluteRect.Contains(x + client.left, y + client.top);
    // pointerInside lets each crossing through once. A repeated enter or leave would flip `down` a
    // second time.
    if (inside && !pointerInside) {
        OnMouseEnter();
        pointerInside = true;
    } else if (!inside && pointerInside) {
        OnMouseLeave();
        pointerInside = false;
    }
}

// Flipping `down` while captured previews what a release would do. A toggle that was up goes down
// on the press, up again when the pointer leaves and down when it returns.
void CButton::OnMouseEnter() {
    hovered = true;
    if (captured) down = !down;
}

void CButton::OnMouseLeave() {
    hovered = false;
    if (captured) down = !down;
}

void CButton::OnMouseUp(int32_t, int32_t, int32_t, uint32_t) {
    captured = false;
    if (CWindowManager* manager = CWindowManager::Instance()) manager->ReleaseCapture();
    // Released outside, the press is cancelled: OnMouseLeave has already flipped `down` back, so
    // no click is due.
    if (!hovered) return;
    if (!toggle) down = false;
    onClick();
}

// Enter and space act on the key press and fire onKeyClick, not onClick. Every key, these two
// included, is also passed to onKey.
void CButton::OnKeyDown(uint32_t key, uint32_t modifiers) {
    if (key == kKeyEnter || key == kKeySpace) {
        down = toggle ? !down : true;
        onKeyClick();
    }
    onKey(key, modifiers);
}

void CButton::OnKeyUp(uint32_t key, uint32_t) {
    if ((key == kKeyEnter || key == kKeySpace) && !toggle) down = false;
}

void CButton::OnMove(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    m_text.SetOrigin(client.left, client.top);
    // A dragged handle that moves with the drag keeps the pointer on the same spot.
    if (captured && dragMode && g_dragButton == this)
        if (CPlatformMouse* mouse = CPlatformMouse::Instance())
            mouse->SetPosition(dragStartX + client.left, dragStartY + client.top);
}

void CButton::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    m_text.SetOrigin(client.left, client.top);
    m_text.SetSize(client.Width(), client.Height());
}

}  // namespace brisko
