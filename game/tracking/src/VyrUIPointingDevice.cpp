/*
 * Moves the HUD cursor to the hand position the webcam tracker supplies and pulls it toward a snap
 * target when the hand comes near. Activate calibrates a translator from the tracked skeleton and
 * hands it to the tracker; while active is unset, Update hides the cursor. Update turns the
 * tracker's pointer fractions into pixels, decides whether a snap begins or ends, and shows a
 * blend of hand and target. A coordinate of -1 marks a position as unset.
 */
#include "tracking/VyrUIPointingDevice.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CSceneFrame2d.h"
#include "tracking/CVyrTracker.h"
#include "tracking/VyrSkeleton.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(VyrUIPointingDeviceParams, CBaseClass, false)

void VyrUIPointingDeviceParams::RegisterProperties(CClassInfo* ci) {
    using C = VyrUIPointingDeviceParams;
    RegisterValueProperty<float, C>(ci, "TimeToStartSnapOut", &C::GetTimeToStartSnapOut, nullptr,
                                    &C::SetTimeToStartSnapOut, 0.3f);
    RegisterValueProperty<float, C>(ci, "SnapDuration", &C::GetSnapDuration, nullptr, &C::SetSnapDuration, 1.0f);
    // A fraction of the screen width in spite of its name: 0.05 widens the snap zone by 50 pixels
    // on a screen 1000 wide.
    RegisterValueProperty<float, C>(ci, "RadiusInSparePercent", &C::GetRadiusInSparePercent, nullptr,
                                    &C::SetRadiusInSparePercent, 0.05f);
    RegisterValueProperty<bool, C>(ci, "InstantSnapOut", &C::GetInstantSnapOut, nullptr, &C::SetInstantSnapOut,
                                   false);
}

BRISKO_IMPLEMENT_CLASS(VyrUIPointingDevice, CHudPointingDevice, false)

void VyrUIPointingDevice::RegisterProperties(CClassInfo*) {}

namespace {

bool IsSet(const CVector2& v) { return v.x != -1.0f && v.y != -1.0f; }

const _SSkeletonData* TrackerSkeleton() {
    const CVyrTracker* tracker = CVyrTracker::Get();
    return tracker ? SkeletonOf(tracker->HeldSkeletonFrame()) : nullptr;
}

}  // namespace

void VyrUIPointingDevice::ApplyParams(const VyrUIPointingDeviceParams& params) {
    timeToStartSnapOut = params.GetTimeToStartSnapOut();
    snapDuration = params.GetSnapDuration();
    radiusInSparePercent = params.GetRadiusInSparePercent();
    instantSnapOut = params.GetInstantSnapOut();
}

void VyrUIPointingDevice::Reset() {
    active = false;
    handFollowed = false;
    cursorShown = false;
    forcedPosition = snapTarget = CVector2(-1.0f, -1.0f);
    snapRadius = -1.0f;
    CancelSnap();
}

// Forgets the target and its radius as well, so a new target has to be set before another snap can
// start.
void VyrUIPointingDevice::CancelSnap() {
    snapState = kSnapNone;
    snapTime = 0.0f;
    outsideTime = 0.0f;
    snapTarget = snapStart = CVector2(-1.0f, -1.0f);
    snapRadius = -1.0f;
}

// Update calls this on every frame the hand is in the zone; a running snap-in keeps its start
// point and elapsed time.
void VyrUIPointingDevice::StartSnap(const CVector2& position) {
    if (snapState == kSnapIn) return;
    snapState = kSnapIn;
    snapTime = 0.0f;
    outsideTime = 0.0f;
    snapStart = position;
}

// Changes nothing unless a skeleton is tracked at this moment, so a caller can simply try again
// later.
bool VyrUIPointingDevice::Activate() {
    CVyrTracker* tracker = CVyrTracker::Get();
    const _SSkeletonData* skeleton = TrackerSkeleton();
    if (!tracker || !skeleton || skeleton->trackingState != KV_SKELETON_TRACKED) return false;
    std::vector<CVector2> joints;
    CollectSkeletonJoints2D(*skeleton, joints);
    auto translator = std::make_shared<HoveringTranslator>();
    translator->Calibrate(skeleton->proximity, joints);
    tracker->translator = std::move(translator);
    active = true;
    return true;
}

// Does its work once per disappearance: the base class gets one more Update with the cursor
// inactive, and later calls return at the first test.
void VyrUIPointingDevice::HideCursor(float dt) {
    if (!cursorShown) return;
    if (CHudCursor* cursor = GetCursor()) {
        cursor->Active = false;
        cursor->Hide(false);
    }
    CHudPointingDevice::Update(dt);
    cursorShown = false;
}

