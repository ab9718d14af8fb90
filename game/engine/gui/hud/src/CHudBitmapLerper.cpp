/*
 * Shows and hides a bitmap by feeding its fade to a shader as "Lerper", next to a threshold
 * texture, instead of lowering its opacity. Update runs the visibility states itself and does not
 * call the base update: it moves DrawnFade between 0 and 1, and Render2d passes the value on.
 */
#include "hud/CHudBitmapLerper.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudBitmapLerper, CHudBitmap, false)

void CHudBitmapLerper::RegisterProperties(CClassInfo* ci) {
    using C = CHudBitmapLerper;
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudLerperShader", "CShaderEffect", &C::m_hudLerperShader,
                                              &C::GetHudLerperShader, nullptr, &C::SetHudLerperShader);
    RegisterPointerProperty<CTextureAsset, C>(ci, "TextureThreshold", "CTextureAsset", &C::m_textureThreshold,
                                              &C::GetTextureThreshold, nullptr, &C::SetTextureThreshold);
}

CHudBitmapLerper::~CHudBitmapLerper() {
    m_hudLerperShader.Reset();
    m_textureThreshold.Reset();
}

CShaderEffect* CHudBitmapLerper::GetHudLerperShader() const {
    return static_cast<CShaderEffect*>(m_hudLerperShader.Get());
}
void CHudBitmapLerper::SetHudLerperShader(CShaderEffect* e) { m_hudLerperShader.Set(e); }
CTextureAsset* CHudBitmapLerper::GetTextureThreshold() const {
    return static_cast<CTextureAsset*>(m_textureThreshold.Get());
}
void CHudBitmapLerper::SetTextureThreshold(CTextureAsset* t) { m_textureThreshold.Set(t); }

void CHudBitmapLerper::Update(float dt) {
    // Counts time within the current state. Each transition below sets it back to 0, and a new
    // state first acts on the next update.
    StateTimer += dt;
    switch (VisibilityState) {
    case HUD_STATE_Hidden: DrawnFade = 0.0f; break;
    // The waiting states end after their delays as for every HUD item; without this a lerper
    // shown or hidden with a fade waits for ever.
    case HUD_STATE_WaitingToHide:
        if (StateTimer > GetHideDelay()) {
            VisibilityState = HUD_STATE_Disappearing;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_WaitingToShow:
        if (StateTimer > GetShowDelay()) {
            VisibilityState = HUD_STATE_Appearing;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_Appearing:
        // With a duration of 2 and dt 0.5 the fade grows by 0.25 per update. A duration of 0 jumps
        // straight to 1 instead of dividing by zero, and the cap makes the exact test below
        // dependable.
        DrawnFade = GetAppearDuration() == 0.0f ? 1.0f : std::min(1.0f, DrawnFade + dt / GetAppearDuration());
        if (DrawnFade == 1.0f) {
            StateTimer = 0.0f;
            VisibilityState = GetAutoHide() ? HUD_STATE_VisibleUntilAutoHide : HUD_STATE_Visible;
        }
        break;
    case HUD_STATE_VisibleUntilAutoHide:
        DrawnFade = 1.0f;
        if (StateTimer > GetStayVisibleDuration()) {
            VisibilityState = HUD_STATE_Disappearing;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_Visible: DrawnFade = 1.0f; break;
    case HUD_STATE_Disappearing:
        // Starts from the present fade, not from 1, so hiding a half-shown item does not make it
        // jump.
        DrawnFade = GetDisappearDuration() == 0.0f ? 0.0f : std::max(0.0f, DrawnFade - dt / GetDisappearDuration());
        if (DrawnFade == 0.0f) {
            VisibilityState = HUD_STATE_Hidden;
            StateTimer = 0.0f;
        }
        break;
    default: break;
    }
    // Needed here because the base update, which is bypassed, is not there to advance the
    // components.
    UpdateComponents(dt);
}

Result CHudBitmapLerper::Render2d() {
    CHudItem::Render2d();
    CShaderEffect* shader = GetHudLerperShader();
    // A missing shader is reported as a failure even while the item is invisible.
    if (!shader) return kGenericFailure;
    if (DrawnFade == 0.0f) return kOk;
    const CIntRect& r = GetScreenRect();
    // All four names are checked before the first is set, so an unsuitable effect is left
    // untouched.
    for (const char* name : {"DiffuseMap", "ThresholdMap", "Opacity", "Lerper"})
        if (!HasEffectParameter(shader, name)) return 1;
    SetEffectTexture(shader, "DiffuseMap", GetTexture());
    SetEffectTexture(shader, "ThresholdMap", GetTextureThreshold());
    // Opacity goes in without the fade, unlike in CHudBitmap, because "Lerper" carries it
    // separately.
    SetEffectFloat(shader, "Opacity", GetOpacity());
    SetEffectFloat(shader, "Lerper", DrawnFade);
    // DrawQuad is not used, so the base bitmap's rotation, aspect fitting and source rectangle
    // have no effect here.
    DrawRectInFirstPass(shader, r);
    return kOk;
}

}  // namespace brisko
