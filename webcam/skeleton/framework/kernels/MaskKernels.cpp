/*
 * Turns byte masks into index lists, combines and draws on them, and reduces maps to single
 * numbers. The index searches share one pattern: single bytes up to an aligned address, then whole
 * blocks, then the leftover bytes, with the running count handed from stage to stage. The wide
 * search picks its block size from a CPU check. Median position is built from two histograms that
 * go through the same histogram median. Nothing is kept between calls except the result of that
 * CPU check.
 */
#include "framework/kernels/MaskKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace scalar {
int FindNonZeroIndices(const uint8_t* bytes, int length, int32_t* indices, int* count)
{
    int n = 0;
    for (int i = 0; i < length; ++i) {
        if (bytes[i] != 0) {
            indices[n++] = i;
        }
    }
    *count = n;
    return 0;
}
} // namespace scalar

namespace {

// Tests the bytes [from, to) one by one.
inline int CollectBytes(const uint8_t* bytes, int from, int to, int32_t* indices, int n)
{
    for (int i = from; i < to; ++i) {
        if (bytes[i] != 0) {
            indices[n++] = i;
        }
    }
    return n;
}

// Leading bytes up to an aligned block, then four-byte words with all-zero words skipped.
int Collect4(const uint8_t* bytes, int from, int length, int32_t* indices, int n)
{
    int i = from;
    // Bytes to the next multiple of 4: an address ending in 1 gives 3. The outer mask turns the 4
    // of an already aligned address into 0.
    const int lead = static_cast<int>((4 - (reinterpret_cast<uintptr_t>(bytes + i) & 3)) & 3);
    // An array shorter than the lead ends here, and the later loops then find nothing left to do.
    const int leadEnd = std::min(length, i + lead);
    n = CollectBytes(bytes, i, leadEnd, indices, n);
    i = leadEnd;
    for (; i + 4 <= length; i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        if (word != 0) {
            n = CollectBytes(bytes, i, i + 4, indices, n);
        }
    }
    return CollectBytes(bytes, i, length, indices, n);
}

// Same three stages as Collect4 with 16-byte blocks. The lead is required here, not just faster,
// because the block load below faults on an unaligned address.
int Collect16(const uint8_t* bytes, int length, int32_t* indices, int n)
{
    int i = 0;
    const int lead = static_cast<int>((16 - (reinterpret_cast<uintptr_t>(bytes) & 15)) & 15);
    const int leadEnd = std::min(length, lead);
    n = CollectBytes(bytes, 0, leadEnd, indices, n);
    i = leadEnd;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // The compare marks zero bytes, so the mask is inverted to mark non-zero ones. The
        // inversion also sets the upper 16 bits, which must be cut off or they would yield indices
        // beyond the block.
        unsigned set = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
        while (set != 0) {
            // Lowest bit first keeps the indices increasing. With bytes 2 and 5 non-zero, set is
            // 0x24: this stores i + 2, the next line leaves 0x20, then i + 5 follows and set
            // becomes 0.
            indices[n++] = i + __builtin_ctz(set);
            set &= set - 1;
        }
    }
    return CollectBytes(bytes, i, length, indices, n);
}

bool HasWideBody()
{
    // A function-local static, so the CPU is queried on the first call only.
    static const bool wide = __builtin_cpu_supports("sse2");
    return wide;
}

} // namespace

int FindNonZeroIndices(const uint8_t* bytes, int length, int32_t* indices, int* count)
{
    *count = length > 0 ? Collect4(bytes, 0, length, indices, 0) : 0;
    return 0;
}

int FindNonZeroIndicesWide(const uint8_t* bytes, int length, int32_t* indices, int* count)
{
    if (length <= 0) {
        *count = 0;
        return 0;
    }
    *count = HasWideBody() ? Collect16(bytes, length, indices, 0) : Collect4(bytes, 0, length, indices, 0);
    return 0;
}

void BinarizeToOne(const uint8_t* src, uint8_t* dst, int length)
{
    for (int i = 0; i < length; ++i) {
        dst[i] = src[i] != 0 ? 1 : 0;
    }
}

void scalar::AndMasks(const uint8_t* a, const uint8_t* b, uint8_t* out, int w, int h)
{
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) {
        out[i] = (a[i] != 0 && b[i] != 0) ? 255 : 0;
    }
}

void AndMasks(const uint8_t* a, const uint8_t* b, uint8_t* out, int w, int h)
{
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // A byte of off is 0xFF where either mask is zero. Flipping all bits on the store gives
        // 255 where both are non-zero, whatever their non-zero values were.
        const __m128i off = _mm_or_si128(_mm_cmpeq_epi8(va, zero), _mm_cmpeq_epi8(vb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(off, _mm_set1_epi8(-1)));
    }
    // The last count % 16 pixels, by the same rule as the blocks.
    for (; i < count; ++i) {
        out[i] = (a[i] != 0 && b[i] != 0) ? 255 : 0;
    }
}

