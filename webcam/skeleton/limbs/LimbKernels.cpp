/*
 * Per-pixel byte kernels for limb maps, written as plain loops in the scalar namespace and, for
 * most of them, also as AVX2 loops that take 32 pixels at a time. The outer functions run the AVX2
 * loop when SimdAllows permits it, get back how many pixels it finished, and leave the remainder
 * to a plain loop. Both forms must give identical bytes, because the split point depends on n and
 * on the machine. Nothing is kept between calls, so any change to one form's arithmetic has to be
 * mirrored in the other.
 */
#include "limbs/LimbKernels.h"

#include <immintrin.h>

#include <algorithm>

#include "framework/kernels/SimdLevel.h"

namespace scalar {

// A map whose weight is 0 is never read, so its pointer may be null. The sum is cut to a byte, not
// clamped: terms of 200 and 100 give 300, stored as 44.
void CombineArmMap(const ArmMapTerms& terms, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        int v = 0;
        if (terms.nonZeroWeight != 0) {
            v += terms.nonZeroWeight * (terms.nonZero[i] != 0);
        }
        if (terms.fullWeight != 0) {
            // Only exactly 255 counts here; 254 adds nothing.
            v += terms.fullWeight * (terms.full[i] == 255);
        }
        if (terms.lightWeight != 0) {
            v += terms.lightWeight * (terms.light[i] != 0);
        }
        if (terms.gradedWeight != 0) {
            // The shift divides by 256, so the full weight is never reached: 255 at weight 100
            // gives 25500 >> 8 = 99.
            v += (terms.gradedWeight * terms.graded[i]) >> 8;
        }
        out[i] = static_cast<uint8_t>(v);
    }
}

// Works in place and turns light into a 0/1 mask, whatever non-zero values it held. The two tests
// differ: shirtOrSkin blocks a pixel only at 255, skin at any non-zero value.
void KeepLightOffSkinAndShirt(uint8_t* light, const uint8_t* shirtOrSkin, const uint8_t* skin, int n)
{
    for (int i = 0; i < n; ++i) {
        light[i] = (light[i] != 0 && shirtOrSkin[i] != 255 && skin[i] == 0) ? 1 : 0;
    }
}

void AddTubeBonus(const uint8_t* base, const uint8_t* tubes, int weight, bool inverse, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const int scaled = weight * tubes[i] / 255;
        // Subtracting the already truncated value makes the normal and inverse bonuses add up to
        // weight exactly: weight 10 and tube 127 give 4 and 6.
        const int bonus = inverse ? weight - scaled : scaled;
        out[i] = static_cast<uint8_t>(std::min(base[i] + bonus, 255));
    }
}

// Indices come out in ascending order, and the buffer needs room for n entries, since every byte
// may differ.
int FindBytesNotEqual(const uint8_t* bytes, int n, uint8_t value, int32_t* indices)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (bytes[i] != value) {
            indices[count++] = i;
        }
    }
    return count;
}

// Direction changes only where a tube pixel is removed; elsewhere its old value stays, even on the
// shirt.
void ClearTubesOnShirt(uint8_t* tubes, uint8_t* direction, const uint8_t* shirt, int n)
{
    for (int i = 0; i < n; ++i) {
        if (tubes[i] != 0 && shirt[i] != 0) {
            tubes[i] = 0;
            direction[i] = 255;
        }
    }
}

// The offsets are relative to base and are not bounds-checked, so the caller must keep base plus
// each of the first count offsets inside the image.
int StripSum(const uint8_t* image, int base, const limbpath::Strip& strip, int count)
{
    int sum = 0;
    for (int k = 0; k < count; ++k) {
        sum += image[base + strip.offsets[k]];
    }
    return sum;
}

} // namespace scalar

