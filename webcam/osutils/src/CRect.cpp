/*
 * Keeps a rectangle as edges and as a size at once, and measures how far two rectangles overlap.
 * Set and Scale update both forms together, because IntersectionOverUnion takes the overlap from
 * the edges and the areas from the sizes.
 */
#include <algorithm>
#include <cfloat>

#include "osutils/CRect.h"

CRect CRect::Set(int32_t a, int32_t b, int32_t c, int32_t d, int32_t mode) {
    switch (mode) {
        case kCorners:
            left = a, top = b, right = c, bottom = d;
            width = c - a, height = d - b;
            break;
        case kOriginAndSize:
            left = a, top = b, width = c, height = d;
            right = a + c, bottom = b + d;
            break;
        case kCentreAndSize:
            width = c, height = d;
            // The right side gets what c / 2 leaves over, so right - left stays c for odd sizes: a
            // = 10 and c = 5 give 8 and 13.
            left = a - c / 2, right = a + c - c / 2;
            top = b - d / 2, bottom = b + d - d / 2;
            break;
        default:
            break;
    }
    return *this;
}

void CRect::Scale(int32_t k) {
    left *= k;
    top *= k;
    width *= k;
    height *= k;
    // The far edges are rebuilt from the scaled origin and size, so both forms still agree.
    right = left + width;
    bottom = top + height;
}

float IntersectionOverUnion(const CRect& r1, const CRect& r2) {
    int32_t intersection = 0;
    const int32_t iw = std::min(r1.right, r2.right) - std::max(r1.left, r2.left);
    if (iw >= 0) {
        const int32_t ih = std::min(r1.bottom, r2.bottom) - std::max(r1.top, r2.top);
        // Rectangles that merely touch have a zero side here and count as no overlap.
        if (iw > 0 && ih > 0) intersection = iw * ih;
    }
    const float unionArea = static_cast<float>(r1.width * r1.height + r2.width * r2.height - intersection);
    // FLT_EPSILON keeps the divisor above zero when both areas are zero, giving 0. Two 2 x 2
    // squares one unit apart in x share 2 of 4 + 4 - 2 = 6, so about 0.33.
    return static_cast<float>(intersection) / (unionArea + FLT_EPSILON);
}
