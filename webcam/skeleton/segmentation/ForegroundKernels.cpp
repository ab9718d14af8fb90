/*
 * Byte-map kernels that either run plain per-pixel loops or take sixteen pixels at a time with
 * SSE2 and finish the remainder singly. The vector forms have no branches per pixel: comparisons
 * yield 0xFF or 0 masks, which are then combined with and, or and andnot. UpdateSimilarPixels and
 * RawForeground pass their last n % 16 pixels to the versions in namespace scalar, so a change of
 * rule has to be made in both forms or the end of a map would follow a different rule. State that
 * lasts between calls, such as h0 and bgCount, lives in the caller's buffers and is updated in
 * place.
 */
#include "segmentation/ForegroundKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "framework/kernels/WindowKernels.h"

namespace {

// Compression of full-range luma to 16..234 and of full-range Cr to 16..239.
struct ReductionTables {
    std::array<uint8_t, 256> y;
    std::array<uint8_t, 256> cr;
    constexpr ReductionTables() : y(), cr()
    {
        for (int v = 0; v < 256; ++v) {
            // The product is divided before 16 is added: 255 gives 55845 / 256 = 218, hence 234.
            y[v] = static_cast<uint8_t>(16 + (219 * v) / 256);
            // Because of the truncation 127, 128 and 129 all become 128; a right shift would round
            // -224 / 256 down to -1 and turn 127 into 127 instead.
            cr[v] = static_cast<uint8_t>(128 + (224 * (v - 128)) / 256);   // division truncates toward zero
        }
    }
};
// Evaluated at compile time, so the tables are ready before any code runs.
constexpr ReductionTables kReduction;

inline __m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// |a - b| of unsigned bytes.
inline __m128i AbsDiff(__m128i a, __m128i b)
{
    // One of the two saturating differences is 0, so the or yields the other: for 10 and 250 it is
    // 0 | 240 = 240.
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// 0xFF where the unsigned byte exceeds the limit.
inline __m128i Above(__m128i v, __m128i limit)
{
    // SSE2 compares bytes only as signed values, which would take 200 for a negative number. The
    // saturating difference is 0 exactly where v <= limit, so that mask is inverted.
    return _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(v, limit), _mm_setzero_si128()), _mm_set1_epi8(-1));
}

// 0xFF where the unsigned byte is below the limit.
inline __m128i Below(__m128i v, __m128i limit)
{
    // v < limit is tested as not (v > limit - 1), which takes a limit of at least 1.
    return _mm_xor_si128(Above(v, _mm_subs_epu8(limit, _mm_set1_epi8(1))), _mm_set1_epi8(-1));
}

inline uint8_t AbsDiff(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>(a > b ? a - b : b - a);
}

} // namespace

void ReduceLumaAndCr(const uint8_t* yVga, const uint8_t* crQvga, uint8_t* yOut, uint8_t* crOut, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        // Output pixel (x, y) = (3, 2) reads luma at (12, 8) and Cr at (6, 4), the same spot in
        // both planes. The strides 4 * w and 2 * w assume input planes exactly that many times
        // wider than the output.
        const uint8_t* ys = yVga + static_cast<size_t>(4 * y) * (4 * w);
        const uint8_t* cs = crQvga + static_cast<size_t>(2 * y) * (2 * w);
        uint8_t* yd = yOut + static_cast<size_t>(y) * w;
        uint8_t* cd = crOut + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            yd[x] = kReduction.y[ys[4 * x]];
            cd[x] = kReduction.cr[cs[2 * x]];
        }
    }
}

