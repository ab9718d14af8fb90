/*
 * Draws a row of stars in the HUD: a slot gets a background image and, when lighted, a second
 * image over it, both growing from nothing to full size. Update gathers the time since the item
 * became fully shown, GetBackgroundScale and GetStarScale turn it into factors from 0 to 1, and
 * LayOutStars turns those into rectangles for Render2d to draw. The growth depends on m_shownTime
 * alone, so it stands still without calls to Update.
 */
#include "widgets/CHudStars.h"

#include <cmath>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "hud/HudMath.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudStars, CHudItem, false)

void CHudStars::RegisterProperties(CClassInfo* ci) {
    using C = CHudStars;
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudShader", "CShaderEffect", &C::m_hudShader, &C::GetHudShader,
                                              nullptr, &C::SetHudShader)
        ->SetSaved(false);
    RegisterPointerProperty<CTextureAsset, C>(ci, "BackgroundStar", "CTextureAsset", &C::m_backgroundStar,
                                              &C::GetBackgroundStar, nullptr, &C::SetBackgroundStar);
    RegisterPointerProperty<CTextureAsset, C>(ci, "LightedStar", "CTextureAsset", &C::m_lightedStar,
                                              &C::GetLightedStar, nullptr, &C::SetLightedStar);
    RegisterValueProperty<float, C>(ci, "HudStarPercentageWidth", &C::GetHudStarPercentageWidth, nullptr,
                                    &C::SetHudStarPercentageWidth, 7.5f)
        ->SetRange(1.0f, 100.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "HudStarPercentageHeight", &C::GetHudStarPercentageHeight, nullptr,
                                    &C::SetHudStarPercentageHeight, 13.333f)
        ->SetRange(1.0f, 100.0f, 1.0f);
    RegisterValueProperty<bool, C>(ci, "ShowOnlyLighted", &C::GetShowOnlyLighted, nullptr, &C::SetShowOnlyLighted,
                                   false);
    RegisterValueProperty<int32_t, C>(ci, "NumberOfStars", &C::GetNumberOfStars, nullptr, &C::SetNumberOfStars, 5);
    RegisterValueProperty<float, C>(ci, "BackgroundApparitionTiming", &C::GetBackgroundApparitionTiming, nullptr,
                                    &C::SetBackgroundApparitionTiming, 0.5f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "StarApparitionTiming", &C::GetStarApparitionTiming, nullptr,
                                    &C::SetStarApparitionTiming, 0.5f)
        ->SetRange(0.0f, 1.0f, 0.05f);
}

CHudStars::CHudStars() { BRISKO_CONSTRUCT_CLASS(); }

CHudStars::~CHudStars() {
    m_hudShader.Reset();
    m_backgroundStar.Reset();
    m_lightedStar.Reset();
}

CShaderEffect* CHudStars::GetHudShader() const { return static_cast<CShaderEffect*>(m_hudShader.Get()); }
void CHudStars::SetHudShader(CShaderEffect* e) { m_hudShader.Set(e); }
CTextureAsset* CHudStars::GetBackgroundStar() const { return static_cast<CTextureAsset*>(m_backgroundStar.Get()); }
void CHudStars::SetBackgroundStar(CTextureAsset* t) { m_backgroundStar.Set(t); }
CTextureAsset* CHudStars::GetLightedStar() const { return static_cast<CTextureAsset*>(m_lightedStar.Get()); }
void CHudStars::SetLightedStar(CTextureAsset* t) { m_lightedStar.Set(t); }

