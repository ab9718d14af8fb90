#include "framework/kernels/WindowKernels.h"

#include "framework/kernels/SimdLevel.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One row of the inclusive integral: prefix sums of s plus the row above (none for row 0).
// Eight pixels at a time: a 16-bit prefix within the vector, then the running total carried over.
void IntegrateRowSse2(const uint8_t* s, const int32_t* above, int32_t* row, int w)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = zero;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + x)), zero);
        v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
        v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi16(v, _mm_slli_si128(v, 8));
        __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(v, zero), carry);
        __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(v, zero), carry);
        carry = _mm_shuffle_epi32(hi, 0xFF);
        if (above != nullptr) {
            lo = _mm_add_epi32(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x)));
            hi = _mm_add_epi32(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x + 4)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), hi);
    }
    int32_t running = _mm_cvtsi128_si32(carry);
    for (; x < w; ++x) {
        running += s[x];
        row[x] = running + (above != nullptr ? above[x] : 0);
    }
}

// The same, sixteen pixels at a time with few lane moves: 16-bit prefixes within each 128-bit
// half (two steps inside 64-bit lanes, one across), widened per half, the low half's total added
// to the high half. The running total is a vector whose chain is one addition per block.
__attribute__((target("avx2"))) void IntegrateRowAvx2(const uint8_t* s, const int32_t* above, int32_t* row, int w)
{
    const __m256i seven = _mm256_set1_epi32(7);
    __m256i carry = _mm256_setzero_si256();
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)));
        v = _mm256_add_epi16(v, _mm256_slli_epi64(v, 16));
        v = _mm256_add_epi16(v, _mm256_slli_epi64(v, 32));
        v = _mm256_add_epi16(v, _mm256_shufflehi_epi16(_mm256_slli_si256(v, 8), 0xFF));
        const __m256i a = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
        const __m256i b = _mm256_add_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)),
                                           _mm256_permutevar8x32_epi32(a, seven));
        __m256i lo = _mm256_add_epi32(a, carry);
        __m256i hi = _mm256_add_epi32(b, carry);
        carry = _mm256_add_epi32(carry, _mm256_permutevar8x32_epi32(b, seven));
        if (above != nullptr) {
            lo = _mm256_add_epi32(lo, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x)));
            hi = _mm256_add_epi32(hi, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x + 8)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 8), hi);
    }
    int32_t running = _mm256_cvtsi256_si32(carry);
    for (; x < w; ++x) {
        running += s[x];
        row[x] = running + (above != nullptr ? above[x] : 0);
    }
}

// ---- AVX-512F rows, for processors without the byte permutes and dot products: rows in pairs.

// Inclusive prefix sum of sixteen 32-bit lanes: pairs by a shift inside 64-bit lanes, then each
// quarter, half and the upper half joined to the total before it.
__attribute__((target("avx512f"))) inline __m512i PrefixSum16(__m512i v)
{
    v = _mm512_add_epi32(v, _mm512_maskz_slli_epi64(0xFF, v, 32));
    v = _mm512_mask_add_epi32(v, 0xCCCC, v, _mm512_maskz_shuffle_epi32(0xFFFF, v, _MM_PERM_BBBB));
    const __m512i thirds = _mm512_setr_epi32(3, 3, 3, 3, 3, 3, 3, 3, 11, 11, 11, 11, 11, 11, 11, 11);
    v = _mm512_mask_add_epi32(v, 0xF0F0, v, _mm512_maskz_permutexvar_epi32(0xFFFF, thirds, v));
    return _mm512_mask_add_epi32(v, 0xFF00, v, _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_set1_epi32(7), v));
}

