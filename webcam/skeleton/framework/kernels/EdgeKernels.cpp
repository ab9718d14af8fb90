/*
 * Smooths 8-bit images, measures absolute gradients along four directions, thins the responses to
 * 0/255 edge maps, and halves, merges and window-sums maps. The public functions pick an AVX-512,
 * AVX2, SSE2 or per-pixel body from SimdAllows and the image size; the bodies evaluate the same
 * integer formulas, so the choice alters speed and not pixels. Remaining pixels go to a narrower
 * loop or to one overlapping vector. Thinning reads finished responses, so SobelThinEdges runs
 * either whole images direction by direction or both steps interleaved by row. Images are packed,
 * with the width as stride.
 */
#include "framework/kernels/EdgeKernels.h"

#include "framework/kernels/SimdLevel.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Row y of the map, the first or last row standing in beyond the border.
static inline const uint8_t* ClampedRow(const uint8_t* src, int w, int h, int y)
{
    // The clamp needs h of at least 1. With h = 5, y = -1 gives row 0 and y = 5 gives row 4, so
    // callers can ask for the row beyond either edge without a branch.
    return src + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w;
}

// The smoothing as OpenCV computes it for 8-bit maps: (0.25, 0.5, 0.25) twice is the integer
// sum S of (1, 2, 1) x (1, 2, 1) over 16, and S / 16 + 0.05 rounds as (S + 8) >> 4.
void scalar::GaussianLPFData(const uint8_t* src, uint8_t* dst, int w, int h)
{
    // Rows are read again as neighbours after their own output is written, so dst must not overlap
    // src.
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = ClampedRow(src, w, h, y - 1);
        const uint8_t* mid = ClampedRow(src, w, h, y);
        const uint8_t* down = ClampedRow(src, w, h, y + 1);
        for (int x = 0; x < w; ++x) {
            // At column 0 l equals x, and at the last column r equals x, so the border column is
            // counted once more in place of the missing one.
            const int l = std::max(x - 1, 0);
            const int r = std::min(x + 1, w - 1);
            const int left = up[l] + 2 * mid[l] + down[l];
            const int centre = up[x] + 2 * mid[x] + down[x];
            const int right = up[r] + 2 * mid[r] + down[r];
            // Column sums of 40, 80 and 128 give 40 + 160 + 128 = 328, which is 20.5
            // sixteenths-scaled; adding 8 and shifting yields 21. The largest sum is 16 * 255 =
            // 4080, which gives 255, so the cast loses nothing.
            dst[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((left + 2 * centre + right + 8) >> 4);
        }
    }
}

namespace {

// Widest row that the vector bodies accept. Their column sums live in a stack array of this size
// plus two border entries, and GaussianLPFData sends wider images to the scalar form.
constexpr int kMaxSmoothWidth = 2048;

// Column sums from x on, then the repeated border sums at both ends.
inline void FinishColumnSums(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint16_t* column, int x, int w)
{
    // The sum of pixel x sits at index x + 1, which leaves index 0 free for the left border. The
    // loop starts where the caller's vector loop stopped, or at 0 when the row is narrower than
    // one vector.
    for (; x < w; ++x) {
        column[1 + x] = static_cast<uint16_t>(up[x] + 2 * mid[x] + down[x]);
    }
    // Repeating the end sums equals repeating the border pixel in all three rows. Both entries
    // must be set before the row pass, which reads column[0] for the first pixel and column[w + 1]
    // for the last.
    column[0] = column[1];
    column[w + 1] = column[w];
}

// Output pixels from x on.
inline void FinishRow(const uint16_t* column, uint8_t* out, int x, int w)
{
    // Pixel x is centred on column[x + 1], so the three entries from column[x] on are its left,
    // own and right sums.
    for (; x < w; ++x) {
        out[x] = static_cast<uint8_t>((column[x] + 2 * column[x + 1] + column[x + 2] + 8) >> 4);
    }
}

// Column sums first (one row of 16-bit sums with the border pixel repeated at both ends), then
// the row pass from three shifted loads of those sums.
__attribute__((target("avx2"))) void GaussianRowsAvx2(const uint8_t* src, uint8_t* dst, int w, int h)
{
    // Holds one row of sums at a time and is refilled for every y. Only entries 0 to w + 1 are set
    // and read.
    uint16_t column[kMaxSmoothWidth + 2];
    const __m256i eight = _mm256_set1_epi16(8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = ClampedRow(src, w, h, y - 1);
        const uint8_t* mid = ClampedRow(src, w, h, y);
        const uint8_t* down = ClampedRow(src, w, h, y + 1);
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x)));
            const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x)));
            // Each lane is at most 4 * 255 = 1020 here and 4080 after the row pass, so 16-bit
            // additions cannot overflow.
            const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(a, c), _mm256_add_epi16(b, b));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + 1 + x), sum);
        }
        // Must run even when the vector loop covered the whole row, because it also writes the two
        // border entries.
        FinishColumnSums(up, mid, down, column, x, w);
        uint8_t* out = dst + static_cast<size_t>(y) * w;
        x = 0;
        // The last load starts at column + x + 2 and ends at entry x + 17, which x + 16 <= w keeps
        // within w + 1.
        for (; x + 16 <= w; x += 16) {
            const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + x));
            const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + x + 1));
            const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + x + 2));
            const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(l, r), _mm256_add_epi16(m, m));
            const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(sum, eight), 4);
            // packus works per 128-bit lane and leaves the wanted bytes in quadwords 0 and 2. The
            // order 0xD8 brings those two together in the low half, which is then stored.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0xD8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
        }
        FinishRow(column, out, x, w);
    }
}

// Widens 32 bytes to unsigned 16-bit lanes in pixel order, so no reordering is needed afterwards.
// The smoothing and, through Load32, the gradient bodies share it.
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline __m512i WidenLoad32(const uint8_t* p)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// As GaussianRowsAvx2, thirty-two pixels per vector; sums stay below 4096, so the narrowing to
// bytes keeps the low byte exactly.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void GaussianRowsAvx512(const uint8_t* src, uint8_t* dst, int w,
                                                                           int h)
{
    uint16_t column[kMaxSmoothWidth + 2];
    const __m512i eight = _mm512_set1_epi16(8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = ClampedRow(src, w, h, y - 1);
        const uint8_t* mid = ClampedRow(src, w, h, y);
        const uint8_t* down = ClampedRow(src, w, h, y + 1);
        int x = 0;
        for (; x + 32 <= w; x += 32) {
            const __m512i b = WidenLoad32(mid + x);
            const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(WidenLoad32(up + x), WidenLoad32(down + x)), _mm512_add_epi16(b, b));
            _mm512_storeu_si512(column + 1 + x, sum);
        }
        FinishColumnSums(up, mid, down, column, x, w);
        uint8_t* out = dst + static_cast<size_t>(y) * w;
        x = 0;
        for (; x + 32 <= w; x += 32) {
            const __m512i l = _mm512_loadu_si512(column + x);
            const __m512i m = _mm512_loadu_si512(column + x + 1);
            const __m512i r = _mm512_loadu_si512(column + x + 2);
            const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(l, r), _mm512_add_epi16(m, m));
            const __m512i v = _mm512_srli_epi16(_mm512_add_epi16(sum, eight), 4);
            // The mask has all its bits set, so every lane is kept and this is a plain truncation
            // to the low byte.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, v));
        }
        FinishRow(column, out, x, w);
    }
}

