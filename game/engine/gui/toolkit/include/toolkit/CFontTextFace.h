#pragma once
// A renderer font as a text buffer's font.
#include "toolkit/ITextFont.h"

namespace brisko {

class CFont;

class CFontTextFace final : public ITextFont {
public:
    explicit CFontTextFace(CFont* font = nullptr) : m_font(font) {}
    void SetFont(CFont* font) { m_font = font; }
    CFont* GetFont() const { return m_font; }

    // Only characters below 128 inside the font's range have a width.
    int32_t Advance(uint8_t character) const override;
    int32_t LineHeight() const override;
    void DrawString(const std::string& text, int32_t x, int32_t y, const CColor& color, const CIntRect& clip,
                    bool ellipsis) override;
    void EndBatch() override;

private:
    CFont* m_font;
    bool m_drawing = false;
};

}  // namespace brisko