// Builds both masks and the count in one pass. The second mask is the first one and-ed with the
// test against the previous frame, so motionNow is always a subset of motion5.
int MotionMaps(const uint8_t* v, const uint8_t* oldest, const uint8_t* previous, uint8_t* motion5,
               uint8_t* motionNow, int n)
{
    const __m128i six = _mm_set1_epi8(6);
    __m128i count = _mm_setzero_si128();
    int total = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i cur = Load(v + i);
        const __m128i far = Above(AbsDiff(cur, Load(oldest + i)), six);
        const __m128i now = _mm_and_si128(far, Above(AbsDiff(cur, Load(previous + i)), six));
        Store(motion5 + i, far);
        Store(motionNow + i, now);
        // Bytes of 0xFF are -1: subtracting counts them; flushed before a lane could wrap.
        count = _mm_sub_epi8(count, now);
        // Every 128 blocks, or 2048 pixels, the lane counters are emptied. A lane gains at most 1
        // per block, so it reaches 128 at most, well within a byte.
        if (((i / 16) & 127) == 127) {
            // The sum of absolute differences against zero adds up the eight lanes of each half.
            // Each half is at most 8 * 128 = 1024, so reading 16 bits of the upper one loses
            // nothing.
            const __m128i sums = _mm_sad_epu8(count, _mm_setzero_si128());
            total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            count = _mm_setzero_si128();
        }
    }
    // Adds what was counted since the last flush; this is 0 when the loop ended right on one.
    const __m128i sums = _mm_sad_epu8(count, _mm_setzero_si128());
    total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    for (; i < n; ++i) {
        const bool far = AbsDiff(v[i], oldest[i]) > 6;
        const bool now = far && AbsDiff(v[i], previous[i]) > 6;
        motion5[i] = far ? 255 : 0;
        motionNow[i] = now ? 255 : 0;
        total += now ? 1 : 0;
    }
    return total;
}

// Turns the per-pixel decisions into three disjoint masks, skip, similar and different, and uses
// similar both to blend the new background value in and to raise the count. Pixels outside similar
// keep their h0 and bgCount.
void UpdateSimilarPixels(const uint8_t* v, uint8_t* h0, const uint8_t* learned, const uint8_t* fake,
                         const uint8_t* labels, int headLabel, int threshold, int16_t* bgCount, uint8_t* classes,
                         int n)
{
    const bool freezeHead = headLabel >= 1;
    // A label is stored in a byte; a head label above 255 matches its stored value.
    const __m128i head = _mm_set1_epi8(static_cast<char>(headLabel));
    // The comparison is done in bytes, so the threshold has to lie in 1 to 255 for the blocks and
    // the scalar tail to agree.
    const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two16 = _mm_set1_epi16(2);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i f = Load(fake + i);
        const __m128i isLearned = _mm_xor_si128(_mm_cmpeq_epi8(Load(learned + i), zero), _mm_set1_epi8(-1));
        __m128i skip = _mm_or_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8(110)),
                                    _mm_cmpeq_epi8(f, _mm_set1_epi8(static_cast<char>(200))));
        if (freezeHead) {
            // Only learnt pixels of the head are frozen; an unlearnt one goes on and ends up as
            // different.
            skip = _mm_or_si128(skip, _mm_and_si128(_mm_cmpeq_epi8(Load(labels + i), head), isLearned));
        }
        const __m128i cur = Load(v + i);
        const __m128i bg = Load(h0 + i);
        // The difference is taken against h0 as it was before this call's update, and andnot
        // removes skipped pixels even when they match.
        const __m128i similar = _mm_andnot_si128(skip, _mm_and_si128(isLearned, Below(AbsDiff(cur, bg), t)));
        // (3 h0 + v + 2) >> 2 in 16-bit lanes.
        const auto average = [&](__m128i b, __m128i c) {
            // The largest sum is 3 * 255 + 255 + 2 = 1022, which needs more than a byte but fits a
            // 16-bit lane. With h0 = 100 and v = 104 it is 406, and the new background is 101.
            const __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(b, _mm_set1_epi16(3)), c), two16);
            return _mm_srli_epi16(s, 2);
        };
        const __m128i lo = average(_mm_unpacklo_epi8(bg, zero), _mm_unpacklo_epi8(cur, zero));
        const __m128i hi = average(_mm_unpackhi_epi8(bg, zero), _mm_unpackhi_epi8(cur, zero));
        // The averages never exceed 255, so packing back to bytes does not clip. Low and high
        // halves must go in this order to restore the pixel order.
        const __m128i updated = _mm_packus_epi16(lo, hi);
        Store(h0 + i, _mm_or_si128(_mm_and_si128(similar, updated), _mm_andnot_si128(similar, bg)));
        // Counts: 0xFFFF in a 16-bit lane is -1, so subtracting the widened mask adds one.
        __m128i* counts = reinterpret_cast<__m128i*>(bgCount + i);
        // Unpacking the mask with itself doubles each 0xFF byte into 0xFFFF. The low half serves
        // counts i to i + 7, the next register i + 8 to i + 15.
        _mm_storeu_si128(counts, _mm_sub_epi16(_mm_loadu_si128(counts), _mm_unpacklo_epi8(similar, similar)));
        _mm_storeu_si128(counts + 1,
                         _mm_sub_epi16(_mm_loadu_si128(counts + 1), _mm_unpackhi_epi8(similar, similar)));
        // Class: 1 similar, 2 different, 0 skipped.
        const __m128i different = _mm_andnot_si128(_mm_or_si128(skip, similar), _mm_set1_epi8(2));
        Store(classes + i, _mm_or_si128(_mm_and_si128(similar, one), different));
    }
    if (i < n) {
        // Every pointer moves on by i, so the tail neither repeats a pixel nor updates a count
        // twice.
        scalar::UpdateSimilarPixels(v + i, h0 + i, learned + i, fake + i, labels + i, headLabel, threshold,
                                    bgCount + i, classes + i, n - i);
    }
}

