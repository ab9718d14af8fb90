/*
 * Gives the angle of a 2D vector in radians, from -pi to pi, and the cosine of the angle between
 * two vectors.
 */
#include "vornex/CPointMath.h"

#include <cmath>

namespace vornex {

float VectorAngle(const CPointf& v) {
    return static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
}

float VectorCosine(const CPointf& a, const CPointf& b) {
    const float lengthA = static_cast<float>(std::hypot(a.x, a.y));
    const float lengthB = static_cast<float>(std::hypot(b.x, b.y));
    // Prevents a division by zero; a zero-length vector then counts as pointing the opposite way.
    if (lengthA == 0.0f || lengthB == 0.0f) {
        return -1.0f;
    }
    return (a.x * b.x + a.y * b.y) / (lengthB * lengthA);
}

}  // namespace vornex