__attribute__((target("avx512f"))) inline __m512i Widened16(const uint8_t* s)
{
    return _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

// One row, or rows y and y + 1 together (second source null for one row). For a pair each lane
// carries both rows' pixels, y's in its low 16 bits and y + 1's in its high ones, so one prefix sum
// serves both; so do the row totals carried from block to block, moved to the 32-bit totals every
// 15 blocks, before a half could pass 16 bits (16 pixels sum to at most 4080). The second row adds
// the first in registers, so the row above is read once per pair.
__attribute__((target("avx512f"))) void IntegrateRowsAvx512(const uint8_t* s0, const uint8_t* s1, const int32_t* above,
                                                            int32_t* row0, int32_t* row1, int w)
{
    const __m512i last = _mm512_set1_epi32(15);
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    __m512i carry0 = _mm512_setzero_si512();
    __m512i carry1 = carry0;
    int x = 0;
    if (s1 != nullptr) {
        __m512i packed = _mm512_setzero_si512();
        int blocks = 0;
        for (; x + 16 <= w; x += 16) {
            const __m512i pixels =
                _mm512_maskz_or_epi32(0xFFFF, Widened16(s0 + x), _mm512_maskz_slli_epi32(0xFFFF, Widened16(s1 + x), 16));
            const __m512i both = _mm512_add_epi32(PrefixSum16(pixels), packed);
            packed = _mm512_maskz_permutexvar_epi32(0xFFFF, last, both);
            __m512i out0 = _mm512_add_epi32(_mm512_maskz_and_epi32(0xFFFF, both, low), carry0);
            const __m512i out1 = _mm512_add_epi32(_mm512_maskz_srli_epi32(0xFFFF, both, 16), carry1);
            if (above != nullptr) {
                out0 = _mm512_add_epi32(out0, _mm512_loadu_si512(above + x));
            }
            _mm512_storeu_si512(row0 + x, out0);
            _mm512_storeu_si512(row1 + x, _mm512_add_epi32(out1, out0));
            if (++blocks == 15) {
                carry0 = _mm512_add_epi32(carry0, _mm512_maskz_and_epi32(0xFFFF, packed, low));
                carry1 = _mm512_add_epi32(carry1, _mm512_maskz_srli_epi32(0xFFFF, packed, 16));
                packed = _mm512_setzero_si512();
                blocks = 0;
            }
        }
        carry0 = _mm512_add_epi32(carry0, _mm512_maskz_and_epi32(0xFFFF, packed, low));
        carry1 = _mm512_add_epi32(carry1, _mm512_maskz_srli_epi32(0xFFFF, packed, 16));
    } else {
        for (; x + 16 <= w; x += 16) {
            const __m512i p0 = PrefixSum16(Widened16(s0 + x));
            __m512i out0 = _mm512_add_epi32(p0, carry0);
            carry0 = _mm512_add_epi32(carry0, _mm512_maskz_permutexvar_epi32(0xFFFF, last, p0));
            if (above != nullptr) {
                out0 = _mm512_add_epi32(out0, _mm512_loadu_si512(above + x));
            }
            _mm512_storeu_si512(row0 + x, out0);
        }
    }
    int32_t running0 = _mm512_cvtsi512_si32(carry0);
    int32_t running1 = _mm512_cvtsi512_si32(carry1);
    for (; x < w; ++x) {
        running0 += s0[x];
        row0[x] = running0 + (above != nullptr ? above[x] : 0);
        if (s1 != nullptr) {
            running1 += s1[x];
            row1[x] = running1 + row0[x];
        }
    }
}


template <class Rows>
__attribute__((target("avx512f"))) void IntegrateAvx512Foundation(Rows rows, const uint8_t* src, int w, int h)
{
    for (int y = 0; y < h; y += 2) {
        const bool pair = y + 1 < h;
        IntegrateRowsAvx512(src + static_cast<size_t>(y) * w, pair ? src + static_cast<size_t>(y + 1) * w : nullptr,
                            y > 0 ? rows(y - 1) : nullptr, rows(y), pair ? rows(y + 1) : nullptr, w);
    }
}

// ---- AVX-512 rows with byte permutes (VBMI) and byte dot products (VNNI): 64 pixels a step.
// A step sums each 4-pixel group (a dot product with ones), runs the sixteen group totals into
// the totals before each group, then puts each group's pixels on the total before it: a permute
// spreads the group's four bytes to its four lanes and a dot product with a triangle of ones sums
// them up to each lane, into the total before the group.

#define INTEGRAL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))

bool IntegralBytesAllowed()
{
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
                            __builtin_cpu_supports("avx512vnni");
    return has && SimdAllows(SimdLevel::Avx512);
}

struct GroupTables {
    __m512i spread[4];  // for the 16 pixels j of a step: each lane's group's four bytes
    __m512i groupOf[4]; // for the 16 pixels j: each lane's group
    __m512i triangle;   // lane k of a group weighs the group's pixels 0..k
    __m512i ones;
    __m512i quarter;    // the last group of the 128-bit lane before
    __m512i half;       // the last group of the lower half
    __m512i last;
};

INTEGRAL_AVX512 GroupTables MakeGroupTables()
{
    alignas(64) uint8_t bytes[64];
    alignas(64) int32_t lanes[16];
    GroupTables t;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 64; ++i) {
            bytes[i] = static_cast<uint8_t>(16 * j + 4 * (i / 16) + i % 4);
        }
        t.spread[j] = _mm512_load_si512(bytes);
        for (int i = 0; i < 16; ++i) {
            lanes[i] = 4 * j + i / 4;
        }
        t.groupOf[j] = _mm512_load_si512(lanes);
    }
    for (int i = 0; i < 64; ++i) {
        bytes[i] = i % 4 <= i / 4 % 4 ? 1 : 0;
    }
    t.triangle = _mm512_load_si512(bytes);
    t.ones = _mm512_set1_epi8(1);
    t.quarter = _mm512_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0, 11, 11, 11, 11);
    t.half = _mm512_set1_epi32(7);
    t.last = _mm512_set1_epi32(15);
    return t;
}

// Full-mask forms of the permutes: the plain intrinsics read an undefined vector that some
// compilers warn of.
INTEGRAL_AVX512 inline __m512i Permute32(__m512i index, __m512i v)
{
    return _mm512_maskz_permutexvar_epi32(0xFFFF, index, v);
}

INTEGRAL_AVX512 inline __m512i Permute8(__m512i index, __m512i v)
{
    return _mm512_maskz_permutexvar_epi8(~0ULL, index, v);
}

INTEGRAL_AVX512 inline __m512i LoadStep(const uint8_t* s, int n)
{
    return n >= 64 ? _mm512_loadu_si512(s) : _mm512_maskz_loadu_epi8((1ULL << n) - 1, s);
}

