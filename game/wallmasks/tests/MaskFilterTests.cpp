// The byte-mask filters on small hand-made masks, their bounds on short destinations, and the
// vector forms against the plain ones on random masks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "wallmasks/MaskFilters.h"

namespace brisko {
namespace {

using Mask = std::vector<uint8_t>;

Mask Blank256() { return Mask(kMask256Size, 0); }
uint8_t& At256(Mask& m, int x, int y) { return m[static_cast<size_t>(y) * kMask256Width + x]; }

void FillRect256(Mask& m, int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) At256(m, x, y) = v;
}

TEST(MajorityFilter256, PixelHoleAndBorder) {
    Mask s = Blank256();
    At256(s, 10, 10) = 64;                      // isolated pixel
    FillRect256(s, 40, 40, 50, 50, 64);
    At256(s, 45, 45) = 0;                       // hole inside the region
    At256(s, 60, 60) = 192;                     // other label wholly inside a region of 64
    FillRect256(s, 59, 59, 61, 61, 64);
    At256(s, 60, 60) = 192;
    At256(s, 0, 5) = 64;                        // border pixels stay whatever they are
    At256(s, 255, 127) = 64;
    FillRect256(s, 100, 0, 103, 3, 64);
    FillRect256(s, 150, 60, 160, 70, 64);       // a hole beside a pixel of another label:
    At256(s, 155, 65) = 0;                      // seven neighbours of 64 each, both stay
    At256(s, 154, 64) = 128;
    Mask d(kMask256Size, 7);
    MajorityFilter256(s.data(), s.size(), d.data(), d.size(), 64);
    EXPECT_EQ(At256(d, 10, 10), 0);
    EXPECT_EQ(At256(d, 45, 45), 64);
    EXPECT_EQ(At256(d, 60, 60), 64);
    EXPECT_EQ(At256(d, 40, 40), 0);   // corner of the square: three neighbours
    EXPECT_EQ(At256(d, 41, 40), 64);  // edge pixel: five neighbours, stays
    EXPECT_EQ(At256(d, 0, 5), 64);
    EXPECT_EQ(At256(d, 255, 127), 64);
    EXPECT_EQ(At256(d, 101, 0), 64);
    EXPECT_EQ(At256(d, 101, 1), 64);
    EXPECT_EQ(At256(d, 200, 100), 0);
    EXPECT_EQ(At256(d, 155, 65), 0);
    EXPECT_EQ(At256(d, 154, 64), 128);
}

TEST(MajorityFilter256, ShortBuffersLeaveTheDestinationAlone) {
    Mask s = Blank256(), d(kMask256Size - 1, 9);
    MajorityFilter256(s.data(), s.size(), d.data(), d.size(), 64);
    EXPECT_EQ(d, Mask(kMask256Size - 1, 9));
}

TEST(MarkRing256, BattleWallCallsInTurn) {
    // Two players' regions one pixel apart: the first call rings 64 with 254, the second rings
    // 192 with 255 and leaves the 254 ring alone, also where it touches 192.
    Mask a = Blank256(), b = Blank256();
    FillRect256(a, 20, 20, 29, 29, 64);
    FillRect256(a, 31, 20, 40, 29, 192);
    At256(a, 5, 0) = 64;                          // first row: its right-hand neighbour rings
    At256(a, 70, 70) = 64;                        // only diagonal to (71, 71)
    At256(a, 80, 80) = 128;                       // other labels never change
    MarkRing256(a.data(), a.size(), b.data(), b.size(), 64, 254);
    EXPECT_EQ(At256(b, 30, 25), 254);
    EXPECT_EQ(At256(b, 19, 25), 254);
    EXPECT_EQ(At256(b, 25, 19), 254);
    EXPECT_EQ(At256(b, 25, 30), 254);
    EXPECT_EQ(At256(b, 19, 19), 0);               // diagonal only
    EXPECT_EQ(At256(b, 6, 0), 254);
    EXPECT_EQ(At256(b, 4, 0), 254);
    EXPECT_EQ(At256(b, 5, 1), 254);
    EXPECT_EQ(At256(b, 71, 71), 0);
    EXPECT_EQ(At256(b, 80, 80), 128);
    EXPECT_EQ(At256(b, 25, 25), 64);
    MarkRing256(b.data(), b.size(), a.data(), a.size(), 192, 255);
    EXPECT_EQ(At256(a, 30, 25), 254);             // touches both: keeps the first ring
    EXPECT_EQ(At256(a, 41, 25), 255);
    EXPECT_EQ(At256(a, 35, 19), 255);
    EXPECT_EQ(At256(a, 35, 25), 192);
}

TEST(MarkRing256, LabelZeroLeavesAnEmptyNeighbourhoodEmpty) {
    Mask s = Blank256(), d = Blank256();
    At256(s, 100, 50) = 5;
    MarkRing256(s.data(), s.size(), d.data(), d.size(), 0, 9);
    EXPECT_EQ(At256(d, 0, 0), 9);   // outside pixels count as 0
    EXPECT_EQ(At256(d, 100, 50), 5);
    Mask s2 = Blank256(), d2 = Blank256();
    FillRect256(s2, 0, 0, 255, 127, 3);
    At256(s2, 10, 10) = 0;
    MarkRing256(s2.data(), s2.size(), d2.data(), d2.size(), 0, 9);
    EXPECT_EQ(At256(d2, 10, 10), 0);
}

TEST(OutlineMask, SinglePixelAndBlock) {
    const Mask one{9};
    Mask out(1, 77);
    OutlineMask(one.data(), one.size(), 1, 1, out.data(), out.size(), 1, 2);
    EXPECT_EQ(out[0], 0);

    const Mask block(9, 9);
    Mask o(9, 77);
    OutlineMask(block.data(), block.size(), 3, 3, o.data(), o.size(), 1, 2);
    EXPECT_EQ(o, (Mask{2, 2, 2, 2, 1, 2, 2, 2, 2}));

    // A ring's inside pixel with four equal zero neighbours inside a 5 x 5: isolated gives 0.
    Mask iso(25, 0);
    iso[12] = 4;
    Mask io(25, 77);
    OutlineMask(iso.data(), iso.size(), 5, 5, io.data(), io.size(), 1, 2);
    EXPECT_EQ(io, Mask(25, 0));
}

TEST(NeighbourSumFilter, PaddedRowsAndThresholds) {
    // 5 x 4 0/1 mask; T1 5, T2 7, V 255, pad 1, advance 5: rows of 7 bytes, zero either side.
    const Mask s{1, 1, 1, 1, 0,   //
                 1, 1, 0, 1, 0,   //
                 1, 1, 1, 0, 0,   //
                 0, 0, 1, 0, 1};
    Mask d(28, 77);
    NeighbourSumFilter(s.data(), s.size(), 5, 4, 5, 5, 1, d.data(), d.size(), 5, 7, 255);
    const Mask want{0, 255, 255, 255, 255, 0,   0,   //
                    0, 255, 255, 0,   0,   0,   0,   //
                    0, 255, 255, 0,   0,   0,   0,   //
                    0, 0,   0,   255, 0,   255, 0};
    EXPECT_EQ(d, want);
}

TEST(NeighbourSumFilter, SumsBytesNotCounts) {
    // Inner pixel of a 3 x 3: one neighbour of 255 fills it, one of 5 does not.
    for (const auto& [n, expect] : {std::pair<uint8_t, uint8_t>{255, 175}, {5, 0}, {8, 175}}) {
        Mask s(9, 0);
        s[0] = n;
        Mask d(9, 1);
        NeighbourSumFilter(s.data(), s.size(), 3, 3, 3, 3, 0, d.data(), d.size(), 5, 7, 175);
        EXPECT_EQ(d[4], expect) << int(n);
    }
}

TEST(NeighbourSumFilter, ShortAdvanceStaysInsideTheDestination) {
    // The score visuals' call: advance W - 2 with a border of 1 writes one byte past W x H.
    const int w = 6, h = 4;
    Mask s(w * h, 1);
    Mask d(w * h + 1, 0);
    d.back() = 0xAB;
    NeighbourSumFilter(s.data(), s.size(), w, h, w, w - 2, 1, d.data(), w * h, 5, 7, 255);
    EXPECT_EQ(d.back(), 0xAB);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(d[y * w], 0) << y;
        EXPECT_EQ(d[y * w + w - 1], 0) << y;
        for (int x = 1; x < w - 1; ++x) EXPECT_EQ(d[y * w + x], 255) << x << "," << y;
    }
}

