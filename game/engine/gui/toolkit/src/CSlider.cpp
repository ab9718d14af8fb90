/*
 * Draws a tinted picture and runs a slider whose knob is a child button. The slider turns value
 * into a pixel position in Layout, and OnKnobDrag turns pixels back into value. During a drag only
 * value moves; committedValue follows when the knob is released. OnResize sets the track ends that
 * Layout, dragging and track clicks rely on, so Initialize calls it before adding the knob as a
 * child.
 */
#include "toolkit/CSlider.h"

#include <algorithm>

#include "render/CTexture.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowShared.h"
#include "ToolkitDrawing.h"

namespace brisko {
namespace {

constexpr uint32_t kSliderKeyPageUp = 33, kSliderKeyPageDown = 34, kSliderKeyEnd = 35, kSliderKeyHome = 36;
constexpr uint32_t kSliderKeyLeft = 37, kSliderKeyUp = 38, kSliderKeyRight = 39, kSliderKeyDown = 40;
constexpr int32_t kKnobWidth = 16;
// Length kept free past trackEnd, because the knob's leading edge stops at trackEnd. OnMouseDown
// adds it back to reach the far edge of the client area.
constexpr int32_t kTrackMargin = 10;

}  // namespace

BRISKO_IMPLEMENT_CLASS(CPicture, CWindow, false)
void CPicture::RegisterProperties(CClassInfo*) {}

CPicture::CPicture() {
    BRISKO_CONSTRUCT_CLASS();
    m_fillBackground = false;
}

// Fits the image into the client area. With keepAspect, a 200x100 image in a 100x100 client has
// ratio 2, so dw = min(100, 200) = 100 and dh = min(100, 50) = 50, centred at top 25. Without it,
// or with an empty image, the whole client is filled.
CPicture::Placement CPicture::Place(const CIntRect& client, int32_t imageWidth, int32_t imageHeight,
                                    int32_t allocatedWidth, int32_t allocatedHeight) const {
    Placement out;
    out.rect = client;
    if (keepAspect && imageHeight > 0 && imageWidth > 0) {
        const float ratio = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
        const int32_t w = client.Width(), h = client.Height();
        const int32_t dw = std::min(w, static_cast<int32_t>(static_cast<float>(h) * ratio));
        const int32_t dh = std::min(h, static_cast<int32_t>(static_cast<float>(w) / ratio));
        out.rect.left = client.left + (w - dw) / 2;
        out.rect.top = client.top + (h - dh) / 2;
        out.rect.right = out.rect.left + dw;
        out.rect.bottom = out.rect.top + dh;
    }
    // The surface can be larger than the image, so only the used part is sampled: 200 of 256
    // pixels gives u1 = 0.78125. An allocated size of zero keeps the default.
    if (allocatedWidth > 0) out.u1 = static_cast<float>(imageWidth) / static_cast<float>(allocatedWidth);
    if (allocatedHeight > 0) out.v1 = static_cast<float>(imageHeight) / static_cast<float>(allocatedHeight);
    return out;
}

void CPicture::DrawContent() {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives) return;
    CIntRect client;
    GetClientRect(client);
    primitives->SetCurrentColor(tint);
    if (texture) {
        const Placement p = Place(client, texture->GetWidth(), texture->GetHeight(), texture->GetSurfaceWidth(),
                                  texture->GetSurfaceHeight());
        DrawTexture(texture, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.u1, p.v1);
    } else {
        primitives->DrawRect2d(client.left, client.top, client.right, client.bottom, 0);
    }
    // The colour is state of the shared primitives object, so the tint is taken off again before
    // other windows draw.
    primitives->ResetColor();
}

BRISKO_IMPLEMENT_CLASS(CSlider, CWindow, false)
void CSlider::RegisterProperties(CClassInfo*) {}

CSlider::CSlider() {
    BRISKO_CONSTRUCT_CLASS();
    m_absoluteRect = CIntRect(0, 0, 18, 50);
    m_relativeRect = m_absoluteRect;
    m_fillBackground = false;
}

// Vertical() decides the icon flags, knob frames and minimum size here, so the orientation has to
// be chosen before this call.
Result CSlider::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    CWindowShared* shared = CWindowShared::Instance();
    knob = static_cast<CButton*>(CButton::CreateInstance());
    if (shared) knob->ApplyStyle(shared->scrollButton);
    knob->dragMode = true;
    knob->Initialize();
    knob->iconFlags = Vertical() ? 0 : 10;
    if (shared) {
        CBitmapFrame* frame = Vertical() ? shared->sliderKnobVertical : shared->sliderKnobHorizontal;
        // Set after ApplyStyle and Initialize so that neither can replace the slider's own frames.
        // Both states share one frame, so pressing does not change the frame.
        knob->frames[BUTTON_STATE_Normal] = frame;
        knob->frames[BUTTON_STATE_Down] = frame;
    }
    knob->pressedOffset = 0;
    knob->onDragMove.Bind(this, &CSlider::OnKnobDrag);
    knob->onClick.Bind(this, &CSlider::OnKnobReleased);
    // Keys that reach the knob are handed to the slider, so they still change the value after the
    // knob was clicked.
    knob->onKey.BindFunction([this](uint32_t key, uint32_t modifiers) {
        OnKeyDown(key, modifiers);
        return 0;
    });
    SetOwnMinSize(Vertical() ? 16 : 50, Vertical() ? 50 : 16);
    ComputeMinimumSize();
    CIntRect client;
    GetClientRect(client);
    OnResize(client.Width(), client.Height());
    AddChild(knob, false);
    return kOk;
}

