/*
 * Cleans, rings, outlines and doubles byte masks, with SSE2 paths for the ring and the doubling.
 * Each public filter first checks its pointers and sizes and returns without writing when they are
 * unusable. The 256 x 128 filters then work on the whole mask, while the others clip their output
 * to what the destination holds. The SSE2 loops handle inner pixels in blocks of 16 and leave
 * borders and row tails to the scalar helpers, so a change to a pixel rule must be made in both
 * forms to keep their results equal.
 */
#include "wallmasks/MaskFilters.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {

namespace {
constexpr int32_t W = kMask256Width;
constexpr int32_t H = kMask256Height;

bool Fits256(size_t srcSize, size_t dstSize) { return srcSize >= kMask256Size && dstSize >= kMask256Size; }

// The negative stride is refused before MaskSpan casts it to an unsigned size. The last row needs
// only w bytes, so a crop ending near its buffer's end passes: 318 x 238 at stride 320 needs 237 *
// 320 + 318 = 76158 bytes.
bool ViewFits(size_t size, int32_t w, int32_t h, int32_t stride) {
    if (w <= 0 || h <= 0 || stride < 0) return false;
    return MaskSpan(w, h, stride) <= size;
}

inline uint8_t RingPixel(const uint8_t* s, int32_t x, int32_t y, uint8_t a, uint8_t b) {
    const uint8_t e = s[y * W + x];
    if (e != 0) return e;
    const uint8_t left = x > 0 ? s[y * W + x - 1] : 0;
    const uint8_t right = x < W - 1 ? s[y * W + x + 1] : 0;
    const uint8_t up = y > 0 ? s[(y - 1) * W + x] : 0;
    const uint8_t down = y < H - 1 ? s[(y + 1) * W + x] : 0;
    return (left == a || right == a || up == a || down == a) ? b : 0;
}

// bb, d, f and hh are the pixels above, left, right and below e. With 7 above and left and 0
// elsewhere, only the top left output becomes 7, which rounds the inner corner of a staircase.
inline void Scale2xPixel(uint8_t bb, uint8_t d, uint8_t e, uint8_t f, uint8_t hh, uint8_t* top, uint8_t* bottom) {
    // Equal opposite neighbours mean there is no single corner to round. Without this exit, an
    // empty pixel with 7 above, left and right and 0 below would have its whole top half filled.
    if (bb == hh || d == f) {
        top[0] = top[1] = bottom[0] = bottom[1] = e;
        return;
    }
    top[0] = bb == d ? d : e;
    top[1] = bb == f ? f : e;
    bottom[0] = d == hh ? d : e;
    bottom[1] = f == hh ? f : e;
}

void Scale2xRowScalar(const uint8_t* above, const uint8_t* row, const uint8_t* below, int32_t from, int32_t to,
                      int32_t w, uint8_t* top, uint8_t* bottom) {
    for (int32_t x = from; x < to; ++x) {
        const uint8_t d = x > 0 ? row[x - 1] : 0;
        const uint8_t f = x < w - 1 ? row[x + 1] : 0;
        Scale2xPixel(above ? above[x] : 0, d, row[x], f, below ? below[x] : 0, top + 2 * x, bottom + 2 * x);
    }
}

// Rows of a Scale2x destination that fit: source rows whose two output rows lie inside.
int32_t Scale2xRowsThatFit(int32_t w, int32_t h, int32_t dstStride, size_t dstSize) {
    int32_t rows = 0;
    // Tests the end of the second output row, which needs 2 * w bytes and not a full stride. With
    // w 4, stride 10 and 38 bytes, source row 1 ends at 30 + 8 = 38, so two rows fit. Callers must
    // have refused a negative stride.
    while (rows < h && static_cast<size_t>(2 * rows + 1) * static_cast<size_t>(dstStride) +
                               static_cast<size_t>(2 * w) <= dstSize)
        ++rows;
    return rows;
}
}  // namespace

void MajorityFilter256(const uint8_t* s, size_t srcSize, uint8_t* d, size_t dstSize, uint8_t v) {
    if (!s || !d || !Fits256(srcSize, dstSize)) return;
    // The outer rows and columns lack some of the eight neighbours, so they are copied and the
    // loops below can read all around without bounds checks.
    std::memcpy(d, s, W);
    std::memcpy(d + (H - 1) * W, s + (H - 1) * W, W);
    for (int32_t y = 1; y < H - 1; ++y) {
        const uint8_t* r = s + y * W;
        uint8_t* o = d + y * W;
        o[0] = r[0];
        o[W - 1] = r[W - 1];
        for (int32_t x = 1; x < W - 1; ++x) {
            const int32_t n = (r[x - W - 1] == v) + (r[x - W] == v) + (r[x - W + 1] == v) + (r[x - 1] == v) +
                              (r[x + 1] == v) + (r[x + W - 1] == v) + (r[x + W] == v) + (r[x + W + 1] == v);
            uint8_t out = r[x];
            // Five to seven matching neighbours leave the pixel as it is, and so do fewer when it
            // is not v. Eight overwrite even another label. Counts come from the source, so pixels
            // already changed do not influence later ones.
            if (n == 8)
                out = v;
            else if (n < 5 && r[x] == v)
                out = 0;
            o[x] = out;
        }
    }
}

