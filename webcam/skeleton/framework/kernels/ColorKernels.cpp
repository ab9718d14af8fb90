#include "framework/kernels/ColorKernels.h"

#include <emmintrin.h>

#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

void ConvertRGBToYCbCrPlanes(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane, uint8_t* crPlane,
                             int width, int height)
{
    const cv::Mat src(height, width, CV_8UC3, const_cast<uint8_t*>(rgb));
    cv::Mat ycrcb(height, width, CV_8UC3);
    cv::cvtColor(src, ycrcb, cv::COLOR_RGB2YCrCb);
    // Channel order of the conversion is Y, Cr, Cb.
    std::vector<cv::Mat> planes{cv::Mat(height, width, CV_8UC1, yPlane),
                                cv::Mat(height, width, CV_8UC1, crPlane),
                                cv::Mat(height, width, CV_8UC1, cbPlane)};
    cv::split(ycrcb, planes);
}

void ConvertRGBDataToGray(const uint8_t* rgb, uint8_t* gray, int width, int height)
{
    const cv::Mat src(height, width, CV_8UC3, const_cast<uint8_t*>(rgb));
    cv::Mat dst(height, width, CV_8UC1, gray);
    cv::cvtColor(src, dst, cv::COLOR_RGB2GRAY);
}

void scalar::RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst)
{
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
    const __m128i rb = _mm_and_si128(px, lowBytes);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(px, 8), _mm_set1_epi32(0xFF));
    const __m128i gg = _mm_or_si128(g, _mm_slli_epi32(g, 16));
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(rb, weightRB), _mm_madd_epi16(gg, weightGG));
    sum = _mm_add_epi32(sum, _mm_set1_epi32(32768));
    return _mm_srli_epi32(sum, 16);
}

} // namespace

void RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t i = 0;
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
    const cv::Mat src(height + height / 2, width, CV_8UC1, const_cast<uint8_t*>(yuv));
    cv::Mat dst(height, width, CV_8UC3, rgb);
    cv::cvtColor(src, dst, cv::COLOR_YUV2RGB_NV21);
}

void scalar::HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight, int channels)
{
    if (channels != 1 && channels != 3) {
        return;
    }
    const size_t srcStride = static_cast<size_t>(dstWidth) * 2 * channels;
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* r0 = src + 2 * static_cast<size_t>(y) * srcStride;
        const uint8_t* r1 = r0 + srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstWidth * channels;
        for (int x = 0; x < dstWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                const int a = 2 * x * channels + c;
                const int b = a + channels;
                d[x * channels + c] = static_cast<uint8_t>((r0[a] + r0[b] + r1[a] + r1[b]) >> 2);
            }
        }
    }
}

void HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight, int channels)
{
    if (channels != 1) {
        scalar::HalveImageData(dst, src, dstWidth, dstHeight, channels);
        return;
    }
    const size_t srcStride = static_cast<size_t>(dstWidth) * 2;
    const __m128i evenMask = _mm_set1_epi16(0x00FF);
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* r0 = src + 2 * static_cast<size_t>(y) * srcStride;
        const uint8_t* r1 = r0 + srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstWidth;
        int x = 0;
        for (; x + 16 <= dstWidth; x += 16) {
            __m128i sums[2];
            for (int half = 0; half < 2; ++half) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * x + 16 * half));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * x + 16 * half));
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
            std::memcpy(d + 4 * x, s + 8 * x, 4);
        }
    }
}
