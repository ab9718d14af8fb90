/*
 * Smooths a chased position with a level, a trend and the change of that trend. Update does all
 * the filtering: it predicts the next level from the three and corrects the prediction by the
 * input. The first valid input after a reset seeds the level. Weights apply per Update call,
 * because the elapsed time is unused.
 */
#include "filters/CTaylorSeriesPositionFilter.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTaylorSeriesPositionFilter, CBaseClass, false)

void CTaylorSeriesPositionFilter::RegisterProperties(CClassInfo* ci) {
    using C = CTaylorSeriesPositionFilter;
    using GB = bool (C::*)() const;
    using SB = void (C::*)(bool);
    using GV = const CVector3& (C::*)() const;
    using SV = void (C::*)(const CVector3&);
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    const CVector3 zero(0, 0, 0);
    RegisterValueProperty<bool, C>(ci, "IsActive", GB(&C::GetIsActive), nullptr, SB(&C::SetIsActive), true);
    // The setter ignores its argument, so writing either true or false resets the filter.
    RegisterValueProperty<bool, C>(ci, "Reset", GB(&C::GetReset), nullptr, SB(&C::Reset), false)->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "Position", GV(&C::GetPosition), nullptr, SV(&C::SetPosition), zero)
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "ChasedPosition", GV(&C::GetChasedPosition), nullptr,
                                       SV(&C::SetChasedPosition), zero)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "Smoothing", GF(&C::GetSmoothing), nullptr, SF(&C::SetSmoothing), 0.5f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "JitterRadius", GF(&C::GetJitterRadius), nullptr, SF(&C::SetJitterRadius),
                                    0.05f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<bool, C>(ci, "IsChasedPositionValid", GB(&C::GetIsChasedPositionValid), nullptr,
                                   SB(&C::SetIsChasedPositionValid), true);
}

Result CTaylorSeriesPositionFilter::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Reset();
    return kOk;
}

void CTaylorSeriesPositionFilter::Reset(bool) {
    m_position = m_level = m_trend = m_trendChange = CVector3(0, 0, 0);
    m_initialized = false;
}

void CTaylorSeriesPositionFilter::Update(float) {
    if (!m_isActive) {
        m_position = m_chasedPosition;
        return;
    }
    // Smoothing outside 0..1 (or no number) would make 2 - b vanish or the weights explode.
    const float smoothing = std::isnan(m_smoothing) ? 0.0f : std::clamp(m_smoothing, 0.0f, 1.0f);
    const float b = 1.0f - smoothing;
    // Smoothing 0.5 gives b = 0.5 and c = 0.25 / 1.5 = 1/6. Smoothing 1 makes both 0, which leaves
    // the output on the prediction alone.
    const float c = b * b / (2.0f - b);
    CVector3 u = m_chasedPosition;
    if (!m_initialized) {
        m_level = u;
        m_trend = m_trendChange = CVector3(0, 0, 0);
        m_position = u;
        // An invalid input is passed on but not kept as a seed, so the next update starts over.
        m_initialized = m_isChasedPositionValid;
        return;
    }
    if (!m_isChasedPositionValid) {
        m_position = m_level;
        m_initialized = false;
        return;
    }
    const float r = (m_level - u).Length();
    // The closer the input, the more it is pulled to the level: 0.1 away with radius 0.2 counts as
    // 0.05. Testing r > 0 also keeps a zero radius out of the division.
    if (r <= m_jitterRadius && r > 0.0f) u = m_level * (1.0f - r / m_jitterRadius) + u * (r / m_jitterRadius);
    const CVector3 p = m_level + m_trend + m_trendChange * 0.5f;
    const CVector3 e = u - p;
    const CVector3 newTrend = m_trend + e * c;
    m_level = p + e * b;
    // The difference must be taken before m_trend is overwritten, or it would be 0.
    m_trendChange = newTrend - m_trend;
    m_trend = newTrend;
    m_position = m_level;
}

}  // namespace brisko