// The row's total before each group of a step (carry: the total before the step, every lane;
// left at the total after it).
INTEGRAL_AVX512 inline __m512i GroupStarts(const GroupTables& t, __m512i bytes, __m512i& carry)
{
    __m512i p = _mm512_dpbusd_epi32(_mm512_setzero_si512(), bytes, t.ones);
    p = _mm512_add_epi32(p, _mm512_bslli_epi128(p, 4));
    p = _mm512_add_epi32(p, _mm512_bslli_epi128(p, 8));
    p = _mm512_add_epi32(p, _mm512_maskz_permutexvar_epi32(0xF0F0, t.quarter, p));
    p = _mm512_add_epi32(p, _mm512_maskz_permutexvar_epi32(0xFF00, t.half, p));
    const __m512i after = _mm512_add_epi32(p, carry);
    const __m512i starts = _mm512_maskz_alignr_epi32(0xFFFF, after, carry, 15);
    carry = Permute32(t.last, after);
    return starts;
}

// The n (<= 64; all 64 when kFull) values of a step: row = the row's prefix sums, plus above when
// kAbove.
template <bool kAbove, bool kFull>
INTEGRAL_AVX512 inline void PutStep(const GroupTables& t, __m512i bytes, __m512i starts, const int32_t* above,
                                    int32_t* row, int n)
{
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        if (!kFull && 16 * j >= n) {
            break;
        }
        __m512i v = _mm512_dpbusd_epi32(Permute32(t.groupOf[j], starts), Permute8(t.spread[j], bytes), t.triangle);
        if (kFull || n >= 16 * j + 16) {
            if (kAbove) {
                v = _mm512_add_epi32(v, _mm512_loadu_si512(above + 16 * j));
            }
            _mm512_storeu_si512(row + 16 * j, v);
        } else {
            const auto m = static_cast<__mmask16>((1U << (n - 16 * j)) - 1);
            if (kAbove) {
                v = _mm512_add_epi32(v, _mm512_maskz_loadu_epi32(m, above + 16 * j));
            }
            _mm512_mask_storeu_epi32(row + 16 * j, m, v);
        }
    }
}

// One row of the inclusive integral. The next step's group starts are taken before this step's
// pixels are put, so that the two overlap.
template <bool kAbove>
INTEGRAL_AVX512 void IntegrateRowAvx512(const GroupTables& tables, const uint8_t* s, const int32_t* above,
                                        int32_t* row, int w)
{
    const GroupTables t = tables; // in registers: stores to the row could alias the tables
    __m512i carry = _mm512_setzero_si512();
    __m512i bytes = LoadStep(s, w);
    __m512i starts = GroupStarts(t, bytes, carry);
    int x = 0;
    for (; x + 128 <= w; x += 64) {
        const __m512i nextBytes = _mm512_loadu_si512(s + x + 64);
        const __m512i nextStarts = GroupStarts(t, nextBytes, carry);
        PutStep<kAbove, true>(t, bytes, starts, kAbove ? above + x : nullptr, row + x, 64);
        bytes = nextBytes;
        starts = nextStarts;
    }
    if (w - x > 64) {
        const __m512i nextBytes = LoadStep(s + x + 64, w - x - 64);
        const __m512i nextStarts = GroupStarts(t, nextBytes, carry);
        PutStep<kAbove, true>(t, bytes, starts, kAbove ? above + x : nullptr, row + x, 64);
        bytes = nextBytes;
        starts = nextStarts;
        x += 64;
    }
    if (w - x == 64) {
        PutStep<kAbove, true>(t, bytes, starts, kAbove ? above + x : nullptr, row + x, 64);
    } else {
        PutStep<kAbove, false>(t, bytes, starts, kAbove ? above + x : nullptr, row + x, w - x);
    }
}

template <class Rows>
INTEGRAL_AVX512 void IntegrateAvx512(Rows rows, const uint8_t* src, int w, int h)
{
    static const GroupTables tables = MakeGroupTables();
    IntegrateRowAvx512<false>(tables, src, nullptr, rows(0), w);
    for (int y = 1; y < h; ++y) {
        IntegrateRowAvx512<true>(tables, src + static_cast<size_t>(y) * w, rows(y - 1), rows(y), w);
    }
}

#undef INTEGRAL_AVX512

void IntegrateRow(const uint8_t* s, const int32_t* above, int32_t* row, int w)
{
    if (SimdAllows(SimdLevel::Avx2)) {
        IntegrateRowAvx2(s, above, row, w);
    } else {
        IntegrateRowSse2(s, above, row, w);
    }
}

} // namespace

namespace {

// rows(y) is the output row y.
template <class Rows>
void Integrate(Rows rows, const uint8_t* src, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const auto source = [src, w](int y) { return src + static_cast<size_t>(y) * w; };
    if (IntegralBytesAllowed()) {
        IntegrateAvx512(rows, src, w, h);
        return;
    }
    if (SimdAllows(SimdLevel::Avx512)) {
        IntegrateAvx512Foundation(rows, src, w, h);
        return;
    }
    IntegrateRow(src, nullptr, rows(0), w);
    for (int y = 1; y < h; ++y) {
        IntegrateRow(source(y), rows(y - 1), rows(y), w);
    }
}

} // namespace

void IntegrateImageRows(int32_t* const* rows, const uint8_t* src, int w, int h)
{
    Integrate([rows](int y) { return rows[y]; }, src, w, h);
}

void IntegrateImage(int32_t* out, const uint8_t* src, int w, int h)
{
    Integrate([out, w](int y) { return out + static_cast<size_t>(y) * w; }, src, w, h);
}

