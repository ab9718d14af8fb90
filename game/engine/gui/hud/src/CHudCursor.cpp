/*
 * Implements a square HUD cursor that glides to a target position and shrinks and turns when
 * clicked, plus a data object with radius and per-device ratios that a cursor can refer to.
 * Callers set a target or a position; Update then runs the click animation, the smoothing and the
 * base item update in that order. The drawn size is the pointer texture's width times a ratio and
 * the animation's scale. Move and activation listeners are called through Notify, which also
 * clears out entries marked as removed.
 */
#include "hud/CHudCursor.h"

#include <algorithm>
#include <cmath>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudManager.h"
#include "hud/HudEffects.h"
#include "hud/HudMath.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudCursorData, CBaseClass, false)

void CHudCursorData::RegisterProperties(CClassInfo* ci) {
    using C = CHudCursorData;
    RegisterValueProperty<bool, C>(ci, "DisableClickAnimation", &C::GetDisableClickAnimation, nullptr,
                                   &C::SetDisableClickAnimation, false);
    RegisterValueProperty<float, C>(ci, "Radius", &C::GetRadius, nullptr, &C::SetRadius, 20.0f);
    RegisterValueProperty<bool, C>(ci, "ApplyRatioToRadius", &C::GetApplyRatioToRadius, nullptr,
                                   &C::SetApplyRatioToRadius, false);
    RegisterValueProperty<float, C>(ci, "MouseRatio", &C::GetMouseRatio, nullptr, &C::SetMouseRatio, 1.0f);
    RegisterValueProperty<float, C>(ci, "GestureRatio", &C::GetGestureRatio, nullptr, &C::SetGestureRatio, 1.0f);
}

// Kind 0 takes the mouse ratio, kind 1 the gesture ratio and any other value, such as the -1 a
// cursor passes when it had no data, takes 1.0. An unchanged kind returns early and keeps the
// current ratio.
void CHudCursorData::SetDeviceKind(int32_t kind) {
    if (kind == DeviceKind) return;
    DeviceKind = kind;
    CurrentRatio = kind == 0 ? m_mouseRatio : kind == 1 ? m_gestureRatio : 1.0f;
    Recompute();
}
void CHudCursorData::SetRadius(float v) {
    m_radius = v;
    Recompute();
}
void CHudCursorData::SetApplyRatioToRadius(bool v) {
    m_applyRatioToRadius = v;
    Recompute();
}
// The new ratio takes effect at once only while kind 0 is current; otherwise it is stored until
// SetDeviceKind selects it. SetGestureRatio does the same for kind 1.
void CHudCursorData::SetMouseRatio(float v) {
    m_mouseRatio = v;
    if (DeviceKind == 0) CurrentRatio = v;
    Recompute();
}
void CHudCursorData::SetGestureRatio(float v) {
    m_gestureRatio = v;
    if (DeviceKind == 1) CurrentRatio = v;
    Recompute();
}

BRISKO_IMPLEMENT_CLASS(CHudCursor, CHudBitmap, false)

void CHudCursor::RegisterProperties(CClassInfo* ci) {
    using C = CHudCursor;
    RegisterPointerProperty<CTextureAsset, C>(ci, "PointerTextureAsset", "CTextureAsset", &C::m_pointerTextureAsset,
                                              &C::GetPointerTextureAsset, nullptr, &C::SetPointerTextureAsset);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudCustomShader", "CShaderEffect", &C::m_hudCustomShader,
                                              &C::GetHudCustomShader, nullptr, &C::SetHudCustomShader);
    RegisterPointerProperty<CHudCursorData, C>(ci, "HudCursorData", "CHudCursorData", &C::m_hudCursorData,
                                               &C::GetHudCursorData, nullptr, &C::SetHudCursorData);
    // The four target and current positions are run-time state and stay out of saved data.
    RegisterValueProperty<float, C>(ci, "TargetPositionX", &C::GetTargetPositionX, nullptr, &C::SetTargetPositionX, 0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "TargetPositionY", &C::GetTargetPositionY, nullptr, &C::SetTargetPositionY, 0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "CurrentPositionX", &C::GetCurrentPositionX, nullptr, &C::SetCurrentPositionX,
                                    0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "CurrentPositionY", &C::GetCurrentPositionY, nullptr, &C::SetCurrentPositionY,
                                    0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "SmoothingDuration", &C::GetSmoothingDuration, nullptr,
                                    &C::SetSmoothingDuration, 0.25f);
    RegisterValueProperty<float, C>(ci, "ClickAnimationDuration", &C::GetClickAnimationDuration, nullptr,
                                    &C::SetClickAnimationDuration, 0.75f);
    RegisterValueProperty<float, C>(ci, "ClickAnimationMinSize", &C::GetClickAnimationMinSize, nullptr,
                                    &C::SetClickAnimationMinSize, 0.4f);
    RegisterValueProperty<float, C>(ci, "Radius", &C::GetRadius, nullptr, &C::SetRadius, 20.0f);
    RegisterValueProperty<float, C>(ci, "DisplayRatio", &C::GetDisplayRatio, nullptr, &C::SetDisplayRatio, 1.0f);
    CPropertyInfo* p =
        RegisterValueProperty<float, C>(ci, "TextureRatio", &C::GetTextureRatio, nullptr, &C::SetTextureRatio, 1.0f);
    p->SetRange(0.0f, 1.0f, 0.01f);
    p->SetDescription("Ratio cursor size/texture size.\n1.0 means the cursor fills the whole texture area");
    RegisterValueProperty<bool, C>(ci, "NotifyHudManager", &C::GetNotifyHudManager, nullptr, &C::SetNotifyHudManager,
                                   true);
}

