#include <gtest/gtest.h>

#include "KernelTestUtil.h"
#include "framework/kernels/ImageOps.h"

TEST(ComputeIntegralImage, OnesAndNullBuffer)
{
    const uint8_t ones[4] = {1, 1, 1, 1};
    std::vector<int32_t> sum(9, -1);
    ComputeIntegralImageData(ones, 2, 2, sum.data());
    EXPECT_EQ(sum, (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 0, 2, 4}));
    ComputeIntegralImageData(ones, 2, 2, nullptr);
}

TEST(Morphology, SizeOneCopiesAndRectangleWindows)
{
    const int w = 30, h = 20;
    const auto src = kt::RandomMask(w * h, 101, 20);
    std::vector<uint8_t> out(w * h);
    ErodeImageData(src.data(), out.data(), w, h, 1, 1);
    EXPECT_EQ(out, src);
    for (int n : {3, 5}) {
        std::vector<uint8_t> dil(w * h), ero(w * h);
        DilateImageData(src.data(), dil.data(), w, h, 1, n);
        ErodeImageData(src.data(), ero.data(), w, h, 1, n);
        const int r = n / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int mx = 0, mn = 255;
                for (int yy = y - r; yy <= y + r; ++yy) {
                    for (int xx = x - r; xx <= x + r; ++xx) {
                        if (yy < 0 || yy >= h || xx < 0 || xx >= w) {
                            continue; // the default border value never wins
                        }
                        mx = std::max<int>(mx, src[yy * w + xx]);
                        mn = std::min<int>(mn, src[yy * w + xx]);
                    }
                }
                ASSERT_EQ(dil[y * w + x], mx);
                ASSERT_EQ(ero[y * w + x], mn);
            }
        }
    }
}

TEST(FillPolygon, FillsTheFirstChannelInside)
{
    const int w = 10, h = 10;
    std::vector<uint8_t> img(w * h, 0);
    const int square[] = {2, 2, 6, 2, 6, 5, 2, 5};
    FillPolygonData(img.data(), w, h, 1, square, 4, 200);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 5;
            EXPECT_EQ(img[y * w + x], inside ? 200 : 0) << x << "," << y;
        }
    }
}
