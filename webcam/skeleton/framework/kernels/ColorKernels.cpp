/*
 * Colour conversions and 2:1 downscaling over tightly packed 8-bit buffers, mostly in integer
 * fixed point; the NV21 conversion is handed to OpenCV. Where a vector form exists, the public
 * function asks SimdAllows for the instruction level and picks a row or block routine. That
 * routine either finishes the leftover pixels itself or returns how many it did, and the caller's
 * narrower loops go on from there. The functions in scalar use the same weights, rounding and
 * truncation as the vector code, so the output does not depend on the level chosen. No state is
 * kept between calls.
 */
#include "framework/kernels/ColorKernels.h"

#include "framework/kernels/SimdLevel.h"

#include <immintrin.h>

#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// The fixed-point form of OpenCV's 8-bit RGB to YCrCb conversion (14-bit weights), written
// straight into the three planes: no temporary and no split.
namespace {

constexpr int kYuvShift = 14;
// The three luma weights sum to 16384, which is 1 << 14, so white gives exactly 255 and Y needs no
// clamp.
constexpr int kR2Y = 4899;
constexpr int kG2Y = 9617;
constexpr int kB2Y = 1868;
constexpr int kCrWeight = 11682;
constexpr int kCbWeight = 9241;
// The chroma offset of 128 in fixed point plus half a unit for rounding; it also keeps the value
// from going negative for 8-bit input.
constexpr int kChromaDelta = (128 << kYuvShift) + (1 << (kYuvShift - 1));

inline uint8_t Saturate(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline void YCbCrOfPixel(const uint8_t* p, uint8_t* y, uint8_t* cb, uint8_t* cr)
{
    // For pure red (255, 0, 0), Y is (1249245 + 8192) >> 14 = 76 and Cb is 85, but Cr comes to
    // 256, which is why chroma goes through Saturate.
    const int Y = (p[0] * kR2Y + p[1] * kG2Y + p[2] * kB2Y + (1 << (kYuvShift - 1))) >> kYuvShift;
    *y = static_cast<uint8_t>(Y);
    *cr = Saturate(((p[0] - Y) * kCrWeight + kChromaDelta) >> kYuvShift);
    *cb = Saturate(((p[2] - Y) * kCbWeight + kChromaDelta) >> kYuvShift);
}

// Eight pixels of 16-bit channels to their Y, Cr and Cb values in 16-bit lanes.
__attribute__((target("ssse3"))) inline void YCbCr8(__m128i r, __m128i g, __m128i b, __m128i& y, __m128i& cr,
                                                     __m128i& cb)
{
    // Each 32-bit lane holds two 16-bit weights, so one multiply-add of an interleaved (r, g) pair
    // gives r * kR2Y + g * kG2Y.
    const __m128i wRG = _mm_set1_epi32(kR2Y | (kG2Y << 16));
    // The (b, 1) pair folds the rounding term in as b * 1868 + 1 * 8192, which saves a separate
    // add.
    const __m128i wB1 = _mm_set1_epi32(kB2Y | ((1 << (kYuvShift - 1)) << 16));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r, g), wRG),
                                     _mm_madd_epi16(_mm_unpacklo_epi16(b, one), wB1));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r, g), wRG),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(b, one), wB1));
    // Splitting into low and high halves and packing them in the same order keeps the eight pixels
    // in sequence. y must be set before chroma runs, as the lambda reads it by reference.
    y = _mm_packs_epi32(_mm_srai_epi32(lo, kYuvShift), _mm_srai_epi32(hi, kYuvShift));
    const __m128i zero = _mm_setzero_si128();
    const __m128i delta = _mm_set1_epi32(kChromaDelta);
    const auto chroma = [&](__m128i c, int weight) {
        const __m128i d = _mm_sub_epi16(c, y);
        const __m128i w = _mm_set1_epi32(weight);
        // Interleaving with zero turns the multiply-add into a plain signed 16-bit product in 32
        // bits, since the upper factors of each pair are zero.
        const __m128i l = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, zero), w), delta);
        const __m128i h = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(d, zero), w), delta);
        return _mm_packs_epi32(_mm_srai_epi32(l, kYuvShift), _mm_srai_epi32(h, kYuvShift));
    };
    cr = chroma(r, kCrWeight);
    cb = chroma(b, kCbWeight);
}