CHudCursor::CHudCursor() { BRISKO_CONSTRUCT_CLASS(); }

CHudCursor::~CHudCursor() {
    m_pointerTextureAsset.Reset();
    m_hudCustomShader.Reset();
    m_hudCursorData.Reset();
}

CTextureAsset* CHudCursor::GetPointerTextureAsset() const {
    return static_cast<CTextureAsset*>(m_pointerTextureAsset.Get());
}
CShaderEffect* CHudCursor::GetHudCustomShader() const { return static_cast<CShaderEffect*>(m_hudCustomShader.Get()); }
void CHudCursor::SetHudCustomShader(CShaderEffect* e) { m_hudCustomShader.Set(e); }
CHudCursorData* CHudCursor::GetHudCursorData() const { return static_cast<CHudCursorData*>(m_hudCursorData.Get()); }

void CHudCursor::SetSquareSize(int32_t size) {
    SetHeight(size);
    SetWidth(size);
}

// A null asset clears the reference but leaves the texture, width and size of the previous one in
// place.
void CHudCursor::SetPointerTextureAsset(CTextureAsset* asset) {
    m_pointerTextureAsset.Set(asset);
    if (!asset) return;
    SetTexture(asset);
    // An asset without a texture object gives no width rather than a read through null.
    CTexture* texture = asset->GetTexture();
    PointerTextureWidth = texture ? texture->GetWidth() : 0;
    // A texture 64 wide with a DisplayRatio of 0.5 gives a 32 by 32 cursor. The height comes from
    // the width too, so the cursor is square whatever the texture's shape.
    SetSquareSize(TruncToInt(static_cast<float>(PointerTextureWidth) * m_displayRatio));
    SetPercentageX(0.0f);
    SetPercentageY(0.0f);
    SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
}

void CHudCursor::SetDisplayRatio(float v) {
    m_displayRatio = v;
    SetSquareSize(TruncToInt(static_cast<float>(PointerTextureWidth) * v));
}

// Carries the device kind over to the new data object, so that swapping data doesn't lose which
// device is in use. The kind must be read before Set, since the old object can't be reached
// through the reference afterwards. The closing call also recalculates the cursor's size.
void CHudCursor::SetHudCursorData(CHudCursorData* data) {
    const CHudCursorData* old = GetHudCursorData();
    const int32_t kind = old ? old->DeviceKind : -1;
    m_hudCursorData.Set(data);
    SetDeviceKind(kind);
}

// With a data object its per-device ratio replaces DisplayRatio; the two are not multiplied.
float CHudCursor::GetBaseSize() const {
    const CHudCursorData* data = GetHudCursorData();
    return static_cast<float>(PointerTextureWidth) * (data ? data->CurrentRatio : m_displayRatio);
}

// Without a data object this is half the visible width: 64 pixels, DisplayRatio 1.0 and
// TextureRatio 0.5 give a radius of 16.
float CHudCursor::GetHitRadius() const {
    if (const CHudCursorData* data = GetHudCursorData()) return data->EffectiveRadius;
    return static_cast<float>(PointerTextureWidth) * m_displayRatio * m_textureRatio * 0.5f;
}

