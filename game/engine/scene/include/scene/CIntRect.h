#pragma once
// Integer rectangle shared by 2D layout, viewports and the editors; right and bottom are
// exclusive.
#include <cstdint>

namespace brisko {

struct CIntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    CIntRect() = default;
    CIntRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    static const CIntRect& NoClip();
    static const CIntRect& Empty();

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    // A rectangle of inner's size centred in outer (integer halves truncate towards zero).
    static CIntRect Centre(const CIntRect& inner, const CIntRect& outer);
    CIntRect InflatedBy5() const { return {left - 5, top - 5, right + 5, bottom + 5}; }
    bool operator==(const CIntRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

}  // namespace brisko
