#pragma once
// What a text buffer needs of a font: character advances, the line height and drawing of one
// piece of text clipped to a rectangle. The toolkit's fonts are renderer fonts behind this
// interface (CFontTextFace).
#include <cstdint>
#include <string>

#include "core/CColor.h"
#include "scene/CIntRect.h"

namespace brisko {

class ITextFont {
public:
    virtual ~ITextFont() = default;
    // Pixel advance of a character; 0 when the font has no glyph for it.
    virtual int32_t Advance(uint8_t character) const = 0;
    virtual int32_t LineHeight() const = 0;
    // Draws text at (x, y) clipped to clip; with ellipsis, text that does not fit is cut with dots.
    virtual void DrawString(const std::string& text, int32_t x, int32_t y, const CColor& color, const CIntRect& clip,
                            bool ellipsis) = 0;
    // Sends the queued glyphs to the device.
    virtual void EndBatch() = 0;
};

}  // namespace brisko