// Declared ahead of its definition among the gradient bodies because the smoothing dispatcher
// below already calls it.
bool Avx512BwAllowed();

} // namespace

// Checks run from the most restrictive reason to fall back down to the widest body: empty images
// leave dst untouched, rows too wide for the stack buffer or a level below AVX2 use the scalar
// form, and the rest is split by width.
void GaussianLPFData(const uint8_t* src, uint8_t* dst, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    if (w > kMaxSmoothWidth || !SimdAllows(SimdLevel::Avx2)) {
        scalar::GaussianLPFData(src, dst, w, h);
        return;
    }
    // Below 32 columns the AVX-512 loops would not run once and the whole row would fall to the
    // per-pixel finish, while the AVX2 body still handles 16 at a time.
    if (w >= 32 && Avx512BwAllowed()) {
        GaussianRowsAvx512(src, dst, w, h);
        return;
    }
    GaussianRowsAvx2(src, dst, w, h);
}

namespace {

// Clears the pixels that have no full neighbourhood: band rows at the top and bottom and band
// columns at either side. The interior is left for the caller to fill.
template <typename T>
void ZeroFrame(T* out, int w, int h, int band)
{
    // Small images are cleared whole. That includes a side of exactly 2 * band + 1, which still
    // has one interior row or column; callers therefore clear first and write responses
    // afterwards.
    if (std::min(w, h) < 2 * band + 2) {
        std::memset(out, 0, sizeof(T) * static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    for (int y = 0; y < h; ++y) {
        T* row = out + static_cast<size_t>(y) * w;
        if (y < band || y >= h - band) {
            std::memset(row, 0, sizeof(T) * static_cast<size_t>(w));
            continue;
        }
        for (int k = 0; k < band; ++k) {
            row[k] = 0;
            row[w - 1 - k] = 0;
        }
    }
}

// Grey pixel at (x + dx, y + dy).
struct Pix {
    // Borrowed pointer to the packed grey image; w is its stride.
    const uint8_t* g;
    int w;
    // The row offset comes before the column offset, the reverse of the x, y pair in front. No
    // bounds are checked, so the caller must stay its filter's reach away from the border.
    int operator()(int x, int y, int dy, int dx) const
    {
        return g[static_cast<size_t>(y + dy) * w + (x + dx)];
    }
};

// Left column minus right column with weights 1, 2, 1. A step from 10 on the left to 50 on the
// right gives |40 - 200| = 160. The largest result is 4 * 255 = 1020, which fits both signed and
// unsigned 16-bit outputs.
inline int SobelXAt(const Pix& p, int x, int y)
{
    return std::abs(p(x, y, -1, -1) + 2 * p(x, y, 0, -1) + p(x, y, 1, -1) - p(x, y, -1, 1) -
                    2 * p(x, y, 0, 1) - p(x, y, 1, 1));
}

// The same weights turned by a quarter: the row above minus the row below.
inline int SobelYAt(const Pix& p, int x, int y)
{
    return std::abs(p(x, y, -1, -1) + 2 * p(x, y, -1, 0) + p(x, y, -1, 1) - p(x, y, 1, -1) -
                    2 * p(x, y, 1, 0) - p(x, y, 1, 1));
}

// Diagonal difference, upper left minus lower right: the pixels two to the left and two up count
// once, the nearer diagonal one twice. It reaches two pixels out, so it needs a band of 2 where
// SobelXAt and SobelYAt need 1.
inline int SobelFAt(const Pix& p, int x, int y)
{
    return std::abs(p(x, y, 0, -2) + p(x, y, -2, 0) + 2 * p(x, y, -1, -1) - p(x, y, 0, 2) -
                    p(x, y, 2, 0) - 2 * p(x, y, 1, 1));
}

// Mirror image of SobelFAt: upper right minus lower left, with the same reach and the same limit
// of 1020.
inline int SobelBAt(const Pix& p, int x, int y)
{
    return std::abs(p(x, y, 0, 2) + p(x, y, -2, 0) + 2 * p(x, y, -1, 1) - p(x, y, 0, -2) -
                    p(x, y, 2, 0) - 2 * p(x, y, 1, -1));
}

// The mask has half the image's width and height, so one byte governs a 2x2 block. With w = 640,
// pixel (5, 3) reads byte 1 * 320 + 2 = 322. Any nonzero value counts as set.
inline bool InHalfMask(const uint8_t* mask, int w, int x, int y)
{
    return mask[static_cast<size_t>(y / 2) * (w / 2) + x / 2] != 0;
}

// The filter is a template argument, so one loop serves all four directions. The frame is cleared
// before the size test, which means an image too small for the filter comes back all zero.
template <int (*At)(const Pix&, int, int)>
void ScalarFull(const uint8_t* gray, int16_t* out, int w, int h, int band)
{
    ZeroFrame(out, w, h, band);
    if (w < 2 * band + 1 || h < 2 * band + 1) {
        return;
    }
    const Pix p{gray, w};
    for (int y = band; y <= h - 1 - band; ++y) {
        for (int x = band; x <= w - 1 - band; ++x) {
            out[static_cast<size_t>(y) * w + x] = static_cast<int16_t>(At(p, x, y));
        }
    }
}

// Writes only the interior. The outermost rows and columns, and the whole of an image with a side
// below 3, keep whatever out held before.
template <int (*At)(const Pix&, int, int)>
void ScalarMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    if (w < 3 || h < 3) {
        return;
    }
    const Pix p{gray, w};
    for (int y = 1; y <= h - 2; ++y) {
        for (int x = 1; x <= w - 2; ++x) {
            out[static_cast<size_t>(y) * w + x] =
                InHalfMask(mask, w, x, y) ? static_cast<uint16_t>(At(p, x, y)) : 0;
        }
    }
}

// ---- SSE2 bodies: eight pixels at a time in 16-bit lanes (responses stay within +-1020).

inline __m128i Load8(const uint8_t* p)
{
    // Reads exactly eight bytes; interleaving with zero widens them to unsigned values in 16-bit
    // lanes.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i Abs16(__m128i v)
{
    // SSE2 has no 16-bit absolute value, so the larger of v and -v is taken. That fails only for
    // -32768, far outside the range of the responses.
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Response of eight pixels starting at column x of row y.
inline __m128i VecX(const uint8_t* g, int w, int x, int y)
{
    // Loads cover columns x - 1 to x + 8 of three rows, so the caller needs 1 <= y <= h - 2, x >=
    // 1 and x + 8 <= w - 1. The sums are those of SobelXAt, lane by lane.
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* m = t + w;
    const uint8_t* b = m + w;
    const __m128i left = _mm_add_epi16(_mm_add_epi16(Load8(t - 1), Load8(b - 1)), _mm_slli_epi16(Load8(m - 1), 1));
    const __m128i right = _mm_add_epi16(_mm_add_epi16(Load8(t + 1), Load8(b + 1)), _mm_slli_epi16(Load8(m + 1), 1));
    return Abs16(_mm_sub_epi16(left, right));
}

inline __m128i VecY(const uint8_t* g, int w, int x, int y)
{
    // Row y itself has no weight in this filter, so b skips it and points two rows below t.
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* b = t + 2 * static_cast<size_t>(w);
    const __m128i above = _mm_add_epi16(_mm_add_epi16(Load8(t - 1), Load8(t + 1)), _mm_slli_epi16(Load8(t), 1));
    const __m128i below = _mm_add_epi16(_mm_add_epi16(Load8(b - 1), Load8(b + 1)), _mm_slli_epi16(Load8(b), 1));
    return Abs16(_mm_sub_epi16(above, below));
}

inline __m128i VecF(const uint8_t* g, int w, int x, int y)
{
    // Loads reach columns x - 2 to x + 9 and rows y - 2 to y + 2, hence the band of 2. Group a
    // holds the positive terms of SobelFAt and b the negative ones.
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m128i a = _mm_add_epi16(_mm_add_epi16(Load8(c - 2), Load8(c - 2 * w)), _mm_slli_epi16(Load8(c - w - 1), 1));
    const __m128i b = _mm_add_epi16(_mm_add_epi16(Load8(c + 2), Load8(c + 2 * w)), _mm_slli_epi16(Load8(c + w + 1), 1));
    return Abs16(_mm_sub_epi16(a, b));
}

inline __m128i VecB(const uint8_t* g, int w, int x, int y)
{
    // As VecF with the column offsets mirrored; a and b match the positive and negative terms of
    // SobelBAt.
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m128i a = _mm_add_epi16(_mm_add_epi16(Load8(c + 2), Load8(c - 2 * w)), _mm_slli_epi16(Load8(c - w + 1), 1));
    const __m128i b = _mm_add_epi16(_mm_add_epi16(Load8(c - 2), Load8(c + 2 * w)), _mm_slli_epi16(Load8(c + w - 1), 1));
    return Abs16(_mm_sub_epi16(a, b));
}

// Vec and At must be the same filter, since At finishes each row where fewer than eight interior
// pixels remain. The result equals ScalarFull with that At.
template <__m128i (*Vec)(const uint8_t*, int, int, int), int (*At)(const Pix&, int, int)>
void VectorFull(const uint8_t* gray, int16_t* out, int w, int h, int band)
{
    ZeroFrame(out, w, h, band);
    if (w < 2 * band + 1 || h < 2 * band + 1) {
        return;
    }
    const Pix p{gray, w};
    for (int y = band; y <= h - 1 - band; ++y) {
        int16_t* row = out + static_cast<size_t>(y) * w;
        int x = band;
        // The bound stops the store before the right band and at the same time keeps the filter's
        // rightmost load inside the row.
        for (; x + 8 <= w - band; x += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), Vec(gray, w, x, y));
        }
        for (; x <= w - 1 - band; ++x) {
            row[x] = static_cast<int16_t>(At(p, x, y));
        }
    }
}

// ---- AVX2 bodies of the full responses: sixteen pixels at a time.

__attribute__((target("avx2"))) inline __m256i Load16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Sixteen-lane form of VecX. Loads span columns x - 1 to x + 16, so x + 16 <= w - 1 must hold.
__attribute__((target("avx2"))) inline __m256i VecX16(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* m = t + w;
    const uint8_t* b = m + w;
    const __m256i left =
        _mm256_add_epi16(_mm256_add_epi16(Load16(t - 1), Load16(b - 1)), _mm256_slli_epi16(Load16(m - 1), 1));
    const __m256i right =
        _mm256_add_epi16(_mm256_add_epi16(Load16(t + 1), Load16(b + 1)), _mm256_slli_epi16(Load16(m + 1), 1));
    return _mm256_abs_epi16(_mm256_sub_epi16(left, right));
}

// Sixteen-lane form of VecY, with the same limits on x and y as VecX16.
__attribute__((target("avx2"))) inline __m256i VecY16(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* b = t + 2 * static_cast<size_t>(w);
    const __m256i above = _mm256_add_epi16(_mm256_add_epi16(Load16(t - 1), Load16(t + 1)), _mm256_slli_epi16(Load16(t), 1));
    const __m256i below = _mm256_add_epi16(_mm256_add_epi16(Load16(b - 1), Load16(b + 1)), _mm256_slli_epi16(Load16(b), 1));
    return _mm256_abs_epi16(_mm256_sub_epi16(above, below));
}

// Sixteen-lane form of VecF; it reads columns x - 2 to x + 17 and two rows up and down.
__attribute__((target("avx2"))) inline __m256i VecF16(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m256i a =
        _mm256_add_epi16(_mm256_add_epi16(Load16(c - 2), Load16(c - 2 * w)), _mm256_slli_epi16(Load16(c - w - 1), 1));
    const __m256i b =
        _mm256_add_epi16(_mm256_add_epi16(Load16(c + 2), Load16(c + 2 * w)), _mm256_slli_epi16(Load16(c + w + 1), 1));
    return _mm256_abs_epi16(_mm256_sub_epi16(a, b));
}

// Sixteen-lane form of VecB, with the limits of VecF16.
__attribute__((target("avx2"))) inline __m256i VecB16(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m256i a =
        _mm256_add_epi16(_mm256_add_epi16(Load16(c + 2), Load16(c - 2 * w)), _mm256_slli_epi16(Load16(c - w + 1), 1));
    const __m256i b =
        _mm256_add_epi16(_mm256_add_epi16(Load16(c - 2), Load16(c + 2 * w)), _mm256_slli_epi16(Load16(c + w - 1), 1));
    return _mm256_abs_epi16(_mm256_sub_epi16(a, b));
}

// The interior of a full response, band pixels from every side; the caller zeroes the frame and
// sends images narrower than one vector plus the band on both sides to the SSE2 form. The last
// vector of a row overlaps the one before it, so every pixel is written by a vector.
template <__m256i (*Vec16)(const uint8_t*, int, int, int), int kBand>
__attribute__((target("avx2"))) void SobelFullAvx2(const uint8_t* gray, int16_t* out, int w, int h)
{
    for (int y = kBand; y <= h - 1 - kBand; ++y) {
        int16_t* row = out + static_cast<size_t>(y) * w;
        int x = kBand;
        for (; x + 16 <= w - kBand; x += 16) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), Vec16(gray, w, x, y));
        }
        // With w = 40 and a band of 1, vectors start at 1 and 17; x is then 33, and a last one at
        // 40 - 1 - 16 = 23 covers columns 23 to 38. Columns 23 to 32 are written twice with equal
        // values, as gray is not modified.
        if (x < w - kBand) {
            x = w - kBand - 16;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), Vec16(gray, w, x, y));
        }
    }
}