bool foundation::IntegrateImage(int32_t* out, const uint8_t* src, int w, int h)
{
    if (!SimdAllows(SimdLevel::Avx512)) {
        return false;
    }
    if (w > 0 && h > 0) {
        IntegrateAvx512Foundation([out, w](int y) { return out + static_cast<size_t>(y) * w; }, src, w, h);
    }
    return true;
}

int BoxSum(const int32_t* integral, int r0, int c0, int height, int width, int stride)
{
    const int32_t* top = integral + static_cast<ptrdiff_t>(r0) * stride;
    const int32_t* bottom = integral + static_cast<ptrdiff_t>(r0 + height) * stride;
    return top[c0] + bottom[c0 + width] - top[c0 + width] - bottom[c0];
}

namespace {

// Row y of the clipped (2c+1)^2 minimum into out (scratch: w bytes); false, nothing written, for c
// outside 1..4.
bool SquareMinimumRow(const uint8_t* src, uint8_t* out, uint8_t* scratch, int w, int h, int y, int c);

// 0xFF where row is 255 and (not a grid row or keep is set), 32 columns a step, the loads where the
// square kernel's stores were; returns the columns done.
__attribute__((target("avx2"))) int KeepSetAvx2(uint8_t* row, const uint8_t* keep, bool gridRow, int w)
{
    const __m256i all = _mm256_set1_epi8(-1);
    const __m256i mask = gridRow ? _mm256_setzero_si256() : all;
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        __m256i* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i k = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + x)), mask);
        _mm256_storeu_si256(at, _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(at), all), k));
    }
    return x;
}

// Whether every pixel of the clipped (2c+1)^2 window at (x, y) is 255.
bool WindowAllSet(const uint8_t* src, int w, int h, int c, int x, int y)
{
    for (int yy = std::max(y - c, 0); yy <= std::min(y + c, h - 1); ++yy) {
        const uint8_t* row = src + static_cast<size_t>(yy) * w;
        for (int xx = std::max(x - c, 0); xx <= std::min(x + c, w - 1); ++xx) {
            if (row[xx] != 255) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The integral image is left in work. A window sums to 255 per pixel exactly when all its pixels
// are 255, so the test itself is a minimum: per row, the column minima over the clipped rows,
// then an AND across the clipped columns.
void ErodeOnHalfGridData(int32_t* work, const uint8_t* src, uint8_t* dst, int w, int h, int a)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    IntegrateImage(work, src, w, h);
    const int c = a / 2;
    // columns[-c .. w + c): 0xFF where the column is all 255 over the window's rows; the frame of
    // 0xFF on both sides makes the AND of a clipped window the AND of the whole span.
    std::vector<uint8_t> buffer(static_cast<size_t>(2 * (w + 2 * c) + 32), 0xFF);
    uint8_t* const columns = buffer.data() + c;
    uint8_t* const keep = buffer.data() + w + 2 * c + 16;
    for (int x = 0; x < w; ++x) {
        keep[x] = (x <= c || x >= w - c || (x - c - 1) % 2 == 0) ? 0xFF : 0;
    }
    const __m128i all = _mm_set1_epi8(-1);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dst + static_cast<size_t>(y) * w;
        const bool borderRow = y <= c || y >= h - c;
        const bool gridRow = !borderRow && (y - (c + 1)) % 2 == 0;
        if (!borderRow && !gridRow) {
            std::memset(row, 0, static_cast<size_t>(w));
            for (int x = 0; x <= std::min(c, w - 1); ++x) {
                row[x] = WindowAllSet(src, w, h, c, x, y) ? 255 : 0;
            }
            for (int x = std::max(w - c, c + 1); x < w; ++x) {
                row[x] = WindowAllSet(src, w, h, c, x, y) ? 255 : 0;
            }
            continue;
        }
        if (SquareMinimumRow(src, row, columns, w, h, y, c)) {
            // 255 where the minimum is 255, on the kept columns of a grid row.
            int x = SimdAllows(SimdLevel::Avx2) ? KeepSetAvx2(row, keep, gridRow, w) : 0;
            const __m128i mask = gridRow ? _mm_setzero_si128() : all;
            for (; x + 16 <= w; x += 16) {
                const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                const __m128i k = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + x)), mask);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_and_si128(_mm_cmpeq_epi8(m, all), k));
            }
            for (; x < w; ++x) {
                row[x] = row[x] == 255 && (!gridRow || keep[x] != 0) ? 255 : 0;
            }
            continue;
        }
        const uint8_t* first = src + static_cast<size_t>(std::max(y - c, 0)) * w;
        const int rows = std::min(y + c, h - 1) - std::max(y - c, 0) + 1;
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            __m128i m = all;
            for (int r = 0; r < rows; ++r) {
                m = _mm_min_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<size_t>(r) * w + x)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + x), _mm_cmpeq_epi8(m, all));
        }
        for (; x < w; ++x) {
            uint8_t m = 255;
            for (int r = 0; r < rows; ++r) {
                m = std::min(m, first[static_cast<size_t>(r) * w + x]);
            }
            columns[x] = m == 255 ? 0xFF : 0;
        }
        const __m128i mask = gridRow ? _mm_setzero_si128() : all;
        x = 0;
        for (; x + 16 <= w; x += 16) {
            __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + x)), mask);
            for (int k = -c; k <= c; ++k) {
                v = _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x + k)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        }
        for (; x < w; ++x) {
            uint8_t v = gridRow ? keep[x] : 0xFF;
            for (int k = -c; k <= c; ++k) {
                v &= columns[x + k];
            }
            row[x] = v;
        }
    }
}

