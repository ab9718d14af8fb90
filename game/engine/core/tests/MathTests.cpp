/*
 * Pins down the numeric conventions of the math types: rotation signs, multiplication order,
 * rounding, and the results for degenerate input. Points are row vectors, with the translation in
 * the last matrix row. Most expected values are small enough to work out by hand, and tolerances
 * are used where sines or square roots come in. Random results are compared exactly with a second
 * generator started from the same seed, so the number and order of draws matter too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/CAxisAlignedBox.h"
#include "core/CBoundingSphere.h"
#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/COrientedBoundingBox.h"
#include "core/CVector2.h"
#include "core/MathFunctions.h"
#include "core/Quaternion.h"
#include "platform/os/Random.h"

using namespace brisko;

namespace {
constexpr float kHalfPi = 1.5707963267948966f;

// Compares each component on its own. Callers pass a larger eps when a rounding error is scaled up
// by the distance from the origin.
void ExpectNear(const CVector3& a, const CVector3& b, float eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// A positive quarter turn takes +Y to -Z about X, +X to -Z about Y, and +X to -Y about Z. The X
// and Z turns therefore run against the usual right-hand formulas while Y agrees with them, so the
// signs cannot be inferred from one another.
TEST(MatrixTest, RotationsFollowTheEngineConvention) {
    struct Case {
        void (CMatrix::*build)(float);
        CVector3 in;
        CVector3 out;
    } cases[] = {
        {&CMatrix::SetRotationX, {0, 1, 0}, {0, 0, -1}},
        {&CMatrix::SetRotationY, {1, 0, 0}, {0, 0, -1}},
        {&CMatrix::SetRotationZ, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        CMatrix m;
        (m.*c.build)(kHalfPi);
        CVector3 r;
        m.TransformPoint(c.in, r);
        ExpectNear(r, c.out);
    }
}

TEST(MatrixTest, ScalePreMultiplies) {
    CMatrix m(CVector3(1, 2, 3));
    // Pre-multiplying scales the axes and leaves the translation alone; scaling afterwards would
    // have given (2, 4, 6).
    m.Scale(2, 2, 2);
    EXPECT_EQ(m.GetTranslation(), CVector3(1, 2, 3));
    EXPECT_EQ(m.GetAxis(0), CVector3(2, 0, 0));
    // Translate then rotate: the rotation applies first, in local space.
    CMatrix t(CVector3(10, 0, 0));
    t.RotateZ(kHalfPi);
    CVector3 p;
    t.TransformPoint(CVector3(1, 0, 0), p);
    ExpectNear(p, CVector3(10, -1, 0));
    CMatrix post(CVector3(10, 0, 0));
    // The post version turns the finished result about the world origin, so the translation itself
    // moves from (10, 0, 0) to (0, 0, -10).
    post.PostRotateY(kHalfPi);
    post.TransformPoint(CVector3(0, 0, 0), p);
    ExpectNear(p, CVector3(0, 0, -10), 1e-5f);
}

TEST(MatrixTest, InvertAndRigidInverse) {
    CMatrix singular(1.0f);
    // A row of zeros makes the determinant zero. Invert must then return false and leave the
    // matrix bit for bit as it was.
    singular.m[1][0] = singular.m[1][1] = singular.m[1][2] = singular.m[1][3] = 0;
    CMatrix before = singular;
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(singular.BitwiseEquals(before));

    CMatrix m;
    m.SetYawPitch(0.3f, -0.2f);
    m.AddTranslation(CVector3(4, 5, 6));
    CMatrix inv = m;
    ASSERT_TRUE(inv.Invert());
    CMatrix rigid;
    // RigidInverse holds for a rotation plus a translation, without scale. For such a matrix it
    // must agree with the general inverse.
    m.RigidInverse(rigid);
    CMatrix id = m * inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(id.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(rigid.m[r][c], inv.m[r][c], 1e-5f);
        }
}

TEST(MatrixTest, QuaternionNeedNotBeUnit) {
    CMatrix m;
    // The length is divided out, so (0, 0, 0, 2) is the identity just like (0, 0, 0, 1).
    m.SetRotationQuaternion(0, 0, 0, 2);
    EXPECT_TRUE(m == CMatrix::Identity());
    // A quaternion stores half the angle, hence the sine and cosine of a quarter of pi for a
    // quarter turn.
    m.SetRotationQuaternion(0, std::sin(kHalfPi / 2), 0, std::cos(kHalfPi / 2));
    CMatrix y;
    y.SetRotationY(kHalfPi);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[r][c], y.m[r][c], 1e-6f);
}

TEST(MatrixTest, ViewOrientationAndProjection) {
    CMatrix view, orient;
    // With the eye at z = -10 the view matrix moves the world by +10, while the orientation matrix
    // places an object at -10. For the same arguments they are inverses.
    view.SetLookAtView({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    orient.SetOrientation({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(view == CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1));
    EXPECT_TRUE(orient == CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1));

    CMatrix proj;
    proj.SetProjection(kHalfPi, 1.0f, 100.0f);
    float p[4];
    proj.TransformPoint4({0, 0, 1}, p);
    // After the division by w, depth runs from 0 at the near plane (1) to 1 at the far plane
    // (100).
    EXPECT_NEAR(p[2] / p[3], 0.0f, 1e-6f);
    proj.TransformPoint4({0, 0, 100}, p);
    EXPECT_NEAR(p[2] / p[3], 1.0f, 1e-6f);
    // The scale is one over the tangent of half the field of view, and tan(45 degrees) is 1.
    EXPECT_NEAR(proj.m[0][0], 1.0f, 1e-6f);
}

TEST(MatrixTest, AxisHelpersAndEuler) {
    CMatrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The last axis row comes first and the other two move down, fourth column included. The
    // translation row stays in place.
    m.RotateAxesCyclically();
    EXPECT_TRUE(m == CMatrix(9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16));
    CMatrix s;
    s.SetScale(2, 3, 4);
    s.NormalizeAxes();
    EXPECT_TRUE(s == CMatrix::Identity());

    CMatrix r;
    r.SetRotationX(0.4f);
    float a, b, c;
    r.GetEulerAngles(a, b, c);
    EXPECT_NEAR(a, 0.4f, 1e-6f);
    EXPECT_NEAR(b, 0.0f, 1e-6f);
    EXPECT_NEAR(c, 0.0f, 1e-6f);
    CMatrix up(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1);
    up.GetEulerAngles(a, b, c);
    // With the middle angle at a quarter turn, the outer two turn about the same line and have no
    // unique values, so only b is compared.
    EXPECT_FLOAT_EQ(b, -kHalfPi);
}

TEST(MatrixTest, BitwiseComparisonSeesZeroSign) {
    CMatrix a, b;
    // -0.0f equals 0.0f as a number but has its sign bit set, which is where the two comparisons
    // part.
    b.m[2][1] = -0.0f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.BitwiseEquals(b));
}

TEST(ColorTest, BytesAndArgb) {
    // Components are clamped to 0..1 before scaling, and 0.5 * 255 = 127.5 rounds up to 0x80.
    // Alpha takes the highest byte.
    EXPECT_EQ(CColor(1.2f, 0.5f, -0.1f, 1).ToARGB(), 0xFFFF8000u);
    uint8_t bytes[4];
    CColor(0.25f, 1, 0, 0.5f).ToBytes(bytes);
    EXPECT_EQ(bytes[0], 64);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 128);
    EXPECT_FLOAT_EQ(CColor::FromBytes(255, 0, 51, 255).b, 51 * 0.003921569f);
    EXPECT_EQ(CColor::Orange(), CColor(1, 0.5f, 0, 1));
    EXPECT_EQ(CColor::HalfTransparentMagenta(), CColor(1, 0, 1, 0.5f));
}

TEST(MathFunctionsTest, Clamp) {
    // Bounds in the wrong order are legal. The lower one is tested first and decides alone: 1.5
    // with bounds 2 and 1 gives 2, while 3 and 2 are not below 2 and fall to 1.
    struct Case {
        float v, lo, hi, expected;
    } cases[] = {{5, 0, 1, 1}, {-2, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {1.5f, 2, 1, 2}, {3, 2, 1, 1}, {2, 2, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(ClampFloat(c.v, c.lo, c.hi), c.expected) << c.v;
    // Both comparisons are false for NaN, so it passes through.
    EXPECT_TRUE(std::isnan(ClampFloat(NAN, 0, 1)));
}

TEST(VectorTest, BasicsAndPerpendicular) {
    CVector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a.Cross(b), CVector3(-3, 6, -3));
    EXPECT_EQ(a.Dot(b), 32.0f);
    EXPECT_EQ(CVector2(3, 4).Length(), 5.0f);
    // Includes vectors along each axis, because a construction from one fixed helper axis would
    // collapse to zero when the input is parallel to it.
    for (CVector3 v : {CVector3(0, 0, 1), CVector3(1, 0, 0), CVector3(0.6f, 0, 0.8f), CVector3(0, 1, 0)}) {
        CVector3 p = v.Perpendicular();
        EXPECT_NEAR(p.Dot(v), 0.0f, 1e-6f);
        EXPECT_NEAR(p.Length(), 1.0f, 1e-6f);
    }
    float f4[4];
    a.ToFloat4(f4);
    EXPECT_EQ(f4[3], 0.0f);
}

TEST(VectorTest, RandomDirectionUsesTheSharedGenerator) {
    os::Srand(7);
    CVector3 v;
    v.SetRandomDirection();
    EXPECT_NEAR(v.Length(), 1.0f, 1e-6f);
    // The same draws by hand: three 15-bit values mapped to [-1, 1], redrawn outside the ball.
    os::Rand15 g(7);
    CVector3 w;
    do {
        w.x = -1.0f + 2.0f * g.Next() / 32767.0f;
        w.y = -1.0f + 2.0f * g.Next() / 32767.0f;
        w.z = -1.0f + 2.0f * g.Next() / 32767.0f;
    } while (w.LengthSquared() > 1.0f || w.LengthSquared() == 0.0f);
    w.Normalize();
    EXPECT_EQ(v, w);
}

TEST(BoundingSphereTest, FromPointsAndMerge) {
    struct P {
        CVector3 p;
        int pad;
    } pts[] = {{{-1, 0, 0}, 0}, {{3, 0, 0}, 0}, {{1, 1, 0}, 0}};
    CBoundingSphere s;
    // The stride is the size of the whole struct, so the pad member is stepped over.
    s.FromPoints(pts, 3, sizeof(P));
    // The centre is the middle of the points' bounding box: x from -1 to 3, y from 0 to 1. The
    // farthest point, (-1, 0, 0), then gives the radius sqrt(4 + 0.25).
    EXPECT_EQ(s.center, CVector3(1, 0.5f, 0));
    EXPECT_NEAR(s.radius, std::sqrt(4.25f), 1e-6f);

    CBoundingSphere a({0, 0, 0}, 1), same({0, 0, 0}, 3);
    // The centres coincide, so there is no direction to grow in and the larger radius is taken.
    a.Merge(same);
    EXPECT_EQ(a.radius, 3.0f);
    CBoundingSphere small({0, 0, 0}, 1), big({1, 0, 0}, 5);
    small.Merge(big);
    EXPECT_EQ(small.center, CVector3(1, 0, 0));
    EXPECT_EQ(small.radius, 5.0f);
    CBoundingSphere l({0, 0, 0}, 1), r({4, 0, 0}, 1);
    // Neither sphere holds the other, so the result spans both: (1 + 4 + 1) / 2 = 3, centred
    // halfway.
    l.Merge(r);
    EXPECT_EQ(l.center, CVector3(2, 0, 0));
    EXPECT_EQ(l.radius, 3.0f);
    CBoundingSphere outer({0, 0, 0}, 10), inner({1, 0, 0}, 1);
    outer.Merge(inner);
    EXPECT_EQ(outer.center, CVector3(0, 0, 0));
    EXPECT_EQ(outer.radius, 10.0f);
}

TEST(OrientedBoxTest, TransformBoundsAndCopy) {
    COrientedBoundingBox box;
    EXPECT_TRUE(box.IsDirty());
    EXPECT_TRUE(box.GetTransform() == CMatrix::Identity());
    CMatrix m;
    m.SetRotationY(0.5f);
    m.AddTranslation({1, 2, 3});
    box.SetTransform(m);
    CMatrix expected;
    m.RigidInverse(expected);
    EXPECT_TRUE(box.GetInverseTransform() == expected);
    CVector3 pts[] = {{1, -2, 0}, {-1, 4, 2}};
    box.SetBoundsFromPoints(pts, 2, sizeof(CVector3));
    EXPECT_EQ(box.GetMinimum(), CVector3(-1, -2, 0));
    EXPECT_EQ(box.GetMaximum(), CVector3(1, 4, 2));
    COrientedBoundingBox copy(box);
    // A copy starts out dirty again, while its bounds match the source.
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetMaximum(), box.GetMaximum());
}

TEST(MathFunctionsTest, MinMaxLerpAndRandom) {
    EXPECT_EQ(FloatMin(1, 2), 1.0f);
    EXPECT_EQ(FloatMin(NAN, 2), 2.0f);   // a NaN first operand gives the second
    EXPECT_EQ(FloatMax(1, 2), 2.0f);
    EXPECT_EQ(FloatLerp(2, 4, 0.25f), 2.5f);
    os::Srand(3);
    float r = RandomFloat(-2.0f, 6.0f);
    os::Rand15 g(3);
    // One 15-bit draw is stretched over the range of 8. Dividing by 32767 makes both ends
    // reachable.
    EXPECT_EQ(r, -2.0f + static_cast<float>(g.Next()) * 8.0f / 32767.0f);
    EXPECT_GE(r, -2.0f);
    EXPECT_LE(r, 6.0f);
}

TEST(VectorTest, OperatorsUsedAcrossTheEngine) {
    CVector3 v(2, 4, 8);
    EXPECT_EQ(v / 2.0f, CVector3(1, 2, 4));
    EXPECT_EQ(v.Negated(), CVector3(-2, -4, -8));
    v += CVector3::One();
    v -= CVector3(1.0f);
    v *= 0.5f;
    EXPECT_EQ(v, CVector3(1, 2, 4));
    v.SetZ(0);
    EXPECT_EQ(v, CVector3(1, 2, 0));
    EXPECT_EQ(CVector3(3, 0, 4).Normalized(), CVector3(0.6f, 0, 0.8f));
    EXPECT_EQ(ScaleVector3(2, CVector3::UnitY()), CVector3(0, 2, 0));
    EXPECT_EQ(CVector2(3, 4) - CVector2(1, 1), CVector2(2, 3));
}

TEST(BoxPlaneRayTest, Basics) {
    CAxisAlignedBox box;
    EXPECT_EQ(box.maximum, CVector3(1, 1, 1));
    CVector3 pts[] = {{1, -2, 3}, {-1, 5, 0}};
    box.FromPoints(pts, 2);
    EXPECT_EQ(box.minimum, CVector3(-1, -2, 0));
    EXPECT_EQ(box.maximum, CVector3(1, 5, 3));
    // No points leave the minimum above the maximum, an inverted box rather than a box at the
    // origin.
    box.FromPoints(pts, 0);
    EXPECT_GT(box.minimum.x, box.maximum.x);
    CPlane p = CPlane::FromNormalAndPoint({0, 2, 0}, {5, 3, 1});
    // The normal is kept at length 2, so d = -(2 * 3) = -6; a unit normal would give -3. The ray
    // direction below keeps its length as well.
    EXPECT_EQ(p.d, -6.0f);
    CRay ray({1, 2, 3}, {0, 0, 2});
    EXPECT_EQ(ray.direction, CVector3(0, 0, 2));
}

TEST(QuaternionTest, MatrixRoundTripAndAxisAngle) {
    // The half turns have w = 0, where a conversion that divides by w would break down. The last
    // case is not of unit length.
    struct Case {
        float x, y, z, w;
    } cases[] = {{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                 {0.1f, -0.3f, 0.2f, 0.9f}};
    for (const Case& c : cases) {
        float n = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w);
        CMatrix m;
        m.SetRotationQuaternion(c.x, c.y, c.z, c.w);
        float x, y, z, w;
        QuaternionFromRotationMatrix(m, x, y, z, w);
        // q and -q describe the same rotation, so the result is flipped to the side of the input
        // before comparing.
        float sign = (x * c.x + y * c.y + z * c.z + w * c.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * x, c.x / n, 1e-5f);
        EXPECT_NEAR(sign * y, c.y / n, 1e-5f);
        EXPECT_NEAR(sign * z, c.z / n, 1e-5f);
        EXPECT_NEAR(sign * w, c.w / n, 1e-5f);
    }
    float x = 0, y = std::sin(0.5f), z = 0, w = std::cos(0.5f);
    CVector3 axis;
    float angle;
    QuaternionToAxisAngle(x, y, z, w, axis, angle);
    // y and w hold the sine and cosine of 0.5, half of the angle of 1 that comes back.
    EXPECT_NEAR(angle, 1.0f, 1e-5f);
    ExpectNear(axis, CVector3(0, 1, 0), 1e-5f);
    x = 0, y = 0, z = 0, w = 2;   // normalised in place first
    QuaternionToAxisAngle(x, y, z, w, axis, angle);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(angle, 0.0f);
}
