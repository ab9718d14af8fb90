/*
 * Checks the colour conversion, halving and decimation kernels against values worked by hand,
 * against the plain forms in namespace scalar and, where results must agree to the bit, against
 * OpenCV. Vector and plain kernels get the same source bytes and separate destinations, which are
 * then compared whole. Several of these comparisons are repeated under different SIMD limits, so
 * that more than one body of a kernel is exercised on the same data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "KernelTestUtil.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/SimdLevel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

TEST(RGBAToGrayTable, WorkedPixels)
{
    // The fourth byte differs between the cases and must not affect the grey. Pure red gives 0.299
    // * 255 = 76.2, hence 76; pure green gives 149.7, hence 150.
    struct Case {
        uint8_t px[4];
        uint8_t gray;
    } cases[] = {
        {{255, 0, 0, 9}, 76},
        {{255, 255, 255, 0}, 255},
        {{0, 0, 0, 255}, 0},
        {{0, 255, 0, 0}, 150},
        {{0, 0, 255, 0}, 29},
    };
    for (const Case& c : cases) {
        // 17 copies: one vector of 16 and one tail pixel.
        std::vector<uint8_t> src(17 * 4);
        for (int i = 0; i < 17; ++i) {
            std::memcpy(&src[4 * i], c.px, 4);
        }
        // Prefilled with 1, a grey that none of the cases expects, so a pixel left unwritten
        // fails.
        std::vector<uint8_t> dst(17, 1);
        RGBAToGrayTable(17, 1, src.data(), dst.data());
        for (uint8_t g : dst) {
            EXPECT_EQ(g, c.gray) << int(c.px[0]) << "," << int(c.px[1]) << "," << int(c.px[2]);
        }
    }
}

TEST(RGBAToGrayTable, MatchesScalarOnRandomImages)
{
    kt::ForEachSimdLevel([&] {
        const int sizes[][2] = {{640, 480}, {320, 240}, {13, 7}, {1, 1}, {31, 1}, {33, 1}, {1, 47}, {65, 3}};
        for (const auto& s : sizes) {
            const size_t n = static_cast<size_t>(s[0]) * s[1];
            for (const int fill : {-1, 255}) {
                // The three extra bytes make room for the source offset of 3, which leaves the
                // vector loads unaligned.
                auto src = kt::RandomBytes(4 * n + 3, 11);
                if (fill >= 0) {
                    // All bytes at 255 give the largest weighted sum, where an intermediate that
                    // is too narrow would overflow.
                    std::fill(src.begin(), src.end(), static_cast<uint8_t>(fill));
                }
                std::vector<uint8_t> a(n + 1), b(n + 1);
                // An odd destination offset leaves the vector stores unaligned.
                RGBAToGrayTable(s[0], s[1], src.data() + 3, a.data() + 1);
                scalar::RGBAToGrayTable(s[0], s[1], src.data() + 3, b.data() + 1);
                // The byte in front of the image is compared as well, so a store that starts too
                // early can show up.
                EXPECT_EQ(a, b) << s[0] << "x" << s[1];
            }
        }
    });
}

// Every RGB colour once (4096 x 4096 pixels): grey equal to OpenCV's conversion at every level.
TEST(ConvertRGBDataToGray, EveryColourAsOpenCVAtEveryLevel)
{
    constexpr int kSide = 4096;
    const size_t n = static_cast<size_t>(kSide) * kSide;
    std::vector<uint8_t> rgb(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // The three low bytes of i become R, G and B, so each i below 2^24 is a different colour:
        // i = 0x030201 gives R 1, G 2, B 3.
        rgb[3 * i] = static_cast<uint8_t>(i);
        rgb[3 * i + 1] = static_cast<uint8_t>(i >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(i >> 16);
    }
    std::vector<uint8_t> expected(n);
    // The Mat wraps the vector's memory. Its size and type already match the result, so cvtColor
    // writes in place instead of allocating a new buffer.
    cv::Mat out(kSide, kSide, CV_8UC1, expected.data());
    cv::cvtColor(cv::Mat(kSide, kSide, CV_8UC3, rgb.data()), out, cv::COLOR_RGB2GRAY);
    std::vector<uint8_t> plain(n);
    scalar::ConvertRGBDataToGray(rgb.data(), plain.data(), kSide, kSide);
    EXPECT_TRUE(plain == expected);
    for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Ssse3}) {
        // A new limit object is made for each level and ends with the iteration, so one level does
        // not carry over into the next.
        const SimdLevelLimit limit(level);
        std::vector<uint8_t> gray(n);
        ConvertRGBDataToGray(rgb.data(), gray.data(), kSide, kSide);
        EXPECT_TRUE(gray == expected) << static_cast<int>(level);
    }
}

// Sizes around the vector width: buffers of exactly the image's size (the vector body must not
// read past the last pixel) and an odd destination offset.
TEST(ConvertRGBDataToGray, SizesAroundTheVectorMatchPlain)
{
    for (const int w : {1, 15, 16, 17, 18, 33, 640}) {
        for (const int h : {1, 3}) {
            const size_t n = static_cast<size_t>(w) * h;
            // Exactly 3 * n bytes with no slack, so a vector load that runs past the last pixel
            // leaves the buffer, where an address sanitizer can see it.
            const auto src = kt::RandomBytes(3 * n, static_cast<uint32_t>(w * 7 + h));
            std::vector<uint8_t> a(n + 1, 9), b(n + 1, 9);
            ConvertRGBDataToGray(src.data(), a.data() + 1, w, h);
            scalar::ConvertRGBDataToGray(src.data(), b.data() + 1, w, h);
            EXPECT_EQ(a, b) << w << "x" << h;
            // Checked apart from the comparison above, which would also pass if both forms
            // overwrote this byte with the same value.
            EXPECT_EQ(a[0], 9);
        }
    }
}

TEST(HalveImageData, WorkedBlocksAndChannelRule)
{
    // The mean is 7 / 4 = 1.75, so a kernel that rounded would give 2.
    const uint8_t block[] = {1, 2, 2, 2};
    uint8_t out = 99;
    HalveImageData(&out, block, 1, 1, 1);
    EXPECT_EQ(out, 1); // 7 >> 2, truncated

    // With four channels the kernel must write nothing. The source value 200 differs from the
    // prefilled 7, so a write would show.
    std::vector<uint8_t> four(16, 200);
    std::vector<uint8_t> untouched(4, 7);
    HalveImageData(untouched.data(), four.data(), 1, 1, 4);
    EXPECT_EQ(untouched, std::vector<uint8_t>(4, 7));

    // Four interleaved pixels forming one 2 x 2 block. Red is (10 + 14 + 11 + 13) / 4 = 12, green
    // 88 / 4 = 22 and blue 128 / 4 = 32; mixing up the channels would give other numbers.
    const uint8_t rgb[] = {10, 20, 30, 14, 24, 34, 11, 21, 31, 13, 23, 33};
    uint8_t px[3] = {};
    HalveImageData(px, rgb, 1, 1, 3);
    EXPECT_EQ(px[0], 12);
    EXPECT_EQ(px[1], 22);
    EXPECT_EQ(px[2], 32);
}

TEST(HalveImageData, MatchesScalarOnRandomImages)
{
    kt::ForEachSimdLevel([&] {
        const int sizes[][2] = {{320, 240}, {160, 120}, {21, 5}, {3, 2}, {1, 1}, {33, 3}, {48, 1}, {1023, 2}, {1024, 2}, {1025, 2}, {1100, 2}};
        for (int channels : {1, 3}) {
            for (const auto& s : sizes) {
                // The sizes describe the destination, so the source holds four times as many
                // pixels.
                const auto src = kt::RandomBytes(static_cast<size_t>(4 * s[0] * s[1] * channels), 5);
                std::vector<uint8_t> a(static_cast<size_t>(s[0] * s[1] * channels)), b(a.size());
                HalveImageData(a.data(), src.data(), s[0], s[1], channels);
                scalar::HalveImageData(b.data(), src.data(), s[0], s[1], channels);
                EXPECT_EQ(a, b) << s[0] << "x" << s[1] << "x" << channels;
            }
        }
    });
}

TEST(ConvertRGBToYCbCrPlanes, GreyGivesNeutralChromaAndPlanesFollowTheFixedPointFormula)
{
    const int w = 64, h = 48;
    auto rgb = kt::RandomBytes(static_cast<size_t>(w * h * 3), 3);
    for (int v = 0; v < 3; ++v) {
        // The first three pixels become the greys 0, 100 and 200; the rest stay random for the
        // formula check below.
        rgb[3 * v] = rgb[3 * v + 1] = rgb[3 * v + 2] = static_cast<uint8_t>(v * 100);
    }
    std::vector<uint8_t> y(w * h), cb(w * h), cr(w * h);
    ConvertRGBToYCbCrPlanes(rgb.data(), y.data(), cb.data(), cr.data(), w, h);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(y[v], v * 100);
        // For a grey pixel R - Y and B - Y are 0, which leaves delta >> 14 = 128.
        EXPECT_EQ(cb[v], 128);
        EXPECT_EQ(cr[v], 128);
    }
    for (int i = 0; i < w * h; ++i) {
        const int R = rgb[3 * i], G = rgb[3 * i + 1], B = rgb[3 * i + 2];
        // The weights add up to 16384, which is 1 << 14, so a grey keeps its value and Y needs no
        // clamp. Pure red gives (255 * 4899 + 8192) >> 14 = 76.
        const int Y = (R * 4899 + G * 9617 + B * 1868 + (1 << 13)) >> 14;
        const int delta = (128 << 14) + (1 << 13);
        // The clamp is needed at the corners of the colour cube: pure red has Y 76, and (179 *
        // 11682 + delta) >> 14 is 256, one more than a byte holds.
        const int Cr = std::clamp(((R - Y) * 11682 + delta) >> 14, 0, 255);
        const int Cb = std::clamp(((B - Y) * 9241 + delta) >> 14, 0, 255);
        ASSERT_EQ(y[i], Y) << i;
        ASSERT_EQ(cr[i], Cr) << i;
        ASSERT_EQ(cb[i], Cb) << i;
    }
}

TEST(ConvertYUV420ToRGB, ReadsHeightPlusHalfRowsAndKeepsGrey)
{
    const int w = 6, h = 4;
    // Exactly h + h / 2 rows: an overread would be caught by the address sanitizer.
    std::vector<uint8_t> yuv(static_cast<size_t>(w * (h + h / 2)), 128);
    // The first w * h bytes are luma; the chroma rows after them stay at the neutral 128. Luma 90
    // then gives 1.164 * 74 = 86.1 in all three channels.
    std::fill(yuv.begin(), yuv.begin() + w * h, 90);
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 0);
    ConvertYUV420ToRGB(rgb.data(), yuv.data(), w, h);
    // Video-range luma: 1.164 (Y - 16).
    for (uint8_t v : rgb) {
        EXPECT_NEAR(v, 86, 1);
    }
    // An odd height gives h + h / 2 rows, which the converter refuses: the error reaches the caller.
    std::vector<uint8_t> odd(static_cast<size_t>(w * (5 + 5 / 2)), 128);
    std::vector<uint8_t> out(static_cast<size_t>(w * 5 * 3), 0);
    // Height 5 gives 5 + 2 = 7 rows, while a 4:2:0 buffer has three rows for every two image rows.
    EXPECT_ANY_THROW(ConvertYUV420ToRGB(out.data(), odd.data(), w, 5));
}

TEST(ConvertYUV420ToRGB, VBeforeUInEachPair)
{
    const int w = 2, h = 2;
    // Y 128, then one chroma pair: V high (red), U neutral.
    std::vector<uint8_t> yuv = {128, 128, 128, 128, 255, 128};
    std::vector<uint8_t> rgb(12);
    ConvertYUV420ToRGB(rgb.data(), yuv.data(), w, h);
    // Luma 128 contributes about 130, and V at 255 lifts red past the top of the range while
    // pulling green down to about 27. With the pair read the other way round, blue would rise and
    // red would stay near 130.
    EXPECT_GT(rgb[0], 200); // red channel up
    EXPECT_LT(rgb[1], 100); // green down
    EXPECT_NEAR(rgb[2], 128, 2);
}

TEST(DecimateRGBAData, TakesEverySecondPixelOfEverySecondRow)
{
    const int dw = 3, dh = 2;
    std::vector<uint32_t> src(static_cast<size_t>(4 * dw * dh));
    for (size_t i = 0; i < src.size(); ++i) {
        // Repeats the pixel's index in all four of its bytes. The 24 indices fit in a byte, so
        // every source pixel is distinct and a wrong pick cannot go unnoticed.
        src[i] = static_cast<uint32_t>(i * 0x01010101u);
    }
    std::vector<uint32_t> dst(static_cast<size_t>(dw * dh));
    DecimateRGBAData(reinterpret_cast<const uint8_t*>(src.data()), reinterpret_cast<uint8_t*>(dst.data()), dw, dh);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            // A source row is 2 * dw = 6 pixels long: destination (1, 1) must be source pixel 2 *
            // 6 + 2 = 14.
            EXPECT_EQ(dst[y * dw + x], src[(2 * y) * (2 * dw) + 2 * x]);
        }
    }
}

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

TEST(ConvertRGBToYCbCrPlanes, BitExactWithOpenCVConversionAndSplit)
{
    kt::ForEachSimdLevel([&] {
        const int sizes[][2] = {{640, 480}, {17, 3}, {5, 1}};
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            auto rgb = kt::RandomBytes(static_cast<size_t>(w * h * 3), 19);
            // Saturated corners of the colour cube as well.
            const uint8_t corners[][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {0, 255, 255}};
            // The corners replace the first pixels. The 5 x 1 image therefore consists of nothing
            // else.
            for (int k = 0; k < 5 && k < w * h; ++k) {
                std::copy(corners[k], corners[k] + 3, rgb.begin() + 3 * k);
            }
            std::vector<uint8_t> y(w * h), cb(w * h), cr(w * h), y2(w * h), cb2(w * h), cr2(w * h);
            ConvertRGBToYCbCrPlanes(rgb.data(), y.data(), cb.data(), cr.data(), w, h);
            scalar::ConvertRGBToYCbCrPlanes(rgb.data(), y2.data(), cb2.data(), cr2.data(), w, h);
            EXPECT_EQ(y, y2);
            EXPECT_EQ(cb, cb2);
            EXPECT_EQ(cr, cr2);
            cv::Mat ycrcb;
            cv::cvtColor(cv::Mat(h, w, CV_8UC3, rgb.data()), ycrcb, cv::COLOR_RGB2YCrCb);
            std::vector<cv::Mat> planes;
            cv::split(ycrcb, planes);
            // OpenCV orders the planes Y, Cr, Cb, so plane 1 belongs to cr and plane 2 to cb.
            EXPECT_TRUE(std::equal(y.begin(), y.end(), planes[0].data)) << w << "x" << h;
            EXPECT_TRUE(std::equal(cr.begin(), cr.end(), planes[1].data)) << w << "x" << h;
            EXPECT_TRUE(std::equal(cb.begin(), cb.end(), planes[2].data)) << w << "x" << h;
        }
    });
}