namespace scalar {
void DilateRuns(const uint8_t* src, uint8_t* out, int rx, int ry, int w, int h)
{
    std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!(ry < h - ry && rx < w - rx)) {
        return;
    }
    const int xEnd = w - rx; // exclusive end of the scanned columns
    for (int y = ry; y <= h - ry - 1; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        int x = rx;
        while (x < xEnd) {
            if (s[x] == 0) {
                ++x;
                continue;
            }
            const int j = x;
            while (x < xEnd && s[x] != 0) {
                ++x;
            }
            const int first = std::max(j - rx, 0);
            const int last = x >= xEnd ? w - 1 : x + rx - 1;
            for (int yy = y - ry; yy <= y + ry; ++yy) {
                std::memset(out + static_cast<size_t>(yy) * w + first, 255, static_cast<size_t>(last - first + 1));
            }
        }
    }
}
} // namespace scalar

namespace {

// The two passes of DilateRuns: the OR of the scanned source rows, then its column dilation into
// an output row; SSE2 and AVX2 bodies.
struct DilateGeometry {
    const uint8_t* src;
    uint8_t* out;
    int rx, w, x0, x1;
};

// The columns after the last full vector, one at a time.
inline int OrColumnsTail(const uint8_t* first, int rows, int w, uint8_t* acc, int x, int x1)
{
    for (; x < x1; ++x) {
        uint8_t v = 0;
        for (int r = 0; r < rows; ++r) {
            v |= first[static_cast<size_t>(r) * w + x];
        }
        acc[x] = v != 0 ? 0xFF : 0;
    }
    return x;
}

inline void DilateColumnsTail(const uint8_t* acc, int rx, uint8_t* row, int x, int w)
{
    for (; x < w; ++x) {
        uint8_t v = 0;
        for (int k = -rx; k <= rx; ++k) {
            v |= acc[x + k];
        }
        row[x] = v;
    }
}

// The OR of the scanned source rows r0..r1 into acc, as 0 or 0xFF per column.
void DilateVerticalSse2(const DilateGeometry& g, uint8_t* const acc, int r0, int r1)
{
    // Locals: stores through the byte pointers could otherwise alias the geometry's fields.
    const int w = g.w;
    const int x0 = g.x0;
    const int x1 = g.x1;
    const uint8_t* const first = g.src + static_cast<size_t>(r0) * w;
    const int rows = r1 - r0 + 1;
    const __m128i zero = _mm_setzero_si128();
    int x = x0;
    for (; x + 16 <= x1; x += 16) {
        __m128i v = zero;
        for (int r = 0; r < rows; ++r) {
            v = _mm_or_si128(v,
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<size_t>(r) * w + x)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + x),
                         _mm_xor_si128(_mm_cmpeq_epi8(v, zero), _mm_set1_epi8(-1)));
    }
    if (x < x1 && x1 - x0 >= 16) {
        // The last vector overlaps the previous one; it stays inside [x0, x1).
        x = x1 - 16;
        __m128i v = zero;
        for (int r = 0; r < rows; ++r) {
            v = _mm_or_si128(v,
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<size_t>(r) * w + x)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + x),
                         _mm_xor_si128(_mm_cmpeq_epi8(v, zero), _mm_set1_epi8(-1)));
        x = x1;
    }
    OrColumnsTail(first, rows, w, acc, x, x1);
}

// Output row y: the column dilation of acc.
void DilateHorizontalSse2(const DilateGeometry& g, const uint8_t* const acc, int y)
{
    const int rx = g.rx;
    const int w = g.w;
    uint8_t* row = g.out + static_cast<size_t>(y) * w;
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        __m128i v = zero;
        for (int k = -rx; k <= rx; ++k) {
            v = _mm_or_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + x + k)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
    }
    if (x < w && w >= 16) {
        x = w - 16;
        __m128i v = zero;
        for (int k = -rx; k <= rx; ++k) {
            v = _mm_or_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + x + k)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        x = w;
    }
    DilateColumnsTail(acc, rx, row, x, w);
}

__attribute__((target("avx2"))) void DilateVerticalAvx2(const DilateGeometry& g, uint8_t* const acc, int r0, int r1)
{
    const int w = g.w;
    const int x0 = g.x0;
    const int x1 = g.x1;
    const uint8_t* const first = g.src + static_cast<size_t>(r0) * w;
    const int rows = r1 - r0 + 1;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(-1);
    int x = x0;
    if (rows == 3) {
        // The common 3-row window, without the inner loop.
        const uint8_t* const second = first + w;
        const uint8_t* const third = second + w;
        for (; x + 32 <= x1; x += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + x));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(third + x));
            const __m256i v = _mm256_or_si256(_mm256_or_si256(a, b), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + x),
                                _mm256_xor_si256(_mm256_cmpeq_epi8(v, zero), ones));
        }
    }
    for (; x + 32 <= x1; x += 32) {
        __m256i v = zero;
        for (int r = 0; r < rows; ++r) {
            v = _mm256_or_si256(
                v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + static_cast<size_t>(r) * w + x)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + x), _mm256_xor_si256(_mm256_cmpeq_epi8(v, zero), ones));
    }
    if (x < x1 && x1 - x0 >= 32) {
        // The last vector overlaps the previous one; it stays inside [x0, x1).
        x = x1 - 32;
        __m256i v = zero;
        for (int r = 0; r < rows; ++r) {
            v = _mm256_or_si256(
                v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + static_cast<size_t>(r) * w + x)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + x), _mm256_xor_si256(_mm256_cmpeq_epi8(v, zero), ones));
        x = x1;
    }
    OrColumnsTail(first, rows, w, acc, x, x1);
}