// Sixteen RGB pixels (48 bytes) to sixteen bytes of each plane.
__attribute__((target("ssse3"))) void YCbCrRowSsse3(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane,
                                                     uint8_t* crPlane, size_t count)
{
    // The masks gather one channel from three 16-byte loads. Red of pixel k is at byte 3k: pixels
    // 0 to 5 come from the first load, pixel 6 at byte 18 is byte 2 of the second, and pixel 11 at
    // byte 33 is byte 1 of the third. An index of -1 writes zero, so the three parts can be joined
    // with OR.
    const __m128i rA = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i rB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i rC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    const __m128i gA = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i gB = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
    const __m128i gC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
    const __m128i bA = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i bB = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i bC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(rgb + 3 * i);
        const __m128i a = _mm_loadu_si128(p);
        const __m128i b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2);
        const __m128i r8 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, rA), _mm_shuffle_epi8(b, rB)),
                                        _mm_shuffle_epi8(c, rC));
        const __m128i g8 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, gA), _mm_shuffle_epi8(b, gB)),
                                        _mm_shuffle_epi8(c, gC));
        const __m128i b8 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, bA), _mm_shuffle_epi8(b, bB)),
                                        _mm_shuffle_epi8(c, bC));
        __m128i y0, cr0, cb0, y1, cr1, cb1;
        YCbCr8(_mm_unpacklo_epi8(r8, zero), _mm_unpacklo_epi8(g8, zero), _mm_unpacklo_epi8(b8, zero), y0, cr0, cb0);
        YCbCr8(_mm_unpackhi_epi8(r8, zero), _mm_unpackhi_epi8(g8, zero), _mm_unpackhi_epi8(b8, zero), y1, cr1, cb1);
        // Packing with unsigned saturation clamps 256 to 255, as Saturate does in the per-pixel
        // form.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yPlane + i), _mm_packus_epi16(y0, y1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(crPlane + i), _mm_packus_epi16(cr0, cr1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cbPlane + i), _mm_packus_epi16(cb0, cb1));
    }
    for (; i < count; ++i) {
        YCbCrOfPixel(rgb + 3 * i, yPlane + i, cbPlane + i, crPlane + i);
    }
}

} // namespace

void scalar::ConvertRGBToYCbCrPlanes(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane, uint8_t* crPlane,
                                     int width, int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        YCbCrOfPixel(rgb + 3 * i, yPlane + i, cbPlane + i, crPlane + i);
    }
}

void ConvertRGBToYCbCrPlanes(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane, uint8_t* crPlane, int width,
                             int height)
{
    // The byte shuffles need SSSE3; without it the per-pixel loop gives the same planes.
    if (!SimdAllows(SimdLevel::Ssse3)) {
        scalar::ConvertRGBToYCbCrPlanes(rgb, yPlane, cbPlane, crPlane, width, height);
        return;
    }
    YCbCrRowSsse3(rgb, yPlane, cbPlane, crPlane, static_cast<size_t>(width) * static_cast<size_t>(height));
}