Result CHudStars::Initialize() {
    if (Failed(CHudItem::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_SHADER_STANDARD_HUD")->AddReference(this, FindProperty("HudShader"));
    return kOk;
}

// Puts the clock where the background growth ends, so the lighted stars grow again from the first
// over full backgrounds. With a background timing of 0.5 the time becomes 0.5, where
// GetBackgroundScale gives 1 and GetStarScale still gives 0.
void CHudStars::SetLightedStarCount(int32_t count) {
    m_lightedCount = count;
    m_shownTime = m_backgroundTiming;
}

void CHudStars::Update(float dt) {
    // Time counts only in these two states. In any other, disappearing included, it returns to 0,
    // so the next showing plays the growth from the start.
    if (VisibilityState == HUD_STATE_VisibleUntilAutoHide || VisibilityState == HUD_STATE_Visible)
        m_shownTime += dt;
    else
        m_shownTime = 0.0f;
    CHudItem::Update(dt);
}

float CHudStars::GetBackgroundScale() const {
    // A timing of 0 never reaches the division, since a time of 0 is not below it; the background
    // is then full at once.
    if (m_shownTime < m_backgroundTiming) return Clamp01(m_shownTime / m_backgroundTiming);
    return 1.0f;
}

// The stars fill one after another, each over a span of m_starTiming. With both timings at 0.5,
// three lighted stars and a shown time of 1.25, u is 0.75 and k is 1: slot 0 is full, slot 1 is at
// 0.25 / 0.5 = 0.5 and slot 2 is at 0.
float CHudStars::GetStarScale(int32_t slot) const {
    if (slot >= m_lightedCount || m_shownTime <= m_backgroundTiming) return 0.0f;
    // Without a growing time every lighted star is full once the background is.
    if (!(m_starTiming > 0.0f)) return 1.0f;
    const float u = m_shownTime - m_backgroundTiming;
    const int32_t k = TruncToInt(u / m_starTiming);
    if (k > slot) return 1.0f;
    if (k < slot) return 0.0f;
    return Clamp01(std::fmod(u, m_starTiming) / m_starTiming);
}

void CHudStars::DrawStar(CShaderEffect* shader, CTextureAsset* texture, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, float opacityFactor) {
    // Unlit slots and stars that have not begun to grow arrive with an empty rectangle and end
    // here.
    if (SubInt(right, left) < 1 || SubInt(bottom, top) < 1) return;
    SetEffectTexture(shader, "DiffuseMap", texture);
    SetEffectFloat(shader, "Opacity", DrawnFade * GetOpacity() * opacityFactor);
    shader->Begin();
    shader->BeginPass(0);
    if (CDrawPrimitives* draw = CDrawPrimitives::Get())
        draw->DrawRotatedRect2d(left, top, right, bottom, 0.0f, nullptr, kPrimCallerShader);
    shader->EndPass();
    shader->End();
    SetEffectTexture(shader, "DiffuseMap", nullptr);
}

std::vector<SStarDraw> CHudStars::LayOutStars() {
    std::vector<SStarDraw> out;
    CIntRect parent;
    GetParentRect(parent);
    const CIntRect& own = GetScreenRect();
    // Star size follows the parent's rectangle, not this item's own. A parent 1000 wide at 7.5
    // percent gives 37.5, cut to 37, so a full star is 74 wide.
    const int32_t halfW = TruncToInt(static_cast<float>(SubInt(parent.right, parent.left)) * m_starPercentageWidth *
                                     0.01f * 0.5f);
    const int32_t halfH = TruncToInt(static_cast<float>(SubInt(parent.bottom, parent.top)) * m_starPercentageHeight *
                                     0.01f * 0.5f);
    // The spacing comes from the full number of stars even when only lighted ones are laid out, so
    // these keep their gaps and are centred as a group. An own rectangle from 0 to 500 with five
    // stars gives 100; two lighted stars alone are then centred at 200 and 300.
    const float spacing =
        m_numberOfStars >= 1 ? static_cast<float>(SubInt(own.right, own.left)) / static_cast<float>(m_numberOfStars)
                             : 0.0f;
    const int32_t n = m_showOnlyLighted ? m_lightedCount : m_numberOfStars;
    if (n <= 0) return out;
    const auto cx = static_cast<int32_t>((int64_t{own.left} + own.right) / 2);
    const auto cy = static_cast<int32_t>((int64_t{own.top} + own.bottom) / 2);
    int32_t cellStart = TruncToInt(static_cast<float>(cx) - static_cast<float>(n) * 0.5f * spacing);
    int32_t cellEnd = TruncToInt(static_cast<float>(cellStart) + spacing);
    const float b = GetBackgroundScale();
    out.reserve(static_cast<size_t>(n) * 2);
    for (int32_t i = 0; i < n; ++i) {
        const auto sx = static_cast<int32_t>((int64_t{cellStart} + cellEnd) / 2);
        int32_t dx = TruncToInt(static_cast<float>(halfW) * b), dy = TruncToInt(static_cast<float>(halfH) * b);
        // The background goes in before the lighted star of its slot, because Render2d draws in
        // list order and the later image covers the earlier.
        out.push_back({false, CIntRect(sx - dx, cy - dy, sx + dx, cy + dy), 1.0f});
        const float s = GetStarScale(i);
        dx = TruncToInt(static_cast<float>(halfW) * s);
        dy = TruncToInt(static_cast<float>(halfH) * s);
        // The same factor sets size and opacity, so a lighted star fades in while it grows.
        out.push_back({true, CIntRect(sx - dx, cy - dy, sx + dx, cy + dy), s});
        cellStart = TruncToInt(static_cast<float>(cellStart) + spacing);
        cellEnd = TruncToInt(static_cast<float>(cellEnd) + spacing);
    }
    return out;
}

Result CHudStars::Render2d() {
    CShaderEffect* shader = GetHudShader();
    if (DrawnFade == 0.0f || !shader) return kOk;
    for (const SStarDraw& star : LayOutStars())
        DrawStar(shader, star.lighted ? GetLightedStar() : GetBackgroundStar(), star.rect.left, star.rect.top,
                 star.rect.right, star.rect.bottom, star.opacity);
    return kOk;
}

}  // namespace brisko
