/*
 * Pins down the arithmetic of the geometry types: where floats are rounded, where they are
 * truncated, and what the unset and released states look like. Most tests run a table of worked
 * values through one operation. The rounding rule matters beyond CPoint, as the integer centre of
 * a CRect follows it too.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "osutils/CArray2D.h"
#include "osutils/CLine.h"
#include "osutils/CPoint.h"
#include "osutils/CPoint3D.h"
#include "osutils/CPointf.h"
#include "osutils/CRect.h"

namespace {

// The rule equals floor(x + 0.5): -2.5 becomes floor(-2.0) = -2 and -0.6 becomes floor(-0.1) = -1.
TEST(CPoint, RoundingFromFloatSendsHalvesUp) {
    const struct {
        float x;
        int32_t expected;
    } cases[] = {{2.5f, 3}, {-2.5f, -2}, {-0.6f, -1}, {0.49f, 0}, {1.5f, 2}, {-1.5f, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CPoint(CPointf(c.x, c.x)).x, c.expected) << c.x;
        EXPECT_EQ(CPoint(CPointf(0.0f, c.x)).y, c.expected) << c.x;
    }
}

TEST(CPoint, Arithmetic) {
    // Integer division truncates towards zero: -3.5 becomes -3, not -4.
    EXPECT_EQ((CPoint(-7, 9) / 2).x, -3);
    EXPECT_EQ((CPoint(-7, 9) / 2).y, 4);
    // Scaling by a float truncates, unlike the conversion from CPointf: 1.5 becomes 1, where
    // rounding halves up would give 2.
    const CPoint half = CPoint(3, -3) * 0.5f;
    EXPECT_EQ(half.x, 1);
    EXPECT_EQ(half.y, -1);
    const CPoint sum = CPoint(1, 2) + CPoint(3, 4);
    EXPECT_EQ(sum.x, 4);
    EXPECT_EQ(sum.y, 6);
    CPoint p(5, 5);
    // Comparing with a number tests both coordinates against it.
    EXPECT_TRUE(p == 5);
    EXPECT_FALSE(p != 5);
    p.Invalidate();
    EXPECT_TRUE(p == -1);
    CPoint q(1, 1);
    const CPoint copy = (q += CPoint(2, 3));
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(q.y, 4);
    EXPECT_EQ((CPoint(2, 3) * 3).y, 9);
    // Assigning a point to itself must leave it unchanged.
    q = q;
    EXPECT_EQ(q.x, 3);
}

TEST(CPoint, TruncatedDistances) {
    const struct {
        // The integer distance drops the fraction: sqrt(2) = 1.41 gives 1 and sqrt(8) = 2.83 gives
        // 2. The squared form and the CPointf distance lose nothing this way.
        int x1, y1, x2, y2, distance, squared;
    } cases[] = {{0, 0, 1, 1, 1, 2}, {0, 0, 3, 4, 5, 25}, {2, 2, 0, 0, 2, 8}, {-1, -1, -1, -1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointDistance(c.x1, c.y1, c.x2, c.y2), c.distance);
        EXPECT_EQ(SquaredPointDistance(c.x1, c.y1, c.x2, c.y2), c.squared);
        EXPECT_EQ(CPoint::Distance(CPoint(c.x1, c.y1), CPoint(c.x2, c.y2)), c.distance);
    }
    EXPECT_FLOAT_EQ(CPointf::Distance(CPointf(0, 0), CPointf(1, 1)), std::sqrt(2.0f));
}

// A point differs from the marker as soon as one coordinate does. NaN is unequal to everything, so
// it counts as different too.
TEST(CPoint3D, UnsetMarkerComparison) {
    EXPECT_FALSE(CPoint3D(-1.0f) != -1.0f);
    EXPECT_TRUE(CPoint3D(-1.0f, -1.0f, 0.0f) != -1.0f);
    EXPECT_TRUE(CPoint3D(-1.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f) != -1.0f);
}

TEST(CRect, SetModes) {
    // Mode 2 takes a centre and a size, and halves the size as an integer: left is 10 - 5 / 2 = 8
    // and right 8 + 5 = 13. Mode 0 takes two corners, mode 1 an origin and a size. With the
    // unknown mode 3 a fresh rectangle ends with zero edges and a size of -1.
    const struct {
        int a, b, c, d, mode;
        int left, right, top, bottom, width, height;
    } cases[] = {
        {10, 20, 5, 7, 2, 8, 13, 17, 24, 5, 7},
        {-10, -20, 5, 7, 2, -12, -7, -23, -16, 5, 7},
        {1, 2, 11, 22, 0, 1, 11, 2, 22, 10, 20},
        {1, 2, 10, 20, 1, 1, 11, 2, 22, 10, 20},
        {1, 2, 10, 20, 3, 0, 0, 0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        CRect r;
        const CRect returned = r.Set(c.a, c.b, c.c, c.d, c.mode);
        EXPECT_EQ(returned.left, r.left);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.bottom, c.bottom);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

TEST(CRect, CentreScaleAndOverlap) {
    CRect r;
    r.Set(0, 0, 3, 4, CRect::kCorners);
    // The centre 1.5 is rounded up to 2; CenterF keeps the half.
    EXPECT_EQ(r.Center().x, 2);
    EXPECT_FLOAT_EQ(r.CenterF().x, 1.5f);
    EXPECT_EQ(r.Size(), std::make_pair(3, 4));
    r.Scale(2);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 8);

    CRect a, b, c, touching;
    a.Set(0, 0, 10, 10, CRect::kOriginAndSize);
    b.Set(5, 5, 10, 10, CRect::kOriginAndSize);
    c.Set(50, 50, 10, 10, CRect::kOriginAndSize);
    touching.Set(10, 0, 10, 10, CRect::kOriginAndSize);
    // The overlap is 5 * 5 = 25 and the union 100 + 100 - 25 = 175.
    EXPECT_FLOAT_EQ(IntersectionOverUnion(a, b), 25.0f / (175.0f + FLT_EPSILON));
    EXPECT_EQ(IntersectionOverUnion(a, c), 0.0f);
    // A shared edge at x = 10 has no area, so it is no overlap.
    EXPECT_EQ(IntersectionOverUnion(a, touching), 0.0f);
    EXPECT_EQ(IntersectionOverUnion(a, a), 100.0f / (100.0f + FLT_EPSILON));
}

TEST(CLineAndArray, Basics) {
    CLine line(CPoint(1, 2), CPoint(3, 4));
    // Changes the line itself and returns it, so both are checked.
    const CLine copy = line.SetBothEnds(7);
    EXPECT_EQ(copy.m_first.x, 7);
    EXPECT_EQ(line.m_second.y, 7);
    EXPECT_EQ(CLine(4).m_second.x, 4);

    CArray2D<int> grid(3, 2);
    grid.At(2, 1) = 42;
    // Cells are stored row by row: (2, 1) in a grid 3 wide is element 1 * 3 + 2 = 5.
    EXPECT_EQ(grid.m_data[1 * 3 + 2], 42);
    CArray2D<float> lazy;
    lazy.AllocateData(4, 4);
    lazy.At(3, 3) = 1.5f;
    lazy.ReleaseData();
    EXPECT_EQ(lazy.m_data, nullptr);
    CArray2D<int> moved(std::move(grid));
    EXPECT_EQ(moved.At(2, 1), 42);
    // The move must empty the source, so that a single array owns the memory.
    EXPECT_EQ(grid.m_data, nullptr);
}

}  // namespace
