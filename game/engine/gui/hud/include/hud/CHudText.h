#pragma once
// One line of text on the HUD: drawn with a bitmap font inside the item's rectangle, aligned,
// coloured, faded with the item and scaled per item and, when asked, by the game viewport's size
// over a reference screen size. Text that does not fit ends in three dots.
#include <string>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "hud/CHudItem.h"

namespace brisko {

class CFont;
class CShaderEffect;

enum EHorizontalAlign : int32_t {
    HORIZONTAL_ALIGN_Left = 0,
    HORIZONTAL_ALIGN_Center = 1,
    HORIZONTAL_ALIGN_Right = 2,
};
enum EVerticalAlign : int32_t {
    VERTICAL_ALIGN_Top = 0,
    VERTICAL_ALIGN_Center = 1,
    VERTICAL_ALIGN_Bottom = 2,
};
const CStringConverterEnum& HorizontalAlignConverter();
const CStringConverterEnum& VerticalAlignConverter();

class CHudText : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudText, CHudItem)
public:
    CHudText();
    ~CHudText() override;

    Result Initialize() override;
    Result Render2d() override;
    virtual int32_t GetTextWidth();

    void UpdateAutomaticScale();
    float GetAutoScaleX() const { return m_autoScaleX; }
    float GetAutoScaleY() const { return m_autoScaleY; }
    // Where the first glyph goes in the rectangle, for an unscaled text width and row height.
    void ComputeTextOrigin(const CIntRect& r, int32_t textWidth, int32_t rowHeight, float xScale, float yScale,
                           int32_t& x, int32_t& y) const;

    CFont* GetFont() const;
    void SetFont(CFont* font);
    CColor GetTextColor() const { return m_textColor; }
    void SetTextColor(CColor v) { m_textColor = v; }
    int32_t GetDefaultScreenWidth() const { return m_defaultScreenWidth; }
    void SetDefaultScreenWidth(int32_t v) {
        if (v > 0) m_defaultScreenWidth = v;
    }
    int32_t GetDefaultScreenHeight() const { return m_defaultScreenHeight; }
    void SetDefaultScreenHeight(int32_t v) {
        if (v > 0) m_defaultScreenHeight = v;
    }
    float GetWidthScale() const { return m_widthScale; }
    void SetWidthScale(float v) { m_widthScale = v; }
    float GetHeightScale() const { return m_heightScale; }
    void SetHeightScale(float v) { m_heightScale = v; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& v) { m_text = v; }
    EHorizontalAlign GetHorizontalAlign() const { return m_horizontalAlign; }
    void SetHorizontalAlign(EHorizontalAlign v) { m_horizontalAlign = v; }
    EVerticalAlign GetVerticalAlign() const { return m_verticalAlign; }
    void SetVerticalAlign(EVerticalAlign v) { m_verticalAlign = v; }
    CShaderEffect* GetCustomShader() const;
    void SetCustomShader(CShaderEffect* e);
    bool GetAutomaticResize() const { return m_automaticResize; }
    void SetAutomaticResize(bool v) { m_automaticResize = v; }

private:
    CObjectRef m_font;
    CColor m_textColor{0, 0, 0, 1};
    int32_t m_defaultScreenWidth = 1280;
    int32_t m_defaultScreenHeight = 720;
    float m_widthScale = 1.0f;
    float m_heightScale = 1.0f;
    std::string m_text = "Text";
    EHorizontalAlign m_horizontalAlign = HORIZONTAL_ALIGN_Left;
    EVerticalAlign m_verticalAlign = VERTICAL_ALIGN_Top;
    CObjectRef m_customShader;
    bool m_automaticResize = true;
    float m_autoScaleX = 1.0f;
    float m_autoScaleY = 1.0f;
};

}  // namespace brisko
