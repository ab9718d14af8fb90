#pragma once
// Double exponential smoothing of 3D positions with a second-order Taylor prediction, a
// jitter pull towards the level and invalid inputs that hold the output. One step per update.
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CTaylorSeriesPositionFilter : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTaylorSeriesPositionFilter, CBaseClass)
public:
    CTaylorSeriesPositionFilter() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    // The elapsed time is not used.
    virtual void Update(float elapsed);

    bool GetIsActive() const { return m_isActive; }
    void SetIsActive(bool v) { m_isActive = v; }
    bool GetReset() const { return false; }
    void Reset(bool = true);
    const CVector3& GetPosition() const { return m_position; }
    void SetPosition(const CVector3& v) { m_position = v; }
    const CVector3& GetChasedPosition() const { return m_chasedPosition; }
    void SetChasedPosition(const CVector3& v) { m_chasedPosition = v; }
    float GetSmoothing() const { return m_smoothing; }
    void SetSmoothing(float v) { m_smoothing = v; }
    float GetJitterRadius() const { return m_jitterRadius; }
    void SetJitterRadius(float v) { m_jitterRadius = v; }
    bool GetIsChasedPositionValid() const { return m_isChasedPositionValid; }
    void SetIsChasedPositionValid(bool v) { m_isChasedPositionValid = v; }

    const CVector3& GetLevel() const { return m_level; }
    const CVector3& GetTrend() const { return m_trend; }
    const CVector3& GetTrendChange() const { return m_trendChange; }

private:
    bool m_isActive = true;
    CVector3 m_position{0, 0, 0};
    CVector3 m_chasedPosition{0, 0, 0};
    float m_smoothing = 0.5f;
    float m_jitterRadius = 0.05f;
    bool m_isChasedPositionValid = true;
    CVector3 m_level{0, 0, 0};
    CVector3 m_trend{0, 0, 0};
    CVector3 m_trendChange{0, 0, 0};
    bool m_initialized = false;
};

}  // namespace brisko
