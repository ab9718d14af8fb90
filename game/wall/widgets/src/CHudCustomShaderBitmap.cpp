/*
 * Draws a bitmap item's quad through a custom effect in place of the bitmap's normal drawing.
 * Initialize asks the object id table to connect the effect to the CustomShader property, and
 * Render2d then binds the item's texture, sets the faded opacity and draws the quad in pass 0.
 * SetDiffuseMap is the shared step that picks the texture.
 */
#include "widgets/CHudCustomShaderBitmap.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudCustomShaderBitmap, CHudBitmap, false)

void CHudCustomShaderBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CHudCustomShaderBitmap;
    RegisterPointerProperty<CTextureAsset, C>(ci, "GreyedTexture", "CTextureAsset", &C::m_greyedTexture,
                                              &C::GetGreyedTexture, nullptr, &C::SetGreyedTexture);
    RegisterValueProperty<float, C>(ci, "PercentageOffsetX", &C::GetPercentageOffsetX, nullptr,
                                    &C::SetPercentageOffsetX, 0.0f);
    RegisterValueProperty<float, C>(ci, "PercentageOffsetY", &C::GetPercentageOffsetY, nullptr,
                                    &C::SetPercentageOffsetY, 0.0f);
}

CHudCustomShaderBitmap::CHudCustomShaderBitmap() { BRISKO_CONSTRUCT_CLASS(); }
CHudCustomShaderBitmap::~CHudCustomShaderBitmap() { m_greyedTexture.Reset(); }

CTextureAsset* CHudCustomShaderBitmap::GetGreyedTexture() const {
    return static_cast<CTextureAsset*>(m_greyedTexture.Get());
}
void CHudCustomShaderBitmap::SetGreyedTexture(CTextureAsset* t) { m_greyedTexture.Set(t); }

Result CHudCustomShaderBitmap::Initialize() {
    if (Failed(CHudBitmap::Initialize())) return kGenericFailure;
    // The reference is tied to this object and its CustomShader property, and is added only once
    // the base has initialized.
    CObjectIdTable::Global().GetEntry("ID_SHADER_HUD_HAND_CIRCLE")->AddReference(this, FindProperty("CustomShader"));
    return kOk;
}

// The texture asset wins over the dynamic texture. With neither set, a null texture is bound, so a
// caller that needs an image must check first, as Render2d does below.
void CHudCustomShaderBitmap::SetDiffuseMap(CShaderEffect* shader) {
    if (CTextureAsset* texture = GetTexture()) SetEffectTexture(shader, "DiffuseMap", texture);
    else SetEffectTexture(shader, "DiffuseMap", GetDynamicTexture());
}

Result CHudCustomShaderBitmap::Render2d() {
    if (!GetTexture() && !GetDynamicTexture()) return kOk;
    // This calls CHudItem directly and skips CHudBitmap's Render2d, since the quad is drawn below
    // through the custom effect.
    CHudItem::Render2d();
    CShaderEffect* shader = GetCustomShader();
    if (DrawnFade == 0.0f || !shader) return kOk;
    SetDiffuseMap(shader);
    // The fade scales the opacity: 0.8 with a fade of 0.5 gives 0.4.
    SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
    shader->Begin();
    shader->BeginPass(0);
    DrawQuad();
    shader->EndPass();
    shader->End();
    // The texture is unbound after the draw so that the effect does not go on holding this item's
    // image.
    SetEffectTexture(shader, "DiffuseMap", nullptr);
    return kOk;
}

}  // namespace brisko
