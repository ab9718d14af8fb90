/*
 * Supplies two shared constant rectangles and centres one rectangle within another.
 */
#include "scene/CIntRect.h"

namespace brisko {

const CIntRect& CIntRect::NoClip() {
    // Half the int32 range each way, so right minus left is 2147483647 and still fits.
    static const CIntRect r(-1073741824, -1073741824, 1073741823, 1073741823);
    return r;
}

const CIntRect& CIntRect::Empty() {
    static const CIntRect r;
    return r;
}

CIntRect CIntRect::Centre(const CIntRect& inner, const CIntRect& outer) {
    const int64_t w = static_cast<int64_t>(inner.right) - inner.left;
    const int64_t h = static_cast<int64_t>(inner.bottom) - inner.top;
    // Width 10 within 0 to 25 starts at 7; width 30 starts at -2 and overhangs both sides.
    const int64_t x = outer.left + (static_cast<int64_t>(outer.right) - outer.left - w) / 2;
    const int64_t y = outer.top + (static_cast<int64_t>(outer.bottom) - outer.top - h) / 2;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
}

}  // namespace brisko
