/*
 * Runs a scroll bar made of two step buttons and a draggable thumb. value is the whole-number
 * setting and position its float twin, which carries fractions while the thumb or wheel moves it.
 * Steps, track clicks, drags and wheel turns change them, UpdateThumb converts position to pixels,
 * and onValue and onPosition report the result. Code that writes these fields from outside sets
 * thumbStale, and the next DrawContent moves the thumb. Orientation has to be set before
 * Initialize, which chooses icons and minimum size by it.
 */
#include "toolkit/CScrollBar.h"

#include "toolkit/CButton.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

CScrollBar::WheelSpeedGetter g_wheelSpeed = nullptr;
constexpr int32_t kDefaultWheelSpeed = 10;
constexpr int32_t kButtonSize = 16;
// One pixel of margin plus the 16 pixel button, so the track begins right after the first button.
constexpr int32_t kTrackInset = 17;

CButton* MakeButton(CScrollBar* owner, bool drag) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->scrollButton);
    button->dragMode = drag;
    button->Initialize();
    (void)owner;
    return button;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CScrollBar, CWindow, false)
void CScrollBar::RegisterProperties(CClassInfo*) {}

CScrollBar::CScrollBar() {
    BRISKO_CONSTRUCT_CLASS();
    m_absoluteRect = CIntRect(0, 0, 18, 50);
    m_relativeRect = m_absoluteRect;
    m_backgroundColor = CColor(0.88f, 0.91f, 0.99f, 1.0f);
    m_fillBackground = true;
    m_focusable = false;
}

void CScrollBar::SetWheelSpeedGetter(WheelSpeedGetter getter) { g_wheelSpeed = getter; }

// Low is tested first, and inverted bounds still give a defined result, which std::clamp does not
// promise.
float CScrollBar::ClampFloat(float x, float low, float high) {
    if (x < low) return low;
    if (x > high) return high;
    return x;
}

Result CScrollBar::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    CWindowShared* shared = CWindowShared::Instance();
    if (shared) m_backgroundColor = shared->scrollBarBackground;
    CSkinPart* arrow = shared ? &shared->scrollArrow : nullptr;
    CSkinPart* grip = shared ? &shared->scrollThumbGrip : nullptr;
    CIntRect client;
    GetClientRect(client);

    upButton = MakeButton(this, false);
    upButton->icons[BUTTON_STATE_Normal] = arrow;
    upButton->iconFlags = Vertical() ? 0 : 4;
    upButton->SetPosition(1, 1);
    upButton->SetSize(kButtonSize, kButtonSize);
    upButton->onClick.Bind(this, &CScrollBar::StepBack);

    downButton = MakeButton(this, false);
    downButton->icons[BUTTON_STATE_Normal] = arrow;
    downButton->iconFlags = Vertical() ? 2 : 8;
    // A provisional place: the OnResize call below moves the button to its final position before
    // it is added as a child.
    if (Vertical()) downButton->SetPosition(1, client.Height() - 19);
    else downButton->SetPosition(client.Width() - 19, 1);
    downButton->SetSize(kButtonSize, kButtonSize);
    downButton->onClick.Bind(this, &CScrollBar::StepForward);

    thumb = MakeButton(this, true);
    thumb->icons[BUTTON_STATE_Normal] = grip;
    thumb->iconFlags = Vertical() ? 0 : 10;
    thumb->onDragMove.Bind(this, &CScrollBar::OnThumbDrag);
    thumb->onClick.Bind(this, &CScrollBar::OnThumbReleased);

    // At the minimum length of 50 the two insets of 17 leave 16 pixels of track.
    SetOwnMinSize(Vertical() ? 18 : 50, Vertical() ? 50 : 18);
    ComputeMinimumSize();
    GetClientRect(client);
    OnResize(client.Width(), client.Height());
    AddChild(upButton, false);
    AddChild(downButton, false);
    AddChild(thumb, false);
    return kOk;
}

Result CScrollBar::Uninitialize() {
    // Clearing the pointers lets OnResize, OnEnable, OnDisable and UpdateThumb skip buttons that
    // are gone, and makes a second call harmless to this loop.
    for (CButton** button : {&upButton, &downButton, &thumb}) {
        if (!*button) continue;
        RemoveChild(*button);
        (*button)->Uninitialize();
        *button = nullptr;
    }
    return CWindow::Uninitialize();
}

void CScrollBar::OnEnable() {
    for (CButton* button : {upButton, downButton, thumb})
        if (button) button->SetEnabled(true);
}

void CScrollBar::OnDisable() {
    for (CButton* button : {upButton, downButton, thumb})
        if (button) button->SetEnabled(false);
}

// Reads the client rectangle afresh instead of using the arguments. A length of 134 gives a track
// from 17 to 117.
void CScrollBar::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    const int32_t length = Vertical() ? client.Height() : client.Width();
    if (downButton) {
        if (Vertical()) downButton->SetPosition(1, length - kTrackInset);
        else downButton->SetPosition(length - kTrackInset, 1);
    }
    trackEnd = length - kTrackInset;
    trackStart = kTrackInset;
    UpdateThumb();
}