namespace {

// OpenCV's 8-bit grey weights: 15-bit fixed point summing to 1 << 15, rounded to nearest.
constexpr int kGrayShift = 15;
constexpr int kGrayR = 9798;
constexpr int kGrayG = 19235;
constexpr int kGrayB = 3735;

// Red alone at 255 sums to 2498490 + 16384, and the shift by 15 gives 76. White gives 255, so the
// cast loses nothing.
inline uint8_t GrayOfPixel(const uint8_t* p)
{
    return static_cast<uint8_t>((kGrayR * p[0] + kGrayG * p[1] + kGrayB * p[2] + (1 << (kGrayShift - 1))) >>
                                kGrayShift);
}

// Eight pixels from p (24 bytes; 28 are read): each 128-bit lane takes four pixels as (r, g) and
// (b, 1) 16-bit pairs, so two multiply-adds give the weighted sums with the rounding term.
__attribute__((target("avx2"))) inline __m256i GrayOf8Avx2(const uint8_t* p)
{
    // The shuffle works inside each 128-bit lane, so both halves use the same indexes; each -1
    // clears an upper byte and so widens the value to 16 bits.
    const __m256i pickRG = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1, 3,
                                            -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i pickB = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1,
                                           5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m256i weightRG = _mm256_set1_epi32(kGrayR | (kGrayG << 16));
    const __m256i weightB = _mm256_set1_epi32(kGrayB | ((1 << (kGrayShift - 1)) << 16));
    // Pixel 4 starts at byte 12, so loading the upper lane from p + 12 puts four whole pixels at
    // the start of each lane. That load ends four bytes beyond the eight pixels, which the
    // caller's loop bound must allow for.
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i rg = _mm256_shuffle_epi8(v, pickRG);
    const __m256i b1 = _mm256_or_si256(_mm256_shuffle_epi8(v, pickB), _mm256_set1_epi32(1 << 16));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(rg, weightRG), _mm256_madd_epi16(b1, weightB)),
                             kGrayShift);
}

__attribute__((target("avx2"))) void GrayRowAvx2(const uint8_t* rgb, uint8_t* gray, size_t count)
{
    size_t i = 0;
    // Sixteen pixels read 52 bytes: the last four bytes belong to the pixels after them.
    for (; i + 18 <= count; i += 16) {
        // With 17 pixels left there are 51 bytes, one short of the 52 read, so the bound asks for
        // 18 and the per-pixel loop takes up to 17 pixels.
        const __m256i a = GrayOf8Avx2(rgb + 3 * i);
        const __m256i b = GrayOf8Avx2(rgb + 3 * i + 24);
        const __m256i words = _mm256_packs_epi32(a, b);   // a0-3 b0-3 | a4-7 b4-7
        const __m256i bytes = _mm256_packus_epi16(words, words);
        // Each half holds its eight bytes twice. Picking 32-bit groups 0, 4, 1, 5 gives a0-3,
        // a4-7, b0-3, b4-7 in the low 16 bytes, which are the ones stored.
        const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gray + i), _mm256_castsi256_si128(ordered));
    }
    for (; i < count; ++i) {
        gray[i] = GrayOfPixel(rgb + 3 * i);
    }
}

} // namespace

void scalar::ConvertRGBDataToGray(const uint8_t* rgb, uint8_t* gray, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        gray[i] = GrayOfPixel(rgb + 3 * i);
    }
}

void ConvertRGBDataToGray(const uint8_t* rgb, uint8_t* gray, int width, int height)
{
    // The sizes are cast to size_t below, where a negative one would turn into a huge count.
    if (width <= 0 || height <= 0) {
        return;
    }
    if (!SimdAllows(SimdLevel::Avx2)) {
        scalar::ConvertRGBDataToGray(rgb, gray, width, height);
        return;
    }
    GrayRowAvx2(rgb, gray, static_cast<size_t>(width) * static_cast<size_t>(height));
}

void scalar::RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst)
{
    // The weights sum to 65536, and the rounding half is folded into the blue table, so a pixel
    // costs three lookups, two adds and a shift. Alpha is not read. The same weights stand in
    // GrayOf4, GrayOf8 and the tail of the vector version; a change here has to be made there too,
    // or the grey would depend on the processor.
    int tr[256];
    int tg[256];
    int tb[256];
    for (int v = 0; v < 256; ++v) {
        tr[v] = 19595 * v;
        tg[v] = 38470 * v;
        tb[v] = 32768 + 7471 * v;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = src + 4 * i;
        dst[i] = static_cast<uint8_t>((tr[p[0]] + tg[p[1]] + tb[p[2]]) >> 16);
    }
}