// ---- AVX-512BW bodies of the full responses: thirty-two pixels at a time.

#define EDGE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// AVX-512 bodies need the byte and word instructions as well as the foundation.
bool Avx512BwAllowed()
{
    // The processor is queried once and the answer kept, while SimdAllows is asked on every call.
    static const bool bw = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return bw && SimdAllows(SimdLevel::Avx512);
}

EDGE_AVX512 inline __m512i Load32(const uint8_t* p)
{
    return WidenLoad32(p);
}

EDGE_AVX512 inline __m512i Twice(__m512i v)
{
    return _mm512_add_epi16(v, v);
}

// Subtracts within each row first and then adds the signed differences with weights 1, 2, 1. This
// equals VecX's left sum minus right sum, because no intermediate leaves the signed 16-bit range.
EDGE_AVX512 inline __m512i VecX32(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* m = t + w;
    const uint8_t* b = m + w;
    const __m512i top = _mm512_sub_epi16(Load32(t - 1), Load32(t + 1));
    const __m512i bottom = _mm512_sub_epi16(Load32(b - 1), Load32(b + 1));
    const __m512i mid = _mm512_sub_epi16(Load32(m - 1), Load32(m + 1));
    return _mm512_abs_epi16(_mm512_add_epi16(_mm512_add_epi16(top, bottom), Twice(mid)));
}

