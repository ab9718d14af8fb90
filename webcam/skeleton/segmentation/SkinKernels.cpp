/*
 * Builds 256 x 256 histograms of Cb and Cr from pixels whose luma lies in 30 to 239, finds their
 * peak, and draws two thick segments into a mask. Both histogram functions feed a RawHistogram,
 * which counts each pixel in one bin and tracks the chroma range in use; Smooth then spreads those
 * counts with BoxSmooth. This gives what adding 1 to up to 121 bins per pixel would give, at a
 * cost that depends mainly on the chroma range. The caller provides hist and raw, which must not
 * overlap, since hist is written while raw is still being read.
 */
#include "segmentation/SkinKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "framework/kernels/SimdLevel.h"
#include "framework/records/RecordImages.h"

namespace {

constexpr int kBins = 256;
// Reach of the window to each side, 2 * 5 + 1 = 11 bins; the scalar version uses the same 5 as a
// literal.
constexpr int kSpread = 5;

inline bool SkinLuma(int y)
{
    return y >= 30 && y <= 239;
}

// Box sum of raw over 11 x 11 windows, cut at the edges, for the bins around the used range;
// every other bin of hist is 0.
void BoxSmooth(uint16_t* hist, const uint16_t* raw, int cbMin, int cbMax, int crMin, int crMax)
{
    std::memset(hist, 0, sizeof(uint16_t) * kBins * kBins);
    // A count spreads 5 bins at most, so bins beyond this widened range stay 0 and need no visit.
    const int r0 = std::max(cbMin - kSpread, 0);
    const int r1 = std::min(cbMax + kSpread, kBins - 1);
    const int c0 = std::max(crMin - kSpread, 0);
    const int c1 = std::min(crMax + kSpread, kBins - 1);
    // Column sums over the Cb window, then a running sum along Cr.
    uint32_t colSum[kBins];
    for (int cb = r0; cb <= r1; ++cb) {
        const int a = std::max(cb - kSpread, 0);
        const int b = std::min(cb + kSpread, kBins - 1);
        for (int cr = crMin; cr <= crMax; ++cr) {
            uint32_t s = 0;
            for (int k = a; k <= b; ++k) {
                s += raw[k * kBins + cr];
            }
            colSum[cr] = s;
        }
        uint16_t* row = hist + cb * kBins;
        for (int cr = c0; cr <= c1; ++cr) {
            // colSum is filled only from crMin to crMax, so the window is cut to that range to
            // avoid reading uninitialised entries. Columns outside it hold no counts, so the sum
            // is unaffected.
            const int lo = std::max(cr - kSpread, crMin);
            const int hi = std::min(cr + kSpread, crMax);
            uint32_t s = 0;
            for (int k = lo; k <= hi; ++k) {
                s += colSum[k];
            }
            // A sum above 65535 wraps, just as the 16-bit counters of the scalar version do.
            row[cr] = static_cast<uint16_t>(s);
        }
    }
}

} // namespace

namespace {

// Raw counts of the pixels with a skin luminance and the range of chroma they use.
class RawHistogram {
public:
    explicit RawHistogram(uint16_t* raw) : m_raw(raw) { std::memset(raw, 0, sizeof(uint16_t) * kBins * kBins); }

    void Add(int y, int cb, int cr)
    {
        if (!SkinLuma(y)) {
            return;
        }
        ++m_raw[cb * kBins + cr];
        m_cbMin = std::min(m_cbMin, cb);
        m_cbMax = std::max(m_cbMax, cb);
        m_crMin = std::min(m_crMin, cr);
        m_crMax = std::max(m_crMax, cr);
    }

    // The smoothed histogram into hist; false when no pixel counted.
    bool Smooth(uint16_t* hist) const
    {
        // The maximum is still -1 when Add accepted no pixel. hist is cleared all the same, so the
        // caller never finds old counts in it.
        if (m_cbMax < 0) {
            std::memset(hist, 0, sizeof(uint16_t) * kBins * kBins);
            return false;
        }
        BoxSmooth(hist, m_raw, m_cbMin, m_cbMax, m_crMin, m_crMax);
        return true;
    }

private:
    uint16_t* m_raw;
    // The starting values lie outside 0 to 255 on the far side, so the first counted pixel sets
    // both ends of each range.
    int m_cbMin = kBins, m_cbMax = -1, m_crMin = kBins, m_crMax = -1;
};

} // namespace

bool findCbCrHistInRectangle(uint16_t* hist, uint16_t* raw, const uint8_t* cb, const uint8_t* cr, const uint8_t* y,
                             int stride, int left, int top, int right, int bottom)
{
    RawHistogram counts(raw);
    // right and bottom are exclusive. An empty rectangle runs no iteration and ends as an all-zero
    // histogram and false.
    for (int r = top; r < bottom && left < right; ++r) {
        for (int p = r * stride + left; p < r * stride + right; ++p) {
            counts.Add(y[p], cb[p], cr[p]);
        }
    }
    return counts.Smooth(hist);
}

bool findCbCrHistOnActiveMap(uint16_t* hist, uint16_t* raw, const uint8_t* cb, const uint8_t* cr, const uint8_t* y,
                             int width, int height, const uint8_t* mask)
{
    RawHistogram counts(raw);
    const int n = width > 0 && height > 0 ? width * height : 0;
    for (int p = 0; p < n; ++p) {
        if (mask[p] != 0) {
            counts.Add(y[p], cb[p], cr[p]);
        }
    }
    return counts.Smooth(hist);
}