// Derives the thumb's length and place from the fields. With a range of 200, page 50 and a track
// of 100 starting at 17, the thumb is 25 long if minThumbLength allows; position 75 gives an
// offset of 75 * 75 / 150 = 37.5, cut to 37, so thumbPos is 54.
void CScrollBar::UpdateThumb() {
    const int32_t range = maximum - minimum;
    const int32_t track = trackEnd - trackStart;
    thumbLength = minThumbLength;
    // A range of 0 has no thumb size or place of its own: the thumb stays at the track start.
    if (page != 0 && range != 0) thumbLength = std::max(page * track / range, minThumbLength);
    float offset = 0.0f;
    const int32_t scrollable = range - page;
    // Without free track or anything to scroll, the offset stays 0, which also avoids dividing by
    // a zero scrollable.
    if (scrollable != 0 && range != 0 && track > thumbLength)
        offset = static_cast<float>(track - thumbLength) * (position - static_cast<float>(minimum)) /
                 static_cast<float>(scrollable);
    thumbPos = trackStart + static_cast<int32_t>(offset);
    if (!thumb) return;
    if (Vertical()) {
        thumb->SetPosition(1, thumbPos);
        thumb->SetSize(kButtonSize, thumbLength);
    } else {
        thumb->SetPosition(thumbPos, 1);
        thumb->SetSize(thumbLength, kButtonSize);
    }
}

void CScrollBar::DrawContent() {
    if (!thumbStale) return;
    UpdateThumb();
    thumbStale = false;
}

void CScrollBar::Notify() {
    onValue(value);
    onPosition(static_cast<int32_t>(position));
}

void CScrollBar::FocusSelf() {
    if (CWindowManager* manager = CWindowManager::Instance()) manager->SetFocusWindow(this);
}

void CScrollBar::StepBack() {
    // The largest position is maximum - page, where the last page is fully shown. That limit is
    // applied last, so it wins over minimum if the two conflict.
    value = std::min(std::max(minimum, value - 1), maximum - page);
    position = static_cast<float>(value);
    thumbStale = true;
    UpdateThumb();
    Notify();
    FocusSelf();
}

void CScrollBar::StepForward() {
    value = std::min({value + 1, maximum, maximum - page});
    position = static_cast<float>(value);
    thumbStale = true;
    UpdateThumb();
    Notify();
    FocusSelf();
}

// A press on the track before the thumb goes back one page, and one after it goes forward one
// page. From value 60 with page 50 and minimum 0, a press before the thumb gives 10. Listeners are
// notified even if the press changed nothing.
void CScrollBar::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    const int32_t p = Vertical() ? y : x;
    if (p < thumbPos && p >= trackStart) {
        value = std::min(std::max(minimum, value - page), maximum - page);
        position = static_cast<float>(value);
        thumbStale = true;
    } else if (p >= thumbPos + thumbLength && p < trackEnd) {
        value = std::min(value + page, maximum - page);
        position = static_cast<float>(value);
        thumbStale = true;
    }
    UpdateThumb();
    Notify();
}

void CScrollBar::OnThumbDrag(int32_t dx, int32_t dy) {
    const int32_t track = trackEnd - trackStart;
    // A bar with no track left would divide by zero.
    if (track <= 0) return;
    const float motion = static_cast<float>(Vertical() ? dy : dx);
    // Pixels become units at range / track, so 3 pixels over a track of 100 and a range of 200 add
    // 6. A proportional thumb therefore keeps up with the pointer. The sum stays a float so that
    // slow drags do not lose their fractions.
    position = ClampFloat(motion * static_cast<float>(maximum - minimum) / static_cast<float>(track) + position,
                          static_cast<float>(minimum), static_cast<float>(maximum - page));
    UpdateThumb();
    // While dragging, value is left alone and onValue stays silent; OnThumbReleased commits both.
    onPosition(static_cast<int32_t>(position));
}

void CScrollBar::OnThumbReleased() {
    value = static_cast<int32_t>(position);
    Notify();
    FocusSelf();
}

// Speed counts track pixels per step: at speed 10, with a range of 200 and a track of 100, one
// positive step moves back 20 units. Horizontal or hidden bars ignore the wheel.
void CScrollBar::OnMouseWheel(int32_t steps, uint32_t) {
    if (!Vertical() || !m_visible) return;
    const int32_t track = trackEnd - trackStart;
    if (track <= 0) return;
    const int32_t speed = g_wheelSpeed ? g_wheelSpeed() : kDefaultWheelSpeed;
    position = ClampFloat(position - static_cast<float>(maximum - minimum) * static_cast<float>(speed) *
                                         static_cast<float>(steps) / static_cast<float>(track),
                          static_cast<float>(minimum), static_cast<float>(maximum - page));
    value = static_cast<int32_t>(position);
    UpdateThumb();
    Notify();
}

}  // namespace brisko