namespace {

// Four pixels in 32-bit lanes to their grey values. 38470 does not fit a signed 16-bit factor,
// so green is weighted as g * 19235 + g * 19235.
inline __m128i GrayOf4(__m128i px)
{
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i weightRB = _mm_set1_epi32(19595 | (7471 << 16));
    const __m128i weightGG = _mm_set1_epi32(19235 | (19235 << 16));
    // Pixels load little-endian with red in the lowest byte: the mask keeps red in the low 16 bits
    // and blue in the high 16, and drops green and alpha.
    const __m128i rb = _mm_and_si128(px, lowBytes);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(px, 8), _mm_set1_epi32(0xFF));
    const __m128i gg = _mm_or_si128(g, _mm_slli_epi32(g, 16));
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(rb, weightRB), _mm_madd_epi16(gg, weightGG));
    sum = _mm_add_epi32(sum, _mm_set1_epi32(32768));
    return _mm_srli_epi32(sum, 16);
}

// Eight pixels the same way; green doubled by a byte shuffle.
__attribute__((target("avx2"))) inline __m256i GrayOf8(const uint8_t* p)
{
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Four-byte pixels do not straddle the 128-bit halves, so one pattern serves both: the green
    // of each pixel lands in both 16-bit parts of its lane.
    const __m256i greens = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1,   //
                                            1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
    const __m256i rb = _mm256_and_si256(px, _mm256_set1_epi32(0x00FF00FF));
    const __m256i gg = _mm256_shuffle_epi8(px, greens);
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(rb, _mm256_set1_epi32(19595 | (7471 << 16))),
                                         _mm256_madd_epi16(gg, _mm256_set1_epi32(19235 | (19235 << 16))));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
}

// 32 pixels a step; returns the pixels done.
__attribute__((target("avx2"))) size_t RGBAToGrayAvx2(const uint8_t* src, uint8_t* dst, size_t count)
{
    // The packs interleave the four groups by 128-bit half; this puts them back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const uint8_t* p = src + 4 * i;
        // After both packs, 32-bit group 0 holds pixels 0-3, group 4 pixels 4-7, group 1 pixels
        // 8-11 and group 5 pixels 12-15, which is the sequence the permutation reads them in.
        const __m256i first = _mm256_packs_epi32(GrayOf8(p), GrayOf8(p + 32));
        const __m256i second = _mm256_packs_epi32(GrayOf8(p + 64), GrayOf8(p + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), order));
    }
    return i;
}

} // namespace

void RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t i = SimdAllows(SimdLevel::Avx2) ? RGBAToGrayAvx2(src, dst, count) : 0;
    // These intrinsics need no more than SSE2, which x86-64 includes, so this loop runs without a
    // level check. After the wide body it makes at most one step.
    for (; i + 16 <= count; i += 16) {
        const auto* s = reinterpret_cast<const __m128i*>(src + 4 * i);
        const __m128i g0 = GrayOf4(_mm_loadu_si128(s));
        const __m128i g1 = GrayOf4(_mm_loadu_si128(s + 1));
        const __m128i g2 = GrayOf4(_mm_loadu_si128(s + 2));
        const __m128i g3 = GrayOf4(_mm_loadu_si128(s + 3));
        const __m128i lo = _mm_packs_epi32(g0, g1);
        const __m128i hi = _mm_packs_epi32(g2, g3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) {
        const uint8_t* p = src + 4 * i;
        dst[i] = static_cast<uint8_t>((19595 * p[0] + 38470 * p[1] + 7471 * p[2] + 32768) >> 16);
    }
}

