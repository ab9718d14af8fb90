#pragma once
// One image part of a skin texture: its pixel rectangle and texture coordinates.
#include <cstdint>

namespace brisko {

class CTexture;

struct CSkinPart {
    float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom exclusive
    CTexture* texture = nullptr;            // not owned

    // The part of a texture of the given pixel size.
    static CSkinPart Cut(CTexture* texture, int32_t textureWidth, int32_t textureHeight, int32_t x0, int32_t y0,
                         int32_t x1, int32_t y1);
    int32_t Width() const { return x1 - x0; }
    int32_t Height() const { return y1 - y0; }
};

inline int32_t PartWidth(const CSkinPart* part) { return part ? part->Width() : 0; }
inline int32_t PartHeight(const CSkinPart* part) { return part ? part->Height() : 0; }

}  // namespace brisko
