/*
 * Keeps the state common to pointing devices: the cursor, the context frame, the pressed flag and
 * the position. Initialize registers the device with the manager, which supplies cursor and frame
 * and binds EventHandler; Uninitialize removes every registration. Input arrives through OnClick,
 * OnPress, OnRelease and OnMove, which update the state and then raise an event towards the
 * manager. Several hooks do nothing here and leave the behaviour to a concrete device.
 */
#include "hud/CHudPointingDevice.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/CSceneFrame2d.h"
#include "hud/HudViewHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudPointingDevice, CBaseClass, false)

void CHudPointingDevice::RegisterProperties(CClassInfo* ci) {
    using C = CHudPointingDevice;
    RegisterPointerProperty<CHudCursor, C>(ci, "Cursor", "CHudCursor", &C::m_cursor, &C::GetCursor, nullptr,
                                           &C::SetCursor)
        ->SetSaved(false);
    RegisterPointerProperty<CSceneFrame2d, C>(ci, "ContextFrame", "CSceneFrame2d", &C::m_contextFrame,
                                              &C::GetContextFrame, nullptr, &C::SetContextFrame)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "PositionMultiplier", &C::GetPositionMultiplier, nullptr,
                                    &C::SetPositionMultiplier, 1.0f);
    RegisterValueProperty<float, C>(ci, "DeactivationTimer", &C::GetDeactivationTimer, &C::StoreDeactivationTimer,
                                    &C::SetDeactivationTimer, 2.0f);
}

CHudPointingDevice::CHudPointingDevice() { BRISKO_CONSTRUCT_CLASS(); }

CHudPointingDevice::~CHudPointingDevice() {
    m_cursor.Reset();
    m_contextFrame.Reset();
}

// Removes the cursor from its old parent before adding it to the new one, so it never sits under
// two nodes. A null parent just detaches it, and nothing happens when it is already in place.
void AttachCursorTo(CHudCursor* cursor, CSceneNode* parent) {
    if (!cursor || cursor->GetParent() == parent) return;
    if (CSceneNode* old = cursor->GetParent()) old->RemoveChild(cursor);
    if (parent) parent->AddChild(cursor);
}

Result CHudPointingDevice::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CHudManager::Get()->AddPointingDevice(this);
    return kOk;
}

Result CHudPointingDevice::Uninitialize() {
    // Registered twice (the mouse board does so), the device must leave no entry behind.
    if (CHudManager* hud = CHudManager::Instance()) {
        while (hud->HasPointingDevice(this)) hud->RemovePointingDevice(this);
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

CHudCursor* CHudPointingDevice::GetCursor() const { return static_cast<CHudCursor*>(m_cursor.Get()); }
CSceneFrame2d* CHudPointingDevice::GetContextFrame() const {
    return static_cast<CSceneFrame2d*>(m_contextFrame.Get());
}

// Records the cursor without touching the scene tree, for the manager, which attaches it itself.
// SetCursor does both.
void CHudPointingDevice::StoreCursor(CHudCursor* cursor) { m_cursor.Set(cursor); }

void CHudPointingDevice::SetCursor(CHudCursor* cursor) {
    m_cursor.Set(cursor);
    AttachCursorTo(cursor, GetContextFrame());
}

// The frame is stored in any case. The cursor is then moved to its centre only if the viewport is
// current: a frame from 100 to 740 puts it at 420.
void CHudPointingDevice::SetContextFrame(CSceneFrame2d* frame) {
    m_contextFrame.Set(frame);
    CHudCursor* cursor = GetCursor();
    if (!cursor || !frame || !IsViewportCurrent()) return;
    const CIntRect& r = frame->GetScreenRect();
    cursor->SetPosition(static_cast<float>(r.left + r.right) * 0.5f, static_cast<float>(r.top + r.bottom) * 0.5f);
}

void CHudPointingDevice::SetDeactivationTimer(float seconds) {
    m_deactivationTimer = seconds;
    // Passes the value on to the device-specific hook, which is empty in this class.
    SetDeactivationTime(seconds);
}

// Until AddPointingDevice has bound a target, events are dropped silently.
void CHudPointingDevice::RaiseEvent(int32_t type) {
    if (EventHandler.GetTarget()) EventHandler(type, this);
}

// This class knows no idle state: it always counts as active, and forcing deactivation does
// nothing.
bool CHudPointingDevice::IsActive() { return true; }
void CHudPointingDevice::ForceDeactivation() {}
void CHudPointingDevice::Update(float dt) {
    if (CHudCursor* cursor = GetCursor()) cursor->Update(dt);
}
bool CHudPointingDevice::IsPressed() { return Pressed; }
CVector2 CHudPointingDevice::GetPosition() {
    return CVector2(static_cast<float>(Position.x), static_cast<float>(Position.y));
}
void CHudPointingDevice::OnClick() {
    if (CHudCursor* cursor = GetCursor()) cursor->StartClickAnimation();
    RaiseEvent(HUD_POINTER_EVENT_Click);
}
void CHudPointingDevice::OnPress() {
    // Set before the event goes out, so a handler that asks IsPressed already gets true. OnRelease
    // keeps the same order with false.
    Pressed = true;
    RaiseEvent(HUD_POINTER_EVENT_Press);
}
void CHudPointingDevice::OnRelease() {
    Pressed = false;
    RaiseEvent(HUD_POINTER_EVENT_Release);
}
void CHudPointingDevice::OnMove() { RaiseEvent(HUD_POINTER_EVENT_Move); }
void CHudPointingDevice::SetDeactivationTime(float) {}

}  // namespace brisko