void ConvertYUV420ToRGB(uint8_t* rgb, const uint8_t* yuv, int width, int height)
{
    // NV21 is a full-size Y plane followed by a half-height plane of interleaved V and U, so 480
    // picture rows make 720 buffer rows. Both headers wrap the caller's memory: dst already has
    // the size and type cvtColor wants, so the pixels go straight into rgb. The const_cast is
    // there because the Mat constructor takes a non-const pointer; src is just read. Chroma is
    // shared by 2x2 pixels, so width and height must be even.
    const cv::Mat src(height + height / 2, width, CV_8UC1, const_cast<uint8_t*>(yuv));
    cv::Mat dst(height, width, CV_8UC3, rgb);
    cv::cvtColor(src, dst, cv::COLOR_YUV2RGB_NV21);
}

void scalar::HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight, int channels)
{
    if (channels != 1 && channels != 3) {
        return;
    }
    // The source row length is derived from the destination, so the source must be exactly 2 *
    // dstWidth pixels wide with no padding.
    const size_t srcStride = static_cast<size_t>(dstWidth) * 2 * channels;
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* r0 = src + 2 * static_cast<size_t>(y) * srcStride;
        const uint8_t* r1 = r0 + srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstWidth * channels;
        for (int x = 0; x < dstWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                const int a = 2 * x * channels + c;
                const int b = a + channels;
                // The mean is cut, not rounded: 10, 11, 12 and 14 sum to 47, and 47 >> 2 is 11.
                // The vector forms match this by adding the four values before a single shift.
                d[x * channels + c] = static_cast<uint8_t>((r0[a] + r0[b] + r1[a] + r1[b]) >> 2);
            }
        }
    }
}

namespace {

// Sets the size of the stack buffers in both RGB row functions, so HalveImageData must keep wider
// rows away from them.
constexpr int kMaxVectorRgbWidth = 1024; // destination pixels per row handled by the vector body

// One destination row of three-channel pixels: vertical sums in 16 bits, then each channel's sum
// with the same channel of the next pixel (three lanes on), four pixels (twelve bytes) at a time.
__attribute__((target("ssse3"))) void HalveRgbRowSsse3(const uint8_t* r0, const uint8_t* r1, uint8_t* d,
                                                        int dstWidth)
{
    alignas(16) uint16_t sums[6 * kMaxVectorRgbWidth + 32];
    const int n = 6 * dstWidth;
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + j));
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + j),
                        _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + j + 8),
                        _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
    }
    for (; j < n; ++j) {
        sums[j] = static_cast<uint16_t>(r0[j] + r1[j]);
    }
    // The load at v + 8 * q + 3 reaches three lanes beyond the last block, so the lanes after the
    // sums are given a value. They do not reach the output, as the shuffles skip them.
    for (int k = 0; k < 32; ++k) {
        sums[n + k] = 0;
    }
    // Lanes 0, 1, 2, 6, 7, 8, 12, 13, 14 of the first sixteen and 2, 3, 4 of the next eight.
    const __m128i pickA = _mm_setr_epi8(0, 1, 2, 6, 7, 8, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pickB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 4, -1, -1, -1, -1);
    int x = 0;
    for (; x + 4 <= dstWidth; x += 4) {
        const uint16_t* v = sums + 6 * x;
        __m128i h[3];
        for (int q = 0; q < 3; ++q) {
            // x moves in fours, so v advances 24 lanes or 48 bytes and the aligned load stays
            // valid; next starts three lanes on and needs the unaligned one.
            const __m128i here = _mm_load_si128(reinterpret_cast<const __m128i*>(v + 8 * q));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 8 * q + 3));
            // Red values 10 and 20 above 30 and 40 give sums of 40 in lane 0 and 60 in lane 3, and
            // lane 0 becomes 100 >> 2 = 25. Lane 3 mixes in the following pixel pair and is
            // dropped by the shuffle.
            h[q] = _mm_srli_epi16(_mm_add_epi16(here, next), 2);
        }
        const __m128i bytesA = _mm_packus_epi16(h[0], h[1]);
        const __m128i bytesB = _mm_packus_epi16(h[2], h[2]);
        const __m128i out = _mm_or_si128(_mm_shuffle_epi8(bytesA, pickA), _mm_shuffle_epi8(bytesB, pickB));
        // Twelve of the sixteen bytes are pixels. Storing the full register could write four bytes
        // past the row, and past the image on the last one.
        alignas(16) uint8_t block[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(block), out);
        std::memcpy(d + 3 * x, block, 12);
    }
    for (; x < dstWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
            d[3 * x + c] = static_cast<uint8_t>((sums[6 * x + c] + sums[6 * x + 3 + c]) >> 2);
        }
    }
}

