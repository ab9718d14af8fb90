/*
 * Integer point arithmetic: rounding from floating-point points, and squared and plain distances.
 */
#include <cmath>

#include "osutils/CPoint.h"
#include "osutils/CPointf.h"

// Adding 0.5 and taking the floor rounds halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
CPoint::CPoint(const CPointf& p)
    : x(static_cast<int32_t>(std::floor(static_cast<double>(p.x) + 0.5))),
      y(static_cast<int32_t>(std::floor(static_cast<double>(p.y) + 0.5))) {}

int32_t CPoint::SquaredDistance(const CPoint& a, const CPoint& b) {
    const int32_t dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

int32_t CPoint::Distance(CPoint a, CPoint b) {
    // The cast drops the fraction: (0, 0) to (1, 1) is 1.41 and gives 1.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(SquaredDistance(a, b))));
}

int32_t SquaredPointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

int32_t PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return CPoint::Distance(CPoint(x1, y1), CPoint(x2, y2));
}
