#pragma once
// The two fades of the shared fade effect ("ID_SHADER_FADEINOUT"): its "Fade" rises to 1 (fade out)
// or falls from 1 (fade in); "FadeColor" holds the colour faded to or from. Both classes derive
// from CBoardTransition in the class registry; FadeTransitionState is their shared, unregistered
// C++ base.
#include "boards/CBoardTransition.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"

namespace brisko {

class CShaderEffect;

class FadeTransitionState : public CBoardTransition {
public:
    ~FadeTransitionState() override;
    // Binds FadeInOut to "ID_SHADER_FADEINOUT".
    Result Initialize() override;

    CShaderEffect* GetFadeInOut() const;
    void SetFadeInOut(CShaderEffect* effect);
    CColor GetTargetColor() const { return m_targetColor; }
    void SetTargetColor(CColor v) { m_targetColor = v; }

protected:
    FadeTransitionState() = default;
    // Sets "Fade", then "FadeColor" to the target colour when asked; nothing without the effect.
    void Apply(float fade, bool withColor);
    template <typename C>
    static void RegisterFadeProperties(CClassInfo* ci);

    CObjectRef m_fadeInOut;
    CColor m_targetColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class CTransitionFadeOut : public FadeTransitionState {
    BRISKO_REFLECTED_CLASS(CTransitionFadeOut, CBoardTransition)
public:
    CTransitionFadeOut() { BRISKO_CONSTRUCT_CLASS(); }
    void Start() override { Apply(0.0f, true); }
    void Update(float) override { Apply(GetProgress(), false); }
    void Stop() override { Apply(0.0f, false); }
};

class CTransitionFadeIn : public FadeTransitionState {
    BRISKO_REFLECTED_CLASS(CTransitionFadeIn, CBoardTransition)
public:
    CTransitionFadeIn() { BRISKO_CONSTRUCT_CLASS(); }
    void Start() override { Apply(1.0f, true); }
    void Update(float) override { Apply(1.0f - GetProgress(), false); }
    void Stop() override { Apply(0.0f, false); }
};

}  // namespace brisko
