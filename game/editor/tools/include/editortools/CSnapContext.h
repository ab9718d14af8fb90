#pragma once
// The editor's snapping steps and switches. Rounding is floor(value / step + 0.5) * step: halves
// go to the upper step.
#include "core/CBaseClass.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

// floor(value / step + 0.5) * step, in single precision with the floor in double precision.
float SnapValue(float value, float step);

class CSnapContext : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSnapContext, CBaseClass)
public:
    CSnapContext() { BRISKO_CONSTRUCT_CLASS(); }

    // Rounds each component to TranslationStep when translations are snapped.
    void SnapPosition(CVector3& position) const;

    const CVector3& GetTranslationStep() const { return m_translationStep; }
    void SetTranslationStep(const CVector3& v) { m_translationStep = v; }
    float GetRotationStep() const { return m_rotationStep; }
    void SetRotationStep(float v) { m_rotationStep = v; }
    const CVector3& GetScaleStep() const { return m_scaleStep; }
    void SetScaleStep(const CVector3& v) { m_scaleStep = v; }
    bool GetIsTranslationSnapped() const { return m_translationSnapped; }
    void SetIsTranslationSnapped(bool v) { m_translationSnapped = v; }
    bool GetIsRotationSnapped() const { return m_rotationSnapped; }
    void SetIsRotationSnapped(bool v) { m_rotationSnapped = v; }
    bool GetIsScaleSnapped() const { return m_scaleSnapped; }
    void SetIsScaleSnapped(bool v) { m_scaleSnapped = v; }

private:
    CVector3 m_translationStep{0.5f, 1.0f, 0.5f};
    float m_rotationStep = 1.5707964f;
    CVector3 m_scaleStep{0.5f, 0.5f, 0.5f};
    bool m_translationSnapped = false;
    bool m_rotationSnapped = false;
    bool m_scaleSnapped = false;
};

}  // namespace brisko