__attribute__((target("avx2"))) void DilateHorizontalAvx2(const DilateGeometry& g, const uint8_t* const acc, int y)
{
    const int rx = g.rx;
    const int w = g.w;
    uint8_t* row = g.out + static_cast<size_t>(y) * w;
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    if (rx == 1) {
        // The common 3-column window, without the inner loop.
        for (; x + 32 <= w; x += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + x - 1));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + x));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + x + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(_mm256_or_si256(a, b), c));
        }
    }
    for (; x + 32 <= w; x += 32) {
        __m256i v = zero;
        for (int k = -rx; k <= rx; ++k) {
            v = _mm256_or_si256(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + x + k)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
    }
    if (x < w && w >= 32) {
        x = w - 32;
        __m256i v = zero;
        for (int k = -rx; k <= rx; ++k) {
            v = _mm256_or_si256(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + x + k)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
        x = w;
    }
    DilateColumnsTail(acc, rx, row, x, w);
}

} // namespace

// Same result as the run form: a run's box is the union of its pixels' windows, so each output
// row is the column dilation of the OR of the scanned source rows within ry of it. Every output
// row has such source rows, so each row is written exactly once.
void DilateRuns(const uint8_t* src, uint8_t* out, int rx, int ry, int w, int h)
{
    if (!(ry < h - ry && rx < w - rx)) {
        std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(w + 2 * rx + 64), 0);
    uint8_t* const acc = buffer.data() + rx;   // acc[x] for x in [-rx, w + rx + 32)
    const DilateGeometry g{src, out, rx, w, rx, w - rx};
    const bool avx2 = SimdAllows(SimdLevel::Avx2);
    const auto vertical = avx2 ? DilateVerticalAvx2 : DilateVerticalSse2;
    const auto horizontal = avx2 ? DilateHorizontalAvx2 : DilateHorizontalSse2;
    for (int y = 0; y < h; ++y) {
        vertical(g, acc, std::max(y - ry, ry), std::min(y + ry, h - ry - 1));
        horizontal(g, acc, y);
    }
}

void FindLocalMaxima(const int32_t* map, uint8_t* out, int r, int threshold, int w, int h)
{
    std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t v = map[static_cast<size_t>(y) * w + x];
            if (v <= threshold) {
                continue;
            }
            bool isMax = true;
            for (int yy = std::max(y - r, 0); isMax && yy <= std::min(y + r, h - 1); ++yy) {
                const int32_t* row = map + static_cast<size_t>(yy) * w;
                for (int xx = std::max(x - r, 0); xx <= std::min(x + r, w - 1); ++xx) {
                    if (row[xx] > v) {
                        isMax = false;
                        break;
                    }
                }
            }
            if (isMax) {
                out[static_cast<size_t>(y) * w + x] = 255;
            }
        }
    }
}

void MaxInWindow(const uint8_t* image, int x, int y, int r, int w, int h, int* maximum, bool sparse)
{
    const int step = sparse ? 4 : 1;
    const int yEnd = std::min(y + r, h);
    const int xEnd = std::min(x + r, w);
    for (int yy = std::max(y - r, 0); yy < yEnd; yy += step) {
        const uint8_t* row = image + static_cast<size_t>(yy) * w;
        for (int xx = std::max(x - r, 0); xx < xEnd; xx += step) {
            if (row[xx] > *maximum) {
                *maximum = row[xx];
            }
        }
    }
}


namespace {

template <bool kVector>
int SmoothRegion(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry, int x0, int x1, int y0, int y1)
{
    if (src == nullptr || dst == nullptr || geometry == nullptr) {
        return 0;
    }
    const int W = geometry->width;
    const int H = geometry->height;
    const int S = geometry->stride;
    if (S >= 3 * W) {
        return 0;
    }
    if (y0 == 0) {
        std::memcpy(dst, src, static_cast<size_t>(S));
    }
    for (int y = std::max(y0, 1); y < std::min(H - 1, y1); ++y) {
        const uint8_t* up = src + static_cast<size_t>(y - 1) * S;
        const uint8_t* mid = up + S;
        const uint8_t* down = mid + S;
        uint8_t* d = dst + static_cast<size_t>(y) * S;
        if (x0 == 0) {
            d[0] = mid[0];
        }
        int x = std::max(x0, 1);
        const int xEnd = std::min(W - 1, x1);
        // Eight pixels at a time: (rows above + below + 2 middle) weighted 1 2 1 across, in 16 bits.
        const __m128i zero = _mm_setzero_si128();
        const auto load = [zero](const uint8_t* p) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        };
        for (; kVector && x + 8 <= xEnd; x += 8) {
            const auto column = [&](int dx) {
                return _mm_add_epi16(_mm_add_epi16(load(up + x + dx), load(down + x + dx)),
                                     _mm_slli_epi16(load(mid + x + dx), 1));
            };
            __m128i sum = _mm_add_epi16(_mm_add_epi16(column(-1), column(1)), _mm_slli_epi16(column(0), 1));
            sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(8)), 4);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(sum, sum));
        }
        for (; x < xEnd; ++x) {
            const int sum = up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1] +
                            2 * (up[x] + mid[x - 1] + mid[x + 1] + down[x]) + 4 * mid[x] + 8;
            d[x] = static_cast<uint8_t>(sum >> 4);
        }
        if (x1 == W) {
            d[W - 1] = mid[W - 1];
        }
    }
    if (y1 == H) {
        std::memcpy(dst + static_cast<size_t>(H - 1) * S, src + static_cast<size_t>(H - 1) * S,
                    static_cast<size_t>(S));
    }
    return 1;
}

} // namespace

