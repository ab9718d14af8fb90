/*
 * Animates the owning item in two separate moves. Showing it grows it from the start size to an
 * intermediate size and then on to the final size; hiding it slides it from the start X to the
 * final X while it turns. GoToTarget and GoToStart load the end values and duration of a phase,
 * and Update advances the clock and moves through the phases until it returns to idle. OnShow and
 * OnHide skip the animation when asked to act immediately.
 */
#include "widgets/CHudScoreComponent.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudScoreComponent, CHudComponent, false)

void CHudScoreComponent::RegisterProperties(CClassInfo* ci) {
    using C = CHudScoreComponent;
// The macro derives the property name and both accessors from one word, so each name used below
// needs a matching Get and Set method.
#define BRISKO_REGISTER(Name, def) \
    RegisterValueProperty<float, C>(ci, #Name, &C::Get##Name, nullptr, &C::Set##Name, def)
    BRISKO_REGISTER(StartPercentageWidth, 0.0f);
    BRISKO_REGISTER(IntermediatePercentageWidth, 128.0f);
    BRISKO_REGISTER(FinalPercentageWidth, 64.0f);
    BRISKO_REGISTER(StartPercentageHeight, 0.0f);
    BRISKO_REGISTER(IntermediatePercentageHeight, 128.0f);
    BRISKO_REGISTER(FinalPercentageHeight, 64.0f);
    BRISKO_REGISTER(PercentageY, 0.0f);
    BRISKO_REGISTER(StartPercentageX, 0.0f);
    BRISKO_REGISTER(FinalPercentageX, 0.0f);
    BRISKO_REGISTER(StartAngle, 0.0f);
    BRISKO_REGISTER(FinalAngle, 360.0f);
    BRISKO_REGISTER(ToFinalSizeDuration, 0.5f);
    BRISKO_REGISTER(ToIntermediateSizeDuration, 0.5f);
    BRISKO_REGISTER(ToFinalPositionDuration, 0.5f);
#undef BRISKO_REGISTER
    RegisterValueProperty<bool, C>(ci, "TestGoToTarget", &C::GetTestGoToTarget, &C::StoreTrigger,
                                   &C::SetTestGoToTarget, false)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "TestGoToStart", &C::GetTestGoToStart, &C::StoreTrigger, &C::SetTestGoToStart,
                                   false)
        ->SetSaved(false);
}

// Acts as a trigger: writing true starts the move, while writing false, or writing before
// initialization, does nothing.
void CHudScoreComponent::SetTestGoToTarget(bool v) {
    if (v && IsInitialized()) GoToTarget();
}
void CHudScoreComponent::SetTestGoToStart(bool v) {
    if (v && IsInitialized()) GoToStart();
}

// Returns the animation state to idle without touching the item, which keeps whatever size and
// position it had.
void CHudScoreComponent::Reset() {
    m_elapsed = 0.0f;
    m_phaseDuration = 0.0f;
    m_animating = false;
    m_phase = kIdle;
    m_fromW = m_fromH = m_toW = m_toH = 0.0f;
    m_slideFromX = m_slideToX = 50.0f;
    m_angleFrom = m_angleTo = 0.0f;
}

void CHudScoreComponent::WriteAngle(float degrees) {
    // Rotation belongs to bitmaps, so the kind is checked before the cast and other items are left
    // unturned. Angles are kept in degrees and converted here: 180 becomes about 3.14. Item must
    // not be null.
    if (Item->IsKindOf("CHudBitmap")) static_cast<CHudBitmap*>(Item)->SetRotationAngle(degrees * kDegreesToRadians);
}

// Interpolates linearly between the phase's end sizes: from 0 to 128, t = 0.25 gives 32. Callers
// must have checked Item.
void CHudScoreComponent::WriteSize(float t) {
    Item->SetPercentageWidth(m_fromW + (m_toW - m_fromW) * t);
    Item->SetPercentageHeight(m_fromH + (m_toH - m_fromH) * t);
}

