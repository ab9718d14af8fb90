/*
 * Makes the owning item swell from a reduced size to its normal size after it is shown. OnShow
 * records the normal size and restarts the clock, and Update writes scaled sizes until the bump
 * ends.
 */
#include "widgets/CHudScoreBumpComponent.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "hud/CHudItem.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudScoreBumpComponent, CHudComponent, false)

void CHudScoreBumpComponent::RegisterProperties(CClassInfo* ci) {
    using C = CHudScoreBumpComponent;
    RegisterValueProperty<float, C>(ci, "ShowDelay", &C::GetShowDelay, nullptr, &C::SetShowDelay, 0.025f);
    RegisterValueProperty<float, C>(ci, "BumpDuration", &C::GetBumpDuration, nullptr, &C::SetBumpDuration, 0.55f);
    RegisterValueProperty<float, C>(ci, "SuperSizeFactor", &C::GetSuperSizeFactor, nullptr, &C::SetSuperSizeFactor,
                                    0.75f);
}

void CHudScoreBumpComponent::OnShow(bool) {
    if (!Item) return;
    // The size is saved only when no bump is running. A second show in mid-bump would otherwise
    // record the reduced size as the normal one.
    if (!m_active) {
        m_active = true;
        m_savedWidth = Item->GetPercentageWidth();
        m_savedHeight = Item->GetPercentageHeight();
    }
    m_elapsed = 0.0f;
}

void CHudScoreBumpComponent::Update(float dt) {
    if (!m_active || !Item) return;
    // Time spent waiting to show does not count towards the delay.
    if (Item->VisibilityState == HUD_STATE_WaitingToShow) return;
    m_elapsed += dt;
    if (m_elapsed <= m_showDelay) return;
    const float t = TweenProgress(m_elapsed - m_showDelay, m_bumpDuration);
    float k = 1.0f;
    if (t < 1.0f) {
        // A quarter sine wave eases the scale up to 1. With a factor of 0.75 it is 0.25 at t = 0,
        // about 0.78 at t = 0.5 and 1 at the end.
        k = static_cast<float>(std::sin(static_cast<double>(t * 0.5f) * kWidgetPi)) * m_superSizeFactor +
            (1.0f - m_superSizeFactor);
    } else {
        m_active = false;
    }
    Item->SetPercentageWidth(m_savedWidth * k);
    Item->SetPercentageHeight(m_savedHeight * k);
}

}  // namespace brisko
