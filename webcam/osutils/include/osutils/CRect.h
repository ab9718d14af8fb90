#pragma once
#include <cstdint>
#include <utility>

#include "osutils/CPoint.h"
#include "osutils/CPointf.h"

// Rectangle kept with right = left + width and bottom = top + height by the setters.
class CRect {
public:
    enum SetMode : int32_t { kCorners = 0, kOriginAndSize = 1, kCentreAndSize = 2 };

    CRect() = default;

    // Mode 0: corners (a, b)-(c, d); mode 1: origin (a, b), size c x d; mode 2: centre (a, b),
    // size c x d. Any other mode changes nothing.
    CRect Set(int32_t a, int32_t b, int32_t c, int32_t d, int32_t mode);

    CPoint Center() const { return {(left + right + 1) / 2, (top + bottom + 1) / 2}; }
    CPointf CenterF() const {
        return {static_cast<float>(left + right) * 0.5f, static_cast<float>(top + bottom) * 0.5f};
    }
    std::pair<int32_t, int32_t> Size() const { return {width, height}; }
    void Scale(int32_t k);

    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t width = -1;
    int32_t height = -1;
};

// Intersection (from the corners) over union (from the sizes), with FLT_EPSILON added below.
float IntersectionOverUnion(const CRect& r1, const CRect& r2);
