#pragma once
// Small float helpers used beside the vector types.
#include <cmath>

namespace brisko {

// Single precision through the double-precision library functions.
inline float FloatAbs(float v) { return std::fabs(v); }
inline float FloatAtan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), x)); }
inline float FloorFloat(float v) { return static_cast<float>(std::floor(static_cast<double>(v))); }
inline float SqrtFloat(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
inline float SinFloat(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
inline float CosFloat(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
inline float TanFloat(float v) { return static_cast<float>(std::tan(static_cast<double>(v))); }
inline float ASinFloat(float v) { return static_cast<float>(std::asin(static_cast<double>(v))); }
inline float ACosFloat(float v) { return static_cast<float>(std::acos(static_cast<double>(v))); }
inline float FmodFloat(float x, float y) { return static_cast<float>(std::fmod(static_cast<double>(x), y)); }

// a when b > a, else b (a NaN first operand gives b).
inline float FloatMin(float a, float b) { return b > a ? a : b; }
// a when a > b, else b.
inline float FloatMax(float a, float b) { return a > b ? a : b; }
inline float FloatLerp(float a, float b, float t) { return a + (b - a) * t; }

// min + r * (max - min) / 32767 with r from the shared 15-bit generator.
float RandomFloat(float min, float max);

// Minimum when it is above the value, else maximum when the value is above it, else the
// value: a NaN compares with neither and comes back unchanged.
inline float ClampFloat(float value, float minimum, float maximum) {
    if (minimum > value) return minimum;
    if (value > maximum) return maximum;
    return value;
}

}  // namespace brisko
