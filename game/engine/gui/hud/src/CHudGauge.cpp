/*
 * Implements a gauge whose level moves at a set speed towards a target and is drawn by a shader
 * that receives the level as a parameter. Update moves the level and sets gaugeChanged on arrival;
 * the next Update turns that flag into the full or empty events. Pointer enter starts a fill or
 * drain, leave undoes an unfinished one, and a click completes it at once. These handlers also set
 * or clear gaugeChanged and so decide whether the events follow.
 */
#include "hud/CHudGauge.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "hud/CHudManager.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudGauge, CHudItem, false)

void CHudGauge::RegisterProperties(CClassInfo* ci) {
    using C = CHudGauge;
    RegisterPointerProperty<CTextureAsset, C>(ci, "BackgroundMap", "CTextureAsset", &C::m_backgroundMap,
                                              &C::GetBackgroundMap, nullptr, &C::SetBackgroundMap);
    RegisterPointerProperty<CTextureAsset, C>(ci, "GaugeMap", "CTextureAsset", &C::m_gaugeMap, &C::GetGaugeMap,
                                              nullptr, &C::SetGaugeMap);
    RegisterPointerProperty<CTextureAsset, C>(ci, "GradientMap", "CTextureAsset", &C::m_gradientMap,
                                              &C::GetGradientMap, nullptr, &C::SetGradientMap);
    RegisterValueProperty<float, C>(ci, "TargetGaugePercentage", &C::GetTargetGaugePercentage, nullptr,
                                    &C::SetTargetGaugePercentage, 0.0f)
        ->SetRange(0.0f, 1.0f, 0.01f);
    RegisterPointerProperty<CShaderEffect, C>(ci, "CustomShader", "CShaderEffect", &C::m_customShader,
                                              &C::GetCustomShader, nullptr, &C::SetCustomShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudShaderGauge", "CShaderEffect", &C::m_hudShaderGauge,
                                              &C::GetHudShaderGauge, nullptr, &C::SetHudShaderGauge);
    RegisterValueProperty<float, C>(ci, "MovingSpeed", &C::GetMovingSpeed, nullptr, &C::SetMovingSpeed, 0.01f)
        ->SetRange(0.0f, 5.0f, 0.01f);
}

CHudGauge::CHudGauge() { BRISKO_CONSTRUCT_CLASS(); }

CHudGauge::~CHudGauge() {
    for (CObjectRef* r : {&m_backgroundMap, &m_gaugeMap, &m_gradientMap, &m_customShader, &m_hudShaderGauge})
        r->Reset();
}

CTextureAsset* CHudGauge::GetBackgroundMap() const { return static_cast<CTextureAsset*>(m_backgroundMap.Get()); }
void CHudGauge::SetBackgroundMap(CTextureAsset* t) { m_backgroundMap.Set(t); }
CTextureAsset* CHudGauge::GetGaugeMap() const { return static_cast<CTextureAsset*>(m_gaugeMap.Get()); }
void CHudGauge::SetGaugeMap(CTextureAsset* t) { m_gaugeMap.Set(t); }
CTextureAsset* CHudGauge::GetGradientMap() const { return static_cast<CTextureAsset*>(m_gradientMap.Get()); }
void CHudGauge::SetGradientMap(CTextureAsset* t) { m_gradientMap.Set(t); }
CShaderEffect* CHudGauge::GetCustomShader() const { return static_cast<CShaderEffect*>(m_customShader.Get()); }
void CHudGauge::SetCustomShader(CShaderEffect* e) { m_customShader.Set(e); }
CShaderEffect* CHudGauge::GetHudShaderGauge() const { return static_cast<CShaderEffect*>(m_hudShaderGauge.Get()); }
void CHudGauge::SetHudShaderGauge(CShaderEffect* e) { m_hudShaderGauge.Set(e); }

Result CHudGauge::Initialize() {
    if (Failed(CHudItem::Initialize())) return kGenericFailure;
    currentGaugePercentage = 0.0f;
    CHudManager* hud = CHudManager::Instance();
    // Replaces any shader set earlier. Without a manager it becomes null, and Render2d then
    // depends on a custom shader.
    SetHudShaderGauge(hud ? hud->GetHudGaugeShader() : nullptr);
    return kOk;
}

