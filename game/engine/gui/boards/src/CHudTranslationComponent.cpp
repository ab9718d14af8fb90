/*
 * Slides a HUD item in a straight line between a start and a target position. Showing or hiding
 * either jumps straight to the end point or records a move, which Update then advances until it is
 * complete. The end points and the duration are copied when a move starts, so later changes to the
 * properties affect only the next move.
 */
#include "boards/CHudTranslationComponent.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "hud/CHudItem.h"
#include "hud/HudMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudTranslationComponent, CHudComponent, false)

void CHudTranslationComponent::RegisterProperties(CClassInfo* ci) {
    using C = CHudTranslationComponent;
    RegisterValueProperty<int32_t, C>(ci, "StartPositionX", &C::GetStartPositionX, nullptr, &C::SetStartPositionX, 0);
    RegisterValueProperty<int32_t, C>(ci, "StartPositionY", &C::GetStartPositionY, nullptr, &C::SetStartPositionY, 0);
    RegisterValueProperty<int32_t, C>(ci, "TargetPositionX", &C::GetTargetPositionX, nullptr, &C::SetTargetPositionX,
                                      0);
    RegisterValueProperty<int32_t, C>(ci, "TargetPositionY", &C::GetTargetPositionY, nullptr, &C::SetTargetPositionY,
                                      0);
    RegisterValueProperty<float, C>(ci, "ToTargetDuration", &C::GetToTargetDuration, nullptr, &C::SetToTargetDuration,
                                    1.0f);
    RegisterValueProperty<float, C>(ci, "ToStartDuration", &C::GetToStartDuration, nullptr, &C::SetToStartDuration,
                                    0.5f);
    // Setting this to true starts a move at once, so it works as a trigger and is not kept in
    // saved data.
    RegisterValueProperty<bool, C>(ci, "TestGoToTarget", &C::GetTestGoToTarget, nullptr, &C::SetTestGoToTarget, false)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "TestGoToStart", &C::GetTestGoToStart, nullptr, &C::SetTestGoToStart, false)
        ->SetSaved(false);
}

void CHudTranslationComponent::SetTestGoToTarget(bool v) {
    if (v) GoToTarget();
}

void CHudTranslationComponent::SetTestGoToStart(bool v) {
    if (v) GoToStart();
}

float CHudTranslationComponent::MoveDuration(bool toTarget) const {
    // Before an item has called the component there are no item durations to read.
    if (GetLinkWithShowHide() && Item) return toTarget ? Item->GetAppearDuration() : Item->GetDisappearDuration();
    return toTarget ? m_toTargetDuration : m_toStartDuration;
}

void CHudTranslationComponent::StartMove(bool toTarget) {
    m_elapsed = 0.0f;
    const float sx = static_cast<float>(m_startX), sy = static_cast<float>(m_startY);
    const float tx = static_cast<float>(m_targetX), ty = static_cast<float>(m_targetY);
    // A move begins at the configured end point, not at the item's present place.
    m_fromX = toTarget ? sx : tx;
    m_fromY = toTarget ? sy : ty;
    m_toX = toTarget ? tx : sx;
    m_toY = toTarget ? ty : sy;
    m_active = true;
    m_duration = MoveDuration(toTarget);
}

void CHudTranslationComponent::GoToTarget() { StartMove(true); }
void CHudTranslationComponent::GoToStart() { StartMove(false); }

void CHudTranslationComponent::Jump(int32_t x, int32_t y) {
    if (Item) {
        Item->SetPositionX(x);
        Item->SetPositionY(y);
    }
    // Ends a move still in progress, which would otherwise pull the item away from its new place
    // at the next update.
    m_active = false;
}

void CHudTranslationComponent::OnShow(bool immediate) {
    if (immediate) Jump(m_targetX, m_targetY);
    else GoToTarget();
}

void CHudTranslationComponent::OnHide(bool immediate) {
    if (immediate) Jump(m_startX, m_startY);
    else GoToStart();
}

void CHudTranslationComponent::Update(float dt) {
    // While there is no item the move stays active and its time stands still.
    if (!m_active || !Item) return;
    m_elapsed += dt;
    // A zero duration with some time elapsed gives infinity, which the clamp turns into 1, so the
    // move ends on its first update.
    const float ratio = m_elapsed / m_duration;
    // 0/0 (a zero-length move updated with no time) counts as finished, not as no number.
    const float t = ratio != ratio ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
    // The fraction is dropped: from 100 to 200 at t = 0.255 the item stands at 125.
    Item->SetPositionX(TruncToInt(m_fromX + (m_toX - m_fromX) * t));
    Item->SetPositionY(TruncToInt(m_fromY + (m_toY - m_fromY) * t));
    // The exact comparison works because the clamp returns 1.0 itself once the ratio reaches or
    // passes it.
    if (t == 1.0f) m_active = false;
}

}  // namespace brisko
