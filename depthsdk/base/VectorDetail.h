#pragma once
// Rules shared by the vector classes.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace MV::detail {

constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kSaturated = FLT_MAX;  // result of a float division by zero
constexpr int kSaturatedInt = INT_MAX;

inline bool nearlyEqual(float a, float b) { return std::fabs(b - a) <= kFloatEpsilon; }

// Two's-complement arithmetic for the integer vectors.
inline int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int wrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int wrapMul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int wrapNeg(int a) { return static_cast<int>(0u - static_cast<uint32_t>(a)); }
// Truncating division; INT_MIN / -1 wraps to INT_MIN instead of trapping.
inline int wrapDiv(int a, int b) { return b == -1 ? wrapNeg(a) : a / b; }

// acos of a cosine with the clamps of the vector angle functions.
inline float clampedAcos(float k) {
    if (!(k > -1.0f)) {
        return 3.14159265358979323846f;
    }
    if (k >= 1.0f) {
        return 0.0f;
    }
    return static_cast<float>(std::acos(static_cast<double>(k)));
}

inline float fsqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
inline float fsin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
inline float fcos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
inline float fatan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

}  // namespace MV::detail