void MarkRing256Scalar(const uint8_t* s, size_t srcSize, uint8_t* d, size_t dstSize, uint8_t a, uint8_t b) {
    if (!s || !d || !Fits256(srcSize, dstSize)) return;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) d[y * W + x] = RingPixel(s, x, y, a, b);
}

void MarkRing256(const uint8_t* s, size_t srcSize, uint8_t* d, size_t dstSize, uint8_t a, uint8_t b) {
#if defined(__SSE2__)
    if (!s || !d || !Fits256(srcSize, dstSize)) return;
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = 0; y < H; ++y) {
        // The first and last rows have no row above or below to load, so they take the
        // bounds-checked path.
        if (y == 0 || y == H - 1) {
            for (int32_t x = 0; x < W; ++x) d[y * W + x] = RingPixel(s, x, y, a, b);
            continue;
        }
        const uint8_t* r = s + y * W;
        uint8_t* o = d + y * W;
        o[0] = RingPixel(s, 0, y, a, b);
        // Inner pixels 1..W-2 in steps of 16, the rest one by one.
        int32_t x = 1;
        // The right-hand load reaches r[x + 16], so this bound keeps it inside the row. Fifteen
        // steps cover pixels 1 to 240, and the loop after it does 241 to 255.
        for (; x + 16 <= W - 1; x += 16) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x - 1));
            const __m128i rt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x + 1));
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x - W));
            const __m128i dn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x + W));
            const __m128i touch = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(l, va), _mm_cmpeq_epi8(rt, va)),
                                               _mm_or_si128(_mm_cmpeq_epi8(u, va), _mm_cmpeq_epi8(dn, va)));
            const __m128i empty = _mm_cmpeq_epi8(e, zero);
            // b is placed only where e is zero, so the OR below cannot mix it with an existing
            // label.
            const __m128i ring = _mm_and_si128(_mm_and_si128(touch, empty), vb);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_or_si128(e, ring));
        }
        for (; x < W; ++x) o[x] = RingPixel(s, x, y, a, b);
    }
#else
    MarkRing256Scalar(s, srcSize, d, dstSize, a, b);
#endif
}

void OutlineMask(const uint8_t* s, size_t srcSize, int32_t w, int32_t h, uint8_t* d, size_t dstSize, uint8_t a,
                 uint8_t b) {
    if (!s || !d || w <= 0 || h <= 0) return;
    const size_t row = static_cast<size_t>(w);
    const int32_t srcRows = static_cast<int32_t>(std::min<size_t>(h, srcSize / row));
    // The output may have fewer rows than the source. The test for the pixel below uses srcRows,
    // so the last row written still sees its real neighbour.
    const int32_t rows = static_cast<int32_t>(std::min<size_t>(srcRows, dstSize / row));
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = s + y * row + x;
            uint8_t out = 0;
            if (*p != 0) {
                const uint8_t left = x > 0 ? p[-1] : 0;
                const uint8_t right = x < w - 1 ? p[1] : 0;
                const uint8_t up = y > 0 ? *(p - row) : 0;
                const uint8_t down = y < srcRows - 1 ? *(p + row) : 0;
                // The neighbours are compared with each other, not with the pixel itself. With a
                // 175 and b 220, four equal non-zero neighbours give 175, one zero among them
                // gives 220, and a pixel with four zeros is dropped. Outside counts as zero, so a
                // set pixel on the mask's border cannot give a.
                if (left == right && left == up && left == down)
                    out = left != 0 ? a : 0;
                else
                    out = b;
            }
            d[y * row + x] = out;
        }
    }
}

