#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Quaternion.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"
#include "mv/Vector3i.h"
#include "mv/Vector4.h"

using namespace MV;

namespace {

void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const float kHalfPi = 1.5707964f;

}  // namespace

TEST(Vector, DivisionByZeroSaturates) {
    for (float zero : {0.0f, -0.0f}) {
        const Vector3 a = Vector3(1, 2, 3) / zero;
        const Vector3 b = Vector3(-1, 0, 0) / zero;
        for (const Vector3& v : {a, b}) {
            EXPECT_EQ(v.x, FLT_MAX);
            EXPECT_EQ(v.y, FLT_MAX);
            EXPECT_EQ(v.z, FLT_MAX);
        }
        EXPECT_EQ((Vector2(-3, 4) / zero).x, FLT_MAX);
        EXPECT_EQ((Vector4(-3, 4, 5, 6) / zero).w, FLT_MAX);
    }
    EXPECT_EQ(Vector2i(7, -7) / 2, Vector2i(3, -3));
    EXPECT_EQ(Vector3i(1, -5, 9) / 0, Vector3i(INT_MAX, INT_MAX, INT_MAX));
    EXPECT_EQ(Vector2i(1, 1) / 0, Vector2i(INT_MAX, INT_MAX));
    EXPECT_EQ(Vector2i(INT_MIN, 4) / -1, Vector2i(INT_MIN, -4));
    EXPECT_EQ(Vector3i(INT_MAX, 0, 0) + Vector3i(1, 0, 0), Vector3i(INT_MIN, 0, 0));
}

TEST(Vector, Equality) {
    EXPECT_TRUE(Vector2(1, 5) != Vector2(1, 6));
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(1e-8f, 0, 0));
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(1e-6f, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4 + 1e-7f));
    EXPECT_FALSE(Vector2i(1, 2) == Vector2i(1, 3));
}

TEST(Vector, Normalisation) {
    Vector3 small(0.3f, 0, 0);
    EXPECT_EQ(small.normalize(0.5f), 0.0f);
    EXPECT_EQ(small, Vector3(0.3f, 0, 0));
    Vector3 v(3, 4, 0);
    EXPECT_EQ(v.normalize(0.0f), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    const Vector3 tiny = Vector3(1e-7f, 0, 0).normalizedCopy();
    EXPECT_EQ(tiny.x, 1e-7f);
    EXPECT_TRUE(Vector3(1e-7f, 0, 0).isZeroLength());
    EXPECT_FALSE(Vector3(1e-5f, 0, 0).isZeroLength());
    EXPECT_TRUE(Vector3i(0, 0, 0).isZeroLength());
    Vector2 w(0, 2);
    EXPECT_EQ(w.normalize(0.0f), 2.0f);
    EXPECT_EQ(w, Vector2(0, 1));
}

TEST(Vector, Perpendiculars) {
    EXPECT_EQ(Vector3(5, 0, 0).perpendicular(), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3(0, 2, 0).perpendicular(), Vector3(0, 0, -1));
    EXPECT_EQ(Vector3(0, 0, 0).perpendicular(), Vector3(0, 0, 0));
    EXPECT_EQ(Vector2(1, 0).perpendicular(), Vector2(0, 1));
    EXPECT_EQ(Vector2(1, 0).unitPerpendicular(), Vector2(0, -1));
    EXPECT_EQ(Vector2i(2, 3).perpendicular(), Vector2i(-3, 2));
    EXPECT_EQ(Vector3::UNIT_X.cross(Vector3::UNIT_Y), Vector3::UNIT_Z);
}

TEST(Vector, Angles) {
    EXPECT_FLOAT_EQ(Vector2::signedAngle(Vector2(1, 0), Vector2(0, 1)), kHalfPi);
    EXPECT_FLOAT_EQ(Vector2::signedAngle(Vector2(0, 1), Vector2(1, 0)), -kHalfPi);
    EXPECT_FLOAT_EQ(Vector2i::signedAngle(Vector2i(1, 0), Vector2i(0, 5)), kHalfPi);
    EXPECT_EQ(Vector2::unsignedAngle(Vector2(0, 0), Vector2(1, 0)), Math::PI);
    EXPECT_EQ(Vector2i::unsignedAngle(Vector2i(0, 0), Vector2i(1, 0)), Math::PI);
    EXPECT_FLOAT_EQ(Vector3::unsignedAngle(Vector3(0, 0, 0), Vector3(1, 0, 0)), kHalfPi);
    EXPECT_FLOAT_EQ(Vector3::signedAngle(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1)), -kHalfPi);
    EXPECT_EQ(Vector3::unsignedAngle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), Math::PI);
    EXPECT_FLOAT_EQ(Vector2::unsignedAngleNormalized(Vector2(1, 0), Vector2(0, 1)), kHalfPi);
}

TEST(Vector, Bases) {
    Vector3 u, v, w(0, 0, 2);
    Vector3::generateOrthonormalBasis(u, v, w, false);
    EXPECT_EQ(w, Vector3(0, 0, 1));
    EXPECT_EQ(u, Vector3(-1, 0, 0));
    EXPECT_EQ(v, Vector3(0, -1, 0));

    Vector3 a(2, 0, 0), b(1, 3, 0), c(1, 1, 5);
    Vector3::orthonormalize(a, b, c);
    EXPECT_NEAR(a.dot(b), 0.0f, 1e-6f);
    EXPECT_NEAR(a.dot(c), 0.0f, 1e-6f);
    EXPECT_NEAR(b.dot(c), 0.0f, 1e-6f);
    EXPECT_NEAR(c.length(), 1.0f, 1e-6f);

    Vector2 p(3, 0), q(1, 1);
    Vector2::orthonormalize(p, q);
    EXPECT_EQ(p, Vector2(1, 0));
    EXPECT_EQ(q, Vector2(0, 1));
    Vector2 r, s(0, 3);
    Vector2::generateOrthonormalBasis(r, s);
    EXPECT_EQ(s, Vector2(0, 1));
    EXPECT_EQ(r, Vector2(-1, 0));
}