int SmoothRegion3x3(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry, int x0, int x1, int y0, int y1)
{
    return SmoothRegion<true>(src, dst, geometry, x0, x1, y0, y1);
}

int scalar::SmoothRegion3x3(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry, int x0, int x1, int y0,
                            int y1)
{
    return SmoothRegion<false>(src, dst, geometry, x0, x1, y0, y1);
}

namespace {

template <bool kMax>
inline uint8_t Pick1(uint8_t a, uint8_t b)
{
    return kMax ? std::max(a, b) : std::min(a, b);
}

template <bool kMax>
inline __m128i Pick16(__m128i a, __m128i b)
{
    return kMax ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b);
}

template <bool kMax>
__attribute__((target("avx2"))) inline __m256i Pick32(__m256i a, __m256i b)
{
    return kMax ? _mm256_max_epu8(a, b) : _mm256_min_epu8(a, b);
}

// The vertical pass from column x on: the extreme of `rows` rows from first, 16 pixels a step.
template <bool kMax>
void ColumnExtremes(const uint8_t* first, uint8_t* row, int w, int rows, int x)
{
    for (; x + 16 <= w; x += 16) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + x));
        for (int k = 1; k < rows; ++k) {
            m = Pick16<kMax>(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<size_t>(k) * w + x)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), m);
    }
    for (; x < w; ++x) {
        uint8_t m = first[x];
        for (int k = 1; k < rows; ++k) {
            m = Pick1<kMax>(m, first[static_cast<size_t>(k) * w + x]);
        }
        row[x] = m;
    }
}

// The window of row around at, cut at the ends.
template <bool kMax, int R>
inline void ClippedExtreme(const uint8_t* row, uint8_t* out, int w, int at)
{
    uint8_t m = row[at];
    for (int k = std::max(0, at - R); k <= std::min(w - 1, at + R); ++k) {
        m = Pick1<kMax>(m, row[k]);
    }
    out[at] = m;
}

// The horizontal pass from column x (at least R) on, 16 pixels a step, the right end cut.
template <bool kMax, int R>
void RowExtremes(const uint8_t* row, uint8_t* out, int w, int x)
{
    for (; x + 16 <= w - R; x += 16) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - R));
        for (int k = -R + 1; k <= R; ++k) {
            m = Pick16<kMax>(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + k)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), m);
    }
    for (x = std::max(x, std::min(R, w)); x < w; ++x) {
        ClippedExtreme<kMax, R>(row, out, w, x);
    }
}

// One output row of the separable square window: vertical over rows [y0, y1] of src into row,
// then horizontal over [x - r, x + r] of row into out. Max for dilation, min for erosion. The
// radius is a template argument so the window loops unroll.
template <bool kMax, int R>
void SquareRow(const uint8_t* src, uint8_t* out, uint8_t* row, int w, int y0, int y1)
{
    ColumnExtremes<kMax>(src + static_cast<size_t>(y0) * w, row, w, y1 - y0 + 1, 0);
    for (int x = 0; x < std::min(R, w); ++x) {
        ClippedExtreme<kMax, R>(row, out, w, x);
    }
    RowExtremes<kMax, R>(row, out, w, R);
}

// cur's window of columns x - K .. x + K folded into m: lo holds the 16 columns before cur's
// upper half ([prev's upper half, cur's lower half]), hi the 16 after its lower half.
template <bool kMax, int K>
__attribute__((target("avx2"))) inline __m256i FoldNeighbours(__m256i m, __m256i lo, __m256i cur, __m256i hi)
{
    if constexpr (K == 0) {
        return m;
    } else {
        m = Pick32<kMax>(m, _mm256_alignr_epi8(hi, cur, K));
        m = Pick32<kMax>(m, _mm256_alignr_epi8(cur, lo, 16 - K));
        return FoldNeighbours<kMax, K - 1>(m, lo, cur, hi);
    }
}

// m folded with the K rows below at, w apart.
template <bool kMax, int K>
__attribute__((target("avx2"))) inline __m256i FoldRows(__m256i m, const uint8_t* at, int w)
{
    if constexpr (K == 0) {
        return m;
    } else {
        m = Pick32<kMax>(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + static_cast<size_t>(K) * w)));
        return FoldRows<kMax, K - 1>(m, at, w);
    }
}

// The vertical extreme of 32 columns at over rows rows; with kFull the whole 2R + 1, unrolled.
template <bool kMax, int R, bool kFull>
__attribute__((target("avx2"))) inline __m256i Columns32(const uint8_t* at, int w, int rows)
{
    __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (kFull) {
        return FoldRows<kMax, 2 * R>(m, at, w);
    } else {
        for (int k = 1; k < rows; ++k) {
            m = Pick32<kMax>(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + static_cast<size_t>(k) * w)));
        }
        return m;
    }
}