// Rearranged like VecX32: above minus below per column, then weighted, with the centre column
// counted twice.
EDGE_AVX512 inline __m512i VecY32(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* t = g + static_cast<size_t>(y - 1) * w + x;
    const uint8_t* b = t + 2 * static_cast<size_t>(w);
    const __m512i left = _mm512_sub_epi16(Load32(t - 1), Load32(b - 1));
    const __m512i right = _mm512_sub_epi16(Load32(t + 1), Load32(b + 1));
    const __m512i centre = _mm512_sub_epi16(Load32(t), Load32(b));
    return _mm512_abs_epi16(_mm512_add_epi16(_mm512_add_epi16(left, right), Twice(centre)));
}

// Thirty-two-lane form of VecF; it reads columns x - 2 to x + 33, so x + 32 <= w - 2 must hold.
EDGE_AVX512 inline __m512i VecF32(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m512i a = _mm512_add_epi16(_mm512_add_epi16(Load32(c - 2), Load32(c - 2 * w)), Twice(Load32(c - w - 1)));
    const __m512i b = _mm512_add_epi16(_mm512_add_epi16(Load32(c + 2), Load32(c + 2 * w)), Twice(Load32(c + w + 1)));
    return _mm512_abs_epi16(_mm512_sub_epi16(a, b));
}

// Thirty-two-lane form of VecB, with the limits of VecF32.
EDGE_AVX512 inline __m512i VecB32(const uint8_t* g, int w, int x, int y)
{
    const uint8_t* c = g + static_cast<size_t>(y) * w + x;
    const __m512i a = _mm512_add_epi16(_mm512_add_epi16(Load32(c + 2), Load32(c - 2 * w)), Twice(Load32(c - w + 1)));
    const __m512i b = _mm512_add_epi16(_mm512_add_epi16(Load32(c - 2), Load32(c + 2 * w)), Twice(Load32(c + w - 1)));
    return _mm512_abs_epi16(_mm512_sub_epi16(a, b));
}

// As SobelFullAvx2, thirty-two columns per vector; the image is at least one vector plus the
// band on both sides wide.
template <__m512i (*Vec32)(const uint8_t*, int, int, int), int kBand>
EDGE_AVX512 void SobelFullAvx512(const uint8_t* gray, int16_t* out, int w, int h)
{
    for (int y = kBand; y <= h - 1 - kBand; ++y) {
        int16_t* row = out + static_cast<size_t>(y) * w;
        int x = kBand;
        for (; x + 32 <= w - kBand; x += 32) {
            _mm512_storeu_si512(row + x, Vec32(gray, w, x, y));
        }
        // The overlapping last vector starts at w - kBand - 32, which is at least kBand only
        // because SobelFull demands w >= 32 + 2 * kBand.
        if (x < w - kBand) {
            x = w - kBand - 32;
            _mm512_storeu_si512(row + x, Vec32(gray, w, x, y));
        }
    }
}

// The SSE2 form where AVX2 is not allowed or the image is narrower than a vector and its band.
template <__m128i (*Vec)(const uint8_t*, int, int, int), int (*At)(const Pix&, int, int),
          __m256i (*Vec16)(const uint8_t*, int, int, int), __m512i (*Vec32)(const uint8_t*, int, int, int), int kBand>
void SobelFull(const uint8_t* gray, int16_t* out, int w, int h)
{
    // AVX2 needs 18 columns for a band of 1 and 20 for a band of 2. The fallback clears its own
    // frame, which is why ZeroFrame is called only past this test.
    if (!SimdAllows(SimdLevel::Avx2) || w < 16 + 2 * kBand || h < 2 * kBand + 1) {
        VectorFull<Vec, At>(gray, out, w, h, kBand);
        return;
    }
    // The wide bodies write just the interior, so the frame has to be cleared for both of them
    // here.
    ZeroFrame(out, w, h, kBand);
    if (w >= 32 + 2 * kBand && Avx512BwAllowed()) {
        SobelFullAvx512<Vec32, kBand>(gray, out, w, h);
        return;
    }
    SobelFullAvx2<Vec16, kBand>(gray, out, w, h);
}

// A wider body for the start of a masked row: writes from column 2 on, returns the next column.
using MaskedRowFn = int (*)(const uint8_t* gray, uint16_t* row, const uint8_t* maskRow, int w, int y);

// Wide, when given, takes the start of each row; the SSE2 loop and then the single pixels carry on
// from the column it returns. As in ScalarMasked, the outermost rows and columns are not written.
template <__m128i (*Vec)(const uint8_t*, int, int, int), int (*At)(const Pix&, int, int), MaskedRowFn Wide = nullptr>
void VectorMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    if (w < 3 || h < 3) {
        return;
    }
    const Pix p{gray, w};
    const int halfW = w / 2;
    for (int y = 1; y <= h - 2; ++y) {
        uint16_t* row = out + static_cast<size_t>(y) * w;
        const uint8_t* maskRow = mask + static_cast<size_t>(y / 2) * halfW;
        // Column 1 alone, so that each vector starts on an even column and covers four mask bytes.
        row[1] = InHalfMask(mask, w, 1, y) ? static_cast<uint16_t>(At(p, 1, y)) : 0;
        int x = 2;
        if constexpr (Wide != nullptr) {
            x = Wide(gray, row, maskRow, w, y);
        }
        // Needs x even, so that pixels x and x + 1 share mask byte x / 2. Column 2 is even and
        // both vector widths keep it so.
        for (; x + 8 <= w - 1; x += 8) {
            int32_t m4;
            // Copies exactly four mask bytes from a possibly unaligned address; a wider load could
            // run past the end of the mask.
            std::memcpy(&m4, maskRow + x / 2, 4);
            __m128i m = _mm_cvtsi32_si128(m4);
            // Each doubling step copies a mask byte to its neighbour: bytes A B C D become
            // AABBCCDD, and after the comparison every byte is doubled again into a full 16-bit
            // lane, one lane per pixel.
            m = _mm_unpacklo_epi8(m, m);
            m = _mm_cmpeq_epi8(m, _mm_setzero_si128());
            m = _mm_unpacklo_epi8(m, m); // 0xFFFF where the mask byte is 0
            const __m128i v = _mm_andnot_si128(m, Vec(gray, w, x, y));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        }
        for (; x <= w - 2; ++x) {
            row[x] = InHalfMask(mask, w, x, y) ? static_cast<uint16_t>(At(p, x, y)) : 0;
        }
    }
}

// ---- AVX2 bodies of the masked responses: sixteen pixels and eight mask bytes at a time.

