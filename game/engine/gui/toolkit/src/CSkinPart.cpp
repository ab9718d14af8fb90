/*
 * Turns a pixel rectangle of a texture into a skin part that carries both the pixel corners and
 * normalised texture coordinates.
 */
#include "toolkit/CSkinPart.h"

namespace brisko {

CSkinPart CSkinPart::Cut(CTexture* texture, int32_t textureWidth, int32_t textureHeight, int32_t x0, int32_t y0,
                         int32_t x1, int32_t y1) {
    CSkinPart part;
    // A size of zero or less divides by 1; otherwise x0 = 32 with width 128 gives 0.25.
    const float w = textureWidth > 0 ? static_cast<float>(textureWidth) : 1.0f;
    const float h = textureHeight > 0 ? static_cast<float>(textureHeight) : 1.0f;
    part.texLeft = static_cast<float>(x0) / w;
    part.texTop = static_cast<float>(y0) / h;
    part.texRight = static_cast<float>(x1) / w;
    part.texBottom = static_cast<float>(y1) / h;
    part.x0 = x0;
    part.y0 = y0;
    part.x1 = x1;
    part.y1 = y1;
    part.texture = texture;
    return part;
}

}  // namespace brisko