// The same with 32 bytes a step: eight destination pixels (24 bytes) from 48 lanes of sums, the
// lanes of each pixel's first source pixel picked out of three 16-byte groups.
__attribute__((target("avx2"))) void HalveRgbRowAvx2(const uint8_t* r0, const uint8_t* r1, uint8_t* d, int dstWidth)
{
    alignas(32) uint16_t sums[6 * kMaxVectorRgbWidth + 32];
    const int n = 6 * dstWidth;
    int j = 0;
    for (; j + 32 <= n; j += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + j));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + j));
        const __m256i low = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(a)),
                                             _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)));
        const __m256i high = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(a, 1)),
                                              _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums + j), low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums + j + 16), high);
    }
    for (; j < n; ++j) {
        sums[j] = static_cast<uint16_t>(r0[j] + r1[j]);
    }
    for (int k = 0; k < 32; ++k) {
        sums[n + k] = 0;
    }
    // Kept lanes (index % 6 < 3): 0-2, 6-8, 12-14 of bytes 0-15 to 0-8; 18-20, 24-26, 30 of bytes
    // 16-31 to 9-15 and 31 to 16; 32, 36-38, 42-44 of bytes 32-47 to 17-23.
    const __m128i pick0 = _mm_setr_epi8(0, 1, 2, 6, 7, 8, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pick1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 4, 8, 9, 10, 14);
    const __m128i pick1Last = _mm_setr_epi8(15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pick2 = _mm_setr_epi8(-1, 0, 4, 5, 6, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1);
    int x = 0;
    for (; x + 8 <= dstWidth; x += 8) {
        const uint16_t* v = sums + 6 * x;
        __m256i h[3];
        for (int q = 0; q < 3; ++q) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + 16 * q));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + 16 * q + 3));
            h[q] = _mm256_srli_epi16(_mm256_add_epi16(here, next), 2);
        }
        // The pack leaves h[0] and h[1] interleaved in 64-bit quarters; 0xD8 picks quarters 0, 2,
        // 1, 3, so that bytes 0 to 31 match lanes 0 to 31.
        const __m256i bytes01 = _mm256_permute4x64_epi64(_mm256_packus_epi16(h[0], h[1]), 0xD8);
        const __m256i bytes2 = _mm256_permute4x64_epi64(_mm256_packus_epi16(h[2], h[2]), 0xD8);
        const __m128i b0 = _mm256_castsi256_si128(bytes01);
        const __m128i b1 = _mm256_extracti128_si256(bytes01, 1);
        const __m128i b2 = _mm256_castsi256_si128(bytes2);
        const __m128i first = _mm_or_si128(_mm_shuffle_epi8(b0, pick0), _mm_shuffle_epi8(b1, pick1));
        const __m128i second = _mm_or_si128(_mm_shuffle_epi8(b1, pick1Last), _mm_shuffle_epi8(b2, pick2));
        // A 16-byte store and an 8-byte store make exactly the 24 bytes of eight pixels, so the
        // last block stays within the row without a temporary.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), first);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * x + 16), second);
    }
    for (; x < dstWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
            d[3 * x + c] = static_cast<uint8_t>((sums[6 * x + c] + sums[6 * x + 3 + c]) >> 2);
        }
    }
}