// Sixteen columns at a time from column 2 of a masked row; returns the first column left.
template <__m256i (*Vec16)(const uint8_t*, int, int, int)>
__attribute__((target("avx2"))) int MaskedRowAvx2(const uint8_t* gray, uint16_t* row, const uint8_t* maskRow, int w,
                                                    int y)
{
    int x = 2;
    for (; x + 16 <= w - 1; x += 16) {
        __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(maskRow + x / 2));
        // Most of the image lies off the mask: its zeros need no response.
        if (_mm_cvtsi128_si64(m) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_setzero_si256());
            continue;
        }
        // Doubling gives one byte per pixel, and the comparison turns zero bytes into 0xFF. The
        // sign extension on the next line widens 0xFF to 0xFFFF, so andnot blanks the whole lane.
        m = _mm_cmpeq_epi8(_mm_unpacklo_epi8(m, m), _mm_setzero_si128());
        const __m256i cleared = _mm256_cvtepi8_epi16(m);   // 0xFFFF where the mask byte is 0
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_andnot_si256(cleared, Vec16(gray, w, x, y)));
    }
    // Still even, as the SSE2 loop that continues the row requires.
    return x;
}

} // namespace

namespace scalar {
// The last argument is the band: 1 for the 3x3 filters X and Y, 2 for F and B, which reach two
// pixels.
void SobelX(const uint8_t* gray, int16_t* out, int w, int h) { ScalarFull<SobelXAt>(gray, out, w, h, 1); }
void SobelY(const uint8_t* gray, int16_t* out, int w, int h) { ScalarFull<SobelYAt>(gray, out, w, h, 1); }
void SobelF(const uint8_t* gray, int16_t* out, int w, int h) { ScalarFull<SobelFAt>(gray, out, w, h, 2); }
void SobelB(const uint8_t* gray, int16_t* out, int w, int h) { ScalarFull<SobelBAt>(gray, out, w, h, 2); }
void SobelXMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    ScalarMasked<SobelXAt>(gray, out, mask, w, h);
}
void SobelYMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    ScalarMasked<SobelYAt>(gray, out, mask, w, h);
}
} // namespace scalar

// The first four template arguments are one filter in its SSE2, per-pixel, AVX2 and AVX-512 forms.
// They must belong together, because the image size and the allowed level decide which one writes
// a pixel.
void SobelX(const uint8_t* gray, int16_t* out, int w, int h) { SobelFull<VecX, SobelXAt, VecX16, VecX32, 1>(gray, out, w, h); }
void SobelY(const uint8_t* gray, int16_t* out, int w, int h) { SobelFull<VecY, SobelYAt, VecY16, VecY32, 1>(gray, out, w, h); }
void SobelF(const uint8_t* gray, int16_t* out, int w, int h) { SobelFull<VecF, SobelFAt, VecF16, VecF32, 2>(gray, out, w, h); }
void SobelB(const uint8_t* gray, int16_t* out, int w, int h) { SobelFull<VecB, SobelBAt, VecB16, VecB32, 2>(gray, out, w, h); }
void SobelXMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    // The masked forms stop at AVX2: a row starts with sixteen columns at a time and ends in the
    // SSE2 and single-pixel loops of VectorMasked.
    if (SimdAllows(SimdLevel::Avx2)) {
        VectorMasked<VecX, SobelXAt, MaskedRowAvx2<VecX16>>(gray, out, mask, w, h);
        return;
    }
    VectorMasked<VecX, SobelXAt>(gray, out, mask, w, h);
}
void SobelYMasked(const uint8_t* gray, uint16_t* out, const uint8_t* mask, int w, int h)
{
    if (SimdAllows(SimdLevel::Avx2)) {
        VectorMasked<VecY, SobelYAt, MaskedRowAvx2<VecY16>>(gray, out, mask, w, h);
        return;
    }
    VectorMasked<VecY, SobelYAt>(gray, out, mask, w, h);
}

namespace {

// Index step to the neighbour compared during thinning: 0 is right, 1 down, 2 down and right,
// anything else down and left. The numbering matches the order X, Y, F, B in which SobelThenThin
// passes its responses.
int NeighbourOffset(int w, int direction)
{
    switch (direction) {
    case 0: return 1;
    case 1: return w;
    case 2: return w + 1;
    default: return w - 1;
    }
}

// Keeps n if it exceeds the threshold and is the peak among d neighbours on both sides along o.
// The caller guarantees that n - d * o and n + d * o lie inside the map.
inline bool IsThinEdge(const uint16_t* m, size_t n, ptrdiff_t o, int d, int threshold)
{
    const int g = m[n];
    if (g <= threshold) {
        return false;
    }
    for (int k = 1; k <= d; ++k) {
        // Ties are allowed before the pixel but not after it, so a plateau keeps only its last
        // pixel. In 5 9 9 4 with d = 1 and threshold 3, the first 9 fails against the second, and
        // the second passes.
        if (g < m[n - k * o] || g <= m[n + k * o]) {
            return false;
        }
    }
    return true;
}

// Zeroes the d outermost rows and columns. The min and max keep both column fills inside the row
// when the image is narrower than d.
void ClearThinFrame(uint8_t* out, int w, int h, int d)
{
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * w;
        if (y < d || y >= h - d) {
            std::memset(row, 0, static_cast<size_t>(w));
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(std::min(d, w)));
        std::memset(row + std::max(w - d, 0), 0, static_cast<size_t>(std::min(d, w)));
    }
}

} // namespace

namespace scalar {
void ThinEdgeBinary(int w, int h, const uint16_t* m, int threshold, uint8_t* out, int window, int direction)
{
    // A window of 3, 5 or 7 gives d = 1, 2 or 3 neighbours on each side.
    const int d = (window - 1) / 2;
    const ptrdiff_t o = NeighbourOffset(w, direction);
    const ptrdiff_t total = static_cast<ptrdiff_t>(w) * h;
    // The range guarantees both neighbours exist in the array, but not that they lie in the
    // expected row: near the left and right edges the offset wraps into an adjacent row.
    for (ptrdiff_t n = d * o; n <= total - d * o - 1; ++n) {
        out[n] = IsThinEdge(m, static_cast<size_t>(n), o, d, threshold) ? 255 : 0;
    }
    // Has to come last. It overwrites the results taken from wrapped neighbours and fills the
    // pixels before and after the loop's range, all of which lie in the frame.
    ClearThinFrame(out, w, h, d);
}
} // namespace scalar

namespace {

// Keep mask of 16 pixels at m + at (0 or all ones per pixel); unsigned comparisons through the
// sign flip, as in the SSE2 loop.
__attribute__((target("avx2"))) inline __m256i ThinKeep16(const uint16_t* m, ptrdiff_t at, ptrdiff_t o, int d,
                                                         __m256i thr, __m256i allPass)
{
    // AVX2 compares 16-bit lanes only as signed values. Flipping the top bit of both sides maps 0
    // to 65535 onto -32768 to 32767 in the same order; thr arrives already flipped.
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i g = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + at)), flip);
    __m256i keep = _mm256_or_si256(_mm256_cmpgt_epi16(g, thr), allPass);
    // When no lane exceeds the threshold the neighbour loads are skipped, and keep is already the
    // all-zero answer.
    if (_mm256_testz_si256(keep, keep) != 0) {
        return keep;
    }
    for (int k = 1; k <= d; ++k) {
        const __m256i before =
            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + at - k * o)), flip);
        const __m256i after =
            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + at + k * o)), flip);
        // Same rule as IsThinEdge: a larger value before drops the pixel, and the value after must
        // be strictly smaller.
        keep = _mm256_andnot_si256(_mm256_cmpgt_epi16(before, g), keep);
        keep = _mm256_and_si256(_mm256_cmpgt_epi16(g, after), keep);
    }
    return keep;
}

