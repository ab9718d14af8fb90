/*
 * Derives integer limits from the camera's range once, then maps raw samples through them, so
 * MakeDepthScale must have succeeded before ConvertDepth divides by the span.
 */
#include "DepthMap.h"

#include <cmath>

namespace celdra {

bool MakeDepthScale(float range, DepthScale* scale) {
    if (!std::isfinite(range) || range <= 0.0f)
        return false;
    // The limit on ten times x keeps the three casts below within 32 bits.
    const double x = 32768.0 / range;
    if (!std::isfinite(10.0 * x) || 10.0 * x > 2147483647.0)
        return false;
    // A range of 10 gives x = 3276.8, so low 3277, span 29491 and high 32768; a sample of 16384
    // then becomes 29126.
    scale->low = static_cast<int32_t>(x + 0.5);
    scale->span = static_cast<int32_t>(9.0 * x + 0.5);
    scale->high = static_cast<int32_t>(10.0 * x + 0.5);
    // Ranges above 589824 round the span to 0, which ConvertDepth would divide by.
    return scale->span != 0;
}

void ConvertDepth(const int16_t* source, int32_t count, int32_t start, int32_t step, int32_t outCount,
                  const DepthScale& scale, uint16_t* out) {
    int32_t written = 0;
    // The step must be positive for the index to move towards count.
    for (int32_t i = start; i < count && written < outCount; i += step, ++written) {
        const int32_t v = source[i];
        uint16_t d;
        // Tested first, because these two markers are negative and would otherwise fall under low
        // and read as 0.
        if (v == -32768 || v == -32767)
            d = 65535;
        else if (v < scale.low)
            d = 0;
        else if (v > scale.high)
            d = 65535;
        else
            d = static_cast<uint16_t>(static_cast<int64_t>(v - scale.low) * 65535 / scale.span);
        out[written] = d;
    }
}

}  // namespace celdra
