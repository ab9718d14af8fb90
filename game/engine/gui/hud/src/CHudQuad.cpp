/*
 * Draws a HUD item as a rectangle over its screen area, turned by an angle and painted by a custom
 * shader; without a shader only the guides of the base item appear.
 */
#include "hud/CHudQuad.h"

#include "core/PropertyRegistration.h"
#include "render/CShaderEffect.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudQuad, CHudItem, false)

void CHudQuad::RegisterProperties(CClassInfo* ci) {
    using C = CHudQuad;
    RegisterPointerProperty<CShaderEffect, C>(ci, "CustomShader", "CShaderEffect", &C::m_customShader,
                                              &C::GetCustomShader, nullptr, &C::SetCustomShader);
    RegisterValueProperty<float, C>(ci, "RotationAngle", &C::GetRotationAngle, nullptr, &C::SetRotationAngle, 0.0f)
        ->SetRange(0.0f, 6.283184f, 0.1f);
}

CHudQuad::~CHudQuad() { m_customShader.Reset(); }

CShaderEffect* CHudQuad::GetCustomShader() const { return static_cast<CShaderEffect*>(m_customShader.Get()); }
void CHudQuad::SetCustomShader(CShaderEffect* e) { m_customShader.Set(e); }

Result CHudQuad::Initialize() { return Failed(CHudItem::Initialize()) ? kGenericFailure : kOk; }

Result CHudQuad::Render2d() {
    // Runs before the early return, so edition and selection outlines still show for a quad that
    // is fully faded or has no shader.
    CHudItem::Render2d();
    CShaderEffect* shader = GetCustomShader();
    if (DrawnFade == 0.0f || !shader) return kOk;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    shader->Begin();
    const uint32_t passes = shader->GetPassCount();
    // The whole rectangle is drawn once per shader pass, so a shader with two passes draws it
    // twice.
    for (uint32_t pass = 0; pass < passes; ++pass) {
        shader->BeginPass(pass);
        const CIntRect& r = GetScreenRect();
        // The missing drawing service is tested here and not earlier, so that each BeginPass still
        // gets its EndPass and Begin its End.
        if (draw) draw->DrawRotatedRect2d(r.left, r.top, r.right, r.bottom, m_rotationAngle, nullptr, kPrimCallerShader);
        shader->EndPass();
    }
    shader->End();
    return kOk;
}

}  // namespace brisko