// The sums of the 16 byte pairs at p, by a multiply-add with ones.
__attribute__((target("avx2"))) inline __m256i PairSums(const uint8_t* p)
{
    // The intrinsic takes its first operand as unsigned and its second as signed, so the pixels
    // must come first. A pair sums to 510 at most, far from the 16-bit limit.
    return _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi8(1));
}

// One destination row of one-channel pixels, 32 a step: the pair sums of both source rows added,
// shifted and packed. Returns the pixels done.
__attribute__((target("avx2"))) int HalveGreyRowAvx2(const uint8_t* r0, const uint8_t* r1, uint8_t* d, int dstWidth)
{
    int x = 0;
    for (; x + 32 <= dstWidth; x += 32) {
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(PairSums(r0 + 2 * x), PairSums(r1 + 2 * x)), 2);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(PairSums(r0 + 2 * x + 32), PairSums(r1 + 2 * x + 32)), 2);
        // The pack works per 128-bit half; the permutation puts the quarters back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    }
    return x;
}

} // namespace

void HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight, int channels)
{
    // RGB rows too wide for the stack buffers fall through to the scalar form below, as do channel
    // counts other than 1 and 3, which it turns away.
    if (channels == 3 && SimdAllows(SimdLevel::Ssse3) && dstWidth <= kMaxVectorRgbWidth) {
        const auto halveRow = SimdAllows(SimdLevel::Avx2) ? HalveRgbRowAvx2 : HalveRgbRowSsse3;
        const size_t srcStride = static_cast<size_t>(dstWidth) * 6;
        for (int y = 0; y < dstHeight; ++y) {
            const uint8_t* r0 = src + 2 * static_cast<size_t>(y) * srcStride;
            halveRow(r0, r0 + srcStride, dst + static_cast<size_t>(y) * dstWidth * 3, dstWidth);
        }
        return;
    }
    if (channels != 1) {
        scalar::HalveImageData(dst, src, dstWidth, dstHeight, channels);
        return;
    }
    const size_t srcStride = static_cast<size_t>(dstWidth) * 2;
    const __m128i evenMask = _mm_set1_epi16(0x00FF);
    const bool wide = SimdAllows(SimdLevel::Avx2);
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* r0 = src + 2 * static_cast<size_t>(y) * srcStride;
        const uint8_t* r1 = r0 + srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstWidth;
        int x = wide ? HalveGreyRowAvx2(r0, r1, d, dstWidth) : 0;
        for (; x + 16 <= dstWidth; x += 16) {
            __m128i sums[2];
            for (int half = 0; half < 2; ++half) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * x + 16 * half));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * x + 16 * half));
                // Each 16-bit lane holds two neighbouring pixels: bytes 7 and 9 read as 0x0907,
                // the mask gives 7, the shift gives 9, and their sum is 16.
                const __m128i sa = _mm_add_epi16(_mm_and_si128(a, evenMask), _mm_srli_epi16(a, 8));
                const __m128i sb = _mm_add_epi16(_mm_and_si128(b, evenMask), _mm_srli_epi16(b, 8));
                sums[half] = _mm_srli_epi16(_mm_add_epi16(sa, sb), 2);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(sums[0], sums[1]));
        }
        for (; x < dstWidth; ++x) {
            d[x] = static_cast<uint8_t>((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1]) >> 2);
        }
    }
}

void DecimateRGBAData(const uint8_t* src, uint8_t* dst, int dstWidth, int dstHeight)
{
    const size_t srcStride = static_cast<size_t>(dstWidth) * 2 * 4;
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* s = src + 2 * static_cast<size_t>(y) * srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstWidth * 4;
        for (int x = 0; x < dstWidth; ++x) {
            // Keeps the top-left pixel of each 2x2 block, alpha included, with no averaging; odd
            // source rows and columns are not read. Destination pixel 3 of row 1 comes from byte
            // 24 of source row 2.
            std::memcpy(d + 4 * x, s + 8 * x, 4);
        }
    }
}
