/*
 * Sets and reads shader effect parameters by name and draws a rectangle with an effect. The
 * parameter helpers accept a null effect and do nothing, while DrawRectInFirstPass requires a real
 * one.
 */
#include "hud/HudEffects.h"

#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "scene/CIntRect.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

bool HasEffectParameter(CShaderEffect* effect, const std::string& name) {
    return effect && effect->HasParameter(name);
}

void SetEffectFloat(CShaderEffect* effect, const std::string& name, float value) {
    gfx::Effect* fx = effect ? effect->GetD3DEffect() : nullptr;
    if (!fx) return;
    const gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, name.c_str());
    if (!h) return;
    EffectParameterEntry* e = effect->GetPlatform().EntryOfHandle(h);
    if (e) {
        // A dirty entry is sent even when the value is equal, since the cached number may not have
        // reached the effect yet.
        if (!e->IsDirty() && e->floatValue == value) return;
        // The cache holds the value, so the next Begin neither overwrites nor resends it.
        e->floatValue = value;
        e->SetFlag(EffectParameterEntry::kDirty, false);
    }
    fx->SetFloat(h, value);
}

bool GetEffectFloat(CShaderEffect* effect, const std::string& name, float& value) {
    gfx::Effect* fx = effect ? effect->GetD3DEffect() : nullptr;
    if (!fx) return false;
    const gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, name.c_str());
    if (!h) return false;
    // Read into a local so that the caller's value stays unchanged on failure.
    float v = 0.0f;
    if (fx->GetFloat(h, &v) < 0) return false;
    value = v;
    return true;
}

void SetEffectTexture(CShaderEffect* effect, const std::string& name, CBaseClass* textureOrAsset) {
    if (!effect) return;
    CBaseClass* texture = textureOrAsset;
    // An asset is replaced by its texture; null is passed on as it is.
    if (texture && texture->IsKindOf("CTextureAsset")) texture = static_cast<CTextureAsset*>(texture)->GetTexture();
    effect->SetTextureByName(name, texture);
}

void DrawRectInFirstPass(CShaderEffect* effect, const CIntRect& rect) {
    // Begin and BeginPass are closed in reverse order, also when there is no drawer and nothing is
    // drawn.
    effect->Begin();
    effect->BeginPass(0);
    if (CDrawPrimitives* draw = CDrawPrimitives::Get())
        draw->DrawRect2d(rect.left, rect.top, rect.right, rect.bottom, kPrimCallerShader);
    effect->EndPass();
    effect->End();
}

}  // namespace brisko
