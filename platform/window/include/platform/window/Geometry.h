/*
 * Integer pixel points and rectangles, compared field by field.
 */
#pragma once
#include <cstdint>

namespace win {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Edges in pixels; right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Inverted edges count as empty too.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Intersects(const Rect& o) const {
        // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 fail on 10 < 10.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace win
