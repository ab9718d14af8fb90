/*
 * Gives a bitmap button a hover effect: the pointer events set a flag, Update eases a progress
 * value towards it, and Render2d turns that progress into extra size and the flag into a texture
 * swap. Hit testing is separate and compares the cursor's circle with a circle around the button's
 * centre.
 */
#include "widgets/CCoolButton.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudPointingDevice.h"
#include "render/CTextureAsset.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCoolButton, CHudBitmap, false)

void CCoolButton::RegisterProperties(CClassInfo* ci) {
    using C = CCoolButton;
    RegisterPointerProperty<CTextureAsset, C>(ci, "SecondTexture", "CTextureAsset", &C::m_secondTexture,
                                              &C::GetSecondTexture, nullptr, &C::SetSecondTexture);
    RegisterValueProperty<float, C>(ci, "BumpTime", &C::GetBumpTime, nullptr, &C::SetBumpTime, 0.15f);
    RegisterValueProperty<float, C>(ci, "GrowPercentage", &C::GetGrowPercentage, nullptr, &C::SetGrowPercentage,
                                    3.0f);
}

CCoolButton::CCoolButton() { BRISKO_CONSTRUCT_CLASS(); }
CCoolButton::~CCoolButton() { m_secondTexture.Reset(); }

CTextureAsset* CCoolButton::GetSecondTexture() const { return static_cast<CTextureAsset*>(m_secondTexture.Get()); }
void CCoolButton::SetSecondTexture(CTextureAsset* t) { m_secondTexture.Set(t); }

Result CCoolButton::Initialize() {
    if (Failed(CHudBitmap::Initialize())) return kGenericFailure;
    // Clears only the flag; any remaining HoverProgress eases back through StepHover.
    Hovered = false;
    return kOk;
}

// Moves at constant speed, covering the full 0 to 1 range in BumpTime seconds. At 0.15 s and a dt
// of 0.03 the step is 0.2, so five updates complete it. A last distance no longer than a step
// lands exactly on the target, which prevents overshoot and jitter.
void CCoolButton::StepHover(float dt) {
    const float target = Hovered ? 1.0f : 0.0f;
    // A bump time of zero or less has no length: the progress jumps to its target.
    if (!(m_bumpTime > 0.0f)) {
        HoverProgress = target;
        return;
    }
    const float step = std::fabs(1.0f / m_bumpTime) * dt;
    const float distance = std::fabs(target - HoverProgress);
    if (distance > step) HoverProgress += HoverProgress < target ? step : -step;
    else HoverProgress = target;
}

void CCoolButton::Update(float dt) {
    StepHover(dt);
    CHudItem::Update(dt);
}

Result CCoolButton::Render2d() {
    CHudItem::Render2d();
    // The grown size exists only during the draw. Without restoring the saved values, each frame
    // would grow from the last one's result. A 20 x 10 button with g = 3 is drawn at 23 x 11.5.
    const float w = GetPercentageWidth(), h = GetPercentageHeight();
    const float g = m_growPercentage * HoverProgress;
    SetPercentageWidth(w + g);
    // Without a width there is no aspect ratio to keep: the height does not grow.
    SetPercentageHeight(w != 0.0f ? h + (h / w) * g : h);
    CTextureAsset* previous = GetTexture();
    if (Hovered) SetTexture(GetSecondTexture());
    CHudBitmap::Render2d();
    SetPercentageWidth(w);
    SetPercentageHeight(h);
    SetTexture(previous);
    return kOk;
}

bool CCoolButton::IsUnderPointer(CHudPointingDevice* device) {
    if (!GetInteractsWithCursor() || !device) return false;
    const IWebcamPointers& pointers = WebcamPointers();
    // An active webcam pointer in snap state 2 never matches, wherever its cursor is.
    if (pointers.IsWebcamPointer(device) && device->IsActive() && pointers.SnapState(device) == 2)
        return false;
    CHudCursor* cursor = device->GetCursor();
    if (!cursor) return false;
    const CIntRect& c = cursor->GetScreenRect();
    // The sums are widened to 64 bits so that large edges cannot overflow.
    const float cx = static_cast<float>(int64_t{c.left} + c.right) * 0.5f;
    const float cy = static_cast<float>(int64_t{c.top} + c.bottom) * 0.5f;
    const CIntRect& b = GetScreenRect();
    // Integer division drops the half pixel that the cursor's centre keeps: edges 10 and 21 give
    // 15 here, 15.5 there.
    const auto bx = static_cast<float>((int64_t{b.left} + b.right) / 2);
    const auto by = static_cast<float>((int64_t{b.top} + b.bottom) / 2);
    const float distance = std::sqrt((cx - bx) * (cx - bx) + (cy - by) * (cy - by));
    // The reach is 40% of the button's height plus the cursor's radius; the width plays no part. A
    // height of 100 and a radius of 10 match at distances below 50.
    return static_cast<float>(int64_t{b.bottom} - b.top) * 0.5f * 0.8f + cursor->GetRadius() > distance;
}

void CCoolButton::OnPointerEnter(CHudPointingDevice* device) {
    // Set before the base handler runs, so code called from there already sees the new state.
    Hovered = true;
    CHudItem::OnPointerEnter(device);
}

void CCoolButton::OnPointerLeave(CHudPointingDevice* device) {
    Hovered = false;
    CHudItem::OnPointerLeave(device);
}

}  // namespace brisko