TEST(Scale2xMask, OnePixelAndStaircase) {
    const Mask one{42};
    Mask o(4, 0);
    Scale2xMask(one.data(), 1, 1, 1, 1, 2, o.data(), o.size());
    EXPECT_EQ(o, Mask(4, 42));

    // A staircase inside an empty frame: the enlarged hypotenuse steps one texel at a time
    // where plain doubling would step two.
    const Mask stairs{0, 0, 0, 0, 0,   //
                      0, 1, 0, 0, 0,   //
                      0, 1, 1, 0, 0,   //
                      0, 1, 1, 1, 0,   //
                      0, 0, 0, 0, 0};
    Mask d(100, 9);
    Scale2xMask(stairs.data(), stairs.size(), 5, 5, 5, 10, d.data(), d.size());
    const Mask want{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
                    0, 0, 1, 1, 0, 0, 0, 0, 0, 0,   //
                    0, 0, 1, 1, 1, 0, 0, 0, 0, 0,   //
                    0, 0, 1, 1, 1, 0, 0, 0, 0, 0,   //
                    0, 0, 1, 1, 1, 1, 1, 0, 0, 0,   //
                    0, 0, 1, 1, 1, 1, 1, 1, 0, 0,   //
                    0, 0, 0, 1, 1, 1, 1, 1, 0, 0,   //
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d, want);
}