void CHudScoreComponent::OnShow(bool immediate) {
    if (!Item) return;
    if (!immediate) {
        GoToTarget();
        return;
    }
    // An immediate show stops any running phase first, or the next Update would overwrite the
    // final size set here. The angle is left as it is.
    m_phase = kIdle;
    m_animating = false;
    Item->SetPercentageWidth(m_FinalPercentageWidth);
    Item->SetPercentageHeight(m_FinalPercentageHeight);
    Item->SetPercentageX(m_StartPercentageX);
    Item->SetPercentageY(m_PercentageY);
}

void CHudScoreComponent::OnHide(bool immediate) {
    if (!Item) return;
    if (!immediate) {
        GoToStart();
        return;
    }
    // An immediate hide just stops the animation; size, position and angle stay where they were.
    m_phase = kIdle;
    m_animating = false;
}

void CHudScoreComponent::GoToTarget() {
    if (!Item) return;
    m_phase = kFirstGrowth;
    m_elapsed = 0.0f;
    m_animating = true;
    m_fromW = m_StartPercentageWidth;
    m_fromH = m_StartPercentageHeight;
    m_toW = m_IntermediatePercentageWidth;
    m_toH = m_IntermediatePercentageHeight;
    // The starting size, position and angle are written at once, so the item does not keep its old
    // look until the next Update.
    WriteSize(0.0f);
    Item->SetPercentageX(m_StartPercentageX);
    Item->SetPercentageY(m_PercentageY);
    WriteAngle(m_StartAngle);
    m_phaseDuration = m_ToIntermediateSizeDuration;
}

// Despite the name, this moves the item away from the start X towards the final X. The size is not
// written, so hiding in mid-growth keeps the size reached so far.
void CHudScoreComponent::GoToStart() {
    if (!Item) return;
    m_phase = kSlide;
    m_elapsed = 0.0f;
    m_animating = true;
    Item->SetPercentageX(m_StartPercentageX);
    Item->SetPercentageY(m_PercentageY);
    m_slideFromX = m_StartPercentageX;
    m_slideToX = m_FinalPercentageX;
    m_angleFrom = m_StartAngle;
    m_angleTo = m_FinalAngle;
    m_phaseDuration = m_ToFinalPositionDuration;
}

void CHudScoreComponent::Update(float dt) {
    if (!m_animating || !Item) return;
    m_elapsed += dt;
    // Clamping makes the exact comparisons with 1.0f below reliable, since any overshoot becomes
    // exactly 1.
    float t = Clamp01(TweenProgress(m_elapsed, m_phaseDuration));
    switch (m_phase) {
    case kFirstGrowth:
        // The first growth hands over to the second within the same Update. The clock restarts at
        // zero, so time beyond the phase's end is dropped, and t = 0 writes the intermediate size
        // where the second phase begins.
        if (t == 1.0f) {
            m_phase = kSecondGrowth;
            m_elapsed = 0.0f;
            m_fromW = m_IntermediatePercentageWidth;
            m_fromH = m_IntermediatePercentageHeight;
            m_toW = m_FinalPercentageWidth;
            m_toH = m_FinalPercentageHeight;
            m_phaseDuration = m_ToFinalSizeDuration;
            t = 0.0f;
        }
        WriteSize(t);
        break;
    case kSecondGrowth:
        if (t == 1.0f) {
            // The end size is written directly instead of being interpolated, so no rounding error
            // remains.
            Item->SetPercentageWidth(m_toW);
            Item->SetPercentageHeight(m_toH);
            m_animating = false;
            m_phase = kIdle;
        } else {
            WriteSize(t);
        }
        break;
    case kSlide:
        // Position and angle share one t and therefore finish together, again on their exact end
        // values.
        if (t == 1.0f) {
            Item->SetPercentageX(m_slideToX);
            WriteAngle(m_angleTo);
            m_animating = false;
            m_phase = kIdle;
        } else {
            Item->SetPercentageX(m_slideFromX + (m_slideToX - m_slideFromX) * t);
            WriteAngle(m_angleFrom + (m_angleTo - m_angleFrom) * t);
        }
        break;
    default: m_animating = false; break;
    }
}

}  // namespace brisko