namespace {

int RowMax(const uint16_t* row)
{
    return *std::max_element(row, row + kBins);
}

// The attribute enables AVX2 for this function alone, so it may be called only after the processor
// has been checked.
__attribute__((target("avx2"))) int RowMaxAvx2(const uint16_t* row)
{
    __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    for (int i = 16; i < kBins; i += 16) {
        m = _mm256_max_epu16(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)));
    }
    // Folds sixteen lanes to one: the two halves first, then shifts by 8, 4 and 2 bytes bring the
    // remaining candidates together in lane 0.
    __m128i h = _mm_max_epu16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
    h = _mm_max_epu16(h, _mm_srli_si128(h, 8));
    h = _mm_max_epu16(h, _mm_srli_si128(h, 4));
    h = _mm_max_epu16(h, _mm_srli_si128(h, 2));
    return _mm_extract_epi16(h, 0);
}

} // namespace

void fin2dHistogramPeak(const uint16_t* hist, int& cb, int& cr)
{
    // The maximum of each row first, then the first position of the best row's maximum.
    const auto rowMax = SimdAllows(SimdLevel::Avx2) ? RowMaxAvx2 : RowMax;
    int best = 0;
    int bestRow = -1;
    for (int b = 0; b < kBins; ++b) {
        const uint16_t* row = hist + b * kBins;
        const int m = rowMax(row);
        // The strict comparison keeps the lowest Cb among equal rows, and find below takes the
        // lowest Cr, which matches the scalar scan's order.
        if (m > best) {
            best = m;
            bestRow = b;
        }
    }
    if (bestRow < 0) {
        // In an all-zero histogram no row beats 0, so cb and cr keep the values the caller put in.
        return;
    }
    const uint16_t* row = hist + bestRow * kBins;
    cb = bestRow;
    cr = static_cast<int>(std::find(row, row + kBins, static_cast<uint16_t>(best)) - row);
}

void generateFakeSilhouette(CPoint a0, CPoint a1, CPoint b0, CPoint b1, uint8_t* mask)
{
    std::memset(mask, 0, kQvgaPixels);
    const CPoint ends[2][2] = {{a0, a1}, {b0, b1}};
    for (const auto& seg : ends) {
        const CPoint p = seg[0];
        const CPoint q = seg[1];
        const int dx = std::abs(q.x - p.x);
        const int dy = std::abs(q.y - p.y);
        // Steps along the longer axis so that the band has no gaps. A segment of length zero comes
        // here with dy = 0 and draws nothing, as the loop that divides by dy never runs.
        if (dx <= dy) {
            // Ordering the ends makes r count downwards from the upper one; the row of the lower
            // end is not drawn.
            const CPoint s = q.y < p.y ? q : p;
            const CPoint e = q.y < p.y ? p : q;
            for (int r = 0; r < dy; ++r) {
                const int row = s.y + r;
                if (row < 0 || row >= kQvgaHeight) {
                    continue;
                }
                // From (100, 50) to (110, 70), r = 10 gives x = 100 + 100 / 20 = 105, and columns
                // 102 to 107 are set.
                const int x = s.x + (r * (e.x - s.x)) / dy;
                const int from = std::max(0, x - 3);
                const int to = std::min(x + 3, kQvgaWidth - 1);
                // With x far outside the image from can pass to, and the negative length would
                // become a huge size_t.
                if (from < to) {
                    std::memset(mask + row * kQvgaWidth + from, 255, static_cast<size_t>(to - from));
                }
            }
        } else {
            const CPoint s = q.x < p.x ? q : p;
            const CPoint e = q.x < p.x ? p : q;
            for (int c = 0; c < dx; ++c) {
                const int col = s.x + c;
                // Columns outside are skipped rather than the ends being clipped, which would
                // change the slope.
                if (col < 0 || col >= kQvgaWidth) {
                    continue;
                }
                const int yv = s.y + (c * (e.y - s.y)) / dx;
                const int to = std::min(yv + 3, kQvgaHeight - 1);
                for (int row = std::max(0, yv - 3); row < to; ++row) {
                    mask[row * kQvgaWidth + col] = 255;
                }
            }
        }
    }
}

namespace scalar {

bool findCbCrHistInRectangle(uint16_t* hist, const uint8_t* cb, const uint8_t* cr, const uint8_t* y, int stride,
                             int left, int top, int right, int bottom)
{
    std::memset(hist, 0, sizeof(uint16_t) * kBins * kBins);
    bool any = false;
    if (left >= right || top >= bottom) {
        return false;
    }
    for (int r = top; r < bottom; ++r) {
        for (int c = left; c < right; ++c) {
            const int p = r * stride + c;
            if (!SkinLuma(y[p])) {
                continue;
            }
            any = true;
            // Each pixel raises the whole window around its chroma directly, cut at bins 0 and
            // 255.
            for (int b = std::max(0, cb[p] - 5); b <= std::min(255, cb[p] + 5); ++b) {
                for (int d = std::max(0, cr[p] - 5); d <= std::min(255, cr[p] + 5); ++d) {
                    ++hist[b * kBins + d];
                }
            }
        }
    }
    return any;
}

void fin2dHistogramPeak(const uint16_t* hist, int& cb, int& cr)
{
    int best = 0;
    for (int b = 0; b < kBins; ++b) {
        for (int d = 0; d < kBins; ++d) {
            // Only a strictly larger bin replaces the peak, so the first of equals in row order
            // wins.
            if (hist[b * kBins + d] > best) {
                best = hist[b * kBins + d];
                cb = b;
                cr = d;
            }
        }
    }
}

} // namespace scalar
