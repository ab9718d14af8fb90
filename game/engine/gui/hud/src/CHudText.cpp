/*
 * Draws a line of text inside a HUD item's screen rectangle, aligned, scaled and clipped to it.
 * Each render first derives an automatic scale from the window size, lets the base item draw its
 * guides, then picks a shader, sets its opacity and draws through the font. The font and its
 * shader may be shared with other texts, so both the shader choice and the opacity are put back
 * afterwards.
 */
#include "hud/CHudText.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudManager.h"
#include "hud/HudEffects.h"
#include "hud/HudMath.h"
#include "hud/HudViewHooks.h"
#include "render/CShaderEffect.h"
#include "sceneobjects/CFont.h"

namespace brisko {

// Built on the first call and kept from then on, so the returned reference stays valid and does
// not depend on the order in which source files are initialized.
const CStringConverterEnum& HorizontalAlignConverter() {
    static const CHudEnumConverter c("EHorizontalAlign", "HORIZONTAL_ALIGN_", {{"HORIZONTAL_ALIGN_Left", HORIZONTAL_ALIGN_Left},
                                                              {"HORIZONTAL_ALIGN_Center", HORIZONTAL_ALIGN_Center},
                                                              {"HORIZONTAL_ALIGN_Right", HORIZONTAL_ALIGN_Right}});
    return c;
}
const CStringConverterEnum& VerticalAlignConverter() {
    static const CHudEnumConverter c("EVerticalAlign", "VERTICAL_ALIGN_", {{"VERTICAL_ALIGN_Top", VERTICAL_ALIGN_Top},
                                                            {"VERTICAL_ALIGN_Center", VERTICAL_ALIGN_Center},
                                                            {"VERTICAL_ALIGN_Bottom", VERTICAL_ALIGN_Bottom}});
    return c;
}

namespace {
// Going through HorizontalAlignConverter makes sure the converter exists before the serializer
// that is built on it.
const CSerializerEnum& HorizontalAlignSerializer() {
    static const CSerializerEnum s(HorizontalAlignConverter());
    return s;
}
const CSerializerEnum& VerticalAlignSerializer() {
    static const CSerializerEnum s(VerticalAlignConverter());
    return s;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CHudText, CHudItem, false)

void CHudText::RegisterProperties(CClassInfo* ci) {
    using C = CHudText;
    RegisterPointerProperty<CFont, C>(ci, "Font", "CFont", &C::m_font, &C::GetFont, nullptr, &C::SetFont);
    RegisterValueProperty<CColor, C>(ci, "TextColor", &C::GetTextColor, nullptr, &C::SetTextColor, CColor(0, 0, 0, 1));
    RegisterValueProperty<int32_t, C>(ci, "DefaultScreenWidth", &C::GetDefaultScreenWidth, nullptr,
                                      &C::SetDefaultScreenWidth, 1280);
    RegisterValueProperty<int32_t, C>(ci, "DefaultScreenHeight", &C::GetDefaultScreenHeight, nullptr,
                                      &C::SetDefaultScreenHeight, 720);
    RegisterValueProperty<float, C>(ci, "WidthScale", &C::GetWidthScale, nullptr, &C::SetWidthScale, 1.0f)
        ->SetRange(1.0f, 5.0f, 0.125f);
    RegisterValueProperty<float, C>(ci, "HeightScale", &C::GetHeightScale, nullptr, &C::SetHeightScale, 1.0f)
        ->SetRange(1.0f, 5.0f, 0.125f);
    RegisterValueProperty<std::string, C>(ci, "Text", &C::GetText, nullptr, &C::SetText, std::string("Text"));
    RegisterEnumProperty<EHorizontalAlign, C>(ci, "HorizontalAlign", "EHorizontalAlign", HorizontalAlignConverter(),
                                              HorizontalAlignSerializer(), &C::GetHorizontalAlign, nullptr,
                                              &C::SetHorizontalAlign, HORIZONTAL_ALIGN_Left);
    RegisterEnumProperty<EVerticalAlign, C>(ci, "VerticalAlign", "EVerticalAlign", VerticalAlignConverter(),
                                            VerticalAlignSerializer(), &C::GetVerticalAlign, nullptr,
                                            &C::SetVerticalAlign, VERTICAL_ALIGN_Top);
    RegisterPointerProperty<CShaderEffect, C>(ci, "CustomShader", "CShaderEffect", &C::m_customShader,
                                              &C::GetCustomShader, nullptr, &C::SetCustomShader);
    RegisterValueProperty<bool, C>(ci, "AutomaticResize", &C::GetAutomaticResize, nullptr, &C::SetAutomaticResize,
                                   true);
}

CHudText::CHudText() { BRISKO_CONSTRUCT_CLASS(); }

CHudText::~CHudText() {
    m_font.Reset();
    m_customShader.Reset();
}

CFont* CHudText::GetFont() const { return static_cast<CFont*>(m_font.Get()); }
void CHudText::SetFont(CFont* font) { m_font.Set(font); }
CShaderEffect* CHudText::GetCustomShader() const { return static_cast<CShaderEffect*>(m_customShader.Get()); }
void CHudText::SetCustomShader(CShaderEffect* e) { m_customShader.Set(e); }

Result CHudText::Initialize() { return Failed(CHudItem::Initialize()) ? kGenericFailure : kOk; }

// The width before any scaling, and 0 without a font; ComputeTextOrigin applies the scale.
int32_t CHudText::GetTextWidth() {
    CFont* font = GetFont();
    return font ? font->GetTextWidth(m_text.c_str()) : 0;
}

void CHudText::UpdateAutomaticScale() {
    if (!m_automaticResize) {
        m_autoScaleX = m_autoScaleY = 1.0f;
        return;
    }
    CHudManager* hud = CHudManager::Instance();
    CGame* game = hud ? hud->GetGame() : nullptr;
    CIntRect window;
    // Without a game or a window rectangle the last computed scale stays in use, instead of
    // falling back to 1.
    if (!game || !GameViewportWindowRect(game, window)) return;
    // A window of 1920 by 1080 against the default 1280 by 720 gives 1.5 on both axes. Without the
    // casts, integer division would give 1. The axes are independent, so a window of another shape
    // stretches the text.
    m_autoScaleX = static_cast<float>(SubInt(window.right, window.left)) / static_cast<float>(m_defaultScreenWidth);
    m_autoScaleY = static_cast<float>(SubInt(window.bottom, window.top)) / static_cast<float>(m_defaultScreenHeight);
}

// Works out the top left corner of the text from sizes that are already scaled, so that alignment
// matches what is drawn.
void CHudText::ComputeTextOrigin(const CIntRect& r, int32_t unscaledWidth, int32_t unscaledRowHeight, float xScale,
                                 float yScale, int32_t& x, int32_t& y) const {
    const int32_t textWidth = TruncToInt(static_cast<float>(unscaledWidth) * xScale);
    switch (m_horizontalAlign) {
    // From 100 to 500 with a width of 120 at scale 1.5, the text is 180 wide and starts at (600 -
    // 180) / 2 = 210. Text wider than the rectangle starts left of it and is clipped on both
    // sides. The sum is taken in 64 bits because two large edges could overflow an int32_t.
    case HORIZONTAL_ALIGN_Center: x = SaturateToInt((int64_t{r.left} + r.right - textWidth) / 2); break;
    case HORIZONTAL_ALIGN_Right: x = SubInt(r.right, textWidth); break;
    default: x = r.left; break;
    }
    const int32_t rowHeight = TruncToInt(static_cast<float>(unscaledRowHeight) * yScale);
    switch (m_verticalAlign) {
    case VERTICAL_ALIGN_Center: y = SaturateToInt((int64_t{r.top} + r.bottom - rowHeight) / 2); break;
    // Half the scaled row above the bottom edge, not the whole row.
    case VERTICAL_ALIGN_Bottom: y = SubInt(r.bottom, rowHeight / 2); break;
    default: y = r.top; break;
    }
}

Result CHudText::Render2d() {
    UpdateAutomaticScale();
    CHudItem::Render2d();
    CFont* font = GetFont();
    // Tested after the base call, so the guides appear even when the text itself is fully faded or
    // has no font.
    if (DrawnFade == 0.0f || !font) return kOk;
    const CIntRect r = GetScreenRect();
    CShaderEffect* saved = font->GetFontShader();
    // The custom shader wins, then the one the font already has, and only a font without any gets
    // the manager's text shader.
    if (CShaderEffect* custom = GetCustomShader()) {
        font->SetFontShader(custom);
    } else if (!saved) {
        CHudManager* hud = CHudManager::Instance();
        font->SetFontShader(hud ? hud->GetTextShader() : nullptr);
    }
    CShaderEffect* shader = font->GetFontShader();
    float savedOpacity = 1.0f;
    const bool hasOpacity = shader && HasEffectParameter(shader, "Opacity");
    if (hasOpacity) {
        // The shader's own value is kept so it can be put back after drawing; otherwise this
        // item's fade would leak into the next user of the shader.
        GetEffectFloat(shader, "Opacity", savedOpacity);
        // The item's opacity and its fade multiply: 0.8 halfway through a fade gives 0.4.
        SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
    }
    // The window scale and the item's own scale multiply too, so 1.5 from the window and a
    // WidthScale of 2 draw the text three times as wide.
    const float xScale = m_autoScaleX * m_widthScale, yScale = m_autoScaleY * m_heightScale;
    int32_t x = 0, y = 0;
    ComputeTextOrigin(r, GetTextWidth(), font->GetRowHeight(), xScale, yScale, x, y);
    const CTextClip clip{r.left, r.top, r.right, r.bottom};
    font->DrawText(m_text.c_str(), x, y, m_textColor, clip, xScale, yScale);
    if (hasOpacity) SetEffectFloat(shader, "Opacity", savedOpacity);
    // Also puts back a null shader, so the next render asks the manager again and picks up a
    // changed text shader.
    font->SetFontShader(saved);
    return kOk;
}

}  // namespace brisko