namespace {

constexpr int kLanes = 32;

// The load accepts any alignment. Functions with this target attribute may run only after the
// SimdAllows check, as they contain AVX2 instructions whatever the rest of the build targets.
__attribute__((target("avx2"))) inline __m256i Load(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// weight * t / 255 (or weight minus it) in 16-bit lanes: (y + 1 + (y >> 8)) >> 8 equals y / 255 for
// y up to 255 * 255.
__attribute__((target("avx2"))) inline __m256i TubeBonus(__m256i t, __m256i weight, bool inverse)
{
    // Only the low 16 bits of the product are kept, which is enough while weight is 0..255. For t
    // = 128 and weight = 100, y is 12800 and (12800 + 1 + 50) >> 8 = 50, the same as 12800 / 255.
    const __m256i y = _mm256_mullo_epi16(t, weight);
    const __m256i q =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(1)), _mm256_srli_epi16(y, 8)), 8);
    return inverse ? _mm256_sub_epi16(weight, q) : q;
}

// Returns the number of pixels written, a multiple of 32, and 0 when n is below 32.
__attribute__((target("avx2"))) int CombineArmMapAvx2(const ArmMapTerms& t, uint8_t* out, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i nonZeroWeight = _mm256_set1_epi8(static_cast<char>(t.nonZeroWeight));
    const __m256i fullWeight = _mm256_set1_epi8(static_cast<char>(t.fullWeight));
    const __m256i lightWeight = _mm256_set1_epi8(static_cast<char>(t.lightWeight));
    const __m256i gradedWeight = _mm256_set1_epi16(static_cast<short>(t.gradedWeight));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        // Bytes add modulo 256, as the scalar form's truncation does.
        __m256i v = zero;
        if (t.nonZeroWeight != 0) {
            v = _mm256_andnot_si256(_mm256_cmpeq_epi8(Load(t.nonZero + i), zero), nonZeroWeight);
        }
        if (t.fullWeight != 0) {
            v = _mm256_add_epi8(v, _mm256_and_si256(_mm256_cmpeq_epi8(Load(t.full + i), ones), fullWeight));
        }
        if (t.lightWeight != 0) {
            v = _mm256_add_epi8(v, _mm256_andnot_si256(_mm256_cmpeq_epi8(Load(t.light + i), zero), lightWeight));
        }
        if (t.gradedWeight != 0) {
            // (g << 8) * w >> 16 is (g * w) >> 8.
            const __m256i g = Load(t.graded + i);
            // Unpacking with zero first puts g in the high byte of each 16-bit lane. Unpack and
            // pack both work within 128-bit halves, so the pixel order is restored, and with
            // weights up to 255 no result exceeds 254, so the pack never saturates.
            const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, g), gradedWeight);
            const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, g), gradedWeight);
            v = _mm256_add_epi8(v, _mm256_packus_epi16(lo, hi));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    return i;
}

__attribute__((target("avx2"))) int KeepLightAvx2(uint8_t* light, const uint8_t* shirtOrSkin, const uint8_t* skin,
                                                  int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i one = _mm256_set1_epi8(1);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m256i l = Load(light + i);
        const __m256i s = Load(shirtOrSkin + i);
        const __m256i k = Load(skin + i);
        // Off where light is 0 or shirt-or-skin is 255; on where skin is 0.
        const __m256i off = _mm256_or_si256(_mm256_cmpeq_epi8(l, zero), _mm256_cmpeq_epi8(s, full));
        const __m256i keep = _mm256_andnot_si256(off, _mm256_cmpeq_epi8(k, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(light + i), _mm256_and_si256(keep, one));
    }
    return i;
}

__attribute__((target("avx2"))) int ClearTubesOnShirtAvx2(uint8_t* tubes, uint8_t* direction, const uint8_t* shirt,
                                                          int n)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m256i t = Load(tubes + i);
        // Here off marks the pixels to leave alone: no tube, or no shirt. Its complement selects
        // the ones to clear.
        const __m256i off = _mm256_or_si256(_mm256_cmpeq_epi8(t, zero), _mm256_cmpeq_epi8(Load(shirt + i), zero));
        // Cleared lanes: tubes to 0, direction to 255.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tubes + i), _mm256_and_si256(t, off));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(direction + i),
                            _mm256_or_si256(Load(direction + i), _mm256_andnot_si256(off, _mm256_set1_epi8(-1))));
    }
    return i;
}

