#pragma once
// Base of a game's own visual tuning, linked back to the visual tuning; Id "ID_GAME_VISUAL_TUNING".
// The standard render pipeline's tuning holds its post-processing effects, bound by Id.
#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShaderEffect;
class CVisualTuning;

class CGameSpecificVisualTuning : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CGameSpecificVisualTuning, CBaseClass)
public:
    CGameSpecificVisualTuning() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override;

    CVisualTuning* GetVisualTuning() const;
    void SetVisualTuning(CVisualTuning* tuning);

private:
    CObjectRef m_visualTuning;
};

class CStandardRenderPipelineTuning : public CGameSpecificVisualTuning {
    BRISKO_REFLECTED_CLASS(CStandardRenderPipelineTuning, CGameSpecificVisualTuning)
public:
    CStandardRenderPipelineTuning() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override;

#define BRISKO_TUNING_EFFECT(Name, member)       \
    CShaderEffect* Get##Name() const;           \
    void Set##Name(CShaderEffect* effect);
    BRISKO_TUNING_EFFECT(Fog, m_fog)
    BRISKO_TUNING_EFFECT(Glow, m_glow)
    BRISKO_TUNING_EFFECT(GlowThreshold, m_glowThreshold)
    BRISKO_TUNING_EFFECT(DOF, m_dof)
    BRISKO_TUNING_EFFECT(SSAO, m_ssao)
#undef BRISKO_TUNING_EFFECT

private:
    CObjectRef m_fog, m_glow, m_glowThreshold, m_dof, m_ssao;
};

}  // namespace brisko