void VyrUIPointingDevice::ShowCursor() {
    if (CHudCursor* cursor = GetCursor()) {
        cursor->Active = true;
        if (cursor->AutoShowHide) cursor->Show(false);
    }
    cursorShown = true;
}

float VyrUIPointingDevice::AdvanceSnap(float dt) {
    if (snapState == kSnapIn) {
        snapTime = std::min(snapTime + dt, snapDuration);
    } else if (snapState == kSnapOut) {
        snapTime = instantSnapOut ? 0.0f : std::max(snapTime - dt, 0.0f);
        if (snapTime <= 0.0f) snapState = kSnapNone;
    } else {
        return 0.0f;
    }
    return snapDuration > 0.0f ? snapTime / snapDuration : 1.0f;
}

// Snapping in blends from the fixed start point, so hand movement inside the zone does not shake
// the cursor; otherwise the live hand is the base. With g 0.25, a start x of 100 and a target x of
// 200, x is 50 + 75 = 125.
CVector2 VyrUIPointingDevice::GetDisplayPosition(float dt, const CVector2& hand) {
    const float g = AdvanceSnap(dt);
    const CVector2 base = snapState == kSnapIn ? snapStart : hand;
    return CVector2(snapTarget.x * g + base.x * (1.0f - g), snapTarget.y * g + base.y * (1.0f - g));
}

void VyrUIPointingDevice::Update(float dt) {
    CHudCursor* cursor = GetCursor();
    // A forced position suspends hand following until the cursor is within 2 pixels of it on both
    // axes, or that near to its own target. Without a cursor it is compared with itself and
    // cleared at once.
    if (IsSet(forcedPosition)) {
        const auto distance = [](float ax, float ay, float bx, float by) {
            return std::max(std::fabs(ax - bx), std::fabs(ay - by));
        };
        const float cx = cursor ? cursor->GetCurrentPositionX() : forcedPosition.x;
        const float cy = cursor ? cursor->GetCurrentPositionY() : forcedPosition.y;
        if (distance(forcedPosition.x, forcedPosition.y, cx, cy) < 2.0f ||
            (cursor && distance(cx, cy, cursor->GetTargetPositionX(), cursor->GetTargetPositionY()) < 2.0f))
            forcedPosition = CVector2(-1.0f, -1.0f);
        else
            return;
    }
    CSceneFrame2d* context = GetContextFrame();
    const CVyrTracker* tracker = CVyrTracker::Get();
    const _SSkeletonData* skeleton = TrackerSkeleton();
    handFollowed = false;
    if (!active || !context || !skeleton) {
        HideCursor(dt);
        CancelSnap();
        return;
    }
    if (skeleton->trackingState != KV_SKELETON_TRACKED) {
        HideCursor(dt);
        CancelSnap();
        return;
    }
    const CIntRect& rect = context->GetScreenRect();
    const int32_t W = rect.right - rect.left, H = rect.bottom - rect.top;
    // Scaling by W - 1 puts 1.0 on the last pixel, 639 for a width of 640.
    const int32_t px = static_cast<int32_t>(static_cast<float>(W - 1) * tracker->pointerX);
    const int32_t py = static_cast<int32_t>(static_cast<float>(H - 1) * tracker->pointerY);
    if (px < 0 || py < 0) {
        CancelSnap();
        HideCursor(dt);
        return;
    }
    handFollowed = true;
    const CVector2 h(static_cast<float>(px), static_cast<float>(py));
    const float cursorRadius = cursor ? cursor->GetRadius() : 0.0f;
    // With radii 10 and 40 and a 50 pixel margin, the hand is in the zone below 100 pixels from
    // the target.
    const bool inZone = IsSet(snapTarget) && snapRadius != -1.0f &&
                        cursorRadius + snapRadius + static_cast<float>(W) * radiusInSparePercent >
                            (snapTarget - h).Length();
    if (inZone) {
        StartSnap(h);
    } else if (snapState == kSnapIn) {
        // The limit is tested before dt is added, so the snap-out starts on a frame after the
        // limit was reached.
        if (outsideTime >= timeToStartSnapOut) {
            outsideTime = 0.0f;
            snapState = kSnapOut;
        }
        outsideTime += dt;
    }
    const CVector2 p = GetDisplayPosition(dt, h);
    if (cursor) {
        cursor->SetPosition(p.x, p.y);
        cursor->SetTargetPosition(p.x, p.y);
    }
    Position.x = static_cast<int32_t>(p.x);
    Position.y = static_cast<int32_t>(p.y);
    // Comes after the position is set, so the cursor does not appear at its old place.
    if (!cursorShown) ShowCursor();
    CHudPointingDevice::Update(dt);
}

}  // namespace brisko
