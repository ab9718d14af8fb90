/*
 * Draws HUD pictures that react to a pointer resting on them: a bitmap that changes texture with
 * its state, and a button built on it whose gauge fills while highlighted and clicks by itself
 * when full. Pointer enter and leave only set a flag. The button's Update reads that flag to
 * advance or clear its two counters, and its Render2d turns them into shader values and the
 * opacity of an overlay drawn on top.
 */
#include "hud/CHighlightedBitmap.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "hud/CHudManager.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"

namespace brisko {

namespace {
// a / b clamped to 0..1, where 0/0 gives 0 (an empty gauge, an invisible overlay).
float ClampedRatio(float a, float b) {
    // Float division by zero does not trap: 0.5/0 is infinity and clamps to 1. Only 0/0 needs the
    // test below, because std::clamp would hand a NaN straight back.
    const float r = a / b;
    return r != r ? 0.0f : std::clamp(r, 0.0f, 1.0f);
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CHighlightedBitmap, CHudBitmap, false)

void CHighlightedBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CHighlightedBitmap;
    // Left out of saved data because pointer events set it at run time.
    RegisterValueProperty<bool, C>(ci, "Highlighted", &C::GetHighlighted, nullptr, &C::SetHighlighted, false)
        ->SetSaved(false);
    RegisterPointerProperty<CTextureAsset, C>(ci, "NormalTexture", "CTextureAsset", &C::m_normalTexture,
                                              &C::GetNormalTexture, nullptr, &C::SetNormalTexture);
    RegisterPointerProperty<CTextureAsset, C>(ci, "HighlightedTexture", "CTextureAsset", &C::m_highlightedTexture,
                                              &C::GetHighlightedTexture, nullptr, &C::SetHighlightedTexture);
}

CHighlightedBitmap::CHighlightedBitmap() { BRISKO_CONSTRUCT_CLASS(); }
CHighlightedBitmap::~CHighlightedBitmap() {
    m_normalTexture.Reset();
    m_highlightedTexture.Reset();
}

CTextureAsset* CHighlightedBitmap::GetNormalTexture() const {
    return static_cast<CTextureAsset*>(m_normalTexture.Get());
}
void CHighlightedBitmap::SetNormalTexture(CTextureAsset* t) { m_normalTexture.Set(t); }
CTextureAsset* CHighlightedBitmap::GetHighlightedTexture() const {
    return static_cast<CTextureAsset*>(m_highlightedTexture.Get());
}
void CHighlightedBitmap::SetHighlightedTexture(CTextureAsset* t) { m_highlightedTexture.Set(t); }

Result CHighlightedBitmap::Render2d() {
    // Overwrites the inherited Texture on each draw, so a value set from elsewhere lasts only
    // until the next render.
    SetTexture(StateTexture());
    CHudBitmap::Render2d();
    return kOk;
}

// The device is ignored: one flag serves all pointers, and the latest enter or leave decides it.
void CHighlightedBitmap::OnPointerEnter(CHudPointingDevice*) { m_highlighted = true; }
void CHighlightedBitmap::OnPointerLeave(CHudPointingDevice*) { m_highlighted = false; }

bool CHighlightedBitmap::CanBeSelected() { return !IsHidden(); }

BRISKO_IMPLEMENT_CLASS(CHighlightedGaugeButton, CHighlightedBitmap, false)

void CHighlightedGaugeButton::RegisterProperties(CClassInfo* ci) {
    using C = CHighlightedGaugeButton;
    RegisterPointerProperty<CTextureAsset, C>(ci, "GradientMap", "CTextureAsset", &C::m_gradientMap,
                                              &C::GetGradientMap, nullptr, &C::SetGradientMap);
    RegisterPointerProperty<CTextureAsset, C>(ci, "GaugeMap", "CTextureAsset", &C::m_gaugeMap, &C::GetGaugeMap,
                                              nullptr, &C::SetGaugeMap);
    RegisterValueProperty<float, C>(ci, "TimeToAppear", &C::GetTimeToAppear, nullptr, &C::SetTimeToAppear, 2.0f);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudShaderGauge", "CShaderEffect", &C::m_hudShaderGauge,
                                              &C::GetHudShaderGauge, nullptr, &C::SetHudShaderGauge);
    RegisterValueProperty<float, C>(ci, "TimeToFade", &C::GetTimeToFade, nullptr, &C::SetTimeToFade, 2.0f);
    RegisterValueProperty<float, C>(ci, "MaxFadeIn", &C::GetMaxFadeIn, nullptr, &C::SetMaxFadeIn, 0.75f);
    RegisterPointerProperty<CTextureAsset, C>(ci, "FadeInMap", "CTextureAsset", &C::m_fadeInMap, &C::GetFadeInMap,
                                              nullptr, &C::SetFadeInMap);
}

