#pragma once
// Integer arithmetic of the 2D layout on values that packages supply: float-to-int truncation
// toward zero and sums that saturate at the 32-bit range instead of wrapping.
#include <cstdint>
#include <limits>

namespace brisko {

inline int32_t TruncToInt(float v) {
    if (v != v) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t SaturateToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t AddInt(int32_t a, int32_t b) { return SaturateToInt(int64_t{a} + b); }
inline int32_t SubInt(int32_t a, int32_t b) { return SaturateToInt(int64_t{a} - b); }

}  // namespace brisko
