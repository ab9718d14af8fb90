/*
 * Draws one of two textures in the item's screen rectangle, scaled and turned around a pivot.
 * Update moves CurrentScale towards a start or target scale at constant speed, and Render2d passes
 * that scale to the draw call after filling in the shader parameters. Textures and shader are held
 * through object references, which the getters cast back to their types. The rectangle stored
 * while drawing is the one IntersectsRect tests later.
 */
#include "hud/CHudButton.h"

#include <algorithm>
#include <cmath>

#include "core/CObjectIdTable.h"
#include "core/CVector2.h"
#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudButton, CHudItem, false)

void CHudButton::RegisterProperties(CClassInfo* ci) {
    using C = CHudButton;
    RegisterValueProperty<float, C>(ci, "RotationAngle", &C::GetRotationAngle, nullptr, &C::SetRotationAngle, 0.0f)
        ->SetRange(0.0f, 6.283184f, 0.01f);
    RegisterValueProperty<float, C>(ci, "StartScale", &C::GetStartScale, nullptr, &C::SetStartScale, 1.0f);
    RegisterValueProperty<float, C>(ci, "TargetScale", &C::GetTargetScale, nullptr, &C::SetTargetScale, 1.0f);
    RegisterValueProperty<float, C>(ci, "ScaleSpeed", &C::GetScaleSpeed, nullptr, &C::SetScaleSpeed, 1.0f);
    RegisterValueProperty<int32_t, C>(ci, "ScaleCenterX", &C::GetScaleCenterX, nullptr, &C::SetScaleCenterX, 0);
    RegisterValueProperty<int32_t, C>(ci, "ScaleCenterY", &C::GetScaleCenterY, nullptr, &C::SetScaleCenterY, 0);
    RegisterPointerProperty<CTextureAsset, C>(ci, "Texture", "CTextureAsset", &C::m_texture, &C::GetTexture, nullptr,
                                              &C::SetTexture);
    RegisterPointerProperty<CTextureAsset, C>(ci, "SecondTexture", "CTextureAsset", &C::m_secondTexture,
                                              &C::GetSecondTexture, nullptr, &C::SetSecondTexture);
    CPropertyInfo* shader = RegisterPointerProperty<CShaderEffect, C>(ci, "HudShader", "CShaderEffect", &C::m_hudShader,
                                                                      &C::GetHudShader, nullptr, &C::SetHudShader);
    // Kept out of saved data because Initialize binds this property through the object id table at
    // run time.
    shader->SetSaved(false);
    shader->SetEditorFlag(0);
}

CHudButton::~CHudButton() {
    m_texture.Reset();
    m_secondTexture.Reset();
    m_hudShader.Reset();
}

CTextureAsset* CHudButton::GetTexture() const { return static_cast<CTextureAsset*>(m_texture.Get()); }
void CHudButton::SetTexture(CTextureAsset* t) { m_texture.Set(t); }
CTextureAsset* CHudButton::GetSecondTexture() const { return static_cast<CTextureAsset*>(m_secondTexture.Get()); }
void CHudButton::SetSecondTexture(CTextureAsset* t) { m_secondTexture.Set(t); }
CShaderEffect* CHudButton::GetHudShader() const { return static_cast<CShaderEffect*>(m_hudShader.Get()); }
void CHudButton::SetHudShader(CShaderEffect* e) { m_hudShader.Set(e); }

Result CHudButton::Initialize() {
    if (Failed(CHudItem::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_SHADER_STANDARD_HUD")->AddReference(this, FindProperty("HudShader"));
    return kOk;
}

// Moves by at most |ScaleSpeed| * dt and lands exactly on the goal once no more than one step is
// left, so it can't swing around it. From 1.0 to 1.5 with speed 1 and dt 0.2 the scale goes 1.2,
// 1.4, 1.5. ScalingToStart wins if both flags are set.
void CHudButton::Update(float dt) {
    CHudItem::Update(dt);
    if (!ScalingToStart && !ScalingToTarget) return;
    const float goal = ScalingToStart ? m_startScale : m_targetScale;
    const float step = std::fabs(m_scaleSpeed) * dt;
    const float difference = goal - CurrentScale;
    if (std::fabs(difference) > step) CurrentScale += difference < 0.0f ? -step : step;
    else CurrentScale = goal;
}

// Edges that merely touch don't count: a right edge of 10 against a left edge of 10 gives a width
// of 0. The differences are taken in 64 bits so that extreme coordinates can't overflow.
bool CHudButton::IntersectsRect(const CIntRect& o) {
    const int64_t w = int64_t{std::min(DrawRect.right, o.right)} - std::max(DrawRect.left, o.left);
    const int64_t h = int64_t{std::min(DrawRect.bottom, o.bottom)} - std::max(DrawRect.top, o.top);
    return w > 0 && h > 0;
}

Result CHudButton::Render2d() {
    CTextureAsset* first = GetTexture();
    CTextureAsset* second = GetSecondTexture();
    if (!first && !second) return kOk;
    CHudItem::Render2d();
    CShaderEffect* shader = GetHudShader();
    if (DrawnFade == 0.0f || !shader) return kOk;
    if (first && UseFirstTexture) SetEffectTexture(shader, "DiffuseMap", first);
    else if (second && !UseFirstTexture) SetEffectTexture(shader, "DiffuseMap", second);
    SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
    shader->Begin();
    shader->BeginPass(0);
    DrawRect = GetScreenRect();
    if (CDrawPrimitives* draw = CDrawPrimitives::Get()) {
        // The scale centre is an offset from the top left corner: left 100 with ScaleCenterX 16
        // puts the pivot at x 116.
        const CVector2 pivot{static_cast<float>(DrawRect.left + m_scaleCenterX),
                             static_cast<float>(DrawRect.top + m_scaleCenterY)};
        draw->DrawScaledRotatedRect2d(DrawRect.left, DrawRect.top, DrawRect.right, DrawRect.bottom, pivot,
                                      m_rotationAngle, CurrentScale);
    }
    // Outside the if, so the pass and the effect are closed even when there was no draw object.
    shader->EndPass();
    shader->End();
    return kOk;
}

}  // namespace brisko