CHighlightedGaugeButton::CHighlightedGaugeButton() { BRISKO_CONSTRUCT_CLASS(); }
CHighlightedGaugeButton::~CHighlightedGaugeButton() {
    m_gradientMap.Reset();
    m_gaugeMap.Reset();
    m_hudShaderGauge.Reset();
    m_fadeInMap.Reset();
}

CTextureAsset* CHighlightedGaugeButton::GetGradientMap() const {
    return static_cast<CTextureAsset*>(m_gradientMap.Get());
}
void CHighlightedGaugeButton::SetGradientMap(CTextureAsset* t) { m_gradientMap.Set(t); }
CTextureAsset* CHighlightedGaugeButton::GetGaugeMap() const { return static_cast<CTextureAsset*>(m_gaugeMap.Get()); }
void CHighlightedGaugeButton::SetGaugeMap(CTextureAsset* t) { m_gaugeMap.Set(t); }
CShaderEffect* CHighlightedGaugeButton::GetHudShaderGauge() const {
    return static_cast<CShaderEffect*>(m_hudShaderGauge.Get());
}
void CHighlightedGaugeButton::SetHudShaderGauge(CShaderEffect* e) { m_hudShaderGauge.Set(e); }
CTextureAsset* CHighlightedGaugeButton::GetFadeInMap() const { return static_cast<CTextureAsset*>(m_fadeInMap.Get()); }
void CHighlightedGaugeButton::SetFadeInMap(CTextureAsset* t) { m_fadeInMap.Set(t); }

// The exact comparison means a button still fading in or out cannot be selected.
bool CHighlightedGaugeButton::CanBeSelected() { return !IsHidden() && DrawnFade == 1.0f; }

// With TimeToFade 2, half a second of highlight gives 0.25 and anything past two seconds stays at
// 1. A TimeToFade of 0 gives 1 as soon as any time has been counted.
float CHighlightedGaugeButton::OverlayFade() const { return ClampedRatio(HighlightTime, m_timeToFade); }

void CHighlightedGaugeButton::Update(float dt) {
    if (IsHidden() || !GetHighlighted()) {
        // Losing the highlight empties the gauge at once instead of draining it, so a click needs
        // one unbroken stay.
        HighlightTime = 0.0f;
        GaugeFill = 0.0f;
    } else {
        const float previous = GaugeFill;
        // 0/0 (TimeToAppear 0 and no time elapsed) leaves the gauge as it was instead of no number.
        const float step = dt / m_timeToAppear;
        // With TimeToAppear 2 and dt 0.5 each update adds 0.25, so the fourth one fills the gauge.
        // TimeToAppear 0 with a positive dt gives an infinite step, which the clamp turns into a
        // full gauge in a single update.
        GaugeFill = std::clamp(previous + (step != step ? 0.0f : step), 0.0f, 1.0f);
        HighlightTime += dt;
        // Fires only in the update that reaches 1. While the gauge stays full, previous is already
        // 1, and the reset above arms it again. No device caused this click, so OnClick handlers
        // must accept null.
        if (previous != 1.0f && GaugeFill == 1.0f) OnClick(nullptr);
    }
    CHudItem::Update(dt);
}

Result CHighlightedGaugeButton::Render2d() {
    CHudItem::Render2d();
    CShaderEffect* shader = GetHudShaderGauge();
    // A button without its own shader borrows the HUD manager's. With neither, the gauge is
    // skipped but the overlay below is still attempted.
    if (!shader)
        if (CHudManager* hud = CHudManager::Instance()) shader = hud->GetHudGaugeShader();
    if (DrawnFade != 0.0f && shader) {
        // The borrowed shader may serve several buttons, so all its inputs are set on every draw
        // rather than trusted to be left over from the last one.
        SetEffectTexture(shader, "GradientMap", GetGradientMap());
        SetEffectTexture(shader, "GaugeMap", GetGaugeMap());
        SetEffectTexture(shader, "BackgroundMap", StateTexture());
        SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
        SetEffectFloat(shader, "GradientPercentage", GaugeFill);
        shader->Begin();
        shader->BeginPass(0);
        DrawQuad();
        shader->EndPass();
        shader->End();
    }
    const float fade = OverlayFade();
    const float opacity = GetOpacity();
    // The overlay reuses the base bitmap's drawing by lending it a temporary opacity and texture.
    // Opacity 1, fade 0.25 and MaxFadeIn 0.75 give 0.1875. It comes after the gauge so that it
    // lies over it.
    SetOpacity(opacity * fade * m_maxFadeIn);
    SetTexture(GetFadeInMap());
    CHudBitmap::Render2d();
    // Without this the reduced opacity would be multiplied again on the next frame and the button
    // would fade away.
    SetOpacity(opacity);
    return kOk;
}

}  // namespace brisko