void NearestMaskedPixel(const uint8_t* mask, const uint8_t* values, int x, int y, int* distance, int w, int h,
                        int* value)
{
    // For a point inside the map, no pixel is as far away as w * h, so the first mask pixel
    // replaces this start value.
    float best = static_cast<float>(w * h);
    int found = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const size_t i = static_cast<size_t>(row) * w + col;
            if (mask[i] == 0) {
                continue;
            }
            const float dr = static_cast<float>(row - y);
            const float dc = static_cast<float>(col - x);
            const float d = sqrtf(dr * dr + dc * dc);
            // Strictly less, so a later pixel at equal distance does not replace an earlier one.
            if (d < best) {
                best = d;
                found = values[i];
            }
        }
    }
    *distance = static_cast<int>(best);
    *value = found;
}

void DrawThickLine(int x1, int y1, int x2, int y2, int c, int w, int h, uint8_t* image, uint8_t value)
{
    // The low bounds are inclusive and the high ones exclusive. Clipping them to the map keeps the
    // stepped coordinate valid; the band's other coordinate is clipped separately for each step.
    const int xLo = std::max(std::min(x1, x2), 0);
    const int xHi = std::min(std::max(x1, x2), w);
    const int yLo = std::max(std::min(y1, y2), 0);
    const int yHi = std::min(std::max(y1, y2), h);
    // Stepping along the longer side leaves no gaps in the band. Equal spans go row by row.
    if (yHi - yLo < xHi - xLo) {
        // Column by column from the end point at the low column (p2 when neither is).
        const bool fromFirst = x1 == xLo;
        const int ys = fromFirst ? y1 : y2;
        const int dy = (fromFirst ? y2 : y1) - ys;
        const int span = xHi - xLo;
        for (int x = xLo; x < xHi; ++x) {
            // For (2, 1) - (8, 4), ys is 1, dy is 3 and span is 6: column 4 gets v = 1 + 6 / 6 =
            // 2, column 7 gets 1 + 15 / 6 = 3. A span of zero never divides, as the loop does not
            // run then.
            const int v = ys + ((x - xLo) * dy) / span;
            for (int y = std::max(v - c, 0); y <= std::min(v + c, h - 1); ++y) {
                image[static_cast<size_t>(y) * w + x] = value;
            }
        }
        return;
    }
    const bool fromFirst = y1 == yLo;
    const int xs = fromFirst ? x1 : x2;
    const int dx = (fromFirst ? x2 : x1) - xs;
    const int span = yHi - yLo;
    for (int y = yLo; y < yHi; ++y) {
        const int u = xs + ((y - yLo) * dx) / span;
        const int from = std::max(u - c, 0);
        const int to = std::min(u + c, w - 1);
        // A band wholly left or right of the map has from > to, and the negative length would
        // become a huge size_t.
        if (from <= to) {
            std::memset(image + static_cast<size_t>(y) * w + from, value, static_cast<size_t>(to - from + 1));
        }
    }
}

// The mean has to come from the same n bytes. For bytes 1 and 3 with mean 2, the result is 10 / 2
// - 4 = 1.
float VarianceFromMean(const uint8_t* bytes, int n, float mean)
{
    // 64 bits: a 320x240 map of 255 sums to about 5e9.
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += static_cast<uint32_t>(bytes[i]) * bytes[i];
    }
    return static_cast<float>(sum) / static_cast<float>(n) - mean * mean;
}

int HistogramMedian(const int32_t* histogram, int count)
{
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += histogram[i];
    }
    // Without this case half would be 0 and an empty histogram would answer bin 0 instead of the
    // middle.
    if (total == 0) {
        return (count - 1) / 2;
    }
    // For bins {1, 0, 3, 1} the total is 5 and half is 3; the running sum goes 1, 1, 4, so bin 2
    // is returned.
    const int64_t half = (total + 1) / 2;
    int64_t running = 0;
    for (int i = 0; i < count; ++i) {
        running += histogram[i];
        if (running >= half) {
            return i;
        }
    }
    return count - 1;
}

// Counts set pixels per column and per row, then takes each median on its own, so the resulting
// point need not be a set pixel itself.
void MedianOfSetPixelsData(const uint8_t* image, int w, int h, int stride, int* x, int* y)
{
    *x = -1;
    *y = -1;
    // Negative sizes are clamped because the cast to size_t would otherwise ask for an enormous
    // vector.
    std::vector<int32_t> columns(static_cast<size_t>(std::max(w, 0)), 0);
    std::vector<int32_t> rows(static_cast<size_t>(std::max(h, 0)), 0);
    for (int row = 0; row < h; ++row) {
        const uint8_t* p = image + static_cast<size_t>(row) * stride;
        for (int col = 0; col < w; ++col) {
            if (p[col] == 255) {
                ++columns[static_cast<size_t>(col)];
                ++rows[static_cast<size_t>(row)];
            }
        }
    }
    *x = HistogramMedian(columns.data(), w);
    *y = HistogramMedian(rows.data(), h);
}
