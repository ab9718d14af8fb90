#pragma once

// Scalar and SSE2 helpers the phase, vertex, smoothing, block and sampler stages share.

#include <emmintrin.h>

#include <cstdint>

namespace Dravo::lanes {

// The low 16 bits, as a 16-bit lane keeps them.
inline int16_t Wrap(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

inline int16_t Abs16(int16_t v) { return Wrap(v < 0 ? -static_cast<int32_t>(v) : v); }

// Rounds to nearest even and saturates the way cvtps2dq followed by packssdw does.
inline int16_t RoundSaturate(float v) {
    const int32_t r = _mm_cvtss_si32(_mm_set_ss(v));
    return static_cast<int16_t>(r < -32768 ? -32768 : (r > 32767 ? 32767 : r));
}

// a where the mask is set, else b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace Dravo::lanes
