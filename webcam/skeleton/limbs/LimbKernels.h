#pragma once
// Per-pixel passes of the maps combiner and the limb path finder over flat 8-bit maps. Each picks
// an AVX2 body at run time; the `scalar::` forms are the plain references they are compared with.
#include <emmintrin.h>

#include <cstdint>

#include "framework/SkeletonExport.h"
#include "limbs/LimbPathTables.h"

// One graded arm map: nonZeroWeight where nonZero[i] != 0, plus fullWeight where full[i] == 255,
// plus lightWeight where light[i] != 0, plus (gradedWeight * graded[i]) >> 8, kept modulo 256.
// Weights 0..255; a map whose weight is 0 is not read and may be null.
struct ArmMapTerms {
    const uint8_t* nonZero = nullptr;
    int nonZeroWeight = 0;
    const uint8_t* full = nullptr;
    int fullWeight = 0;
    const uint8_t* light = nullptr;
    int lightWeight = 0;
    const uint8_t* graded = nullptr;
    int gradedWeight = 0;
};

VYR3D_SKELETON_API void CombineArmMap(const ArmMapTerms& terms, uint8_t* out, int n);

// light[i] = 1 where light[i] != 0, shirtOrSkin[i] != 255 and skin[i] == 0, else 0.
VYR3D_SKELETON_API void KeepLightOffSkinAndShirt(uint8_t* light, const uint8_t* shirtOrSkin, const uint8_t* skin,
                                                 int n);

// Where tubes[i] != 0 and shirt[i] != 0: tubes[i] = 0 and direction[i] = 255.
VYR3D_SKELETON_API void ClearTubesOnShirt(uint8_t* tubes, uint8_t* direction, const uint8_t* shirt, int n);

// out[i] = min(base[i] + b, 255) with b = weight * tubes[i] / 255, or weight - weight * tubes[i] / 255
// when inverse (integer division, the sum wraps modulo 256 when it falls below 0). Any weight; the
// vector body runs for weights 0..255.
VYR3D_SKELETON_API void AddTubeBonus(const uint8_t* base, const uint8_t* tubes, int weight, bool inverse,
                                     uint8_t* out, int n);

// Indices of the bytes other than `value`, in increasing order; indices needs room for n entries.
VYR3D_SKELETON_API int FindBytesNotEqual(const uint8_t* bytes, int n, uint8_t value, int32_t* indices);

// Sum of a strip's bytes at image[base + offset], two windows per step (SSE2, always there on
// x86-64). Reads image[base + start, base + start + 8) of every window: base + reach must stay
// inside the buffer.
inline int StripWindowSum(const uint8_t* image, int base, const limbpath::StripWindows& w)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (int j = 0; j < w.count; j += 2) {
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(image + (base + w.starts[j])));
        const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(image + (base + w.starts[j + 1])));
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(w.masks + j));
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_and_si128(_mm_unpacklo_epi64(lo, hi), mask), zero));
    }
    return _mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(acc, acc));
}

namespace scalar {
// The bytes at image[base + offset] of the strip's first count offsets, one at a time.
VYR3D_SKELETON_API int StripSum(const uint8_t* image, int base, const limbpath::Strip& strip, int count);
VYR3D_SKELETON_API void CombineArmMap(const ArmMapTerms& terms, uint8_t* out, int n);
VYR3D_SKELETON_API void KeepLightOffSkinAndShirt(uint8_t* light, const uint8_t* shirtOrSkin, const uint8_t* skin,
                                                 int n);
VYR3D_SKELETON_API void AddTubeBonus(const uint8_t* base, const uint8_t* tubes, int weight, bool inverse,
                                     uint8_t* out, int n);
VYR3D_SKELETON_API int FindBytesNotEqual(const uint8_t* bytes, int n, uint8_t value, int32_t* indices);
VYR3D_SKELETON_API void ClearTubesOnShirt(uint8_t* tubes, uint8_t* direction, const uint8_t* shirt, int n);
} // namespace scalar
