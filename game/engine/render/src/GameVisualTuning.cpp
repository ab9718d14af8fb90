#include "render/GameVisualTuning.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CShaderEffect.h"
#include "render/CVisualTuning.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CGameSpecificVisualTuning, CBaseClass, false)

void CGameSpecificVisualTuning::RegisterProperties(CClassInfo* ci) {
    using C = CGameSpecificVisualTuning;
    RegisterPointerProperty<CVisualTuning, C>(ci, "VisualTuning", "CVisualTuning", &C::m_visualTuning,
                                              &C::GetVisualTuning, nullptr, &C::SetVisualTuning)
        ->SetSaved(false);
}

Result CGameSpecificVisualTuning::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    SetId("ID_GAME_VISUAL_TUNING");
    CObjectIdTable::Global().GetEntry("ID_VISUAL_TUNING")->AddReference(this, FindProperty("VisualTuning"));
    return kOk;
}

CVisualTuning* CGameSpecificVisualTuning::GetVisualTuning() const {
    return static_cast<CVisualTuning*>(m_visualTuning.Get());
}
void CGameSpecificVisualTuning::SetVisualTuning(CVisualTuning* tuning) { m_visualTuning.Set(tuning); }

BRISKO_IMPLEMENT_CLASS(CStandardRenderPipelineTuning, CGameSpecificVisualTuning, false)

#define BRISKO_TUNING_EFFECT(Name, member)                                                                  \
    CShaderEffect* CStandardRenderPipelineTuning::Get##Name() const {                                       \
        return static_cast<CShaderEffect*>(member.Get());                                                   \
    }                                                                                                       \
    void CStandardRenderPipelineTuning::Set##Name(CShaderEffect* effect) { member.Set(effect); }
BRISKO_TUNING_EFFECT(Fog, m_fog)
BRISKO_TUNING_EFFECT(Glow, m_glow)
BRISKO_TUNING_EFFECT(GlowThreshold, m_glowThreshold)
BRISKO_TUNING_EFFECT(DOF, m_dof)
BRISKO_TUNING_EFFECT(SSAO, m_ssao)
#undef BRISKO_TUNING_EFFECT

namespace {

struct EffectRow {
    const char* property;
    const char* id;
};
// Registration order, and the Id each reference is bound to.
constexpr EffectRow kEffects[] = {
    {"Fog", "ID_SHADER_FOG"}, {"Glow", "ID_SHADER_GLOW"}, {"GlowThreshold", "ID_SHADER_GLOW_THRESHOLD"},
    {"DOF", "ID_SHADER_DOF"}, {"SSAO", "ID_SHADER_SSAO"},
};

}  // namespace

void CStandardRenderPipelineTuning::RegisterProperties(CClassInfo* ci) {
    using C = CStandardRenderPipelineTuning;
    using Getter = CShaderEffect* (C::*)() const;
    using Setter = void (C::*)(CShaderEffect*);
    struct Row {
        CObjectRef C::*ref;
        Getter get;
        Setter set;
    };
    const Row rows[] = {{&C::m_fog, &C::GetFog, &C::SetFog},
                        {&C::m_glow, &C::GetGlow, &C::SetGlow},
                        {&C::m_glowThreshold, &C::GetGlowThreshold, &C::SetGlowThreshold},
                        {&C::m_dof, &C::GetDOF, &C::SetDOF},
                        {&C::m_ssao, &C::GetSSAO, &C::SetSSAO}};
    for (size_t i = 0; i < std::size(rows); ++i)
        RegisterPointerProperty<CShaderEffect, C>(ci, kEffects[i].property, "CShaderEffect", rows[i].ref,
                                                  rows[i].get, nullptr, rows[i].set)
            ->SetSaved(false);
}

Result CStandardRenderPipelineTuning::Initialize() {
    if (Failed(CGameSpecificVisualTuning::Initialize())) return kGenericFailure;
    for (const EffectRow& row : kEffects)
        CObjectIdTable::Global().GetEntry(row.id)->AddReference(this, FindProperty(row.property));
    return kOk;
}

}  // namespace brisko
