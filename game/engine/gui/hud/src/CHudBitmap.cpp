/*
 * Draws a texture asset or a run-time texture over the item's rectangle through a HUD shader, and
 * answers hit tests. Render2d picks the shader, fills its parameters and opens the pass; DrawQuad,
 * which derived classes also call inside passes of their own, works out the geometry and records
 * DrawnRect. The hit tests read that record, so they follow the last draw rather than the current
 * layout. Two actions convert the item's size, one to the texture's pixels and one to percentages
 * of the container.
 */
#include "hud/CHudBitmap.h"

#include <algorithm>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "hud/HudMath.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudBitmap, CHudItem, false)

void CHudBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CHudBitmap;
    CPropertyInfo* p =
        RegisterValueProperty<float, C>(ci, "RotationAngle", &C::GetRotationAngle, nullptr, &C::SetRotationAngle, 0.0f);
    // The range is one full turn in radians.
    p->SetRange(-3.14159274f, 3.14159274f, 0.01f);
    p->SetDisplayUnit(1);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudShader", "CShaderEffect", &C::m_hudShader, &C::GetHudShader,
                                              nullptr, &C::SetHudShader)
        ->SetSaved(false);
    RegisterPointerProperty<CShaderEffect, C>(ci, "CustomShader", "CShaderEffect", &C::m_customShader,
                                              &C::GetCustomShader, nullptr, &C::SetCustomShader);
    RegisterPointerProperty<CTextureAsset, C>(ci, "Texture", "CTextureAsset", &C::m_texture, &C::GetTexture, nullptr,
                                              &C::SetTexture);
    RegisterPointerProperty<CTexture, C>(ci, "DynamicTexture", "CTexture", &C::m_dynamicTexture,
                                         &C::GetDynamicTexture, nullptr, &C::SetDynamicTexture)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "KeepAspectRatio", &C::GetKeepAspectRatio, nullptr, &C::SetKeepAspectRatio,
                                   false);
    RegisterActionProperty<C>(ci, "ScaleToTexture", &C::ScaleToTexture);
    RegisterActionProperty<C>(ci, "ConvertSizeToPercentage", &C::ConvertSizeToPercentage);
}

CHudBitmap::CHudBitmap() { BRISKO_CONSTRUCT_CLASS(); }

CHudBitmap::~CHudBitmap() {
    m_hudShader.Reset();
    m_customShader.Reset();
    m_texture.Reset();
    m_dynamicTexture.Reset();
}

CShaderEffect* CHudBitmap::GetHudShader() const { return static_cast<CShaderEffect*>(m_hudShader.Get()); }
void CHudBitmap::SetHudShader(CShaderEffect* e) { m_hudShader.Set(e); }
CShaderEffect* CHudBitmap::GetCustomShader() const { return static_cast<CShaderEffect*>(m_customShader.Get()); }
void CHudBitmap::SetCustomShader(CShaderEffect* e) { m_customShader.Set(e); }
CTextureAsset* CHudBitmap::GetTexture() const { return static_cast<CTextureAsset*>(m_texture.Get()); }
void CHudBitmap::SetTexture(CTextureAsset* t) { m_texture.Set(t); }
CTexture* CHudBitmap::GetDynamicTexture() const { return static_cast<CTexture*>(m_dynamicTexture.Get()); }
void CHudBitmap::SetDynamicTexture(CTexture* t) { m_dynamicTexture.Set(t); }

Result CHudBitmap::Initialize() {
    if (Failed(CHudItem::Initialize())) return kGenericFailure;
    // Nothing here assigns the shader: the property is handed to the table's entry, so code must
    // be ready for a null HudShader, as Render2d is.
    CObjectIdTable::Global().GetEntry("ID_SHADER_STANDARD_HUD")->AddReference(this, FindProperty("HudShader"));
    return kOk;
}

Result CHudBitmap::Render2d() {
    CShaderEffect* shader = GetCustomShader() ? GetCustomShader() : GetHudShader();
    // With no picture the method leaves before the base item's render step, so that step is
    // skipped too.
    if (!GetTexture() && !GetDynamicTexture()) return kOk;
    CHudItem::Render2d();
    if (DrawnFade == 0.0f || !shader) return kOk;
    // The asset wins when both textures are set.
    if (GetTexture()) SetEffectTexture(shader, "DiffuseMap", GetTexture());
    else SetEffectTexture(shader, "DiffuseMap", GetDynamicTexture());
    SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
    shader->Begin();
    shader->BeginPass(0);
    DrawQuad();
    shader->EndPass();
    shader->End();
    // The effect can be shared between items, so it is not left holding this item's picture.
    SetEffectTexture(shader, "DiffuseMap", nullptr);
    return kOk;
}

namespace {

// The largest rectangle of a `w` by `h` picture's shape inside `r`, centred in it.
CIntRect FitInside(const CIntRect& r, int64_t w, int64_t h) {
    // Widened to 64 bits because the difference of two extreme 32-bit edges would overflow, as
    // would the products below.
    const int64_t rw = int64_t{r.right} - r.left, rh = int64_t{r.bottom} - r.top;
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return r;
    // A 100 by 100 picture in a 200 by 100 rectangle gives fw = min(200, 100) and fh = min(100,
    // 200), so it is drawn 100 by 100 and starts 50 pixels in from the left.
    const int64_t fw = std::min(rw, rh * w / h), fh = std::min(rh, rw * h / w);
    const auto left = static_cast<int32_t>(r.left + (rw - fw) / 2), top = static_cast<int32_t>(r.top + (rh - fh) / 2);
    return {left, top, static_cast<int32_t>(left + fw), static_cast<int32_t>(top + fh)};
}

}  // namespace

