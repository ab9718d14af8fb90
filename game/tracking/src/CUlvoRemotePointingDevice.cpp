/*
 * Moves the HUD cursor with the remote hand of player 0 and turns changes of the bridge's click
 * counter into clicks. Update reads the hand under the data lock, scales it to the frame or root
 * window and then compares the counter with the last one seen. The second class holds gesture
 * settings and passes changed values on to the bridge.
 */
#include "tracking/CUlvoRemotePointingDevice.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CSceneFrame2d.h"
#include "platform/os/Event.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/UlvoDataLock.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoRemotePointingDevice, CHudPointingDevice, false)
BRISKO_IMPLEMENT_CLASS(CUlvoUIGestureParameters, CBaseClass, false)

void CUlvoRemotePointingDevice::RegisterProperties(CClassInfo*) {}

CUlvoRemotePointingDevice::CUlvoRemotePointingDevice() {
    BRISKO_CONSTRUCT_CLASS();
    Reset();
}

void CUlvoRemotePointingDevice::Reset() {
    position = CVector2(0.0f, 0.0f);
    CUlvoBridge* bridge = CUlvoBridge::Get();
    // Starting from the present count keeps clicks made before the reset from being reported.
    lastClickCount = bridge ? bridge->ClickCount.load() : 0;
}

CVector2 CUlvoRemotePointingDevice::HandPosition(float x, float y) {
    // Maps -1..1 to 0..1 and turns y over, since screen y grows downwards: (0.5, 0.5) becomes
    // (0.75, 0.25).
    return CVector2((x + 1.0f) * 0.5f, 1.0f - (y + 1.0f) * 0.5f);
}

CVector2 CUlvoRemotePointingDevice::GetPosition() {
    CHudCursor* cursor = GetCursor();
    return cursor ? CVector2(cursor->GetTargetPositionX(), cursor->GetTargetPositionY()) : CVector2(0.0f, 0.0f);
}

void CUlvoRemotePointingDevice::Update(float) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    CUlvoPlayer* player = bridge ? bridge->GetPlayer(0) : nullptr;
    CUlvoPlayerData* data = player ? player->GetData() : nullptr;
    const bool present = data && data->dataReady;
    if (present) {
        UlvoDataLock lock;
        // While the hand is not valid the last position is kept, so the cursor rests there instead
        // of jumping.
        if (data->remoteHandValid) position = HandPosition(data->remoteHand.x, data->remoteHand.y);
    }
    CIntRect rect;
    if (CSceneFrame2d* frame = GetContextFrame()) {
        frame->GetParentRect(rect);
    } else {
        CWindowManager* windows = CWindowManager::Instance();
        if (CWindow* root = windows ? windows->GetRootWindow() : nullptr) root->GetClientRect(rect);
    }
    const float w = static_cast<float>(rect.right - rect.left), h = static_cast<float>(rect.bottom - rect.top);
    if (CHudCursor* cursor = GetCursor()) cursor->SetTargetPosition(w * position.x, h * position.y);
    // Clicks count only while the player is there: its coming and going is no click.
    const int32_t observed = bridge ? bridge->ClickCount.load() : 0;
    // The test is for a difference, not an amount: a counter going from 5 to 8 between two updates
    // gives one click.
    if (present && observed != lastClickCount) OnClick();
    // Also taken over while no player is present, so clicks from that time are not delivered when
    // one appears.
    lastClickCount = observed;
}

void CUlvoUIGestureParameters::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoUIGestureParameters;
#define BRISKO_ULVO_GESTURE_PROPERTY(name, value, path) \
    RegisterValueProperty<float, C>(ci, #name, &C::Get<&C::name>, &C::Store<&C::name>, &C::Set<&C::name>, value);
    BRISKO_ULVO_GESTURE_VALUES(BRISKO_ULVO_GESTURE_PROPERTY)
#undef BRISKO_ULVO_GESTURE_PROPERTY
}

Result CUlvoUIGestureParameters::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Decided once, here: if the bridge comes into being later, Push still sends nothing.
    bridgeLinked = CUlvoBridge::Get() != nullptr;
    return kOk;
}

void CUlvoUIGestureParameters::Push(float value, const char* path) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (bridgeLinked && bridge) bridge->SetFloatParameter(value, path, -1);
}

}  // namespace brisko
