#include "head/CascadeKernels.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

namespace scalar {

void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum, int32_t* sq)
{
    const int step = cols + 1;
    std::memset(sum, 0, sizeof(int32_t) * step);
    std::memset(sq, 0, sizeof(int32_t) * step);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<ptrdiff_t>(y) * stride;
        const int32_t* sumAbove = sum + static_cast<ptrdiff_t>(y) * step;
        const int32_t* sqAbove = sq + static_cast<ptrdiff_t>(y) * step;
        int32_t* sumRow = sum + static_cast<ptrdiff_t>(y + 1) * step;
        int32_t* sqRow = sq + static_cast<ptrdiff_t>(y + 1) * step;
        sumRow[0] = 0;
        sqRow[0] = 0;
        int32_t runSum = 0;
        int32_t runSq = 0;
        for (int x = 0; x < cols; ++x) {
            const int32_t p = row[x];
            runSum += p;
            runSq += p * p;
            sumRow[x + 1] = sumAbove[x + 1] + runSum;
            sqRow[x + 1] = sqAbove[x + 1] + (runSq >> 4);
        }
    }
}

} // namespace scalar

namespace {

// Inclusive prefix sum of four lanes.
inline __m128i PrefixSum4(__m128i v)
{
    v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
    return v;
}

} // namespace

void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum, int32_t* sq)
{
    const int step = cols + 1;
    std::memset(sum, 0, sizeof(int32_t) * step);
    std::memset(sq, 0, sizeof(int32_t) * step);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<ptrdiff_t>(y) * stride;
        const int32_t* sumAbove = sum + static_cast<ptrdiff_t>(y) * step + 1;
        const int32_t* sqAbove = sq + static_cast<ptrdiff_t>(y) * step + 1;
        int32_t* sumRow = sum + static_cast<ptrdiff_t>(y + 1) * step;
        int32_t* sqRow = sq + static_cast<ptrdiff_t>(y + 1) * step;
        sumRow[0] = 0;
        sqRow[0] = 0;
        ++sumRow;
        ++sqRow;
        __m128i carrySum = zero;
        __m128i carrySq = zero;
        int x = 0;
        for (; x + 4 <= cols; x += 4) {
            int32_t four;
            std::memcpy(&four, row + x, 4);
            const __m128i p = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
            const __m128i p2 = _mm_mullo_epi16(p, p);   // squares fit 16 bits, high halves stay 0
            const __m128i runSum = _mm_add_epi32(PrefixSum4(p), carrySum);
            const __m128i runSq = _mm_add_epi32(PrefixSum4(p2), carrySq);
            carrySum = _mm_shuffle_epi32(runSum, 0xFF);
            carrySq = _mm_shuffle_epi32(runSq, 0xFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sumRow + x),
                             _mm_add_epi32(runSum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sumAbove + x))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sqRow + x),
                             _mm_add_epi32(_mm_srai_epi32(runSq, 4),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(sqAbove + x))));
        }
        int32_t runSum = _mm_cvtsi128_si32(carrySum);
        int32_t runSq = _mm_cvtsi128_si32(carrySq);
        for (; x < cols; ++x) {
            const int32_t p = row[x];
            runSum += p;
            runSq += p * p;
            sumRow[x] = sumAbove[x] + runSum;
            sqRow[x] = sqAbove[x] + (runSq >> 4);
        }
    }
}
