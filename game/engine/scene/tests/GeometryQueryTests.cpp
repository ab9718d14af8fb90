/*
 * Checks the distance and ray queries against cases that can be worked out by hand. The line, ray
 * and segment queries return a squared distance and can report s and t, the multiples of the two
 * directions at which the closest points lie, while the cone query returns a plain distance.
 * Directions need not have unit length, so ray parameters count multiples of the direction too.
 * One test compares the segment query with a brute-force search instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/DistanceQueries.h"
#include "scene/RayIntersection.h"

namespace brisko {
namespace {

// The first pair is an unbounded line, the second a ray whose t stops at 0. In "ray pointing away"
// the two would meet at t = -3, so t is held at 0. That leaves a gap of 3, or 9 squared, and s is
// 4 / 2 = 2 because the line direction has length 2.
TEST(DistanceQueryTest, LineAgainstRay) {
    struct Case {
        const char* what;
        CVector3 p0, d0, p1, d1;
        float distance, s, t;
    } cases[] = {
        {"parallel one apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, 1.0f, 0.0f, 0.0f},
        {"crossing ahead", {0, 0, 0}, {1, 0, 0}, {3, -2, 1}, {0, 1, 0}, 1.0f, 3.0f, 2.0f},
        {"ray pointing away", {0, 0, 0}, {2, 0, 0}, {4, 3, 0}, {0, 1, 0}, 9.0f, 2.0f, 0.0f},
        {"zero line direction", {0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0}, 4.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The expected parameters are not negative, so -1 shows up if the query leaves an output
        // unwritten.
        float s = -1, t = -1;
        EXPECT_NEAR(SquaredDistanceLineRay(c.p0, c.d0, c.p1, c.d1, &s, &t), c.distance, 1e-5f) << c.what;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.what;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
    }
    EXPECT_NEAR(SquaredDistanceLineRay({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}), 1.0f, 1e-6f);
}

// A segment runs from p to p + d. In "beyond both ends" the closest points are (1, 0, 0) and (3,
// 2, 0), which gives 4 + 4 = 8. In "t past its end" the lines meet at t = 1.5; t is held at 1,
// which leaves the point (2, 1, 0) and a squared distance of 1.
TEST(DistanceQueryTest, SegmentAgainstSegment) {
    struct Case {
        const char* what;
        CVector3 p0, d0, p1, d1;
        float distance, s, t;
    } cases[] = {
        {"crossing", {-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 2, 0}, 0.0f, 0.5f, 0.5f},
        {"skew inside", {-1, 0, 0}, {2, 0, 0}, {0, -1, 1}, {0, 2, 0}, 1.0f, 0.5f, 0.5f},
        {"beyond both ends", {0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {0, 1, 0}, 8.0f, 1.0f, 0.0f},
        {"before both starts", {0, 0, 0}, {1, 0, 0}, {-2, -3, 0}, {0, -1, 0}, 13.0f, 0.0f, 0.0f},
        {"end of one to side of other", {0, 0, 0}, {0, 1, 0}, {-1, 2, 0}, {2, 0, 0}, 1.0f, 1.0f, 0.5f},
        {"t past its end", {0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, -2, 0}, 1.0f, 0.5f, 1.0f},
        // Collinear, overlapping, opposite directions: t = 0 and s = -b0/a00, here above 1.
        {"collinear opposite", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {-2, 0, 0}, 0.0f, 3.0f, 0.0f},
        {"parallel same direction", {0, 0, 0}, {1, 0, 0}, {-2, 1, 0}, {1, 0, 0}, 2.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float s = -1, t = -1;
        EXPECT_NEAR(SquaredDistanceSegmentSegment(c.p0, c.d0, c.p1, c.d1, &s, &t), c.distance, 1e-5f) << c.what;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.what;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
    }
}

// The closest points found must not be beaten by any sampled pair of points.
TEST(DistanceQueryTest, SegmentResultIsTheMinimumOverTheSquare) {
    const CVector3 cases[][4] = {
        {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {-1, 1, 1}},
        {{1, 1, 1}, {3, 0, 0}, {0, 0, 0}, {0.2f, 3, -1}},
        {{-2, 0, 0}, {0, 0, 5}, {3, 1, 2}, {-1, -1, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0, 1, 0.1f}},
    };
    for (const auto& c : cases) {
        const float d = SquaredDistanceSegmentSegment(c[0], c[1], c[2], c[3]);
        float best = 1e30f;
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 100; ++j) {
                const CVector3 a = c[0] + c[1] * (i / 100.0f), b = c[2] + c[3] * (j / 100.0f);
                best = std::min(best, (a - b).LengthSquared());
            }
        EXPECT_LE(d, best + 1e-4f);
        // The samples are 0.01 apart in both parameters and can miss the true minimum, so d may
        // lie a little below best. The bound still catches a result that is far too small.
        EXPECT_GE(d, best - 0.05f);
    }
}

TEST(DistanceQueryTest, PointAgainstCone) {
    // The radius grows from 0 at the apex to 5 at length 10, so at z = 5 it is 2.5. The point (0,
    // 6, 5) is 3.5 outside it sideways, and the cosine of the slope turns that into the distance
    // to the slanted side.
    const CCone cone{{0, 0, 0}, {0, 0, 1}, 10.0f, 0.0f, 5.0f};
    struct Case {
        CVector3 point;
        float distance;
    } cases[] = {
        {{0, 0, 5}, 0.0f},
        {{2, 0, 5}, 0.0f},
        {{0, 6, 5}, 3.5f * std::cos(std::atan(0.5f))},
        {{0, 0, 12}, 2.0f},
        {{7, 0, 12}, std::sqrt(4.0f + 4.0f)},
        {{3, 0, -2}, 2.0f},   // behind the apex: axial distance only
    };
    for (const Case& c : cases) EXPECT_NEAR(DistanceToCone(c.point, cone), c.distance, 1e-4f) << c.point.x << c.point.z;
    // Here the radius is 1 at both ends. The point is 4 - 1 = 3 outside it sideways and 3 behind
    // the start, and both parts count.
    const CCone capped{{0, 0, 0}, {0, 0, 1}, 10.0f, 1.0f, 1.0f};
    EXPECT_NEAR(DistanceToCone({4, 0, -3}, capped), std::sqrt(9.0f + 9.0f), 1e-4f);
}

TEST(RayIntersectionTest, Planes) {
    const CPlane floor{{0, 1, 0}, 0.0f};
    CVector3 point;
    EXPECT_TRUE(IntersectRayPlane(floor, CRay({1, 4, 2}, {0, -2, 0}), point));
    EXPECT_EQ(point, CVector3(1, 0, 2));
    EXPECT_TRUE(IntersectRayPlane(floor, CRay({3, 0, 1}, {1, -1, 0}), point));   // starts on it
    EXPECT_EQ(point, CVector3(3, 0, 1));
    EXPECT_FALSE(IntersectRayPlane(floor, CRay({0, 1, 0}, {0, 1, 0}), point));   // behind
    // The slope is 0.0004 rather than 0, so the parallel check needs a tolerance. Without it the
    // start on the plane would count as a hit, as it does above.
    EXPECT_FALSE(IntersectRayPlane(floor, CRay({0, 0, 0}, {1, 0.0004f, 0}), point));   // in it, parallel
}

TEST(RayIntersectionTest, Spheres) {
    const CBoundingSphere sphere({0, 0, 10}, 2.0f);
    int32_t count = -1;
    float roots[2] = {0, 0};
    EXPECT_TRUE(IntersectRaySphereRoots(sphere, CRay({0, 0, 0}, {0, 0, 1}), count, roots));
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(roots[0], 8.0f);
    EXPECT_FLOAT_EQ(roots[1], 12.0f);
    EXPECT_TRUE(IntersectRaySphereRoots(sphere, CRay({2, 0, 0}, {0, 0, 1}), count, roots));   // grazing
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(roots[0], 10.0f);
    EXPECT_FALSE(IntersectRaySphereRoots(sphere, CRay({3, 0, 0}, {0, 0, 1}), count));
    EXPECT_EQ(count, 0);
    // A zero direction is refused even though the start is the sphere's centre.
    EXPECT_FALSE(IntersectRaySphereRoots(sphere, CRay({0, 0, 10}, {0, 0, 0}), count, roots));   // no direction
    EXPECT_EQ(count, 0);

    float distances[2] = {0, 0};
    // The direction has length 0.5, so leaving the radius of 2 takes 2 / 0.5 = 4 steps. The other
    // crossing, at -4, lies behind the start and is dropped.
    EXPECT_TRUE(IntersectRaySphere(sphere, CRay({0, 0, 10}, {0, 0, 0.5f}), count, distances));   // from inside
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(distances[0], 4.0f);
    EXPECT_FALSE(IntersectRaySphere(sphere, CRay({0, 0, 20}, {0, 0, 1}), count, distances));   // behind
    EXPECT_EQ(count, 0);
}

// u belongs to corner b and v to corner c, which the back side case tells apart by using different
// values. Both faces can be hit.
TEST(RayIntersectionTest, Triangles) {
    const CVector3 a{0, 0, 5}, b{1, 0, 5}, c{0, 1, 5};
    struct Case {
        const char* what;
        CVector3 origin, direction;
        bool hit;
        float t, u, v;
    } cases[] = {
        {"front", {0.25f, 0.25f, 0}, {0, 0, 1}, true, 5.0f, 0.25f, 0.25f},
        {"back side", {0.25f, 0.5f, 10}, {0, 0, -2}, true, 2.5f, 0.25f, 0.5f},
        {"outside", {1, 1, 0}, {0, 0, 1}, false, 0, 0, 0},
        {"behind", {0.2f, 0.2f, 6}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel", {0.2f, 0.2f, 5}, {1, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        float t = 0, u = 0, v = 0;
        EXPECT_EQ(IntersectRayTriangle(k.origin, k.direction, a, b, c, t, u, v), k.hit) << k.what;
        if (!k.hit) continue;
        EXPECT_FLOAT_EQ(t, k.t) << k.what;
        EXPECT_FLOAT_EQ(u, k.u) << k.what;
        EXPECT_FLOAT_EQ(v, k.v) << k.what;
    }
    float t, u, v;
    // The ray passes through the first corner, but a triangle without area gives no hit.
    EXPECT_FALSE(IntersectRayTriangle({0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {1, 1, 5}, {2, 2, 5}, t, u, v));   // collinear
}

}  // namespace
}  // namespace brisko
