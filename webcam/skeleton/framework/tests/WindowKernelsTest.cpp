/*
 * Checks the kernels that work on windows of an image: integral images, box sums, erosion on a
 * half grid, dilation by runs, local maxima, the maximum in a window and 3x3 smoothing. The
 * results are compared with plain loops that spell out the definition, with the scalar forms, or
 * with small maps worked out by hand. Many tests repeat their checks through kt::ForEachSimdLevel
 * so that the narrower vector bodies are reached too, and the last test covers the scoped cap on
 * the SIMD level. Outputs are often filled beforehand with a value the kernel cannot produce,
 * which exposes pixels it failed to write or should have left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "KernelTestUtil.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/WindowKernels.h"

namespace {

// Reference sum by plain loops, with both corners included. The corners are given as x before y,
// while BoxSum takes the row first.
int DirectSum(const std::vector<uint8_t>& g, int w, int x0, int y0, int x1, int y1)
{
    int s = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            s += g[y * w + x];
        }
    }
    return s;
}

} // namespace

TEST(IntegrateImage, InclusiveSumsAndRowForm)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512VbmiVnni(), "IntegrateImage's 64-pixel AVX-512 body (VBMI, VNNI)");
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512F(), "IntegrateImage's AVX-512F two-row body");
    kt::ForEachSimdLevel([&] {
        // Widths around the vector steps (16 and 64 pixels, and the last full step before a part
        // one), and a saturated map for the largest sums.
        const int sizes[][2] = {{640, 480}, {7, 1}, {1, 5}, {13, 9}, {15, 3}, {16, 3}, {17, 3}, {31, 2},
                                {32, 2}, {33, 2}, {47, 3}, {48, 2}, {63, 3}, {64, 2}, {65, 3}, {79, 2},
                                {127, 2}, {128, 3}, {129, 2}, {191, 2}, {193, 3}, {321, 4}, {640, 481}};
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            auto g = kt::RandomBytes(w * h, 51);
            // The height 481 occurs once in the table and marks the saturated map. Its last sum is
            // 640 * 481 * 255 = 78499200, well within int32_t.
            if (h == 481) {
                std::fill(g.begin(), g.end(), 255);
            }
            // Sums of bytes are never negative, so a -1 left over marks a value that was not
            // written.
            std::vector<int32_t> a(w * h, -1);
            IntegrateImage(a.data(), g.data(), w, h);
            // The row form into rows three values apart, whose gaps stay untouched.
            const int stride = w + 3;
            std::vector<int32_t> b(stride * h, -1);
            std::vector<int32_t*> rows(h);
            for (int y = 0; y < h; ++y) {
                rows[y] = b.data() + y * stride;
            }
            IntegrateImageRows(rows.data(), g.data(), w, h);
            for (int y = 0; y < h; ++y) {
                ASSERT_TRUE(std::equal(a.begin() + y * w, a.begin() + (y + 1) * w, b.begin() + y * stride)) << w << "x" << h;
                // The range covers just the gap behind row y. Three values of -1 left there mean
                // that no vector store ran past the row's end.
                ASSERT_EQ(std::count(b.begin() + y * stride + w, b.begin() + (y + 1) * stride, -1), 3) << w << "x" << h;
            }
            // The AVX-512F body of processors without the byte instructions, where it can run.
            std::vector<int32_t> f(w * h, -1);
            // Returns false where this body cannot run; f is then left out of the comparison.
            if (foundation::IntegrateImage(f.data(), g.data(), w, h)) {
                ASSERT_EQ(f, a) << w << "x" << h;
            }
            // Against OpenCV's exclusive (w + 1) x (h + 1) form.
            std::vector<int32_t> cv((w + 1) * (h + 1));
            ComputeIntegralImageData(g.data(), w, h, cv.data());
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // The exclusive form starts with a row and a column of zeros, so the inclusive
                    // sum at (x, y) is found at (x + 1, y + 1). For w = 7, a[0] is compared with
                    // cv[1 * 8 + 0 + 1] = cv[9].
                    ASSERT_EQ(a[y * w + x], cv[(y + 1) * (w + 1) + x + 1]) << w << "x" << h;
                }
            }
        }
        std::vector<int32_t> untouched(4, -1);
        const uint8_t one[4] = {1, 1, 1, 1};
        // With a width of 0 nothing may be written, even though the height is 4.
        IntegrateImage(untouched.data(), one, 0, 4);
        EXPECT_EQ(untouched, std::vector<int32_t>(4, -1));
    });
}

TEST(BoxSum, CornersOfTheIntegral)
{
    const int w = 9, h = 7;
    const auto g = kt::RandomBytes(w * h, 53);
    std::vector<int32_t> I(w * h);
    IntegrateImage(I.data(), g.data(), w, h);
    // With height and width 0 the four corners are the same value and cancel out.
    EXPECT_EQ(BoxSum(I.data(), 2, 3, 0, 0, w), 0);
    // Arguments are row, column, height and width, and the corner itself lies outside the box:
    // from row 1, column 2, a box 3 high and 4 wide covers rows 2 to 4 and columns 3 to 6. In the
    // integral that is I(4,6) - I(1,6) - I(4,2) + I(1,2), with the row first.
    EXPECT_EQ(BoxSum(I.data(), 1, 2, 3, 4, w), DirectSum(g, w, 3, 2, 6, 4));
    // The largest box from corner (0, 0). It leaves out row 0 and column 0, as the corner is
    // exclusive.
    EXPECT_EQ(BoxSum(I.data(), 0, 0, h - 1, w - 1, w), DirectSum(g, w, 1, 1, w - 1, h - 1));
}

TEST(ErodeOnHalfGrid, AllSetMapGivesBandAndEvenGrid)
{
    const int w = 12, h = 10;
    // 7 is neither of the two legal outputs, so a pixel that was skipped shows up.
    std::vector<uint8_t> src(w * h, 255), dst(w * h, 7);
    std::vector<int32_t> work(w * h);
    ErodeOnHalfGridData(work.data(), src.data(), dst.data(), w, h, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // For a window of 3 the band is two pixels wide at the top and left but one at the
            // bottom and right. Inside it only pixels with even x and y are tested; the others
            // become 0 although their whole window is set.
            const bool band = y <= 1 || y >= h - 1 || x <= 1 || x >= w - 1;
            const bool grid = y % 2 == 0 && x % 2 == 0;
            EXPECT_EQ(dst[y * w + x], band || grid ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(ErodeOnHalfGrid, MatchesClippedWindowDefinitionOnRandomMaps)
{
    kt::ForEachSimdLevel([&] {
        for (int a : {3, 5}) {
            const int w = 40, h = 30, c = a / 2;
            auto src = kt::RandomMask(w * h, 57, 93);
            // Guarantees a hole well inside the map, whatever the random mask holds. With a = 3
            // the tested pixels (4, 4), (6, 4), (4, 6) and (6, 6) have it in their windows and
            // must come out 0.
            src[5 * w + 5] = 0;
            std::vector<uint8_t> dst(w * h);
            std::vector<int32_t> work(w * h);
            ErodeOnHalfGridData(work.data(), src.data(), dst.data(), w, h, a);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // For a = 5, c is 2, and the interior of the 40x30 map is x from 3 to 37 and y
                    // from 3 to 27. Outside it each pixel is tested.
                    const bool interior = y >= c + 1 && y <= h - c - 1 && x >= c + 1 && x <= w - c - 1;
                    // The grid begins at the first interior pixel, c + 1, so the tested
                    // coordinates are even for a = 3 and odd for a = 5.
                    const bool tested = !interior || ((y - c - 1) % 2 == 0 && (x - c - 1) % 2 == 0);
                    int expected = 0;
                    if (tested) {
                        bool all = true;
                        // Positions beyond the map are left out and do not count as unset. At (0,
                        // 0) with a = 5 the window shrinks to 3x3.
                        for (int yy = std::max(y - c, 0); yy <= std::min(y + c, h - 1); ++yy) {
                            for (int xx = std::max(x - c, 0); xx <= std::min(x + c, w - 1); ++xx) {
                                all = all && src[yy * w + xx] == 255;
                            }
                        }
                        expected = all ? 255 : 0;
                    }
                    ASSERT_EQ(dst[y * w + x], expected) << "a " << a << " at " << x << "," << y;
                }
            }
        }
    });
}

// The definition on every pixel of one map: the clipped window must be all 255.
static void ExpectErodedOnHalfGrid(const std::vector<uint8_t>& src, const std::vector<uint8_t>& dst, int w, int h, int a)
{
    const int c = a / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool interior = y >= c + 1 && y <= h - c - 1 && x >= c + 1 && x <= w - c - 1;
            const bool tested = !interior || ((y - c - 1) % 2 == 0 && (x - c - 1) % 2 == 0);
            // An untested pixel starts as false, which skips the window loop and gives the
            // expected 0.
            bool all = tested;
            for (int yy = std::max(y - c, 0); all && yy <= std::min(y + c, h - 1); ++yy) {
                for (int xx = std::max(x - c, 0); xx <= std::min(x + c, w - 1); ++xx) {
                    all = all && src[yy * w + xx] == 255;
                }
            }
            // A fatal assertion returns from this helper only, so the calling test goes on with
            // its next size.
            ASSERT_EQ(dst[y * w + x], all ? 255 : 0) << w << "x" << h << " a " << a << " at " << x << "," << y;
        }
    }
}

TEST(ErodeOnHalfGrid, MostlySetMapsOfEveryWidthAgainstTheDefinition)
{
    kt::ForEachSimdLevel([&] {
        // Widths around the vector width exercise the tails; 254 sums almost like 255 but is not set.
        const int sizes[][2] = {{1, 1}, {2, 5}, {15, 7}, {16, 16}, {17, 9}, {33, 20}, {47, 31}, {320, 240}};
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            // a = 1 makes the window the pixel itself. At the other end, a = 7 on the smallest
            // maps leaves no interior, so each pixel is tested with a clipped window.
            for (int a : {1, 3, 5, 7}) {
                auto src = kt::RandomMask(static_cast<size_t>(w * h), 71 + w + a, 96);
                for (size_t i = 0; i < src.size(); i += 37) {
                    // A kernel that judges a window by its sum must see the difference of 1: a
                    // full 5x5 window sums to 6375, and to 6374 with one pixel at 254.
                    src[i] = 254;
                }
                std::vector<uint8_t> dst(static_cast<size_t>(w * h), 7);
                std::vector<int32_t> work(static_cast<size_t>(w * h));
                ErodeOnHalfGridData(work.data(), src.data(), dst.data(), w, h, a);
                ExpectErodedOnHalfGrid(src, dst, w, h, a);
            }
        }
    });
}

TEST(DilateRuns, WidthsAroundTheVectorTailsMatchTheRunForm)
{
    kt::ForEachSimdLevel([&] {
        // A width of 8 with rx = 9 leaves no column to scan, as the range from rx to w - rx - 1
        // runs from 9 to -2.
        for (int w : {8, 16, 31, 33, 47, 64, 65, 97, 640}) {
            for (int rx : {1, 2, 9}) {
                const int h = 13, ry = 1;
                const auto src = kt::RandomMask(static_cast<size_t>(w * h), 83 + w + rx, 6);
                // The two fills differ, so a pixel that neither form writes makes the comparison
                // fail instead of passing unnoticed.
                std::vector<uint8_t> out(static_cast<size_t>(w * h), 7), runs(static_cast<size_t>(w * h), 9);
                DilateRuns(src.data(), out.data(), rx, ry, w, h);
                scalar::DilateRuns(src.data(), runs.data(), rx, ry, w, h);
                ASSERT_EQ(out, runs) << w << " rx " << rx;
            }
        }
    });
}

TEST(DilateRuns, SinglePixelAndIgnoredFrame)
{
    const int w = 20, h = 20;
    std::vector<uint8_t> src(w * h, 0), out(w * h, 7);
    // Any non-zero value counts as set in the source, while the output is 255.
    src[10 * w + 10] = 1;
    src[0 * w + 5] = 1; // row 0: outside the scanned rows
    src[6 * w + 0] = 1; // column 0: outside the scanned columns
    DilateRuns(src.data(), out.data(), 1, 1, w, h);
    std::vector<uint8_t> runs(w * h, 7);
    scalar::DilateRuns(src.data(), runs.data(), 1, 1, w, h);
    EXPECT_EQ(out, runs);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the pixel at (10, 10) spreads, by one in each direction; the two on the frame
            // leave no trace, not even on their own position.
            const bool block = y >= 9 && y <= 11 && x >= 9 && x <= 11;
            EXPECT_EQ(out[y * w + x], block ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(DilateRuns, MatchesWindowDilationOfTheInterior)
{
    kt::ForEachSimdLevel([&] {
        for (int rx : {1, 2, 9}) {
            for (int ry : {1, 3}) {
                const int w = 50, h = 40;
                // The seed depends on both radii, so each pair gets its own map.
                const auto src = kt::RandomMask(w * h, 61 + rx * 7 + ry, 8);
                std::vector<uint8_t> out(w * h), runs(w * h);
                DilateRuns(src.data(), out.data(), rx, ry, w, h);
                scalar::DilateRuns(src.data(), runs.data(), rx, ry, w, h);
                ASSERT_EQ(out, runs) << rx << "," << ry;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        bool on = false;
                        // Sources are limited to the scanned interior as well as to the window.
                        // For rx = 9 and w = 50 only columns 9 to 40 count, so the pixel at x = 0
                        // can be switched on by column 9 alone.
                        for (int sy = std::max(y - ry, ry); sy <= std::min(y + ry, h - ry - 1); ++sy) {
                            for (int sx = std::max(x - rx, rx); sx <= std::min(x + rx, w - rx - 1); ++sx) {
                                on = on || src[sy * w + sx] != 0;
                            }
                        }
                        // A run touching the last scanned column reaches the map's last column.
                        if (!on && x >= w - rx) {
                            for (int sy = std::max(y - ry, ry); sy <= std::min(y + ry, h - ry - 1); ++sy) {
                                on = on || src[sy * w + (w - rx - 1)] != 0;
                            }
                        }
                        ASSERT_EQ(out[y * w + x], on ? 255 : 0) << rx << "," << ry << " at " << x << "," << y;
                    }
                }
            }
        }
    });
}

TEST(FindLocalMaxima, PlateausAndThreshold)
{
    const int w = 6, h = 1;
    const int32_t map[] = {0, 5, 5, 3, -1, 0};
    uint8_t out[6];
    // Both 5s are kept, as equal neighbours do not rule each other out; 3 loses to the 5 beside
    // it. The last 0 is the largest in its window but does not lie above the threshold 0.
    FindLocalMaxima(map, out, 1, 0, w, h);
    const uint8_t expected[] = {0, 255, 255, 0, 0, 0};
    EXPECT_TRUE(std::equal(out, out + 6, expected));
    const int32_t zeros[] = {0, 0, 0, 0, 0, 0};
    // On a flat map each value equals its window's maximum, so only the strict threshold keeps the
    // output empty.
    FindLocalMaxima(zeros, out, 2, 0, w, h);
    EXPECT_EQ(std::count(out, out + 6, 255), 0);
    // With the threshold at 5 the plateau drops out too: a maximum must be greater than the
    // threshold, not equal to it.
    FindLocalMaxima(map, out, 1, 5, w, h);
    EXPECT_EQ(std::count(out, out + 6, 255), 0);
}

TEST(MaxInWindow, ClippedHalfOpenWindowAndSparseSteps)
{
    const int w = 10, h = 10;
    std::vector<uint8_t> img(w * h, 0);
    img[1 * w + 1] = 10;
    img[2 * w + 0] = 50; // row 2 is outside the window of (0, 0) with r = 2
    int m = 0;
    // The window runs from -2 up to but not including 2 and is clipped to rows and columns 0 and
    // 1, so the 10 is found and the 50 in row 2 is not.
    MaxInWindow(img.data(), 0, 0, 2, w, h, &m, false);
    EXPECT_EQ(m, 10);
    // m is input as well as output: the search starts from its value and only raises it. A caller
    // must set it first, and can carry a maximum over several windows.
    m = 99;
    MaxInWindow(img.data(), 0, 0, 2, w, h, &m, false);
    EXPECT_EQ(m, 99);
    // Sparse: rows and columns 0, 4 of the clipped window only.
    img.assign(w * h, 0);
    img[4 * w + 4] = 30;
    img[5 * w + 4] = 60;
    m = 0;
    // The window covers 0 to 7 in both directions. The sparse search meets the 30 at (4, 4) but
    // skips row 5, so it can return less than the true maximum.
    MaxInWindow(img.data(), 4, 4, 4, w, h, &m, true);
    EXPECT_EQ(m, 30);
    m = 0;
    MaxInWindow(img.data(), 4, 4, 4, w, h, &m, false);
    EXPECT_EQ(m, 60);
}

TEST(SmoothRegion3x3, ConstantWholeImageRefusalAndRegion)
{
    const int w = 8, h = 6;
    ImageGeometry geometry{w, h, w * h, w};
    std::vector<uint8_t> src(w * h, 90), dst(w * h, 0);
    // The weights add up to 16, so a constant image stays as it is, border included: (16 * 90 + 8)
    // >> 4 = 90.
    EXPECT_EQ(SmoothRegion3x3(src.data(), dst.data(), &geometry, 0, w, 0, h), 1);
    EXPECT_EQ(dst, src);

    // Geometry of an image with three bytes a pixel, which is refused with 0. The refusal must
    // come before any access, as src holds only a third of the bytes this geometry describes.
    ImageGeometry rgb{w, h, w * h * 3, w * 3};
    std::vector<uint8_t> untouched(w * h * 3, 5);
    EXPECT_EQ(SmoothRegion3x3(src.data(), untouched.data(), &rgb, 0, w, 0, h), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(w * h * 3, 5));
    EXPECT_EQ(SmoothRegion3x3(nullptr, dst.data(), &geometry, 0, w, 0, h), 0);
    EXPECT_EQ(SmoothRegion3x3(src.data(), dst.data(), nullptr, 0, w, 0, h), 0);

    const auto g = kt::RandomBytes(w * h, 71);
    std::vector<uint8_t> out(w * h, 1);
    // The region is given as x from 2 to 5 and y from 1 to 3, with the ends excluded, so 3x2
    // pixels are smoothed and the rest keeps its 1.
    EXPECT_EQ(SmoothRegion3x3(g.data(), out.data(), &geometry, 2, 5, 1, 3), 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int expected = 1;
            if (y >= 1 && y < 3 && x >= 2 && x < 5) {
                const auto P = [&](int xx, int yy) { return int(g[yy * w + xx]); };
                // Weights 1 2 1, 2 4 2, 1 2 1, with 8 added to round before the division by 16. A
                // lone 100 in the centre gives (400 + 8) >> 4 = 25. The neighbours come from the
                // source image even where they lie outside the region.
                expected = (P(x - 1, y - 1) + P(x + 1, y - 1) + P(x - 1, y + 1) + P(x + 1, y + 1) +
                            2 * (P(x, y - 1) + P(x - 1, y) + P(x + 1, y) + P(x, y + 1)) + 4 * P(x, y) + 8) >>
                           4;
            }
            EXPECT_EQ(out[y * w + x], expected) << x << "," << y;
        }
    }
}

TEST(SmoothRegion3x3, VectorMatchesScalarOnRandomRegions)
{
    const int w = 96, h = 40;
    const auto g = kt::RandomBytes(w * h, 73);
    const ImageGeometry geometry{w, h, w * h, w};
    // The whole image, an inner region with an odd start, eight pixels on the top row alone, the
    // lower right corner, and a width of 17, one more than a 16-pixel step.
    const int regions[][4] = {{0, w, 0, h}, {3, 50, 2, 30}, {1, 9, 0, 1}, {40, w, 35, h}, {0, 17, 5, 6}};
    for (const auto& r : regions) {
        // Both outputs start with the same value, so a write outside the region by one form alone
        // also breaks the equality.
        std::vector<uint8_t> a(w * h, 3), b(w * h, 3);
        EXPECT_EQ(SmoothRegion3x3(g.data(), a.data(), &geometry, r[0], r[1], r[2], r[3]), 1);
        EXPECT_EQ(scalar::SmoothRegion3x3(g.data(), b.data(), &geometry, r[0], r[1], r[2], r[3]), 1);
        EXPECT_EQ(a, b) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    }
}

TEST(SimdLevel, LimitHoldsForItsScopeOnly)
{
    EXPECT_TRUE(SimdAllows(SimdLevel::Sse2));
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    // AVX-512 counts as available only together with AVX2, so the expected value combines the two.
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") != 0;
    EXPECT_EQ(SimdAllows(SimdLevel::Avx2), avx2);
    EXPECT_EQ(SimdAllows(SimdLevel::Avx512), avx512);
    {
        const SimdLevelLimit outer(SimdLevel::Avx2);
        // A cap never raises the level: on a machine without AVX2 the answer stays false under a
        // limit of Avx2.
        EXPECT_EQ(SimdAllows(SimdLevel::Avx2), avx2);
        EXPECT_FALSE(SimdAllows(SimdLevel::Avx512));
        {
            const SimdLevelLimit inner(SimdLevel::Sse2);
            EXPECT_TRUE(SimdAllows(SimdLevel::Sse2));
            // Under the inner cap the higher levels are refused whatever the machine supports, so
            // these expectations need no processor check.
            EXPECT_FALSE(SimdAllows(SimdLevel::Ssse3));
            EXPECT_FALSE(SimdAllows(SimdLevel::Avx2));
        }
        // The inner scope puts back the outer cap, not the machine's level.
        EXPECT_EQ(SimdAllows(SimdLevel::Avx2), avx2);
        EXPECT_FALSE(SimdAllows(SimdLevel::Avx512));
    }
    // With both scopes closed the machine's own level is back; a cap left behind would keep later
    // tests from reaching the wider bodies.
    EXPECT_EQ(SimdAllows(SimdLevel::Avx2), avx2);
    EXPECT_EQ(SimdAllows(SimdLevel::Avx512), avx512);
}
