/*
 * Floating-point distances between points; Distance is the root of SquaredDistance and keeps its
 * fraction.
 */
#include <cmath>

#include "osutils/CPointf.h"

float CPointf::SquaredDistance(const CPointf& a, const CPointf& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float CPointf::Distance(CPointf a, CPointf b) { return std::sqrt(SquaredDistance(a, b)); }
