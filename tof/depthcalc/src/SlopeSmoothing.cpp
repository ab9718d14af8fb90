/*
 * Smooths a phase image in place by replacing pixels with a weighted mean of their 3x3
 * neighbourhood, where weights fall as the local phase gradient grows relative to the phase
 * itself. Prepare validates input and zeroes the two padded work buffers, a weight pass fills them
 * from the untouched phases, ClearBorders removes the side columns, and only then does the
 * smoothing pass overwrite phases. That order lets smoothing run in place, since neighbours are
 * read from the buffers and not from the image. The SSE2 entry point handles eight pixels at a
 * time and shares the scalar helpers for leftovers.
 */
#include "dravo/SlopeSmoothing.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "LaneOps.h"

namespace Dravo {

// Entry i holds acos(sqrt(i/1024)) as a fraction of a turn times 256, truncated: 64 at i = 0, 42
// at i = 256, 0 at i = 1024. The invalid entry is zero, so rejected pixels add nothing to either
// sum.
bool BuildSlopeWeightTable(AlignedArray<int16_t>& table) {
    if (!table.Allocate(kSlopeWeightEntries)) return false;
    for (uint32_t i = 0; i <= 1024; ++i)
        table[i] = static_cast<int16_t>(std::acos(std::sqrt(i * (1.0 / 1024))) / 6.283185307179586 * 256);
    table[kSlopeInvalidEntry] = 0;
    return true;
}

// Two rows plus 8 entries sit before pixel 0 and a row plus 8 after the last pixel, so 3x3 reads
// around any pixel stay inside the buffers.
uint64_t SlopeWorkEntries(uint32_t columns, uint32_t pixel_count) {
    return 3ull * columns + pixel_count + 16;
}

namespace {

using lanes::RoundSaturate;

struct Setup {
    uint32_t W, H, N;
    int32_t min_phase;
    int16_t twice_angle;
    std::size_t pad;  // entry of pixel 0 in the work buffers
};

// On false, neither the image nor the buffers have been touched. Both buffers must hold
// SlopeWorkEntries(columns, pixel_count) entries, because that many are cleared.
bool Prepare(const CTOFMemory& m, int32_t* products, int16_t* weights, uint32_t sized_count, const int16_t* table,
             Setup& s) {
    if (!products || !weights || !table || sized_count != m.pixel_count || m.phase.empty()) return false;
    // 2c must fit a positive int16 for the footprint product; 0 would divide by zero.
    if (m.pixel_angle <= 0 || m.pixel_angle >= 16384) return false;
    s.W = m.columns;
    s.H = m.rows;
    s.N = m.pixel_count;
    // Smallest phase whose footprint (2 * angle * C) >> 16 is at least 1. For angle 100 this is
    // 328: 200 * 328 = 65600 gives 1, while 327 gives 0. For angle 1 it is 32768, above any int16,
    // so no pixel qualifies.
    s.min_phase = static_cast<int32_t>(32767u / static_cast<uint32_t>(m.pixel_angle) + 1);
    s.twice_angle = static_cast<int16_t>(2 * m.pixel_angle);
    s.pad = 2 * static_cast<std::size_t>(s.W) + 8;
    const std::size_t entries = SlopeWorkEntries(s.W, s.N);
    std::memset(products, 0, entries * sizeof(int32_t));
    std::memset(weights, 0, entries * sizeof(int16_t));
    return true;
}

// Maps gradient energy against footprint to 0..1024. With twice_angle 2048, C = 256, L - R = 64
// and U = D, g is 8, f is 8, and the index is 1024 * 8 / (8 + 8) = 512.
inline int16_t WeightIndex(const Setup& s, int16_t C, int16_t L, int16_t R, int16_t U, int16_t D) {
    if (C < s.min_phase || L < 0 || R < 0 || U < 0 || D < 0) return kSlopeInvalidEntry;
    const int32_t dx = static_cast<int16_t>(L - R);
    const int32_t dy = static_cast<int16_t>(U - D);
    // The negative checks above bound both differences to +-32767, so the sum of squares is at
    // most 2147352578 and fits int32.
    const int32_t g = (dx * dx + dy * dy) >> 9;
    const float f = static_cast<uint16_t>((static_cast<int32_t>(s.twice_angle) * C) >> 16);
    const float gf = static_cast<float>(g);
    const int16_t k = RoundSaturate(1024.0f * gf / (f * f * 0.125f + gf));
    return k < 0 ? 0 : (k > 1024 ? 1024 : k);
}

void WeightPixel(const Setup& s, const int16_t* P, uint32_t p, int32_t* products, int16_t* weights,
                 const int16_t* table) {
    const int16_t C = P[p];
    const int16_t w = table[WeightIndex(s, C, P[p - 1], P[p + 1], P[p - s.W], P[p + s.W])];
    weights[s.pad + p] = w;
    products[s.pad + p] = static_cast<int32_t>(C) * w;
}

// Only rows 1..H-2 and columns 1..W-2 carry weight.
void ClearBorders(const Setup& s, int32_t* products, int16_t* weights) {
    for (uint32_t r = 0; r < s.H; ++r) {
        const std::size_t first = s.pad + static_cast<std::size_t>(r) * s.W;
        // The weight pass runs straight across row ends, so side columns were computed from pixels
        // of adjacent rows. Zeroing them also stops the 3x3 sums of one row's edge from picking up
        // the opposite edge of another.
        const std::size_t last = first + s.W - 1;
        weights[first] = weights[last] = 0;
        products[first] = products[last] = 0;
    }
}

// Negative phases stay as they are, as do pixels with no weight around them. A non-negative pixel
// that has no weight itself still takes its neighbours' mean: 1000 at weight 64 and 1300 at weight
// 32 give 105600 / 96 = 1100.
void SmoothPixel(const Setup& s, int16_t* P, uint32_t p, const int32_t* products, const int16_t* weights) {
    if (P[p] < 0) return;
    int32_t sw = 0, sp = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::ptrdiff_t e = static_cast<std::ptrdiff_t>(s.pad + p) + dy * static_cast<std::ptrdiff_t>(s.W) + dx;
            sw += weights[e];
            sp += products[e];
        }
    // Narrowed to match the 16-bit weight sums of the vector path.
    sw = static_cast<int16_t>(sw);
    if (sw == 0) return;
    P[p] = RoundSaturate(static_cast<float>(sp) / static_cast<float>(sw));
}

inline __m128i LoadU(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

}  // namespace

bool Scalar::smooth_phase_by_slope(CTOFMemory& m, int32_t* products, int16_t* weights, uint32_t sized_count,
                                   const int16_t* table) {
    Setup s;
    if (!Prepare(m, products, weights, sized_count, table, s)) return false;
    int16_t* P = m.phase.data();
    // With fewer than three rows no pixel has both vertical neighbours, so all weights stay zero
    // and the phases are left unchanged.
    if (s.H >= 3)
        for (uint32_t p = s.W; p < s.N - s.W; ++p) WeightPixel(s, P, p, products, weights, table);
    ClearBorders(s, products, weights);
    for (uint32_t p = 0; p < s.N; ++p) SmoothPixel(s, P, p, products, weights);
    return true;
}

bool smooth_phase_by_slope(CTOFMemory& m, int32_t* products, int16_t* weights, uint32_t sized_count,
                           const int16_t* table) {
    Setup s;
    if (!Prepare(m, products, weights, sized_count, table, s)) return false;
    int16_t* P = m.phase.data();
    const __m128i zero = _mm_setzero_si128();
    if (s.H >= 3) {
        const uint32_t end = s.N - s.W;
        const __m128i min_phase = _mm_set1_epi16(static_cast<int16_t>(s.min_phase > 32767 ? 32767 : s.min_phase));
        // The clamped threshold would still admit C = 32767, so this flag forces every lane
        // invalid when the real threshold exceeds int16.
        const bool nothing_valid = s.min_phase > 32767;
        const __m128i twice = _mm_set1_epi16(s.twice_angle);
        uint32_t p = s.W;
        for (; p + 8 <= end; p += 8) {
            const __m128i C = LoadU(P + p), L = LoadU(P + p - 1), R = LoadU(P + p + 1);
            const __m128i U = LoadU(P + p - s.W), D = LoadU(P + p + s.W);
            __m128i invalid = _mm_or_si128(_mm_cmplt_epi16(C, min_phase), _mm_cmplt_epi16(L, zero));
            invalid = _mm_or_si128(invalid, _mm_or_si128(_mm_cmplt_epi16(R, zero), _mm_cmplt_epi16(U, zero)));
            invalid = _mm_or_si128(invalid, _mm_cmplt_epi16(D, zero));
            const __m128i dx = _mm_sub_epi16(L, R), dy = _mm_sub_epi16(U, D);
            // Interleaving dx with dy makes each madd produce dx * dx + dy * dy for one pixel.
            const __m128i glo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(dx, dy), _mm_unpacklo_epi16(dx, dy)), 9);
            const __m128i ghi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(dx, dy), _mm_unpackhi_epi16(dx, dy)), 9);
            const __m128i f = _mm_mulhi_epi16(twice, C);
            const __m128 flo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(f, zero));
            const __m128 fhi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(f, zero));
            const __m128 gflo = _mm_cvtepi32_ps(glo), gfhi = _mm_cvtepi32_ps(ghi);
            const __m128 eighth = _mm_set1_ps(0.125f), scale = _mm_set1_ps(1024.0f);
            const __m128 klo = _mm_div_ps(_mm_mul_ps(scale, gflo), _mm_add_ps(_mm_mul_ps(_mm_mul_ps(flo, flo), eighth), gflo));
            const __m128 khi = _mm_div_ps(_mm_mul_ps(scale, gfhi), _mm_add_ps(_mm_mul_ps(_mm_mul_ps(fhi, fhi), eighth), gfhi));
            __m128i k = _mm_packs_epi32(_mm_cvtps_epi32(klo), _mm_cvtps_epi32(khi));
            k = _mm_min_epi16(_mm_max_epi16(k, zero), _mm_set1_epi16(1024));
            if (nothing_valid) invalid = _mm_set1_epi16(-1);
            // Invalid lanes may hold wrapped differences or the result of 0/0, so their index is
            // replaced here, before it reaches the table.
            k = _mm_or_si128(_mm_and_si128(invalid, _mm_set1_epi16(kSlopeInvalidEntry)), _mm_andnot_si128(invalid, k));
            alignas(16) int16_t idx[8];
            alignas(16) int16_t w[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(idx), k);
            for (int j = 0; j < 8; ++j) w[j] = table[idx[j]];
            const __m128i wv = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
            const __m128i lo16 = _mm_mullo_epi16(C, wv), hi16 = _mm_mulhi_epi16(C, wv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(weights + s.pad + p), wv);
            // Interleaving the low and high halves rebuilds the full 32-bit products in pixel
            // order.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(products + s.pad + p), _mm_unpacklo_epi16(lo16, hi16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(products + s.pad + p + 4), _mm_unpackhi_epi16(lo16, hi16));
        }
        for (; p < end; ++p) WeightPixel(s, P, p, products, weights, table);
    }
    ClearBorders(s, products, weights);

    const std::ptrdiff_t W = s.W;
    uint32_t p = 0;
    for (; p + 8 <= s.N; p += 8) {
        __m128i sw = zero, splo = zero, sphi = zero;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::ptrdiff_t e = static_cast<std::ptrdiff_t>(s.pad + p) + dy * W + dx;
                sw = _mm_add_epi16(sw, LoadU(weights + e));
                splo = _mm_add_epi32(splo, LoadU(products + e));
                sphi = _mm_add_epi32(sphi, LoadU(products + e + 4));
            }
        const __m128i C = LoadU(P + p);
        // Unpacking sw with itself and shifting right by 16 sign-extends it to 32 bits. Lanes with
        // a zero sum divide by zero, and keep discards their result below.
        const __m128 mlo = _mm_div_ps(_mm_cvtepi32_ps(splo), _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(sw, sw), 16)));
        const __m128 mhi = _mm_div_ps(_mm_cvtepi32_ps(sphi), _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(sw, sw), 16)));
        const __m128i mean = _mm_packs_epi32(_mm_cvtps_epi32(mlo), _mm_cvtps_epi32(mhi));
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(sw, zero), _mm_cmplt_epi16(C, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(P + p), _mm_or_si128(_mm_and_si128(keep, C), _mm_andnot_si128(keep, mean)));
    }
    for (; p < s.N; ++p) SmoothPixel(s, P, p, products, weights);
    return true;
}

}  // namespace Dravo
