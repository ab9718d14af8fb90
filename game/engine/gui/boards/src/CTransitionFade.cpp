/*
 * Feeds a fade amount and a colour to the shader effect that fades boards in and out. The two fade
 * classes share one state and one set of properties; Initialize links the effect by its Id, and
 * Apply writes to it.
 */
#include "boards/CTransitionFade.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CShaderEffect.h"

namespace brisko {

FadeTransitionState::~FadeTransitionState() { m_fadeInOut.Reset(); }

CShaderEffect* FadeTransitionState::GetFadeInOut() const { return static_cast<CShaderEffect*>(m_fadeInOut.Get()); }
void FadeTransitionState::SetFadeInOut(CShaderEffect* effect) { m_fadeInOut.Set(effect); }

Result FadeTransitionState::Initialize() {
    if (Failed(CBoardTransition::Initialize())) return kGenericFailure;
    // The property is registered by the concrete fade classes, so it is looked up by name on this
    // object. If it is not found, no reference is added and initialisation still succeeds.
    if (CPropertyInfo* p = FindProperty("FadeInOut"))
        CObjectIdTable::Global().GetEntry("ID_SHADER_FADEINOUT")->AddReference(this, p);
    return kOk;
}

void FadeTransitionState::Apply(float fade, bool withColor) {
    CShaderEffect* effect = GetFadeInOut();
    // Until an effect is linked, a fade changes nothing.
    if (!effect) return;
    effect->SetFloatByName("Fade", fade);
    // Without the flag the effect keeps the colour it already has.
    if (withColor) {
        const float color[4] = {m_targetColor.r, m_targetColor.g, m_targetColor.b, m_targetColor.a};
        effect->SetVectorByName("FadeColor", color);
    }
}

// Templated on the concrete class, so that the member pointers and the property entries belong to
// the class being registered.
template <typename C>
void FadeTransitionState::RegisterFadeProperties(CClassInfo* ci) {
    RegisterPointerProperty<CShaderEffect, C>(ci, "FadeInOut", "CShaderEffect", &C::m_fadeInOut, &C::GetFadeInOut,
                                              nullptr, &C::SetFadeInOut);
    RegisterValueProperty<CColor, C>(ci, "TargetColor", &C::GetTargetColor, nullptr, &C::SetTargetColor,
                                     CColor(1.0f, 1.0f, 1.0f, 1.0f));
}

// The reflected parent is CBoardTransition, as the shared state has no class entry of its own;
// each fade class therefore registers the properties itself.
BRISKO_IMPLEMENT_CLASS(CTransitionFadeOut, CBoardTransition, false)
void CTransitionFadeOut::RegisterProperties(CClassInfo* ci) { RegisterFadeProperties<CTransitionFadeOut>(ci); }

BRISKO_IMPLEMENT_CLASS(CTransitionFadeIn, CBoardTransition, false)
void CTransitionFadeIn::RegisterProperties(CClassInfo* ci) { RegisterFadeProperties<CTransitionFadeIn>(ci); }

}  // namespace brisko