TEST(Vector, Rotations2D) {
    Vector2i p(3, 0);
    p.rotateBy(kHalfPi, Vector2i(0, 0));
    EXPECT_EQ(p, Vector2i(0, 3));
    Vector2 f(2, 1);
    f.rotateBy(Math::PI, Vector2(1, 1));
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    EXPECT_NEAR(f.y, 1.0f, 1e-6f);
    EXPECT_EQ(Vector2(1, -1).reflect(Vector2(0, 1)), Vector2(1, 1));
    EXPECT_EQ(Vector3(1, -1, 0).reflect(Vector3(0, 1, 0)), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2i(1, -1).reflect(Vector2i(0, 1)), Vector2i(1, 1));
}

TEST(Vector, FloorCeilValidity) {
    Vector3 a(1, 5, 3);
    a.makeFloor(Vector3(2, 4, 3));
    EXPECT_EQ(a, Vector3(1, 4, 3));
    a.makeCeil(Vector3(0, 9, 3));
    EXPECT_EQ(a, Vector3(1, 9, 3));
    EXPECT_TRUE(a.isValid());
    EXPECT_FALSE(Vector3(INFINITY, 0, 0).isValid());
    EXPECT_FALSE(Vector4(0, 0, 0, NAN).isValid());
    EXPECT_TRUE(Vector3(0, 0, 0).equals(Vector3(0, 0, 1), 1.0f));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(2, 4, 6));
    const Vector3 neg = -Vector3(0, 0, 0);
    EXPECT_TRUE(std::signbit(neg.x));
}

TEST(Vector, RandomDeviantTurnsByGeneratorAngle) {
    Math::setSeed(3);
    const Vector2 r = Vector2(1, 0).randomDeviant(0.25f);
    EXPECT_NEAR(r.length(), 1.0f, 1e-6f);
    Math::setSeed(3);
    const float a = Math::TWO_PI * (static_cast<float>(Math::random()) * 3.0518509e-5f) * 0.25f;
    EXPECT_NEAR(r.x, std::cos(a), 1e-6f);
    EXPECT_NEAR(r.y, std::sin(a), 1e-6f);
}

TEST(VectorRotation, RotationVectors) {
    const Quaternion id = Vector3(0, 0, 0.0005f).toQuaternion();
    EXPECT_EQ(id, Quaternion::IDENTITY);
    const Quaternion q = Vector3(0, 0, kHalfPi).toQuaternion();
    EXPECT_NEAR(q.z, 0.7071068f, 1e-7f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-7f);
    Vector3 v(9, 9, 9);
    v.fromQuaternion(Quaternion::IDENTITY);
    EXPECT_EQ(v, Vector3::ZERO);
    v.fromQuaternion(Quaternion(-0.7071068f, 0, 0, 0.7071068f));
    expectNear(v, Vector3(0, 0, -kHalfPi));
    v.fromQuaternion(Quaternion(1.5f, 0.2f, 0, 0));
    EXPECT_EQ(v, Vector3::ZERO);
    Matrix3 m;
    Vector3(0, 0, kHalfPi).toMatrix3(m);
    const float rows[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(m.m[i], rows[i], 1e-6f) << i;
    }
    const Matrix3 byValue = Vector3(0, 0, kHalfPi).toMatrix3();
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(byValue.m[i], rows[i], 1e-6f) << i;
    }
}

TEST(VectorRotation, RotateAndTransform) {
    Quaternion quarter;
    quarter.fromAngleAxis(kHalfPi, Vector3::UNIT_Z);
    expectNear(Vector3::RotateVector(quarter, Vector3(1, 0, 0)), Vector3(0, 1, 0));
    expectNear(Vector3::InverseRotateVector(quarter, Vector3(1, 0, 0)), Vector3(0, -1, 0));
    const Frame f(quarter, Vector3(1, 2, 3));
    expectNear(Vector3::TransformPoint(f, Vector3(1, 0, 0)), Vector3(1, 3, 3));
    expectNear(Vector3::InverseTransformPoint(f, Vector3(1, 3, 3)), Vector3(1, 0, 0));
    expectNear(Vector3::RotateVector(f, Vector3(1, 0, 0)), Vector3(0, 1, 0));
    expectNear(Vector3::InverseRotateVector(f, Vector3(0, 1, 0)), Vector3(1, 0, 0));
}

TEST(VectorRotation, RotationBetween) {
    expectNear(Vector3::GetRotationBetween(Vector3(1, 0, 0), Vector3(0, 2, 0), Vector3(4, 4, 4), 0.001f),
               Vector3(0, 0, kHalfPi));
    EXPECT_EQ(Vector3::GetRotationBetween(Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(4, 4, 4), 0.001f), Vector3::ZERO);
    expectNear(Vector3::GetRotationBetween(Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 5), 0.001f),
               Vector3(0, 0, Math::PI));
    EXPECT_EQ(Vector3::GetRotationBetween(Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 0.0005f), 0.001f),
              Vector3::ZERO);
}