// Thirty-two pixels at a time from n while n + 32 <= end; returns where it stopped.
__attribute__((target("avx2"))) ptrdiff_t ThinEdgeAvx2(const uint16_t* m, int threshold, uint8_t* out, int d,
                                                      ptrdiff_t o, ptrdiff_t n, ptrdiff_t end)
{
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    // A threshold of -1 becomes 0xFFFF, which no lane exceeds, so negative thresholds rely
    // entirely on allPass. The callers' limit of threshold < 65535 keeps the cast to 16 bits
    // exact.
    const __m256i thr = _mm256_xor_si256(_mm256_set1_epi16(static_cast<short>(std::max(threshold, -1))), flip);
    const __m256i allPass = threshold < 0 ? _mm256_set1_epi16(-1) : _mm256_setzero_si256();
    for (; n + 32 <= end; n += 32) {
        // packs works per 128-bit lane: the qword shuffle puts the 32 bytes back in order.
        const __m256i bytes =
            _mm256_packs_epi16(ThinKeep16(m, n, o, d, thr, allPass), ThinKeep16(m, n + 16, o, d, thr, allPass));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    return n;
}

// Thirty-two pixels at a time with unsigned comparisons into lane masks; a negative threshold
// passes everything. Returns where it stopped.
template <int kD>
EDGE_AVX512 inline void Thin32(const uint16_t* m, uint8_t* out, ptrdiff_t n, ptrdiff_t o, __m512i thr, __mmask32 any)
{
    // AVX-512BW compares unsigned lanes directly, so no sign flip is needed here, unlike in
    // ThinKeep16.
    const __m512i g = _mm512_loadu_si512(m + n);
    __mmask32 keep = _mm512_cmpgt_epu16_mask(g, thr) | any;
    // Most of a frame lies below the threshold: its pixels need no neighbour.
    if (keep == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm256_setzero_si256());
        return;
    }
    for (int k = 1; k <= kD; ++k) {
        // The masked comparisons return 0 for lanes already dropped, so keep can only lose bits
        // from one step to the next.
        keep = _mm512_mask_cmpge_epu16_mask(keep, g, _mm512_loadu_si512(m + n - k * o));
        keep = _mm512_mask_cmpgt_epu16_mask(keep, g, _mm512_loadu_si512(m + n + k * o));
    }
    // Expands each mask bit to a byte: 1 becomes 255, 0 stays 0.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm256_movm_epi8(keep));
}

template <int kD>
EDGE_AVX512 ptrdiff_t ThinEdgeAvx512(const uint16_t* m, int threshold, uint8_t* out, ptrdiff_t o, ptrdiff_t n,
                                     ptrdiff_t end)
{
    // A negative threshold is raised to 0 for the lanes and handled by any, since an unsigned
    // comparison with 0 would still reject zero pixels.
    const __m512i thr = _mm512_set1_epi16(static_cast<short>(std::max(threshold, 0)));
    const __mmask32 any = threshold < 0 ? ~__mmask32{0} : __mmask32{0};
    for (; n + 32 <= end; n += 32) {
        Thin32<kD>(m, out, n, o, thr, any);
    }
    return n;
}

// Row y of two responses with the same band: 0 outside the interior rows and columns.
template <__m512i (*VecA)(const uint8_t*, int, int, int), __m512i (*VecB)(const uint8_t*, int, int, int), int kBand>
EDGE_AVX512 inline void PairRowAvx512(const uint8_t* gray, int16_t* a, int16_t* b, int w, int h, int y)
{
    int16_t* rowA = a + static_cast<size_t>(y) * w;
    int16_t* rowB = b + static_cast<size_t>(y) * w;
    // Rows without a full neighbourhood are cleared in both responses, giving the same frame as
    // ZeroFrame.
    if (y < kBand || y > h - 1 - kBand) {
        std::memset(rowA, 0, static_cast<size_t>(w) * sizeof(int16_t));
        std::memset(rowB, 0, static_cast<size_t>(w) * sizeof(int16_t));
        return;
    }
    for (int k = 0; k < kBand; ++k) {
        rowA[k] = rowA[w - 1 - k] = 0;
        rowB[k] = rowB[w - 1 - k] = 0;
    }
    // Start of the last full vector. It is at least kBand only if w >= 32 + 2 * kBand, which the
    // width test in SobelThinEdges ensures.
    const int last = w - kBand - 32;
    for (int x = kBand;; x += 32) {
        // With w = 100 and a band of 1, last is 67 and vectors start at 1, 33, 65 and 67. Clamping
        // makes the final one overlap instead of passing the right band, and reaching last ends
        // the loop.
        x = std::min(x, last);
        // Both before either store, so that the loads they share are made once.
        const __m512i a = VecA(gray, w, x, y);
        const __m512i b = VecB(gray, w, x, y);
        _mm512_storeu_si512(rowA + x, a);
        _mm512_storeu_si512(rowB + x, b);
        if (x == last) {
            break;
        }
    }
}

// One plane's four responses and maps, row by row: response row y is computed, then map row y - d
// of every direction, whose neighbours lie in rows y - 2d .. y. The image is at least 32 + 2 * 3
// columns and 2 * d + 1 rows.
template <int kD>
EDGE_AVX512 void SobelThinAvx512(const uint8_t* gray, int16_t* const resp[4], uint8_t* const maps[4],
                                 const int thresholds[4], int w, int h)
{
    // Must agree with NeighbourOffset for directions 0 to 3.
    const ptrdiff_t offsets[4] = {1, w, w + 1, w - 1};
    __m512i thr[4];
    __mmask32 any[4];
    for (int i = 0; i < 4; ++i) {
        // Capping at 65535 keeps the value exact in 16 bits. At that cap no lane is greater, so
        // the map comes out empty, just as for any larger threshold.
        const int t = std::min(thresholds[i], 65535);
        thr[i] = _mm512_set1_epi16(static_cast<short>(std::max(t, 0)));
        any[i] = t < 0 ? ~__mmask32{0} : __mmask32{0};
    }
    for (int y = 0; y < h; ++y) {
        const size_t at = static_cast<size_t>(y) * w;
        // Both pairs also write their zero border rows and columns, so thinning later finds
        // complete rows even near the edges.
        PairRowAvx512<VecX32, VecY32, 1>(gray, resp[0], resp[1], w, h, y);
        PairRowAvx512<VecF32, VecB32, 2>(gray, resp[2], resp[3], w, h, y);
        // Map rows: the d top and bottom rows are 0, row y - d is thinned once row y exists.
        if (y < kD || y >= h - kD) {
            for (int i = 0; i < 4; ++i) {
                std::memset(maps[i] + at, 0, static_cast<size_t>(w));
            }
        }
        // With d = 2, response row 4 completes rows 0 to 4, which is what map row 2 needs. At y =
        // h - 1 the last interior row h - 1 - d is thinned, so no pass after the loop is required.
        const int t = y - kD;
        if (t < kD) {
            continue;
        }
        const ptrdiff_t row = static_cast<ptrdiff_t>(t) * w;
        for (int i = 0; i < 4; ++i) {
            // The responses are absolute values, so reading them as unsigned gives the same
            // numbers.
            const uint16_t* m = reinterpret_cast<const uint16_t*>(resp[i]);
            std::memset(maps[i] + row, 0, kD);
            std::memset(maps[i] + row + w - kD, 0, kD);
            ptrdiff_t x = kD;
            for (;; x += 32) {
                // Same overlapping finish as in PairRowAvx512, but with a margin of d; d = 3 is
                // what asks for 38 columns.
                x = std::min<ptrdiff_t>(x, w - kD - 32);
                Thin32<kD>(m, maps[i], row + x, offsets[i], thr[i], any[i]);
                if (x == w - kD - 32) {
                    break;
                }
            }
        }
    }
}

} // namespace

