/*
 * A text item that can count from one number to another and briefly swell. StartCountUp and
 * StartBump set up two independent animations, which may run together, and Update advances both
 * before passing the time step to the base text.
 */
#include "widgets/CHudScoreText.h"

#include <cmath>
#include <string>

#include "core/PropertyRegistration.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudScoreText, CHudText, false)

void CHudScoreText::RegisterProperties(CClassInfo* ci) {
    using C = CHudScoreText;
    RegisterValueProperty<bool, C>(ci, "TestBumping", &C::GetTestBumping, &C::StoreTestBumping, &C::SetTestBumping,
                                   false)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "BumpingDuration", &C::GetBumpingDuration, nullptr, &C::SetBumpingDuration,
                                    0.25f);
}

void CHudScoreText::SetTestBumping(bool v) {
    // Before initialization the value is just stored. Afterwards a write of either value starts a
    // bump.
    if (!IsInitialized()) {
        m_testBumping = v;
        return;
    }
    StartBump();
}

void CHudScoreText::StartBump() {
    m_bumping = true;
    m_bumpProgress = 0.0f;
}

void CHudScoreText::StartCountUp(int32_t from, int32_t to, float duration) {
    m_counting = true;
    m_countFrom = from;
    m_countTo = to;
    m_countElapsed = 0.0f;
    m_countDuration = duration;
}

void CHudScoreText::Update(float dt) {
    // The count stands still while the item is neither visible nor appearing, and goes on from the
    // same point later.
    if (m_counting && (VisibilityState == HUD_STATE_Visible || VisibilityState == HUD_STATE_Appearing)) {
        m_countElapsed += dt;
        const float d = Clamp01(TweenProgress(m_countElapsed, m_countDuration));
        // The difference of two 32-bit values needs 64 bits.
        const int64_t span = int64_t{m_countTo} - m_countFrom;
        // The cast drops the fraction towards zero: from 10 to 15 at d = 0.5 the step is 2, which
        // shows 12.
        const auto step = static_cast<int64_t>(static_cast<float>(span) * d);
        SetText(std::to_string(static_cast<int32_t>(m_countFrom + step)));
        if (d == 1.0f) {
            // A float cannot hold every large span exactly, so the last text is written from the
            // target itself.
            SetText(std::to_string(m_countTo));
            m_counting = false;
        }
    }
    // A duration of zero or less ends the bump at the first positive step.
    if (m_bumpingDuration > 0.0f) m_bumpProgress += dt / m_bumpingDuration;
    else if (dt > 0.0f) m_bumpProgress = 1.0f;
    float scale = 1.0f;
    if (m_bumping) {
        if (m_bumpProgress < 1.0f) {
            // The squared sine rises and falls smoothly: the scale is 1.125 at a quarter of the
            // way, 1.25 at half and 1 again at the end.
            const double s = std::sin(static_cast<double>(m_bumpProgress) * kWidgetPi);
            scale = 1.0f + 0.25f * static_cast<float>(s * s);
        } else {
            m_bumping = false;
        }
    }
    // The scale is written on every update, so outside a bump it is put back to 1.
    SetWidthScale(scale);
    SetHeightScale(scale);
    CHudText::Update(dt);
}

}  // namespace brisko
