/*
 * Checks the mask kernels on small inputs with hand-worked results and on seeded random masks,
 * where the default body is compared with the scalar or wide one. A fixed seed makes a failing run
 * repeatable. Many output buffers and counters start at a value the right answer never has, so a
 * kernel that leaves them unwritten fails the comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KernelTestUtil.h"
#include "framework/kernels/MaskKernels.h"

TEST(BinarizeAndMasks, VectorAndEqualsThePlainForm)
{
    // In 16-byte blocks, 37 is two blocks and 5 bytes, 16 is one exact block and 5 is less than
    // one, so leftover handling is tested as well as the long loop.
    for (int n : {640 * 480, 37, 16, 5}) {
        // The set values 3 and 128 have no bit in common. A body that ANDed the bytes directly
        // would give 0 where both masks are set; the two inputs must be tested for nonzero
        // separately.
        const auto a = kt::RandomMask(static_cast<size_t>(n), 21, 50, 3);
        const auto b = kt::RandomMask(static_cast<size_t>(n), 22, 50, 128);
        std::vector<uint8_t> got(static_cast<size_t>(n), 1), want(static_cast<size_t>(n), 2);
        AndMasks(a.data(), b.data(), got.data(), n, 1);
        scalar::AndMasks(a.data(), b.data(), want.data(), n, 1);
        ASSERT_EQ(got, want) << n;
    }
}

TEST(FindNonZeroIndices, WorkedListAndEmpty)
{
    const uint8_t bytes[] = {0, 5, 0, 0, 7};
    for (auto fn : {FindNonZeroIndices, FindNonZeroIndicesWide}) {
        int32_t idx[5] = {-1, -1, -1, -1, -1};
        int count = -1;
        EXPECT_EQ(fn(bytes, 5, idx, &count), 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(idx[0], 1);
        EXPECT_EQ(idx[1], 4);
        const uint8_t zeros[40] = {};
        int32_t none[40];
        // The fill of -9 shows that an empty result leaves the first slot alone and reports only a
        // count of 0.
        std::fill(none, none + 40, -9);
        EXPECT_EQ(fn(zeros, 40, none, &count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(none[0], -9);
    }
}

TEST(FindNonZeroIndices, AllBodiesAgreeAtEveryAlignment)
{
    // The 64 spare bytes keep the largest offset plus the largest length, 15 + 76800, inside the
    // buffer.
    const auto data = kt::RandomMask(76800 + 64, 81, 3, 1);
    for (int offset : {0, 1, 3, 7, 15}) {
        for (int length : {76800, 1000, 17, 3, 0}) {
            const uint8_t* p = data.data() + offset;
            // One extra element keeps the arrays non-empty at length 0. The resize to the count
            // later drops the slots past it, whose contents are not compared.
            std::vector<int32_t> a(length + 1), b(length + 1), c(length + 1);
            int na = -1, nb = -1, nc = -1;
            scalar::FindNonZeroIndices(p, length, a.data(), &na);
            FindNonZeroIndices(p, length, b.data(), &nb);
            FindNonZeroIndicesWide(p, length, c.data(), &nc);
            ASSERT_EQ(na, nb);
            ASSERT_EQ(na, nc);
            a.resize(na);
            b.resize(nb);
            c.resize(nc);
            EXPECT_EQ(a, b) << offset << "/" << length;
            EXPECT_EQ(a, c) << offset << "/" << length;
        }
    }
}

TEST(BinarizeAndMasks, InPlaceAndCombination)
{
    std::vector<uint8_t> v = {0, 1, 255, 0, 9};
    BinarizeToOne(v.data(), v.data(), 5);
    EXPECT_EQ(v, (std::vector<uint8_t>{0, 1, 1, 0, 1}));
    const uint8_t a[] = {0, 1, 255, 3};
    const uint8_t b[] = {4, 0, 1, 3};
    uint8_t out[4] = {9, 9, 9, 9};
    // The output is 255 wherever both inputs are nonzero, whatever their values: 255 with 1 and 3
    // with 3 both give 255.
    AndMasks(a, b, out, 2, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 255);
}

TEST(NearestMaskedPixel, TiesEmptyAndNearest)
{
    const int w = 10, h = 10;
    std::vector<uint8_t> mask(w * h, 0), values(w * h, 0);
    int distance = -1, value = -1;
    // With no set pixel the distance is 100, more than any distance within a 10 x 10 map, and the
    // value is 0.
    NearestMaskedPixel(mask.data(), values.data(), 5, 5, &distance, w, h, &value);
    EXPECT_EQ(distance, 100);
    EXPECT_EQ(value, 0);
    // (5, 2) and (2, 5) are both 3 away from (5, 5); (5, 2) comes first in row order.
    mask[2 * w + 5] = 1;
    values[2 * w + 5] = 11;
    mask[5 * w + 2] = 1;
    values[5 * w + 2] = 22;
    NearestMaskedPixel(mask.data(), values.data(), 5, 5, &distance, w, h, &value);
    EXPECT_EQ(distance, 3);
    EXPECT_EQ(value, 11);
    mask[7 * w + 7] = 1;
    values[7 * w + 7] = 33; // sqrt(8) = 2.83, truncated to 2
    NearestMaskedPixel(mask.data(), values.data(), 5, 5, &distance, w, h, &value);
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(value, 33);
}

TEST(DrawThickLine, WorkedBandAndSteepLine)
{
    const int w = 100, h = 100;
    std::vector<uint8_t> img(w * h, 0);
    // The centre row is truncated, not rounded: at x = 14 it is 50 + 4 * 0.2 = 50.8, still 50, and
    // at x = 15 it becomes 51. One row is added on each side, and the end column 20 is left out.
    DrawThickLine(10, 50, 20, 52, 1, w, h, img.data(), 255);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            bool on = false;
            if (x >= 10 && x <= 14) {
                on = y >= 49 && y <= 51;
            } else if (x >= 15 && x <= 19) {
                on = y >= 50 && y <= 52;
            }
            ASSERT_EQ(img[y * w + x], on ? 255 : 0) << x << "," << y;
        }
    }
    // Steep: stepped by rows, band across columns, clipped at the left edge.
    img.assign(w * h, 0);
    // The larger row comes first here, yet rows 10 to 89 are filled: the greater row is the one
    // left out. Columns -2 to 4 are cut to 0 to 4.
    DrawThickLine(1, 90, 1, 10, 3, w, h, img.data(), 7);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool on = y >= 10 && y < 90 && x <= 4;
            ASSERT_EQ(img[y * w + x], on ? 7 : 0) << x << "," << y;
        }
    }
}

TEST(VarianceAndMedian, WorkedValues)
{
    const uint8_t two[] = {2, 4};
    EXPECT_FLOAT_EQ(VarianceFromMean(two, 2, 3.0f), 1.0f);
    // A full 320x240 map: the sum of squares passes 2^32.
    std::vector<uint8_t> full(320 * 240, 255);
    EXPECT_FLOAT_EQ(VarianceFromMean(full.data(), static_cast<int>(full.size()), 255.0f), 0.0f);
    for (size_t i = 0; i < full.size(); i += 2) {
        full[i] = 0;
    }
    // Each byte is 127.5 from the mean, and 127.5 squared is 16256.25.
    EXPECT_FLOAT_EQ(VarianceFromMean(full.data(), static_cast<int>(full.size()), 127.5f), 16256.25f);
    // The median is the first bin where the running count reaches half the total: {0, 3, 0, 4} has
    // 3 of 7 at bin 1, too few, so bin 3. When all bins are empty the expected index is (n - 1) /
    // 2, which is 1 for both 3 and 4 bins.
    struct Case {
        std::vector<int32_t> bins;
        int median;
    } cases[] = {
        {{1, 0, 0, 1}, 0},
        {{0, 0, 0}, 1},
        {{0, 0, 0, 0}, 1},
        {{0, 3, 0, 4}, 3},
        {{2, 2}, 0},
        {{1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HistogramMedian(c.bins.data(), static_cast<int>(c.bins.size())), c.median);
    }
}

TEST(MedianOfSetPixels, SinglePixelCentreAndStride)
{
    const int w = 4, h = 4, stride = 6;
    std::vector<uint8_t> img(stride * h, 0);
    img[1 * stride + 3] = 255;
    img[2 * stride + 5] = 255; // beyond the width: padding, not a pixel
    int x = 0, y = 0;
    MedianOfSetPixelsData(img.data(), w, h, stride, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    // A uniform 4 x 4 map gives the lower of the two middle indices on both axes.
    img.assign(stride * h, 254);
    MedianOfSetPixelsData(img.data(), w, h, stride, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}
