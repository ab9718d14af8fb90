#pragma once
// Small float helpers used beside the vector types.
#include <cmath>

namespace brisko {

inline float FloatAbs(float v) { return std::fabs(v); }
inline float FloatAtan2(float y, float x) { return std::atan2(y, x); }

// Minimum when it is above the value, else maximum when the value is above it, else the
// value: a NaN compares with neither and comes back unchanged.
inline float ClampFloat(float value, float minimum, float maximum) {
    if (minimum > value) return minimum;
    if (value > maximum) return maximum;
    return value;
}

}  // namespace brisko