// Call it between BeginPass and EndPass of the effect that is to shade the quad.
void CHudBitmap::DrawQuad() {
    // This is the full layout rectangle, before aspect fitting and rotation. An item that is not
    // drawn keeps the one from its last draw.
    DrawnRect = GetScreenRect();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!draw) return;
    const CIntRect& s = TextureSourceRect;
    CTexture* dynamic = GetDynamicTexture();
    // A source rectangle needs the run-time texture and its surface size; without them the
    // whole texture is drawn instead of reading a missing texture or dividing by zero.
    const bool whole = (s.right == s.left && s.bottom == s.top) || !dynamic || dynamic->GetSurfaceWidth() <= 0 ||
                       dynamic->GetSurfaceHeight() <= 0;
    CIntRect r = DrawnRect;
    if (m_keepAspectRatio) {
        // The quad spans the whole surface, or the source rectangle of the run-time texture.
        const CTexture* shown = GetTexture() ? GetTexture()->GetTexture() : dynamic;
        if (!whole) r = FitInside(r, int64_t{s.right} - s.left, int64_t{s.bottom} - s.top);
        else if (shown) r = FitInside(r, shown->GetSurfaceWidth(), shown->GetSurfaceHeight());
    }
    if (whole) {
        draw->DrawRotatedRect2d(r.left, r.top, r.right, r.bottom, m_rotationAngle, nullptr, kPrimCallerShader);
        return;
    }
    // Source edges are in pixels and the shader wants 0 to 1: a left edge of 64 on a surface 256
    // wide becomes 0.25.
    const float su = 1.0f / static_cast<float>(dynamic->GetSurfaceWidth());
    const float tv = 1.0f / static_cast<float>(dynamic->GetSurfaceHeight());
    const float l = static_cast<float>(s.left) * su, t = static_cast<float>(s.top) * tv;
    const float rr = static_cast<float>(s.right) * su, b = static_cast<float>(s.bottom) * tv;
    // Corner order is top left, top right, bottom left, bottom right.
    const float uv[8] = {l, t, rr, t, l, b, rr, b};
    draw->SetCurrentTexture(dynamic);
    draw->DrawRotatedRect2d(r.left, r.top, r.right, r.bottom, m_rotationAngle, uv, kPrimCallerShader);
}

bool CHudBitmap::IntersectsRect(const CIntRect& o) {
    // Rectangles that merely touch do not intersect: 0..10 against 10..20 gives a width of 0.
    const int64_t w = int64_t{std::min(DrawnRect.right, o.right)} - std::max(DrawnRect.left, o.left);
    const int64_t h = int64_t{std::min(DrawnRect.bottom, o.bottom)} - std::max(DrawnRect.top, o.top);
    return w > 0 && h > 0;
}

bool CHudBitmap::ContainsPoint(float x, float y) {
    const CIntRect& r = DrawnRect;
    if (SubInt(r.right, r.left) <= 0 || SubInt(r.bottom, r.top) <= 0) return false;
    // The right and bottom edges are outside, so neighbouring items never both claim a pixel.
    // Truncation goes toward zero, so x = -0.5 counts as 0.
    const int32_t ix = TruncToInt(x), iy = TruncToInt(y);
    return ix >= r.left && ix < r.right && iy >= r.top && iy < r.bottom;
}

void CHudBitmap::ScaleToTexture() {
    // Cleared first, so an item without a usable texture ends with size 0 instead of its old one.
    SetWidth(0);
    SetHeight(0);
    if (CTextureAsset* asset = GetTexture()) {
        if (CTexture* t = asset->GetTexture()) {
            SetWidth(t->GetWidth());
            SetHeight(t->GetHeight());
        }
    } else if (CTexture* t = GetDynamicTexture()) {
        SetWidth(t->GetWidth());
        SetHeight(t->GetHeight());
    }
    // The size now comes from pixels alone, without a percentage share.
    SetPercentageWidth(0.0f);
    SetPercentageHeight(0.0f);
}

void CHudBitmap::ConvertSizeToPercentage() {
    CIntRect p;
    GetParentRect(p);
    const int32_t pw = SubInt(p.right, p.left), ph = SubInt(p.bottom, p.top);
    // An empty container would mean dividing by zero, so the size stays as it is.
    if (pw < 1 || ph < 1) return;
    const CIntRect& r = GetScreenRect();
    // Measured before any setter runs, since the setters change what the layout is computed from.
    // A width of 320 in a container of 1280 becomes 25 percent.
    const float w = static_cast<float>(SubInt(r.right, r.left)), h = static_cast<float>(SubInt(r.bottom, r.top));
    SetPercentageWidth(w / static_cast<float>(pw) * 100.0f);
    SetPercentageHeight(h / static_cast<float>(ph) * 100.0f);
    SetWidth(0);
    SetHeight(0);
}

}  // namespace brisko