Result CHudCursor::Initialize() {
    if (Failed(CHudBitmap::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_HUD_CURSOR_DATA")->AddReference(this, FindProperty("HudCursorData"));
    ids.GetEntry("ID_HUD_POINTER")->AddReference(this, FindProperty("PointerTextureAsset"));
    return kOk;
}

// The base update comes last, so it runs with this frame's size, rotation and position already
// set.
void CHudCursor::Update(float dt) {
    if (ClickAnimationRunning == 1) UpdateClickAnimation(dt);
    UpdateSmoothing(dt);
    CHudItem::Update(dt);
}

// Climbs from the manager's context frame, itself included, to the nearest CSceneFrame2d. Returns
// null without a manager, without a context frame or when no ancestor is of that kind. The
// IsKindOf test is what makes the cast valid.
CSceneFrame2d* CHudCursor::GetParentFrame2d() {
    CHudManager* hud = CHudManager::Instance();
    for (CSceneNode* n = hud ? hud->GetContextFrame() : nullptr; n; n = n->GetParent())
        if (n->IsKindOf("CSceneFrame2d")) return static_cast<CSceneFrame2d*>(n);
    return nullptr;
}

// Walks by index and reads the size again each round, because a callback may add listeners and
// make the vector reallocate; one added at the end during the pass is still called in it. After an
// erase the index stays put, as the next entry has moved into that slot: with a removed entry at 0
// and a live one at 1, the live one is called from slot 0.
void CHudCursor::Notify(std::vector<Listener>& listeners) {
    for (size_t i = 0; i < listeners.size();) {
        if (listeners[i].removed) {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A copy: the call may change the list.
        CursorCallback callback = listeners[i].callback;
        ++i;
        if (!callback.IsEmpty()) callback(this);
    }
}

// Listeners run first, then the manager's notifier, which the NotifyHudManager property can switch
// off.
void CHudCursor::NotifyMove() {
    Notify(MoveListeners);
    if (m_notifyHudManager) HudManagerNotifier(this);
}

void CHudCursor::SetTargetPosition(float x, float y) {
    m_targetX = x;
    m_targetY = y;
}

// Jumps without smoothing by setting target and current alike. With both equal, the next
// UpdateSmoothing raises no second move notification; it does pass the new position on to the
// item.
void CHudCursor::SetPosition(float x, float y) {
    m_targetX = m_currentX = x;
    m_targetY = m_currentY = y;
    if (Active) NotifyMove();
}

// A click during a running animation is ignored rather than restarting it. When the data object
// disables the animation, the remaining time is 0, so the first Update with a positive dt ends it
// at full size.
void CHudCursor::StartClickAnimation() {
    if (ClickAnimationRunning == 1) return;
    ClickAnimationRunning = 1;
    const CHudCursorData* data = GetHudCursorData();
    ClickAnimationRemaining = data && data->GetDisableClickAnimation() ? 0.0f : m_clickAnimationDuration;
}

void CHudCursor::SetDeviceKind(int32_t kind) {
    if (CHudCursorData* data = GetHudCursorData()) data->SetDeviceKind(kind);
    // A step of zero time applies the new ratio to the size without advancing a running animation.
    UpdateClickAnimation(0.0f);
}

void CHudCursor::SetActive(bool active) {
    if (Active == active) return;
    // Set before Show, Hide and the listeners, so that code called from them already sees the new
    // state.
    Active = active;
    if (AutoShowHide) {
        if (active) Show(false);
        else Hide(false);
    }
    Notify(active ? ActivatedListeners : DeactivatedListeners);
}

void CHudCursor::UseCustomShader() {
    CShaderEffect* custom = GetHudCustomShader();
    if (!custom) return;
    SetHudShader(custom);
    float opacity = GetOpacity();
    // The item takes over the custom shader's opacity only if the value could be read; otherwise
    // it keeps its own.
    if (GetEffectFloat(custom, "Opacity", opacity)) SetOpacity(opacity);
}

// Each call covers the share dt / SmoothingDuration of the distance that is left, so the cursor
// slows as it gets near. With 0.25 and dt 0.05 the share is 0.2, and a move from 0 to 100 reaches
// 20, then 36. The share is capped at 1 so a long frame can't overshoot.
void CHudCursor::UpdateSmoothing(float dt) {
    float k = std::min(dt / m_smoothingDuration, 1.0f);
    // Zero dt over zero duration is NaN, which std::min passes through here; it is treated as a
    // full step.
    if (k != k) k = 1.0f;
    // Listeners are told before the step, so they see the current position of the previous frame
    // along with the new target.
    if (Active && (m_targetX != m_currentX || m_targetY != m_currentY)) NotifyMove();
    m_currentX += (m_targetX - m_currentX) * k;
    // Only the value handed to the item is truncated. The float keeps its fraction, so slow moves
    // of less than a pixel per frame still add up.
    SetPositionX(TruncToInt(m_currentX));
    m_currentY += (m_targetY - m_currentY) * k;
    SetPositionY(TruncToInt(m_currentY));
}

void CHudCursor::UpdateClickAnimation(float dt) {
    constexpr float kPi = 3.1415927f;
    ClickAnimationRemaining -= dt;
    // Strictly below zero, so a zero time step never ends an animation whose remaining time is
    // exactly 0.
    if (ClickAnimationRemaining < 0.0f) {
        ClickAnimationRemaining = 0.0f;
        ClickAnimationRunning = 0;
    }
    float t = 0.0f;
    if (m_clickAnimationDuration > 0.0f) {
        t = ClickAnimationRemaining / m_clickAnimationDuration;
    } else {
        // Without a positive length the animation is over at once, at full size.
        ClickAnimationRemaining = 0.0f;
        ClickAnimationRunning = 0;
    }
    // t runs from 1 down to 0, and the scale is 1 at both ends and smallest halfway. With a
    // minimum of 0.4, t = 1 gives 1.0, t = 0.5 gives 0.4 and t = 0.25 gives 0.7. The angle below
    // falls from half a turn to 0, so the cursor finishes upright at full size.
    const float s = std::fabs(t - 0.5f) * (1.0f - m_clickAnimationMinSize) * 2.0f + m_clickAnimationMinSize;
    SetSquareSize(TruncToInt(GetBaseSize() * s));
    SetRotationAngle(t * kPi);
}

}  // namespace brisko