Result CSlider::Uninitialize() {
    if (knob) {
        RemoveChild(knob);
        knob->Uninitialize();
        // Layout, DrawContent, OnEnable and OnDisable test this pointer, so they skip the knob
        // from here on.
        knob = nullptr;
    }
    return CWindow::Uninitialize();
}

void CSlider::OnEnable() {
    if (knob && !knob->IsEnabled()) knob->SetEnabled(true);
}

void CSlider::OnDisable() {
    if (knob && knob->IsEnabled()) knob->SetEnabled(false);
}

// Ignores the sizes passed in and reads the client area. A vertical client 200 high gives a track
// from 0 to 190.
void CSlider::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    trackStart = 0;
    trackEnd = (Vertical() ? client.Height() : client.Width()) - kTrackMargin;
    Layout();
}

// Places the knob in proportion to value: with a track of 0 to 190 and a range of 0 to 100, value
// 50 gives knobPosition 95. An empty range leaves it at trackStart instead of dividing by zero.
// knobPosition is set even without a knob.
void CSlider::Layout() {
    const float range = maximum - minimum;
    knobPosition = trackStart;
    if (range != 0.0f)
        knobPosition = trackStart + static_cast<int32_t>(static_cast<float>(trackEnd - trackStart) *
                                                         (value - minimum) / range);
    if (!knob) return;
    CIntRect client;
    GetClientRect(client);
    if (Vertical()) {
        knob->SetPosition((client.Width() - kKnobWidth) / 2, knobPosition);
        knob->SetSize(kKnobWidth, knobLength);
    } else {
        knob->SetPosition(knobPosition, (client.Height() - kKnobWidth) / 2);
        knob->SetSize(knobLength, kKnobWidth);
    }
}

void CSlider::DrawContent() {
    if (layoutDirty) {
        Layout();
        layoutDirty = false;
        // A value outside the range has no place on the track, so the knob is hidden rather than
        // drawn beyond it.
        if (knob) knob->SetVisible(minimum <= value && value <= maximum);
    }
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared) return;
    CIntRect client;
    GetClientRect(client);
    if (Vertical()) {
        const int32_t centre = (client.left + client.right) / 2;
        DrawFrame(shared->sliderTrackVertical, centre - 2, client.top, centre + 2, client.bottom);
    } else {
        const int32_t centre = (client.top + client.bottom) / 2;
        DrawFrame(shared->sliderTrackHorizontal, client.left, centre - 2, client.right, centre + 2);
    }
}

// A press before or after the knob moves one step from committedValue, held within the limits. A
// press elsewhere changes nothing, yet both callbacks still run.
void CSlider::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    const int32_t p = Vertical() ? y : x;
    if (p < knobPosition && p >= trackStart) SetValue(std::max(committedValue - step, minimum));
    else if (p >= knobPosition + knobLength && p < trackEnd + kTrackMargin)
        SetValue(std::min(committedValue + step, maximum));
    Layout();
    onValueCommitted(committedValue);
    onValueChanged(value);
}

void CSlider::OnKnobDrag(int32_t dx, int32_t dy) {
    // A track without length has no value per pixel.
    if (trackEnd == trackStart) return;
    const float d = static_cast<float>(Vertical() ? dy : dx);
    // Scales pixels to value: on a 190 pixel track with range 0 to 100, 19 pixels add 10.
    // std::clamp requires minimum not to exceed maximum.
    value = std::clamp(value + d * (maximum - minimum) / static_cast<float>(trackEnd - trackStart), minimum, maximum);
    Layout();
    onValueChanged(value);
}

// Ends a drag by taking over the value that OnKnobDrag has been changing; listeners hear the
// commit before the change, as in OnMouseDown.
void CSlider::OnKnobReleased() {
    committedValue = value;
    onValueCommitted(value);
    onValueChanged(value);
}

void CSlider::OnKeyDown(uint32_t key, uint32_t modifiers) {
    float change = 0.0f;
    bool changed = true;
    if (Vertical()) {
        switch (key) {
        case kSliderKeyDown: change = -step; break;
        case kSliderKeyUp: change = step; break;
        case kSliderKeyPageDown: change = -10.0f * step; break;
        case kSliderKeyPageUp: change = 10.0f * step; break;
        default: changed = false; break;
        }
    } else {
        switch (key) {
        case kSliderKeyLeft: change = -step; break;
        case kSliderKeyRight: change = step; break;
        case kSliderKeyHome: change = -10.0f * step; break;
        case kSliderKeyEnd: change = 10.0f * step; break;
        default: changed = false; break;
        }
    }
    if (changed) {
        value += change;
        Layout();
        onValueChanged(value);
    }
    // Raised for handled and unhandled keys alike, after value has been updated, so a listener
    // sees the new value.
    onKeyDown(key, modifiers);
}

}  // namespace brisko
