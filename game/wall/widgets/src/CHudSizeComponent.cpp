/*
 * Resizes the owning item linearly between a start size and a target size, growing into the target
 * on show and returning on hide. GoToTarget and GoToStart load the end sizes and take the duration
 * from the item, and Update interpolates until the time is up. Immediate shows and hides write the
 * end size directly.
 */
#include "widgets/CHudSizeComponent.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudItem.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudSizeComponent, CHudComponent, false)

void CHudSizeComponent::RegisterProperties(CClassInfo* ci) {
    using C = CHudSizeComponent;
    RegisterValueProperty<float, C>(ci, "StartWidth", &C::GetStartWidth, nullptr, &C::SetStartWidth, 80.0f);
    RegisterValueProperty<float, C>(ci, "StartHeight", &C::GetStartHeight, nullptr, &C::SetStartHeight, 100.0f);
    RegisterValueProperty<float, C>(ci, "TargetWidth", &C::GetTargetWidth, nullptr, &C::SetTargetWidth, 100.0f);
    RegisterValueProperty<float, C>(ci, "TargetHeight", &C::GetTargetHeight, nullptr, &C::SetTargetHeight, 80.0f);
    RegisterValueProperty<bool, C>(ci, "TestGoToTarget", &C::GetTestGoToTarget, &C::StoreTrigger,
                                   &C::SetTestGoToTarget, false)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "TestGoToStart", &C::GetTestGoToStart, &C::StoreTrigger, &C::SetTestGoToStart,
                                   false)
        ->SetSaved(false);
}

// Writing true starts the move once the component is initialized; other writes have no effect.
void CHudSizeComponent::SetTestGoToTarget(bool v) {
    if (v && IsInitialized()) GoToTarget();
}
void CHudSizeComponent::SetTestGoToStart(bool v) {
    if (v && IsInitialized()) GoToStart();
}

// Item must not be null; each caller checks it first.
void CHudSizeComponent::WriteSize(float w, float h) {
    Item->SetPercentageWidth(w);
    Item->SetPercentageHeight(h);
}

void CHudSizeComponent::OnShow(bool immediate) {
    if (!Item) return;
    if (!immediate) {
        GoToTarget();
        return;
    }
    WriteSize(m_targetWidth, m_targetHeight);
    // Stopping the animation keeps a move that was still running from overwriting the size just
    // set.
    m_animating = false;
}

void CHudSizeComponent::OnHide(bool immediate) {
    if (!Item) return;
    if (!immediate) {
        GoToStart();
        return;
    }
    WriteSize(m_startWidth, m_startHeight);
    m_animating = false;
}

void CHudSizeComponent::GoToTarget() {
    // The duration is the owner's: without one there is nothing to time.
    if (!Item) return;
    m_elapsed = 0.0f;
    m_animating = true;
    m_fromW = m_startWidth;
    m_fromH = m_startHeight;
    m_toW = m_targetWidth;
    m_toH = m_targetHeight;
    // The duration is read once here, so a later change to the item's appear time does not affect
    // a move already running.
    m_duration = Item->GetAppearDuration();
}

// The move begins at the full target size, not at the current one. A hide that interrupts a show
// therefore jumps to the target size at the next Update and shrinks from there.
void CHudSizeComponent::GoToStart() {
    if (!Item) return;
    m_elapsed = 0.0f;
    m_animating = true;
    m_fromW = m_targetWidth;
    m_fromH = m_targetHeight;
    m_toW = m_startWidth;
    m_toH = m_startHeight;
    m_duration = Item->GetDisappearDuration();
}

void CHudSizeComponent::Update(float dt) {
    if (!m_animating || !Item) return;
    m_elapsed += dt;
    float t = TweenProgress(m_elapsed, m_duration);
    if (t < 0.0f) t = 0.0f;
    // The end size is written exactly and the animation stops, so later updates leave the item's
    // size alone.
    if (t >= 1.0f) {
        m_animating = false;
        WriteSize(m_toW, m_toH);
        return;
    }
    // With the default sizes, t = 0.25 on the way to the target gives a width of 85 and a height
    // of 95.
    WriteSize(m_fromW + (m_toW - m_fromW) * t, m_fromH + (m_toH - m_fromH) * t);
}

}  // namespace brisko