TEST(Scale2xMask, RowsThatDoNotFitAreSkipped) {
    Mask s(4 * 3, 5);
    Mask full(8 * 6, 0);
    Scale2xMask(s.data(), s.size(), 4, 3, 4, 8, full.data(), full.size());
    Mask d(8 * 5 + 7, 0xEE);   // room for two source rows and a bit
    Scale2xMask(s.data(), s.size(), 4, 3, 4, 8, d.data(), d.size());
    for (int i = 0; i < 32; ++i) EXPECT_EQ(d[i], full[i]) << i;
    for (size_t i = 32; i < d.size(); ++i) EXPECT_EQ(d[i], 0xEE) << i;
}

TEST(MaskFilters, VectorFormsEqualPlainOnRandomMasks) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        // Sparse labels make equal neighbours and rings common.
        const uint8_t labels[] = {0, 0, 0, 64, 192, 254};
        Mask s(kMask256Size);
        for (auto& v : s) v = labels[rng() % 6];
        Mask a(kMask256Size), b(kMask256Size);
        MarkRing256(s.data(), s.size(), a.data(), a.size(), 64, 254);
        MarkRing256Scalar(s.data(), s.size(), b.data(), b.size(), 64, 254);
        ASSERT_EQ(a, b) << round;

        const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 40);
        const int stride = w + static_cast<int>(rng() % 5);
        Mask src(static_cast<size_t>(stride) * h);
        for (auto& v : src) v = labels[rng() % 4];
        const int dstStride = 2 * w + static_cast<int>(rng() % 3);
        const size_t dstSize = static_cast<size_t>(dstStride) * 2 * h;
        Mask x(dstSize, 3), y(dstSize, 3);
        Scale2xMask(src.data(), src.size(), w, h, stride, dstStride, x.data(), x.size());
        Scale2xMaskScalar(src.data(), src.size(), w, h, stride, dstStride, y.data(), y.size());
        ASSERT_EQ(x, y) << round << " " << w << "x" << h;
    }
}

}  // namespace
}  // namespace brisko
