/*
 * A plain store for one colour and eight numbers. Each setter overwrites a single member with no
 * clamping, no ordering check and no notice to readers, so a change is seen when the matching
 * getter is next called.
 */
#pragma once
// The fog values the fog shaders read through the FOG_ semantics; Id "ID_FOG_TUNING".
#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"

namespace brisko {

class CFogTuning : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFogTuning, CBaseClass)
public:
    CFogTuning() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override;

    CColor GetColor() const { return m_color; }
    void SetColor(CColor v) { m_color = v; }
// One use writes a getter and setter pair: DepthFactor with m_depthFactor gives GetDepthFactor and
// SetDepthFactor. The macro is undefined after the list so that it does not reach files including
// this header.
#define BRISKO_FOG_VALUE(Name, member) \
    float Get##Name() const { return member; } \
    void Set##Name(float v) { member = v; }
    BRISKO_FOG_VALUE(DepthFactor, m_depthFactor)
    BRISKO_FOG_VALUE(HeightFactor, m_heightFactor)
    BRISKO_FOG_VALUE(MinimumDepth, m_minimumDepth)
    BRISKO_FOG_VALUE(MaximumDepth, m_maximumDepth)
    BRISKO_FOG_VALUE(MinimumHeight, m_minimumHeight)
    BRISKO_FOG_VALUE(MaximumHeight, m_maximumHeight)
    BRISKO_FOG_VALUE(MinimumDepthAttenuation, m_minimumDepthAttenuation)
    BRISKO_FOG_VALUE(MaximumDepthAttenuation, m_maximumDepthAttenuation)
#undef BRISKO_FOG_VALUE

private:
    CColor m_color{0.5f, 0.5f, 0.5f, 1.0f};
    float m_depthFactor = 0.5f;
    float m_heightFactor = 0.5f;
    // The setters do not keep a minimum below its maximum; callers changing one end of a range
    // must check the other.
    float m_minimumDepth = 15.0f;
    float m_maximumDepth = 30.0f;
    float m_minimumHeight = 0.0f;
    float m_maximumHeight = 3.0f;
    float m_minimumDepthAttenuation = 30.0f;
    float m_maximumDepthAttenuation = 250.0f;
};

}  // namespace brisko
