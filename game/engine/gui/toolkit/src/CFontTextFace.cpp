/*
 * Adapts a CFont to the text face used by the toolkit, with strings gathered into one batch. The
 * first DrawString opens the batch and EndBatch must close it before anything else is drawn with
 * another shader. A missing font gives zero sizes and draws nothing.
 */
#include "toolkit/CFontTextFace.h"

#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"

namespace brisko {

int32_t CFontTextFace::Advance(uint8_t character) const {
    // Bytes from 128 up, and those outside the font's own range, take no width.
    if (!m_font || character >= 128) return 0;
    if (character < m_font->GetFirstAscii() || character > m_font->GetLastAscii()) return 0;
    return m_font->GetGlyph(character).screenWidth;
}

int32_t CFontTextFace::LineHeight() const { return m_font ? m_font->GetCharacterHeight() : 0; }

void CFontTextFace::DrawString(const std::string& text, int32_t x, int32_t y, const CColor& color, const CIntRect& clip,
                               bool ellipsis) {
    if (!m_font || text.empty()) return;
    if (!m_drawing) {
        m_font->BeginDraw();
        m_drawing = true;
    }
    const CTextClip textClip{clip.left, clip.top, clip.right, clip.bottom};
    m_font->DrawString(text.c_str(), x, y, color, textClip, ellipsis);
}

void CFontTextFace::EndBatch() {
    // Does nothing when no batch is open, so callers can end it freely.
    if (!m_font || !m_drawing) return;
    m_font->Flush();
    if (CDrawPrimitives* draw = CDrawPrimitives::Get()) draw->EndBasicShader();
    m_drawing = false;
}

}  // namespace brisko
