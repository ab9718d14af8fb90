/*
 * Checks the edge, thinning, decimation, window-sum and smoothing kernels against small worked
 * images, the plain forms in namespace scalar, directly computed sums and OpenCV. Vector and plain
 * kernels run on the same input into prefilled buffers, so a pixel left unwritten shows up as well
 * as a wrong one. Image sizes lie around the vector widths and go down to images too small for a
 * vector step. Tests with AVX-512 bodies first report when the processor cannot run them, then
 * still check the bodies it can.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "KernelTestUtil.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/SimdLevel.h"

namespace {

using SobelFn = void (*)(const uint8_t*, int16_t*, int, int);
using MaskedFn = void (*)(const uint8_t*, uint16_t*, const uint8_t*, int, int);

// Columns 0 to 9 are black and the rest are 100, so the image needs more than ten columns to
// contain the edge.
std::vector<uint8_t> VerticalStep(int w, int h)
{
    std::vector<uint8_t> g(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 10; x < w; ++x) {
            g[y * w + x] = 100;
        }
    }
    return g;
}

} // namespace

TEST(Sobel, VerticalStepEdge)
{
    const int w = 20, h = 8;
    const auto g = VerticalStep(w, h);
    // Prefilled with -1, so the zeros expected in the outer frame must be written by the kernel.
    std::vector<int16_t> x(w * h, -1), y(w * h, -1);
    SobelX(g.data(), x.data(), w, h);
    SobelY(g.data(), y.data(), w, h);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const bool inside = r > 0 && r < h - 1 && c > 0 && c < w - 1;
            // At column 9 the right neighbours are 100 and the left ones 0, which gives (1 + 2 +
            // 1) * 100 = 400. Column 10 sees the same difference, while column 11 has 100 on both
            // sides and gives 0. The rows are all equal, so SobelY is 0 throughout.
            const int expected = inside && (c == 9 || c == 10) ? 400 : 0;
            EXPECT_EQ(x[r * w + c], expected) << r << "," << c;
            EXPECT_EQ(y[r * w + c], 0) << r << "," << c;
        }
    }
}

TEST(Sobel, VectorMatchesScalarAndFramesAreZero)
{
    // The skip returns from the helper only, so the comparisons below still run with the bodies
    // this processor has.
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "SobelX/Y/F/B's 32-pixel AVX-512BW body");
    kt::ForEachSimdLevel([&] {
        struct Fn {
            const char* name;
            SobelFn vec;
            SobelFn ref;
            // Width of the frame the kernel sets to zero: one pixel for X and Y, two for F and B,
            // whose neighbourhood reaches two pixels out.
            int band;
        } fns[] = {{"X", SobelX, scalar::SobelX, 1},
                   {"Y", SobelY, scalar::SobelY, 1},
                   {"F", SobelF, scalar::SobelF, 2},
                   {"B", SobelB, scalar::SobelB, 2}};
        // 17 to 34 columns: around the sixteen-pixel vector and its overlapping last step.
        const int sizes[][2] = {{320, 240}, {640, 480}, {37, 11}, {17, 4}, {18, 4}, {19, 3},
                                {33, 3},   {34, 3},   {6, 6},   {5, 5},  {3, 3},  {2, 9}};
        for (const Fn& f : fns) {
            for (const auto& s : sizes) {
                const int w = s[0], h = s[1];
                const auto g = kt::RandomBytes(static_cast<size_t>(w * h), 17);
                std::vector<int16_t> a(w * h, -5), b(w * h, -5);
                f.vec(g.data(), a.data(), w, h);
                f.ref(g.data(), b.data(), w, h);
                ASSERT_EQ(a, b) << f.name << " " << w << "x" << h;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // With a band of 2 a 5 x 5 image keeps a single inner pixel, and a 3 x 3
                        // image is all frame.
                        const bool frame = y < f.band || y >= h - f.band || x < f.band || x >= w - f.band;
                        if (frame) {
                            // Checked on its own, since the comparison above would also pass if
                            // both forms left the same wrong value in the frame.
                            ASSERT_EQ(a[y * w + x], 0) << f.name << " frame at " << x << "," << y;
                        }
                    }
                }
            }
        }
    });
}

TEST(Sobel, DiagonalsFollowTheirRing)
{
    // One bright pixel; (x, y) below are columns and rows.
    struct Case {
        // F is expected to give +200 for a bright pixel at either end of its diagonal, so the
        // response tells the strength of the edge and not its direction. Each result is the
        // neighbour's weight times 100.
        int bx, by; // the bright pixel
        int x, y;   // where it is read
        int f, b;
    } cases[] = {
        {2, 2, 3, 3, 200, 0}, // up-left neighbour: F weighs it 2
        {4, 2, 3, 3, 0, 200}, // up-right neighbour: B weighs it 2
        {3, 1, 3, 3, 100, 100}, // two rows above: both weigh it 1
        {4, 4, 3, 3, 200, 0}, // down-right: subtracted by F
        {1, 3, 3, 3, 100, 100},
    };
    // The two-pixel frame leaves columns and rows 2 to 4, so the reading point (3, 3) is the
    // centre of the inner area.
    const int w = 7, h = 7;
    for (const Case& c : cases) {
        std::vector<uint8_t> g(w * h, 0);
        g[c.by * w + c.bx] = 100;
        std::vector<int16_t> f(w * h), b(w * h);
        SobelF(g.data(), f.data(), w, h);
        SobelB(g.data(), b.data(), w, h);
        EXPECT_EQ(f[c.y * w + c.x], c.f) << c.bx << "," << c.by;
        EXPECT_EQ(b[c.y * w + c.x], c.b) << c.bx << "," << c.by;
    }
}

TEST(SobelMasked, MatchesScalarAndLeavesFrameAlone)
{
    struct Fn {
        MaskedFn vec;
        MaskedFn ref;
        SobelFn full;
    } fns[] = {{SobelXMasked, scalar::SobelXMasked, scalar::SobelX},
               {SobelYMasked, scalar::SobelYMasked, scalar::SobelY}};
    const int sizes[][2] = {{640, 480}, {34, 10}, {19, 7}, {51, 9}, {18, 5}, {3, 3}};
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Sse2})
    for (const Fn& f : fns) {
        // Made anew for each pair of level and kernel, and ended before the next pair begins.
        const SimdLevelLimit limit(level);
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            const auto g = kt::RandomBytes(static_cast<size_t>(w * h), 23);
            // One mask byte covers a 2 x 2 block of pixels. Odd sizes round down: 19 columns give
            // 9 mask columns, and the last inner column, 17, uses mask column 8. Column 18 would
            // fall outside the mask, but it belongs to the frame and is never looked up.
            const auto mask = kt::RandomMask(static_cast<size_t>((w / 2) * (h / 2)), 29, 50);
            std::vector<uint16_t> a(w * h, 7), b(w * h, 7);
            f.vec(g.data(), a.data(), mask.data(), w, h);
            f.ref(g.data(), b.data(), mask.data(), w, h);
            ASSERT_EQ(a, b) << w << "x" << h << " level " << static_cast<int>(level);
            std::vector<int16_t> full(w * h);
            f.full(g.data(), full.data(), w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint16_t v = a[y * w + x];
                    if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
                        // Unlike the full Sobel kernels, the masked ones do not write the frame,
                        // so the prefilled 7 must survive. Callers that need zeros there have to
                        // set them beforehand.
                        ASSERT_EQ(v, 7);
                    } else if (mask[(y / 2) * (w / 2) + x / 2] != 0) {
                        // The unsigned and signed values can be compared directly because
                        // responses are not negative; the largest is 4 * 255 = 1020.
                        ASSERT_EQ(v, full[y * w + x]);
                    } else {
                        ASSERT_EQ(v, 0);
                    }
                }
            }
        }
    }
}

TEST(ThinEdgeBinary, PlateauThresholdAndFrame)
{
    // Along a row: 0 50 50 0 -> only the later of the two equal pixels is an edge.
    {
        const int w = 8, h = 3;
        std::vector<uint16_t> m(w * h, 0);
        // Pixel 3 ties with its right neighbour and is dropped, while pixel 4 ties with its left
        // neighbour and is kept. One side is compared strictly and the other is not, so a plateau
        // of two yields one edge pixel instead of two or none.
        m[w + 3] = 50;
        m[w + 4] = 50;
        std::vector<uint8_t> out(w * h, 9);
        ThinEdgeBinary(w, h, m.data(), 30, out.data(), 3, 0);
        EXPECT_EQ(out[w + 3], 0);
        EXPECT_EQ(out[w + 4], 255);
        ThinEdgeBinary(w, h, m.data(), 50, out.data(), 3, 0); // equal to the threshold: no edge
        EXPECT_EQ(out[w + 4], 0);
    }
    {
        const int w = 20, h = 20;
        std::vector<uint16_t> m(w * h, 1000);
        for (int i = 0; i < w * h; ++i) {
            // Values run from 100 to 599, all above the threshold of 0, so a zero in the frame
            // cannot come from the threshold test.
            m[i] = static_cast<uint16_t>(100 + (i * 7919) % 500);
        }
        std::vector<uint8_t> out(w * h, 9);
        ThinEdgeBinary(w, h, m.data(), 0, out.data(), 7, 2);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A window of 7 reaches 7 / 2 = 3 pixels to each side, which is the width of the
                // frame that must be zero.
                if (y < 3 || y >= h - 3 || x < 3 || x >= w - 3) {
                    ASSERT_EQ(out[y * w + x], 0) << x << "," << y;
                }
            }
        }
    }
}

TEST(ThinEdgeBinary, VectorMatchesScalar)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "ThinEdgeBinary's 32-pixel AVX-512BW body");
    const int w = 320, h = 240;
    // Coarse values so that ties are frequent; a few above 32767 check the unsigned comparison.
    auto m = std::vector<uint16_t>(w * h);
    const auto r = kt::RandomBytes(m.size(), 31, 0, 12);
    for (size_t i = 0; i < m.size(); ++i) {
        // As a signed 16-bit number 40000 would be -25536, so a signed comparison would rank these
        // strongest pixels below all the others.
        m[i] = static_cast<uint16_t>(r[i] * 10 + (i % 97 == 0 ? 40000 : 0));
    }
    kt::ForEachSimdLevel([&] {
        for (int window : {3, 5, 7}) {
            for (int direction = 0; direction < 4; ++direction) {
                // Thresholds outside the 16-bit range must keep their meaning: -3 lies below every
                // response and 70000 above every one. Cut to 16 bits they would become 65533 and
                // 4464, which would turn the first into a bar that nothing passes and the second
                // into one the large values do.
                for (int threshold : {-3, 0, 30, 65534, 70000}) {
                    std::vector<uint8_t> a(w * h, 1), b(w * h, 1);
                    ThinEdgeBinary(w, h, m.data(), threshold, a.data(), window, direction);
                    scalar::ThinEdgeBinary(w, h, m.data(), threshold, b.data(), window, direction);
                    ASSERT_EQ(a, b) << "window " << window << " direction " << direction << " thr " << threshold;
                }
            }
        }
    });
}

TEST(SobelThinEdges, OnePassMatchesTheSeparateScalarKernels)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "SobelThinEdges' one-pass AVX-512BW body");
    // 38 columns is the narrowest one-pass image; 37 and the small ones take the separate kernels.
    const int sizes[][2] = {{320, 240}, {38, 7}, {37, 9}, {37, 40}, {36, 40}, {70, 5}, {100, 3}, {64, 33}, {12, 12}};
    kt::ForEachSimdLevel([&] {
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            const size_t n = static_cast<size_t>(w * h);
            // Steps on noise, so that ties and long runs of equal responses both occur.
            auto g = kt::RandomBytes(n, 41);
            for (size_t i = 0; i < n; ++i) {
                // The column picks one of seven steps, 0 to 6, each 30 higher, and the noise adds
                // at most 15, so the sum stays within 195 and fits a byte. In a 320-column image,
                // column 160 lies on step 160 * 7 / 320 = 3, or 90 plus noise.
                g[i] = static_cast<uint8_t>((i % w) * 7 / w * 30 + g[i] / 16);
            }
            for (int window : {3, 5, 7}) {
                // One threshold per direction. 65536 and 131072 would both become 0 if cut to 16
                // bits, so a kernel that did so would let edges through where none may pass.
                for (const auto& thresholds : {std::array<int, 4>{30, 8, 30, 15}, std::array<int, 4>{-3, 0, 65535, 70000},
                                             std::array<int, 4>{65536, 1, 131072, 2}}) {
                    // The four directions lie one after another in a single buffer of 4 * n
                    // entries. Comparing whole buffers therefore also catches a kernel that runs
                    // over from one direction's plane into the next.
                    std::vector<int16_t> ra(4 * n, -7), rb(4 * n, -7);
                    std::vector<uint8_t> ma(4 * n, 9), mb(4 * n, 9);
                    int16_t* const respA[4] = {&ra[0], &ra[n], &ra[2 * n], &ra[3 * n]};
                    int16_t* const respB[4] = {&rb[0], &rb[n], &rb[2 * n], &rb[3 * n]};
                    uint8_t* const mapA[4] = {&ma[0], &ma[n], &ma[2 * n], &ma[3 * n]};
                    uint8_t* const mapB[4] = {&mb[0], &mb[n], &mb[2 * n], &mb[3 * n]};
                    SobelThinEdges(g.data(), respA, mapA, thresholds.data(), window, w, h);
                    scalar::SobelThinEdges(g.data(), respB, mapB, thresholds.data(), window, w, h);
                    ASSERT_EQ(ra, rb) << w << "x" << h << " window " << window << " thr " << thresholds[0];
                    ASSERT_EQ(ma, mb) << w << "x" << h << " window " << window << " thr " << thresholds[0];
                }
            }
            // The reference itself is the separate kernels, one direction after another.
            std::vector<int16_t> x(n);
            std::vector<uint8_t> thin(n);
            scalar::SobelX(g.data(), x.data(), w, h);
            // The responses are not negative, so reading them as unsigned leaves their values
            // unchanged.
            scalar::ThinEdgeBinary(w, h, reinterpret_cast<const uint16_t*>(x.data()), 30, thin.data(), 5, 0);
            std::vector<int16_t> r(4 * n);
            std::vector<uint8_t> m(4 * n);
            int16_t* const resp[4] = {&r[0], &r[n], &r[2 * n], &r[3 * n]};
            uint8_t* const maps[4] = {&m[0], &m[n], &m[2 * n], &m[3 * n]};
            // Only the first direction is compared below, so only its threshold has to match the
            // separate call; window 5 and threshold 30 are the same in both.
            const int thresholds[4] = {30, 0, 0, 0};
            SobelThinEdges(g.data(), resp, maps, thresholds, 5, w, h);
            // The buffer's first n entries are the X responses, so equality here ties the one-pass
            // kernel directly to SobelX and not just to the plain one-pass form.
            ASSERT_TRUE(std::equal(x.begin(), x.end(), r.begin()));
            ASSERT_TRUE(std::equal(thin.begin(), thin.end(), m.begin()));
        }
    });
}

TEST(Decimate2DArray, MaxOfBlockWhereMasked)
{
    const int sw = 8, sh = 6, w = 4, h = 3;
    std::vector<uint16_t> src(sw * sh);
    for (int i = 0; i < sw * sh; ++i) {
        src[i] = static_cast<uint16_t>((i * 37) % 100);
    }
    // 1020 does not fit in a byte, so the kernel has to carry 16-bit values to keep this maximum
    // if its block is masked in.
    src[0] = 1020;
    const auto mask = kt::RandomMask(w * h, 3, 70, 1);
    std::vector<int16_t> out(w * h, -1);
    Decimate2DArray(src.data(), out.data(), mask.data(), sw, sh);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Block (1, 0) covers source pixels 2, 3, 10 and 11 with the values 74, 11, 70 and 7,
            // so it gives 74 where the mask is set and 0 where it is not.
            const int expected = mask[y * w + x] == 0 ? 0
                                 : std::max({src[2 * y * sw + 2 * x], src[2 * y * sw + 2 * x + 1],
                                             src[(2 * y + 1) * sw + 2 * x], src[(2 * y + 1) * sw + 2 * x + 1]});
            EXPECT_EQ(out[y * w + x], expected);
        }
    }
}

// The vector bodies against the plain ones on sizes with and without a vector tail, over the whole
// 16-bit range, and with sparse maps so that every combination of zeros occurs.
TEST(EdgeMapKernels, VectorBodiesEqualThePlainForms)
{
    const int sizes[][2] = {{640, 480}, {35, 9}, {18, 4}, {2, 2}};
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Sse2}) {
        const SimdLevelLimit limit(level);
        for (const auto& size : sizes) {
            // Odd sizes round down: 35 x 9 gives 17 x 4 blocks, and the last source column and row
            // belong to none of them.
            const int sw = size[0], sh = size[1], w = sw / 2, h = sh / 2;
            std::vector<uint16_t> src(static_cast<size_t>(sw * sh));
            const auto bytes = kt::RandomBytes(src.size() * 2, 5);
            for (size_t i = 0; i < src.size(); ++i) {
                // Two random bytes make one value of the full 16-bit range. Those from 32768 up
                // read as negative in the signed output, so the two forms must also agree on how
                // they are stored.
                src[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            }
            const auto mask = kt::RandomMask(static_cast<size_t>(w * h), 9, 60, 1);
            // The two buffers start with different values, so a pixel that neither form writes
            // still counts as a mismatch.
            std::vector<int16_t> got(static_cast<size_t>(w * h), -1), want(static_cast<size_t>(w * h), -2);
            Decimate2DArray(src.data(), got.data(), mask.data(), sw, sh);
            scalar::Decimate2DArray(src.data(), want.data(), mask.data(), sw, sh);
            ASSERT_EQ(got, want) << sw << "x" << sh << " level " << static_cast<int>(level);

            const size_t n = static_cast<size_t>(sw * sh);
            const auto a = kt::RandomMask(n, 11, 30, 7);
            const auto b = kt::RandomMask(n, 12, 30, 200);
            const auto m = kt::RandomMask(n, 13, 50);
            // Different starting values again, for the same reason.
            std::vector<uint8_t> combined(n, 9), plain(n, 8);
            CombineEdgeMaps(a.data(), b.data(), m.data(), combined.data(), sw, sh);
            scalar::CombineEdgeMaps(a.data(), b.data(), m.data(), plain.data(), sw, sh);
            ASSERT_EQ(combined, plain) << sw << "x" << sh;
        }
    }
}

TEST(CombineEdgeMaps, OneWhereMaskedAndEitherSet)
{
    // The first four columns run through the combinations of a and b under a set mask; the last
    // four repeat the idea with the mask clear. There the 5 and the 9 must give 0, however large
    // the map values are.
    const uint8_t a[] = {0, 1, 0, 1, 0, 5, 0, 0};
    const uint8_t b[] = {0, 0, 1, 1, 0, 0, 9, 0};
    const uint8_t m[] = {1, 1, 1, 1, 0, 0, 0, 0};
    const uint8_t expected[] = {0, 1, 1, 1, 0, 0, 0, 0};
    uint8_t out[8];
    // Prefilled with 7, so the zeros in the result must be written and are not left over.
    std::fill(out, out + 8, 7);
    CombineEdgeMaps(a, b, m, out, 4, 2);
    EXPECT_TRUE(std::equal(out, out + 8, expected));
}

TEST(CalcWinSum, OnesAndRandomAgainstDirectSums)
{
    {
        const int w = 6, h = 5;
        std::vector<uint8_t> ones(w * h, 1);
        // The integral image has one extra row and column, which is why it is allocated with w + 1
        // and h + 1 and those same sizes are passed to CalcWinSum.
        std::vector<int32_t> integral((w + 1) * (h + 1));
        ComputeIntegralImageData(ones.data(), w, h, integral.data());
        std::vector<int32_t> sums(w * h, -1);
        std::vector<uint8_t> bytes(w * h, 3);
        CalcWinSum(integral.data(), sums.data(), bytes.data(), w + 1, h + 1, 1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool border = y == 0 || y == h - 1 || x == 0 || x == w - 1;
                // Radius 1 makes a 3 x 3 window of ones, which sums to 9. On the border the window
                // does not fit, and the result is 0 instead of a partial sum.
                EXPECT_EQ(sums[y * w + x], border ? 0 : 9);
                EXPECT_EQ(bytes[y * w + x], border ? 0 : 9);
            }
        }
    }
    const int sizes[][2] = {{64, 48}, {61, 37}, {320, 240}};
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Sse2})
    for (const auto& size : sizes)
    for (int r : {0, 2, 5, 12, 30}) {
        // Covers the integral image as well as the window sums, so both are computed under the
        // same level.
        const SimdLevelLimit limit(level);
        const int w = size[0], h = size[1];
        const auto g = kt::RandomBytes(w * h, 41);
        std::vector<int32_t> integral((w + 1) * (h + 1));
        ComputeIntegralImageData(g.data(), w, h, integral.data());
        std::vector<int32_t> sums(w * h, -1), sumsInt(w * h, -1);
        std::vector<uint8_t> bytes(w * h, 3);
        CalcWinSum(integral.data(), sums.data(), bytes.data(), w + 1, h + 1, r);
        CalcWinSumInt(integral.data(), sumsInt.data(), w + 1, h + 1, r);
        // Both functions must give the same sums; CalcWinSum also fills the byte map.
        EXPECT_EQ(sums, sumsInt);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int expected = 0;
                // The sum is expected only where the whole window lies inside the image. Radius 30
                // needs 61 rows and columns, so the 64 x 48 and 61 x 37 images must come out all
                // zero. Radius 0 is the other extreme, where each sum is the pixel itself.
                if (x >= r && x <= w - 1 - r && y >= r && y <= h - 1 - r && w > 2 * r && h > 2 * r) {
                    for (int yy = y - r; yy <= y + r; ++yy) {
                        for (int xx = x - r; xx <= x + r; ++xx) {
                            expected += g[yy * w + xx];
                        }
                    }
                }
                ASSERT_EQ(sums[y * w + x], expected) << w << "x" << h << " r " << r << " level " << static_cast<int>(level);
                // The byte map saturates instead of wrapping: a sum of 300 is stored as 255, not
                // as 44.
                ASSERT_EQ(bytes[y * w + x], std::min(expected, 255));
            }
        }
    }
}

TEST(GaussianLPF, BinomialSmoothingWithReplicatedBorder)
{
    const int w = 31, h = 17;
    const auto g = kt::RandomBytes(w * h, 43);
    std::vector<uint8_t> out(w * h);
    GaussianLPFData(g.data(), out.data(), w, h);
    const auto at = [&](int x, int y) {
        // Clamping the coordinates repeats the outermost row and column, so a window at the edge
        // still has nine values.
        return float(g[std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)]);
    };
    const float k[3] = {0.25f, 0.5f, 0.25f};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Smoothed values are multiples of 1/16, so adding 0.05 lifts an exact half above the
            // tie but moves nothing else over it: 10.5 becomes 10.55 and rounds to 11, while
            // 10.4375 becomes 10.4875 and stays at 10.
            float s = 0.05f;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    s += k[dy + 1] * k[dx + 1] * at(x + dx, y + dy);
                }
            }
            // Allows a difference of one, since this reference is summed in another order; the
            // test below demands exact equality with OpenCV.
            ASSERT_NEAR(out[y * w + x], std::lround(s), 1) << x << "," << y;
        }
    }
    std::vector<uint8_t> flat(w * h, 77);
    GaussianLPFData(flat.data(), out.data(), w, h);
    // The weights add up to 1, so a flat image gives 77.05, which rounds back to 77 everywhere,
    // borders included.
    EXPECT_EQ(out, flat);
}

// Random, black-and-white and near-white maps at sizes around the vector width (1 x 1 included):
// equal to OpenCV's separable filter with the same kernel, delta and border, and to the plain
// form, at every level. Buffers are exactly the map's size.
TEST(GaussianLPF, EqualsOpenCVAndPlainAtEveryLevel)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "GaussianLPFData's 32-pixel AVX-512BW rows");
    // A column vector; its transpose serves as the horizontal kernel in the call below.
    const cv::Mat kernel = (cv::Mat_<float>(3, 1) << 0.25f, 0.5f, 0.25f);
    uint32_t seed = 1;
    for (const int w : {1, 2, 15, 16, 17, 32, 33, 70, 320}) {
        for (const int h : {1, 2, 3, 240}) {
            for (int kind = 0; kind < 3; ++kind) {
                std::vector<uint8_t> g = kt::RandomBytes(static_cast<size_t>(w) * h, ++seed);
                for (uint8_t& v : g) {
                    // Kind 0 keeps the random bytes. Kind 1 leaves only 0 and 255, the largest
                    // possible differences. Kind 2 leaves 250 to 255, where an error in rounding
                    // or saturation at the top of the range would show.
                    if (kind == 1) {
                        v = (v & 1) != 0 ? 255 : 0;
                    } else if (kind == 2) {
                        v = static_cast<uint8_t>(250 + v % 6);
                    }
                }
                std::vector<uint8_t> expected(g.size());
                cv::Mat out(h, w, CV_8UC1, expected.data());
                // The result goes straight into expected, since the wrapped Mat already has the
                // right size and type. The delta is widened from the float 0.05f, which is not
                // quite the double 0.05.
                cv::sepFilter2D(cv::Mat(h, w, CV_8UC1, g.data()), out, CV_8U, kernel.t(), kernel,
                                cv::Point(-1, -1), static_cast<double>(0.05f), cv::BORDER_REPLICATE);
                std::vector<uint8_t> plain(g.size());
                scalar::GaussianLPFData(g.data(), plain.data(), w, h);
                // The plain form is held against OpenCV first, so a failure here points to the
                // reference and one in the loop below to a body chosen by level.
                ASSERT_EQ(plain, expected) << w << "x" << h << " kind " << kind;
                for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Ssse3}) {
                    const SimdLevelLimit limit(level);
                    // Exactly the map's size, so a vector store past the last pixel would leave
                    // the buffer.
                    std::vector<uint8_t> smoothed(g.size());
                    GaussianLPFData(g.data(), smoothed.data(), w, h);
                    ASSERT_EQ(smoothed, expected)
                        << w << "x" << h << " kind " << kind << " level " << static_cast<int>(level);
                }
            }
        }
    }
}
