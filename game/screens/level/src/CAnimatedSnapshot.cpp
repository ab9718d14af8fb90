/*
 * Flies a HUD bitmap in a straight line from a start position to the place where it stood, with an
 * optional background bitmap that follows it. StartAnimation takes the current position as the
 * target and jumps to the start, then Update moves the two axes with StepAxis until both have
 * arrived. Drawing, showing and hiding go to the background first and then to the picture itself.
 */
#include "levelscreens/CAnimatedSnapshot.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"

namespace brisko {

namespace {

// Moves one axis towards its target; false while it has not arrived.
bool StepAxis(float target, float current, float direction, float speed, float dt, float& out) {
    // With target 0.5, current 0.25, direction 1, speed 0.5 and dt 0.25 the step is 0.125: out
    // becomes 0.375 and the axis is still under way. The next step equals the remaining gap, so
    // out is the target itself.
    out = current;
    const float diff = target - current;
    // The tolerance grows with the larger magnitude but does not fall below 1.02e-6, so a rounding
    // remainder still counts as arrived.
    const float scale = std::max({1.0f, std::fabs(target), std::fabs(current)});
    if (std::fabs(diff) <= 1.02e-6f * scale) return true;
    const float step = direction * dt * speed;
    if (std::fabs(step) >= std::fabs(diff)) {
        out = target;
        return true;
    }
    out = current + step;
    return false;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CAnimatedSnapshot, CHudBitmap, false)

void CAnimatedSnapshot::RegisterProperties(CClassInfo* ci) {
    using C = CAnimatedSnapshot;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Background);
    BRISKO_WALL_REGISTER_VALUE(CVector2, AnimationPercentageSpeed, CVector2(0.0f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector2, StartPercentage, CVector2(0.0f, 0.0f));
}

CAnimatedSnapshot::CAnimatedSnapshot() {
    BRISKO_CONSTRUCT_CLASS();
    ResetAnimation();
}

CAnimatedSnapshot::~CAnimatedSnapshot() { m_Background.Reset(); }

void CAnimatedSnapshot::ResetAnimation() {
    TargetX = TargetY = DirectionX = DirectionY = 0.0f;
    Arrived = Animating = false;
}

void CAnimatedSnapshot::StartAnimation() {
    Animating = true;
    // The target has to be read before the start position overwrites it below; a call in
    // mid-flight would make the midway point the new target. Arrived is not cleared here, so a
    // repeated flight needs ResetAnimation first, or Update skips the movement.
    TargetX = GetPercentageX();
    TargetY = GetPercentageY();
    const CVector2 start = GetStartPercentage();
    const float dx = TargetX - start.x;
    const float dy = TargetY - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A flight that starts on its target has no direction.
    DirectionX = length > 0.0f ? dx / length : 0.0f;
    // A way of 0.3 by 0.4 has length 0.5 and gives the direction 0.6, 0.8; with equal speeds both
    // axes then arrive together.
    DirectionY = length > 0.0f ? dy / length : 0.0f;
    SetPercentageX(start.x);
    SetPercentageY(start.y);
}

void CAnimatedSnapshot::Update(float dt) {
    if (!Arrived && Animating) {
        const CVector2 speed = GetAnimationPercentageSpeed();
        float x = 0.0f, y = 0.0f;
        const bool xDone = StepAxis(TargetX, GetPercentageX(), DirectionX, speed.x, dt, x);
        const bool yDone = StepAxis(TargetY, GetPercentageY(), DirectionY, speed.y, dt, y);
        Arrived = xDone && yDone;
        if (x != GetPercentageX()) SetPercentageX(x);
        if (y != GetPercentageY()) SetPercentageY(y);
    }
    // Done outside the flight as well, so the background follows a position set by other code.
    if (CHudBitmap* background = GetBackground()) {
        background->SetPercentageX(GetPercentageX());
        background->SetPercentageY(GetPercentageY());
        background->Update(dt);
    }
    CHudBitmap::Update(dt);
}

Result CAnimatedSnapshot::Render2d() {
    if (CHudBitmap* background = GetBackground()) background->Render2d();
    return CHudBitmap::Render2d();
}

void CAnimatedSnapshot::Show(bool immediate) {
    if (CHudBitmap* background = GetBackground()) background->Show(immediate);
    CHudBitmap::Show(immediate);
}

void CAnimatedSnapshot::Hide(bool immediate) {
    if (CHudBitmap* background = GetBackground()) background->Hide(immediate);
    CHudBitmap::Hide(immediate);
}

}  // namespace brisko