void ThinEdgeBinary(int w, int h, const uint16_t* m, int threshold, uint8_t* out, int window, int direction)
{
    const int d = (window - 1) / 2;
    const ptrdiff_t o = NeighbourOffset(w, direction);
    const ptrdiff_t total = static_cast<ptrdiff_t>(w) * h;
    const ptrdiff_t end = total - d * o; // exclusive
    // First index whose neighbour d steps back exists. Each loop below continues from the n left
    // by the one before: 32 pixels at a time, then 8, then single ones.
    ptrdiff_t n = d * o;
    // A threshold of 65535 or more would not fit the 16-bit lanes, and a d outside 1 to 3 has no
    // vector form here. Both cases leave n unchanged and fall through to the per-pixel loop.
    if (threshold < 65535 && d >= 1 && d <= 3 && Avx512BwAllowed()) {
        n = d == 1 ? ThinEdgeAvx512<1>(m, threshold, out, o, n, end)
            : d == 2 ? ThinEdgeAvx512<2>(m, threshold, out, o, n, end)
                     : ThinEdgeAvx512<3>(m, threshold, out, o, n, end);
    }
    // After the AVX-512 loop fewer than 32 pixels remain, so this call then returns at once.
    if (threshold < 65535 && d >= 1 && d <= 3 && SimdAllows(SimdLevel::Avx2)) {
        n = ThinEdgeAvx2(m, threshold, out, d, o, n, end);
    }
    if (threshold < 65535 && d >= 1 && d <= 3) {
        // Unsigned 16-bit comparisons through the sign flip; a negative threshold passes everything.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i thr = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(std::max(threshold, -1))), flip);
        const __m128i allPass = threshold < 0 ? _mm_set1_epi16(-1) : _mm_setzero_si128();
        for (; n + 8 <= end; n += 8) {
            const __m128i g = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + n)), flip);
            __m128i keep = _mm_or_si128(_mm_cmpgt_epi16(g, thr), allPass);
            for (int k = 1; k <= d; ++k) {
                const __m128i before =
                    _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + n - k * o)), flip);
                const __m128i after =
                    _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + n + k * o)), flip);
                keep = _mm_andnot_si128(_mm_cmpgt_epi16(before, g), keep);
                keep = _mm_and_si128(_mm_cmpgt_epi16(g, after), keep);
            }
            // packs turns lanes of -1 into 0xFF and lanes of 0 into 0; only the low eight bytes
            // belong to this step.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_packs_epi16(keep, keep));
        }
    }
    for (; n < end; ++n) {
        out[n] = IsThinEdge(m, static_cast<size_t>(n), o, d, threshold) ? 255 : 0;
    }
    // The loops above treat the map as one flat array, so pixels near the side edges have seen
    // neighbours from adjacent rows and must be overwritten here.
    ClearThinFrame(out, w, h, d);
}

namespace {

using SobelFn = void (*)(const uint8_t*, int16_t*, int, int);
using ThinFn = void (*)(int, int, const uint16_t*, int, uint8_t*, int, int);

// Each direction's whole response, then its thinning.
void SobelThenThin(const SobelFn sobel[4], ThinFn thin, const uint8_t* gray, int16_t* const responses[4],
                   uint8_t* const maps[4], const int thresholds[4], int window, int w, int h)
{
    // The index serves as both the filter and the thinning direction, so the order X, Y, F, B is
    // fixed. A response must be complete before thin runs, because thinning reads up to d rows
    // ahead.
    for (int i = 0; i < 4; ++i) {
        sobel[i](gray, responses[i], w, h);
        thin(w, h, reinterpret_cast<const uint16_t*>(responses[i]), thresholds[i], maps[i], window, i);
    }
}

} // namespace

void scalar::SobelThinEdges(const uint8_t* gray, int16_t* const responses[4], uint8_t* const maps[4],
                            const int thresholds[4], int window, int w, int h)
{
    const SobelFn sobel[4] = {scalar::SobelX, scalar::SobelY, scalar::SobelF, scalar::SobelB};
    SobelThenThin(sobel, scalar::ThinEdgeBinary, gray, responses, maps, thresholds, window, w, h);
}

void SobelThinEdges(const uint8_t* gray, int16_t* const responses[4], uint8_t* const maps[4], const int thresholds[4],
                    int window, int w, int h)
{
    const int d = (window - 1) / 2;
    // The combined body keeps only a few rows in use at once, but needs 38 columns, enough for d =
    // 3, and at least one interior row. Other sizes and windows take the separate passes, with the
    // same output.
    if (d >= 1 && d <= 3 && w >= 32 + 2 * 3 && h >= 2 * d + 1 && Avx512BwAllowed()) {
        if (d == 1) {
            SobelThinAvx512<1>(gray, responses, maps, thresholds, w, h);
        } else if (d == 2) {
            SobelThinAvx512<2>(gray, responses, maps, thresholds, w, h);
        } else {
            SobelThinAvx512<3>(gray, responses, maps, thresholds, w, h);
        }
        return;
    }
    const SobelFn sobel[4] = {SobelX, SobelY, SobelF, SobelB};
    SobelThenThin(sobel, ThinEdgeBinary, gray, responses, maps, thresholds, window, w, h);
}

void scalar::Decimate2DArray(const uint16_t* src, int16_t* out, const uint8_t* mask, int srcWidth, int srcHeight)
{
    // An odd last column or row of the source is ignored; mask and out are both w * h.
    const int w = srcWidth / 2;
    const int h = srcHeight / 2;
    for (int y = 0; y < h; ++y) {
        const uint16_t* r0 = src + static_cast<size_t>(2 * y) * srcWidth;
        const uint16_t* r1 = r0 + srcWidth;
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (mask[i] == 0) {
                out[i] = 0;
                continue;
            }
            const uint16_t top = std::max(r0[2 * x], r0[2 * x + 1]);
            const uint16_t bottom = std::max(r1[2 * x], r1[2 * x + 1]);
            // The largest of the 2x2 block is kept: 3, 7 over 5, 2 gives 7. Values up to 32767
            // pass through the cast unchanged.
            out[i] = static_cast<int16_t>(std::max(top, bottom));
        }
    }
}

// Writes 1 for set pixels, not 255; the inputs may use any nonzero value.
void scalar::CombineEdgeMaps(const uint8_t* a, const uint8_t* b, const uint8_t* mask, uint8_t* out, int w, int h)
{
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) {
        out[i] = (mask[i] != 0 && (a[i] != 0 || b[i] != 0)) ? 1 : 0;
    }
}

