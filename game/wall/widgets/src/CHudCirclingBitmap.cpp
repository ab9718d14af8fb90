/*
 * Draws a HUD rectangle through an assigned effect that is fed a hand texture, an arrow texture,
 * an opacity for each and an arrow speed. The property setters only store links and numbers;
 * Render2d copies them into the effect on each call, so a changed property shows at the next draw.
 * The effect's parameters are set first, then the item's screen rectangle is drawn inside pass 0.
 * Without an effect nothing is drawn here.
 */
#include "widgets/CHudCirclingBitmap.h"

#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudCirclingBitmap, CHudItem, false)

void CHudCirclingBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CHudCirclingBitmap;
    RegisterPointerProperty<CTextureAsset, C>(ci, "HandMap", "CTextureAsset", &C::m_handMap, &C::GetHandMap, nullptr,
                                              &C::SetHandMap);
    RegisterPointerProperty<CTextureAsset, C>(ci, "ArrowMap", "CTextureAsset", &C::m_arrowMap, &C::GetArrowMap,
                                              nullptr, &C::SetArrowMap);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HandShader", "CShaderEffect", &C::m_handShader,
                                              &C::GetHandShader, nullptr, &C::SetHandShader);
    RegisterValueProperty<float, C>(ci, "HandOpacity", &C::GetHandOpacity, nullptr, &C::SetHandOpacity, 1.0f);
    RegisterValueProperty<float, C>(ci, "ArrowOpacity", &C::GetArrowOpacity, nullptr, &C::SetArrowOpacity, 1.0f);
    RegisterValueProperty<float, C>(ci, "ArrowSpeed", &C::GetArrowSpeed, nullptr, &C::SetArrowSpeed, 1.0f);
}

CHudCirclingBitmap::CHudCirclingBitmap() { BRISKO_CONSTRUCT_CLASS(); }

CHudCirclingBitmap::~CHudCirclingBitmap() {
    m_handMap.Reset();
    m_arrowMap.Reset();
    m_handShader.Reset();
}

CTextureAsset* CHudCirclingBitmap::GetHandMap() const { return static_cast<CTextureAsset*>(m_handMap.Get()); }
void CHudCirclingBitmap::SetHandMap(CTextureAsset* t) { m_handMap.Set(t); }
CTextureAsset* CHudCirclingBitmap::GetArrowMap() const { return static_cast<CTextureAsset*>(m_arrowMap.Get()); }
void CHudCirclingBitmap::SetArrowMap(CTextureAsset* t) { m_arrowMap.Set(t); }
CShaderEffect* CHudCirclingBitmap::GetHandShader() const { return static_cast<CShaderEffect*>(m_handShader.Get()); }
void CHudCirclingBitmap::SetHandShader(CShaderEffect* e) { m_handShader.Set(e); }

Result CHudCirclingBitmap::Render2d() {
    // The base item runs before the effect check, so its own work is done even when no effect is
    // linked.
    CHudItem::Render2d();
    CShaderEffect* shader = GetHandShader();
    if (!shader) return kOk;
    if (CTextureAsset* hand = GetHandMap()) SetEffectTexture(shader, "HandMap", hand);
    // An empty arrow link leaves the parameter with the texture it had.
    if (CTextureAsset* arrow = GetArrowMap()) SetEffectTexture(shader, "CircularArrowMap", arrow);
    // The item's overall opacity goes in beside the two separate ones; how the three combine is
    // left to the effect. All values are set before Begin so that the pass starts with them.
    SetEffectFloat(shader, "Opacity", GetOpacity());
    SetEffectFloat(shader, "HandOpacity", m_handOpacity);
    SetEffectFloat(shader, "ArrowOpacity", m_arrowOpacity);
    SetEffectFloat(shader, "ArrowSpeed", m_arrowSpeed);
    const CIntRect& r = GetScreenRect();
    shader->Begin();
    shader->BeginPass(0);
    // The pass is already open here. A missing draw helper skips just the rectangle, and EndPass
    // and End still run, which keeps the Begin calls balanced.
    if (CDrawPrimitives* draw = CDrawPrimitives::Get())
        draw->DrawRotatedRect2d(r.left, r.top, r.right, r.bottom, 0.0f, nullptr, kPrimCallerShader);
    shader->EndPass();
    shader->End();
    return kOk;
}

}  // namespace brisko