void CHudGauge::Update(float dt) {
    // Runs before the move, so an arrival is reported one Update later.
    DispatchGaugeEvents();
    const float difference = m_target - currentGaugePercentage;
    const float distance = std::fabs(difference);
    const float step = m_movingSpeed * dt;
    // Snaps when the rest is tiny or fits in one step: level 0.95, target 1, speed 0.5 and dt 0.2
    // give a step of 0.1 and a level of exactly 1. DispatchGaugeEvents compares with == and
    // depends on this exact value. The inner test keeps a resting gauge from raising the flag
    // again each frame.
    if (distance < 0.001f || step >= distance) {
        if (currentGaugePercentage != m_target) {
            gaugeChanged = true;
            currentGaugePercentage = m_target;
        }
    } else if (difference < 0.0f) {
        currentGaugePercentage -= step;
    } else {
        currentGaugePercentage += step;
    }
    CHudItem::Update(dt);
}

void CHudGauge::DispatchGaugeEvents() {
    if (!gaugeChanged) return;
    // Cleared before the callbacks, so that a change made inside one of them can set it again for
    // the next Update. Stopping at a level such as 0.5 uses up the flag without any event.
    gaugeChanged = false;
    if (currentGaugePercentage == 1.0f) {
        EndReachedCallback(true);
        EndReachedItemCallback(this, true);
        FullCallback();
        FullItemCallback(this);
    } else if (currentGaugePercentage == 0.0f) {
        EndReachedCallback(false);
        EndReachedItemCallback(this, false);
        EmptyCallback();
        EmptyItemCallback(this);
    }
}

// With raiseEvents false, a jump also cancels a change that was still waiting to be reported. If
// the level is already at the target, nothing happens and a waiting change stays.
void CHudGauge::SnapToTarget(bool raiseEvents) {
    if (currentGaugePercentage == m_target) return;
    currentGaugePercentage = m_target;
    gaugeChanged = raiseEvents;
}

void CHudGauge::ResetToEmpty() {
    m_target = 0.0f;
    currentGaugePercentage = 0.0f;
    gaugeChanged = false;
}

// A full gauge starts to drain and any other starts to fill. Clearing the flag after the base call
// also drops a change set while that call ran.
void CHudGauge::OnPointerEnter(CHudPointingDevice* device) {
    m_target = currentGaugePercentage == 1.0f ? 0.0f : 1.0f;
    CHudItem::OnPointerEnter(device);
    gaugeChanged = false;
}

// Sends a moving gauge back to the end opposite its target, without events: leaving at 0.6 on the
// way to 1 resets it to 0, and on the way to 0 it returns to 1. A gauge at rest keeps its level.
void CHudGauge::OnPointerLeave(CHudPointingDevice* device) {
    if (m_target > currentGaugePercentage) {
        m_target = 0.0f;
        currentGaugePercentage = 0.0f;
    } else if (currentGaugePercentage > m_target) {
        m_target = 1.0f;
        currentGaugePercentage = 1.0f;
    }
    gaugeChanged = false;
    CHudItem::OnPointerLeave(device);
}

// A gauge in motion jumps to its target; one at rest first gets the opposite target, so 1 goes to
// 0. At 0.5 the opposite is 0.5 again and nothing moves. The gauge events follow a jump only if no
// click handler is set, which is checked before the handlers run because they could change that.
int32_t CHudGauge::OnClick(CHudPointingDevice* device) {
    const bool noHandlers = ClickCallback.IsEmpty() && ClickItemCallback.IsEmpty();
    if (currentGaugePercentage == m_target) m_target = 1.0f - currentGaugePercentage;
    if (currentGaugePercentage != m_target) {
        currentGaugePercentage = m_target;
        gaugeChanged = noHandlers;
    }
    ClickCallback();
    return ClickItemCallback(this, device);
}

Result CHudGauge::Render2d() {
    CHudItem::Render2d();
    // Tested before the shader, so a fully faded gauge without one still counts as success.
    if (DrawnFade == 0.0f) return kOk;
    const CIntRect& r = GetScreenRect();
    CShaderEffect* shader = GetCustomShader() ? GetCustomShader() : GetHudShaderGauge();
    if (!shader) return kGenericFailure;
    const struct {
        const char* name;
        CTextureAsset* map;
    } maps[] = {{"GradientMap", GetGradientMap()}, {"GaugeMap", GetGaugeMap()}, {"BackgroundMap", GetBackgroundMap()}};
    // Maps the shader has no parameter for are skipped, so a custom shader may use just some of
    // the three.
    for (const auto& m : maps)
        if (HasEffectParameter(shader, m.name)) SetEffectTexture(shader, m.name, m.map);
    SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
    SetEffectFloat(shader, "GradientPercentage", currentGaugePercentage);
    DrawRectInFirstPass(shader, r);
    return kOk;
}

}  // namespace brisko