namespace {

// Eight outputs of one row pair: the larger of the two rows, then of each column pair, 0 where
// the mask byte is 0.
__attribute__((target("avx2"))) void DecimateRowAvx2(const uint16_t* r0, const uint16_t* r1, const uint8_t* mask,
                                                     int16_t* out, int w)
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i maskBytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + x));
        if (_mm_cvtsi128_si64(maskBytes) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_setzero_si128());
            continue;
        }
        const __m256i v = _mm256_max_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 2 * x)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 2 * x)));
        // Each 32-bit lane holds one column pair. For the pair 3, 7 the shift brings 7 into the
        // low half, and the maximum there is 7. The upper half still holds the second pixel and
        // must be masked off, or the packing below would saturate.
        const __m256i pairs = _mm256_and_si256(_mm256_max_epu16(v, _mm256_srli_epi32(v, 16)), low);
        // Packing the two 128-bit halves as separate operands keeps the eight results in column
        // order.
        const __m128i maxima = _mm_packus_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
        const __m128i m = _mm_cmpeq_epi8(maskBytes, _mm_setzero_si128());
        const __m128i cleared = _mm_unpacklo_epi8(m, m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_andnot_si128(cleared, maxima));
    }
    for (; x < w; ++x) {
        const uint16_t top = std::max(r0[2 * x], r0[2 * x + 1]);
        const uint16_t bottom = std::max(r1[2 * x], r1[2 * x + 1]);
        out[x] = mask[x] == 0 ? int16_t{0} : static_cast<int16_t>(std::max(top, bottom));
    }
}

} // namespace

void Decimate2DArray(const uint16_t* src, int16_t* out, const uint8_t* mask, int srcWidth, int srcHeight)
{
    // There is no SSE2 form; without AVX2 the whole image goes to the scalar loop.
    if (!SimdAllows(SimdLevel::Avx2)) {
        scalar::Decimate2DArray(src, out, mask, srcWidth, srcHeight);
        return;
    }
    const int w = srcWidth / 2;
    const int h = srcHeight / 2;
    for (int y = 0; y < h; ++y) {
        const uint16_t* r0 = src + static_cast<size_t>(2 * y) * srcWidth;
        const size_t row = static_cast<size_t>(y) * w;
        DecimateRowAvx2(r0, r0 + srcWidth, mask + row, out + row, w);
    }
}

// No pixel depends on a neighbour, so the maps are handled as one flat run of w * h bytes and
// vectors may cross row ends. Only SSE2 is used, hence no SimdAllows test.
void CombineEdgeMaps(const uint8_t* a, const uint8_t* b, const uint8_t* mask, uint8_t* out, int w, int h)
{
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
        // 1 unless the mask is 0 or both maps are 0.
        const __m128i off = _mm_or_si128(_mm_cmpeq_epi8(vm, zero), _mm_cmpeq_epi8(_mm_or_si128(va, vb), zero));
        // off is 0xFF where the result must be 0, so andnot leaves either 0 or 1 in each byte.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(off, one));
    }
    for (; i < count; ++i) {
        out[i] = (mask[i] != 0 && (a[i] != 0 || b[i] != 0)) ? 1 : 0;
    }
}

namespace {

// The interior of rows y0 .. y1 - 1 from column x0 on, eight sums at a time; returns the first
// column left over.
template <bool kWithBytes>
__attribute__((target("avx2"))) int WinSumRowsAvx2(const int32_t* top, const int32_t* bottom, int32_t* out,
                                                     uint8_t* out8, int r, int x0, int x1)
{
    // One call handles one output row, from the two integral rows that bound its window.
    const __m256i byteMask = _mm256_set1_epi32(255);
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        // The same four corners as the per-pixel line in WinSum, for eight neighbouring windows.
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x - r));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x + r + 1));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x + r + 1));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x - r));
        const __m256i sum = _mm256_sub_epi32(_mm256_add_epi32(a, b), _mm256_add_epi32(c, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), sum);
        if (kWithBytes) {
            // min(s, 255) keeps its low byte, as the plain cast does.
            const __m256i low = _mm256_and_si256(_mm256_min_epi32(sum, byteMask), byteMask);
            const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out8 + x), _mm_packus_epi16(words, words));
        }
    }
    return x;
}

template <bool kWithBytes>
void WinSum(const int32_t* integral, int32_t* out, uint8_t* out8, int w1, int h1, int r)
{
    // The integral image has one extra row and column, so its stride is w1 while the outputs use
    // w.
    const int w = w1 - 1;
    const int h = h1 - 1;
    // No window of 2 * r + 1 fits, so everything is 0. The max with 0 keeps the byte count at zero
    // if w1 or h1 is 0.
    if (w <= 2 * r || h <= 2 * r) {
        const size_t count = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
        std::memset(out, 0, count * sizeof(int32_t));
        if (kWithBytes) {
            std::memset(out8, 0, count);
        }
        return;
    }
    // Rows within r of the top or bottom are 0, and so are the r columns at either end of the others.
    const auto zero = [&](int y, int x, int n) {
        const size_t i = static_cast<size_t>(y) * w + x;
        std::memset(out + i, 0, static_cast<size_t>(n) * sizeof(int32_t));
        if (kWithBytes) {
            std::memset(out8 + i, 0, static_cast<size_t>(n));
        }
    };
    // h > 2 * r holds here, so the top and bottom groups of rows do not meet.
    for (int y = 0; y < r; ++y) {
        zero(y, 0, w);
        zero(h - 1 - y, 0, w);
    }
    const bool avx2 = SimdAllows(SimdLevel::Avx2);
    for (int y = r; y <= h - 1 - r; ++y) {
        // Entry (i, j) of the integral is taken as the sum of all pixels above row i and left of
        // column j. The window's rows y - r to y + r therefore lie between integral rows y - r and
        // y + r + 1.
        const int32_t* top = integral + static_cast<size_t>(y - r) * w1;
        const int32_t* bottom = integral + static_cast<size_t>(y + r + 1) * w1;
        int32_t* outRow = out + static_cast<size_t>(y) * w;
        uint8_t* bytesRow = kWithBytes ? out8 + static_cast<size_t>(y) * w : nullptr;
        zero(y, 0, r);
        zero(y, w - r, r);
        int x = r;
        if (avx2) {
            // The second r is the first column and w - r the exclusive end; the loop below takes
            // the up to seven columns left over.
            x = WinSumRowsAvx2<kWithBytes>(top, bottom, outRow, bytesRow, r, r, w - r);
        }
        for (; x <= w - 1 - r; ++x) {
            // For an image of ones with r = 1 at (1, 1), bottom[3] is 9 and the other three
            // corners are 0, so the sum is 9, the full 3x3 window.
            const int32_t s = top[x - r] + bottom[x + r + 1] - top[x + r + 1] - bottom[x - r];
            outRow[x] = s;
            if (kWithBytes) {
                bytesRow[x] = static_cast<uint8_t>(std::min(s, 255));
            }
        }
    }
}

} // namespace

// Sums go to out in full and to out8 capped at 255; both hold (w1 - 1) * (h1 - 1) entries.
void CalcWinSum(const int32_t* integral, int32_t* out, uint8_t* out8, int w1, int h1, int r)
{
    WinSum<true>(integral, out, out8, w1, h1, r);
}

void CalcWinSumInt(const int32_t* integral, int32_t* out, int w1, int h1, int r)
{
    // out8 may be null here because every access to it is guarded by kWithBytes.
    WinSum<false>(integral, out, nullptr, w1, h1, r);
}

#undef EDGE_AVX512