// SquareRow 32 pixels a step, both passes in registers: each block's vertical extremes, then its
// horizontal window from the block and its two neighbours, so no load straddles a fresh store.
// row keeps the vertical extremes for the columns after the last full block.
template <bool kMax, int R, bool kFull>
__attribute__((target("avx2"))) void SquareRowAvx2Body(const uint8_t* first, uint8_t* out, uint8_t* row, int w,
                                                       int rows)
{
    const int end = w / 32 * 32;
    ColumnExtremes<kMax>(first, row, w, rows, end);
    if (end == 0) {
        for (int x = 0; x < w; ++x) {
            ClippedExtreme<kMax, R>(row, out, w, x);
        }
        return;
    }
    // Outside the map the neutral value: 0 for the maximum, 255 for the minimum.
    const __m256i neutral = _mm256_set1_epi8(kMax ? 0 : -1);
    __m256i prev = neutral;
    __m256i cur = Columns32<kMax, R, kFull>(first, w, rows);
    for (int x = 0; x < end; x += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), cur);
        __m256i next = neutral;
        if (x + 64 <= w) {
            next = Columns32<kMax, R, kFull>(first + x + 32, w, rows);
        } else if (x + 32 < w) {
            alignas(32) uint8_t rest[32];
            std::memset(rest, kMax ? 0 : 255, sizeof rest);
            std::memcpy(rest, row + x + 32, static_cast<size_t>(w - x - 32));
            next = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest));
        }
        const __m256i lo = _mm256_permute2x128_si256(prev, cur, 0x21);
        const __m256i hi = _mm256_permute2x128_si256(cur, next, 0x21);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), FoldNeighbours<kMax, R>(cur, lo, cur, hi));
        prev = cur;
        cur = next;
    }
    // The compiler leaves out its own vzeroupper before this tail call; without it the plain SSE
    // code after the kernel runs several times slower.
    _mm256_zeroupper();
    RowExtremes<kMax, R>(row, out, w, end);
}

template <bool kMax, int R>
void SquareRowAvx2(const uint8_t* src, uint8_t* out, uint8_t* row, int w, int y0, int y1)
{
    const uint8_t* first = src + static_cast<size_t>(y0) * w;
    const int rows = y1 - y0 + 1;
    if (rows == 2 * R + 1) {
        SquareRowAvx2Body<kMax, R, true>(first, out, row, w, rows);
    } else {
        SquareRowAvx2Body<kMax, R, false>(first, out, row, w, rows);
    }
}

template <bool kMax, int R>
void SquareMorphologyR(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h)
{
    const bool wide = SimdAllows(SimdLevel::Avx2);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst + static_cast<size_t>(y) * w;
        if (wide) {
            SquareRowAvx2<kMax, R>(src, out, row, w, std::max(0, y - R), std::min(h - 1, y + R));
        } else {
            SquareRow<kMax, R>(src, out, row, w, std::max(0, y - R), std::min(h - 1, y + R));
        }
    }
}

template <bool kMax>
void ScalarSquareMorphology(const uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    const int r = n / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t m = kMax ? 0 : 255;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy) {
                for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
                    m = Pick1<kMax>(m, src[static_cast<size_t>(yy) * w + xx]);
                }
            }
            dst[static_cast<size_t>(y) * w + x] = m;
        }
    }
}

template <bool kMax>
void SquareMorphology(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n)
{
    using Radius = void (*)(const uint8_t*, uint8_t*, uint8_t*, int, int);
    static constexpr Radius kRadius[] = {SquareMorphologyR<kMax, 1>, SquareMorphologyR<kMax, 2>,
                                         SquareMorphologyR<kMax, 3>, SquareMorphologyR<kMax, 4>};
    const int r = n / 2;
    if (r == 0) {
        std::memcpy(dst, src, static_cast<size_t>(w) * static_cast<size_t>(h));
    } else if (r >= 1 && r <= 4) {
        kRadius[r - 1](src, dst, row, w, h);
    } else {
        // Larger windows: the plain form.
        ScalarSquareMorphology<kMax>(src, dst, w, h, n);
    }
}

bool SquareMinimumRow(const uint8_t* src, uint8_t* out, uint8_t* scratch, int w, int h, int y, int c)
{
    const bool wide = SimdAllows(SimdLevel::Avx2);
    const int y0 = std::max(0, y - c);
    const int y1 = std::min(h - 1, y + c);
    // One direct call per radius 1 to 4, as a switch would make.
    const auto minimum = [&]<int... kR>(std::integer_sequence<int, kR...>) {
        return ((c == kR && (wide ? SquareRowAvx2<false, kR>(src, out, scratch, w, y0, y1)
                                  : SquareRow<false, kR>(src, out, scratch, w, y0, y1),
                             true)) ||
                ...);
    };
    return minimum(std::integer_sequence<int, 1, 2, 3, 4>{});
}

} // namespace

void DilateSquareData(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n)
{
    SquareMorphology<true>(src, dst, row, w, h, n);
}

void ErodeSquareData(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n)
{
    SquareMorphology<false>(src, dst, row, w, h, n);
}

void scalar::DilateSquareData(const uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    ScalarSquareMorphology<true>(src, dst, w, h, n);
}

void scalar::ErodeSquareData(const uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    ScalarSquareMorphology<false>(src, dst, w, h, n);
}