void NeighbourSumFilter(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride,
                        int32_t advance, int32_t pad, uint8_t* dst, size_t dstSize, int32_t t1, int32_t t2,
                        uint8_t value) {
    // A view of no columns still writes its rows' pads.
    if (!src || !dst || w < 0 || h <= 0 || advance < 0 || pad < 0) return;
    // ViewFits refuses an empty view, so zero columns skip it; no source byte is read in that
    // case.
    if (w > 0 && !ViewFits(srcSize, w, h, srcStride)) return;
    // Writes go through this guard: a row's advance may be shorter than the row it wrote.
    size_t pos = 0;
    // pos keeps counting past the end of the destination, so everything after that point is
    // dropped.
    auto zeros = [&](int32_t n) {
        if (pos < dstSize) std::memset(dst + pos, 0, std::min<size_t>(n, dstSize - pos));
        pos += static_cast<size_t>(n);
    };
    for (int32_t y = 0; y < h; ++y) {
        if (pad > 0) zeros(pad);
        const uint8_t* r = src + static_cast<size_t>(y) * srcStride;
        const int32_t count = pos < dstSize ? static_cast<int32_t>(std::min<size_t>(w, dstSize - pos)) : 0;
        uint8_t* o = dst + pos;
        const bool edgeRow = y == 0 || y == h - 1;
        for (int32_t x = 0; x < count; ++x) {
            uint8_t e = r[x];
            // Compared with w and not with the clipped count, so a row cut short by the
            // destination does not treat its last written pixel as an edge.
            if (edgeRow || x == 0 || x == w - 1) {
                o[x] = e != 0 ? value : 0;
                continue;
            }
            const uint8_t* up = r - srcStride;
            const uint8_t* down = r + srcStride;
            const int32_t sum = up[x - 1] + up[x] + up[x + 1] + r[x - 1] + r[x + 1] + down[x - 1] + down[x] +
                                down[x + 1];
            // The sum adds byte values. With t1 5 and t2 7 on a mask of 0 and 1, four neighbours
            // clear the pixel, five to seven keep it and eight fill it; with bytes of 255 a single
            // neighbour already exceeds t2.
            if (sum < t1) e = 0;
            o[x] = (sum > t2 || e != 0) ? value : 0;
        }
        // With w 4, advance 2 and pad 1, the zero after a row lands on its third result and the
        // next row's leading zero on the fourth, leaving 0, r0, r1, 0. The last row has no
        // successor, so its fourth result stays.
        pos += static_cast<size_t>(advance);
        if (pad > 0) zeros(pad);
    }
}

void Scale2xMaskScalar(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride,
                       int32_t dstStride, uint8_t* dst, size_t dstSize) {
    if (!src || !dst || !ViewFits(srcSize, w, h, srcStride) || dstStride < 0) return;
    const int32_t rows = Scale2xRowsThatFit(w, h, dstStride, dstSize);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * srcStride;
        uint8_t* top = dst + static_cast<size_t>(2 * y) * dstStride;
        // The row below is judged by h and not by rows, so a destination that cuts off the bottom
        // does not change the rows that are written.
        Scale2xRowScalar(y > 0 ? row - srcStride : nullptr, row, y < h - 1 ? row + srcStride : nullptr, 0, w, w,
                         top, top + dstStride);
    }
}

void Scale2xMask(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride, int32_t dstStride,
                 uint8_t* dst, size_t dstSize) {
#if defined(__SSE2__)
    if (!src || !dst || !ViewFits(srcSize, w, h, srcStride) || dstStride < 0) return;
    const int32_t rows = Scale2xRowsThatFit(w, h, dstStride, dstSize);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * srcStride;
        const uint8_t* above = y > 0 ? row - srcStride : nullptr;
        const uint8_t* below = y < h - 1 ? row + srcStride : nullptr;
        uint8_t* top = dst + static_cast<size_t>(2 * y) * dstStride;
        uint8_t* bottom = top + dstStride;
        // Pixel 0 and the tail one by one; the inner ones 16 at a time (their D and F lie inside).
        int32_t x = std::min(w, 1);
        Scale2xRowScalar(above, row, below, 0, x, w, top, bottom);
        // The loads of d and f span row[x - 1] to row[x + 16], which this bound keeps inside the
        // row. Rows narrower than 18 pixels are done wholly by the scalar calls.
        for (; x + 16 <= w - 1; x += 16) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 1));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
            const __m128i b = above ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x)) : zero;
            const __m128i hh = below ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + x)) : zero;
            const __m128i plain = _mm_or_si128(_mm_cmpeq_epi8(b, hh), _mm_cmpeq_epi8(d, f));
            auto pick = [&](__m128i p, __m128i q, __m128i take) {
                // Where plain is set the mask is zero and e is taken, the counterpart of the early
                // exit in Scale2xPixel.
                const __m128i m = _mm_andnot_si128(plain, _mm_cmpeq_epi8(p, q));
                return _mm_or_si128(_mm_and_si128(m, take), _mm_andnot_si128(m, e));
            };
            const __m128i tl = pick(b, d, d), tr = pick(b, f, f), bl = pick(d, hh, d), br = pick(f, hh, f);
            // Interleaving tl and tr puts each pixel's two outputs side by side: the low half
            // holds pixels x to x + 7, the high half the next eight, 32 bytes per output row.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 2 * x), _mm_unpacklo_epi8(tl, tr));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 2 * x + 16), _mm_unpackhi_epi8(tl, tr));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 2 * x), _mm_unpacklo_epi8(bl, br));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 2 * x + 16), _mm_unpackhi_epi8(bl, br));
        }
        Scale2xRowScalar(above, row, below, x, w, w, top, bottom);
    }
#else
    Scale2xMaskScalar(src, srcSize, w, h, srcStride, dstStride, dst, dstSize);
#endif
}

}  // namespace brisko