void RawForeground(const uint8_t* y, const uint8_t* yBg, const uint8_t* cr, const uint8_t* crBg,
                   const uint8_t* yLearned, const uint8_t* crLearned, bool learnedOnly, uint8_t* out, int n)
{
    const __m128i six = _mm_set1_epi8(6);
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(-1);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i dy = Above(AbsDiff(Load(y + i), Load(yBg + i)), six);
        __m128i dc = Above(AbsDiff(Load(cr + i), Load(crBg + i)), six);
        if (learnedOnly) {
            // Each channel is masked by its own learnt map before the two are joined, so a pixel
            // with unlearnt luma can still be foreground through Cr.
            dy = _mm_and_si128(dy, _mm_xor_si128(_mm_cmpeq_epi8(Load(yLearned + i), zero), all));
            dc = _mm_and_si128(dc, _mm_xor_si128(_mm_cmpeq_epi8(Load(crLearned + i), zero), all));
        }
        Store(out + i, _mm_or_si128(dy, dc));
    }
    if (i < n) {
        scalar::RawForeground(y + i, yBg + i, cr + i, crBg + i, yLearned + i, crLearned + i, learnedOnly, out + i,
                              n - i);
    }
}

void DilateSquare(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n)
{
    DilateSquareData(src, dst, row, w, h, n);
}

void ErodeSquare(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n)
{
    ErodeSquareData(src, dst, row, w, h, n);
}

void UpSample2x(const uint8_t* src, uint8_t* dst, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        uint8_t* d = dst + static_cast<size_t>(2 * y) * (2 * w);
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m128i v = Load(s + x);
            // Interleaving a register with itself doubles each byte: a b c becomes a a b b c c.
            // The low eight pixels fill the first 16 output bytes, the high eight the next 16.
            Store(d + 2 * x, _mm_unpacklo_epi8(v, v));
            Store(d + 2 * x + 16, _mm_unpackhi_epi8(v, v));
        }
        for (; x < w; ++x) {
            d[2 * x] = s[x];
            d[2 * x + 1] = s[x];
        }
        // The second row of the pair is a copy of the finished first one, so this must follow both
        // column loops.
        std::memcpy(d + 2 * w, d, static_cast<size_t>(2 * w));
    }
}

void DownSample2x(const uint8_t* src, uint8_t* dst, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(2 * y) * (2 * w);
        uint8_t* d = dst + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            d[x] = s[2 * x];
        }
    }
}