__attribute__((target("avx2"))) int AddTubeBonusAvx2(const uint8_t* base, const uint8_t* tubes, int weight,
                                                     bool inverse, uint8_t* out, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w = _mm256_set1_epi16(static_cast<short>(weight));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m256i t = Load(tubes + i);
        // The bonus is at most weight, so packing to bytes loses nothing; the saturating add below
        // matches the scalar clamp at 255.
        const __m256i b = _mm256_packus_epi16(TubeBonus(_mm256_unpacklo_epi8(t, zero), w, inverse),
                                              TubeBonus(_mm256_unpackhi_epi8(t, zero), w, inverse));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_adds_epu8(Load(base + i), b));
    }
    return i;
}

__attribute__((target("avx2"))) int FindBytesNotEqualAvx2(const uint8_t* bytes, int n, uint8_t value,
                                                              int32_t* indices, int& count)
{
    const __m256i v = _mm256_set1_epi8(static_cast<char>(value));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        // One bit per byte, set where the byte differs. Taking the lowest bit first keeps the
        // indices ascending: bits 0 and 5 in the block at 32 give 32 and 37.
        uint32_t other = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(bytes + i), v)));
        while (other != 0) {
            indices[count++] = i + __builtin_ctz(other);
            other &= other - 1;
        }
    }
    return i;
}

} // namespace

void CombineArmMap(const ArmMapTerms& terms, uint8_t* out, int n)
{
    int done = 0;
    // Other weights go wholly through the scalar loop, because the vector arithmetic would differ:
    // a graded weight of 300 on 255 gives 298, which truncates to 42 but would pack to 255.
    const bool vectorWeights = terms.nonZeroWeight >= 0 && terms.nonZeroWeight <= 255 && terms.fullWeight >= 0 &&
                               terms.fullWeight <= 255 && terms.lightWeight >= 0 && terms.lightWeight <= 255 &&
                               terms.gradedWeight >= 0 && terms.gradedWeight <= 255;
    if (vectorWeights && SimdAllows(SimdLevel::Avx2)) {
        done = CombineArmMapAvx2(terms, out, n);
    }
    ArmMapTerms rest = terms;
    // Unused maps may be null and must not be advanced; the copy leaves the caller's terms
    // untouched.
    for (const uint8_t** map : {&rest.nonZero, &rest.full, &rest.light, &rest.graded}) {
        if (*map != nullptr) {
            *map += done;
        }
    }
    scalar::CombineArmMap(rest, out + done, n - done);
}

void KeepLightOffSkinAndShirt(uint8_t* light, const uint8_t* shirtOrSkin, const uint8_t* skin, int n)
{
    const int done = SimdAllows(SimdLevel::Avx2) ? KeepLightAvx2(light, shirtOrSkin, skin, n) : 0;
    scalar::KeepLightOffSkinAndShirt(light + done, shirtOrSkin + done, skin + done, n - done);
}

void ClearTubesOnShirt(uint8_t* tubes, uint8_t* direction, const uint8_t* shirt, int n)
{
    const int done = SimdAllows(SimdLevel::Avx2) ? ClearTubesOnShirtAvx2(tubes, direction, shirt, n) : 0;
    scalar::ClearTubesOnShirt(tubes + done, direction + done, shirt + done, n - done);
}

void AddTubeBonus(const uint8_t* base, const uint8_t* tubes, int weight, bool inverse, uint8_t* out, int n)
{
    int done = 0;
    // A larger weight could overflow the 16-bit product, and a negative one has no unsigned form.
    if (weight >= 0 && weight <= 255 && SimdAllows(SimdLevel::Avx2)) {
        done = AddTubeBonusAvx2(base, tubes, weight, inverse, out, n);
    }
    scalar::AddTubeBonus(base + done, tubes + done, weight, inverse, out + done, n - done);
}

int FindBytesNotEqual(const uint8_t* bytes, int n, uint8_t value, int32_t* indices)
{
    int count = 0;
    const int done = SimdAllows(SimdLevel::Avx2) ? FindBytesNotEqualAvx2(bytes, n, value, indices, count) : 0;
    // The tail is looped here because the scalar function would count from 0 again, giving indices
    // relative to the tail and overwriting those already stored.
    for (int i = done; i < n; ++i) {
        if (bytes[i] != value) {
            indices[count++] = i;
        }
    }
    return count;
}
