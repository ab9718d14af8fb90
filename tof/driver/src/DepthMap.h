#pragma once
// Phase values to 16-bit depth values over the camera's range: 0 below a tenth of the range,
// 65535 beyond it and where nothing was measured, linear in between.
#include <cstdint>

namespace celdra {

struct DepthScale {
    int32_t low = 0, span = 0, high = 0;   // 32-bit: 16 bits wrap for ranges of 5 m and below
};

// False for a range that is not positive and finite, or that leaves no span.
bool MakeDepthScale(float range, DepthScale* scale);

// Takes `source[start]`, `source[start + step]`, ... while below `count`, at most `outCount`.
void ConvertDepth(const int16_t* source, int32_t count, int32_t start, int32_t step, int32_t outCount,
                  const DepthScale& scale, uint16_t* out);

}  // namespace celdra