// Emits the indices row by row as if the enlarged map existed. For w = 160, pixel (5, 1) has base
// 2 * 1 * 320 = 640 and gives 650 and 651, then 970 and 971 in the row below.
int UpSampledIndices(const uint8_t* src, int w, int h, int32_t* indices)
{
    int count = 0;
    const int wide = 2 * w;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        const int first = count;
        const int32_t base = 2 * y * wide;
        for (int x = 0; x < w; ++x) {
            if (s[x] != 0) {
                indices[count] = base + 2 * x;
                indices[count + 1] = base + 2 * x + 1;
                count += 2;
            }
        }
        // The second row of the pair has the same columns.
        const int rowCount = count - first;
        // Copied only after the whole first row is listed; adding all four indices of a pixel at
        // once would break the ascending order.
        for (int k = 0; k < rowCount; ++k) {
            indices[count + k] = indices[first + k] + wide;
        }
        count += rowCount;
    }
    return count;
}

void HalveRGBBilinear(const uint8_t* src, uint8_t* dst, int w, int h)
{
    const size_t srcStride = static_cast<size_t>(6) * w;
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = src + static_cast<size_t>(2 * y) * srcStride;
        const uint8_t* b = a + srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * 3 * w;
        for (int x = 0; x < w; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                // Bytes 6 * x and 6 * x + 3 are the same channel of two neighbouring pixels.
                // Adding 2 before the shift rounds halves up: 10, 10, 11, 11 gives 44 >> 2 = 11.
                const int s = a[6 * x + ch] + a[6 * x + 3 + ch] + b[6 * x + ch] + b[6 * x + 3 + ch];
                d[3 * x + ch] = static_cast<uint8_t>((s + 2) >> 2);
            }
        }
    }
}

int CountBothZero(const uint8_t* a, const uint8_t* b, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // The or of two bytes is 0 only when both are.
        count += (a[i] | b[i]) == 0 ? 1 : 0;
    }
    return count;
}

void ThresholdAbove(const uint8_t* src, uint8_t limit, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        // A value equal to the limit gives 0.
        out[i] = src[i] > limit ? 255 : 0;
    }
}

namespace scalar {

int MotionMaps(const uint8_t* v, const uint8_t* oldest, const uint8_t* previous, uint8_t* motion5,
               uint8_t* motionNow, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        motion5[i] = 0;
        motionNow[i] = 0;
        // The bytes are promoted to int, so the difference can be negative and does not wrap.
        if (std::abs(v[i] - oldest[i]) > 6) {
            motion5[i] = 255;
            if (std::abs(v[i] - previous[i]) > 6) {
                motionNow[i] = 255;
                ++count;
            }
        }
    }
    return count;
}

void UpdateSimilarPixels(const uint8_t* v, uint8_t* h0, const uint8_t* learned, const uint8_t* fake,
                         const uint8_t* labels, int headLabel, int threshold, int16_t* bgCount, uint8_t* classes,
                         int n)
{
    for (int i = 0; i < n; ++i) {
        const bool isLearned = learned[i] != 0;
        if (fake[i] == 110 || fake[i] == 200 ||
            (headLabel >= 1 && labels[i] == static_cast<uint8_t>(headLabel) && isLearned)) {
            // The skip test comes first, so a skipped pixel leaves both the background value and
            // its count alone, however close it is.
            classes[i] = HISTORY_SKIP;
            continue;
        }
        if (std::abs(v[i] - h0[i]) < threshold && isLearned) {
            h0[i] = static_cast<uint8_t>((3 * h0[i] + v[i] + 2) >> 2);
            ++bgCount[i];
            classes[i] = HISTORY_SIMILAR;
        } else {
            classes[i] = HISTORY_DIFFERENT;
        }
    }
}

void RawForeground(const uint8_t* y, const uint8_t* yBg, const uint8_t* cr, const uint8_t* crBg,
                   const uint8_t* yLearned, const uint8_t* crLearned, bool learnedOnly, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const bool dy = std::abs(y[i] - yBg[i]) > 6 && (!learnedOnly || yLearned[i] != 0);
        const bool dc = std::abs(cr[i] - crBg[i]) > 6 && (!learnedOnly || crLearned[i] != 0);
        out[i] = (dy || dc) ? 255 : 0;
    }
}

void DilateSquare(const uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    scalar::DilateSquareData(src, dst, w, h, n);
}

void ErodeSquare(const uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    scalar::ErodeSquareData(src, dst, w, h, n);
}

} // namespace scalar
