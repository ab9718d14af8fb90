/*
 * Pins down the sign, order and cutoff conventions of rotation and rigid-transform math by
 * comparing results with values worked out by hand. Many rotations are built from an angle and an
 * axis, then sent through matrices, Euler angles, swing and twist, logarithms or blends and back.
 * The frame tests build on the quaternion ones: a frame pairs a rotation with a translation, so
 * products, inverses and blends are checked on both parts. The tests share no mutable state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"

using namespace MV;

namespace {

const float kFrameHalfPi = 1.5707964f;

// Compares component by component, so q and -q count as different although they are the same
// rotation. Where either sign may come out, use equals() instead.
void expectFrameNear(const Quaternion& a, const Quaternion& b, float tol = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

void expectFrameNear(const Vector3& a, const Vector3& b, float tol = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The axis need not have unit length; callers pass (1, 1, 1) or (1, 2, 3). A very small angle or a
// very short axis gives the identity.
Quaternion aboutAxis(float angle, const Vector3& axis) {
    Quaternion q;
    q.fromAngleAxis(angle, axis);
    return q;
}

// The twist about Z travels in the z component, next to the two swing components.
Quaternion swingTwist(float sx, float sy, float tau) {
    Quaternion q;
    q.fromSwingTwist(Vector3(sx, sy, tau), 1e-4f);
    return q;
}

}  // namespace

TEST(Quaternion, StorageAndProducts) {
    const Quaternion d;
    EXPECT_EQ(d.ptr()[0], 0.0f);
    EXPECT_EQ(d.ptr()[3], 1.0f);
    // The constructor takes w first, but memory holds w last: the identity above has its 1 at
    // index 3.
    const Quaternion q(1, 2, 3, 4);
    EXPECT_EQ(q.x, 2.0f);
    EXPECT_EQ(q.y, 3.0f);
    EXPECT_EQ(q.z, 4.0f);
    EXPECT_EQ(q.w, 1.0f);
    const Quaternion k(0, 0, 1, 0);
    EXPECT_EQ(k * k, Quaternion(-1, 0, 0, 0));
    expectFrameNear(Vector3::ZERO, Vector3::ZERO);
    const Vector3 r = aboutAxis(kFrameHalfPi, Vector3::UNIT_Z) * Vector3(1, 0, 0);
    expectFrameNear(r, Vector3(0, 1, 0));
    Quaternion a(1, 2, 3, 4);
    a += Quaternion(1, 1, 1, 1);
    EXPECT_EQ(a, Quaternion(2, 3, 4, 5));
    a -= Quaternion(2, 3, 4, 5);
    EXPECT_EQ(a, Quaternion::ZERO);
    // The squared length is 1 + 4 + 9 + 16 = 30, so the inverse is the conjugate divided by 30.
    // The input is not a unit quaternion, so the conjugate alone would be wrong.
    EXPECT_EQ(Quaternion(1, 2, 3, 4).getInverse(), Quaternion(1, -2, -3, -4) * (1.0f / 30.0f));
    // The squared length is about 1e-8, too small to divide by, and the result falls back to the
    // identity.
    EXPECT_EQ(Quaternion(0.0001f, 0, 0, 0).getInverse(), Quaternion::IDENTITY);
}

TEST(Quaternion, MatrixConversions) {
    const Matrix3 m = aboutAxis(kFrameHalfPi, Vector3::UNIT_Z).toMatrix3();
    // Row by row, for column vectors: the first column (0, 1, 0) is the image of X under a quarter
    // turn about Z.
    const float rows[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(m.m[i], rows[i], 1e-6f);
    }
    Quaternion back;
    back.fromMatrix3(m);
    expectFrameNear(back, aboutAxis(kFrameHalfPi, Vector3::UNIT_Z));
    Quaternion half;
    // A half turn about X has trace 1 - 1 - 1 = -1, so w is 0 and cannot serve as the divisor. The
    // conversion has to start from the largest diagonal entry, here x.
    half.fromMatrix3(Matrix3(1, 0, 0, 0, -1, 0, 0, 0, -1));
    EXPECT_EQ(half, Quaternion(0, 1, 0, 0));
    // Half turns about the other axes make y or z the leading component; (1, 1, 1) makes all three
    // equal.
    for (const Vector3& axis : {Vector3::UNIT_Y, Vector3::UNIT_Z, Vector3(1, 1, 1)}) {
        const Quaternion q = aboutAxis(Math::PI, axis);
        Quaternion r;
        r.fromMatrix3(q.toMatrix3());
        // With w close to 0 the conversion may return either sign, hence equals() and not a
        // componentwise check.
        EXPECT_TRUE(r.equals(q, 1e-3f));
    }
    const Matrix4 m4 = aboutAxis(0.4f, Vector3::UNIT_X).toMatrix4();
    EXPECT_EQ(m4(3, 3), 1.0f);
    EXPECT_EQ(m4(0, 3), 0.0f);
    EXPECT_EQ(m4(3, 1), 0.0f);
    expectFrameNear(Quaternion(m4), aboutAxis(0.4f, Vector3::UNIT_X));
}

TEST(Quaternion, AngleAxis) {
    float angle = 0;
    Vector3 axis;
    // The axis follows the vector part and the angle takes the sign: 2 * acos(-0.7071) is 3pi/2,
    // reported as -pi/2 about +Z.
    Quaternion(-0.7071068f, 0, 0, 0.7071068f).toAngleAxis(angle, axis);
    EXPECT_NEAR(angle, -kFrameHalfPi, 1e-6f);
    expectFrameNear(axis, Vector3(0, 0, 1));
    // The identity has no axis of its own; X is returned with angle 0.
    Quaternion::IDENTITY.toAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
    EXPECT_EQ(aboutAxis(0.0005f, Vector3(3, 1, 2)), Quaternion::IDENTITY);
    EXPECT_EQ(aboutAxis(1.0f, Vector3(0, 0, 0.0001f)), Quaternion::IDENTITY);
    EXPECT_EQ(Quaternion(0.5f, 0, 0, 0.5f).rAxis(0.01f), Vector3(0, 0, 1));
    // The vector part has length 0.001, below the given 0.01, so there is no usable axis and the
    // result is zero.
    EXPECT_EQ(Quaternion(1, 0, 0, 0.001f).rAxis(0.01f), Vector3::ZERO);
    EXPECT_TRUE(Quaternion(1, 0, 0, 0.5f).hasAxes(0.1f));
}

TEST(Quaternion, ZyxEuler) {
    // The tolerance is wide because the arcsine is steep at the pole: an error of 1e-7 in the sine
    // moves the angle by about sqrt(2e-7) = 4.5e-4.
    EXPECT_NEAR(aboutAxis(kFrameHalfPi, Vector3::UNIT_Y).getZYXPitch(), kFrameHalfPi, 1e-3f);
    // 2(wy - zx) just past the poles gives the exact limits.
    EXPECT_EQ(Quaternion(0.7072f, 0, 0.7072f, 0).getZYXPitch(), Math::HALF_PI);
    // Here the sine comes to -2 * 0.7072 * 0.7072 = -1.00026, outside the arcsine's range, so it
    // must be limited first or the pitch would be NaN.
    EXPECT_EQ(Quaternion(0.7072f, 0, -0.7072f, 0).getZYXPitch(), -Math::HALF_PI);
    EXPECT_EQ(Quaternion::IDENTITY.toEulerQuaternion(), Quaternion(0, 0, 0, 0));
    // The Euler form is a quaternion used as a container: angles in degrees in the vector part,
    // yaw in z, and w left at 0.
    expectFrameNear(Quaternion(0, 0, 0, 90).fromEulerQuaternion(), aboutAxis(kFrameHalfPi, Vector3::UNIT_Z));
    // The rightmost factor acts first: roll about X, then pitch about Y, then yaw about Z. Another
    // order would not give back the three angles below.
    const Quaternion q = aboutAxis(0.3f, Vector3::UNIT_Z) * aboutAxis(0.2f, Vector3::UNIT_Y) *
                         aboutAxis(0.1f, Vector3::UNIT_X);
    EXPECT_NEAR(q.getZYXYaw(), 0.3f, 1e-6f);
    EXPECT_NEAR(q.getZYXPitch(), 0.2f, 1e-6f);
    EXPECT_NEAR(q.getZYXRoll(), 0.1f, 1e-6f);
    expectFrameNear(q.toEulerQuaternion().fromEulerQuaternion(), q, 1e-6f);
}

TEST(Quaternion, SwingTwist) {
    Quaternion twist;
    twist.fromSwingTwist(Vector3(0, 0, 1), 1e-4f);
    expectFrameNear(twist, aboutAxis(1.0f, Vector3::UNIT_Z));
    expectFrameNear(twist.toSwingTwist(1e-4f), Vector3(0, 0, 1));
    // A twist of 3.5 is beyond pi, so it comes back as the equal turn 3.5 - 2pi = -2.783.
    expectFrameNear(swingTwist(0, 0, 3.5f).toSwingTwist(1e-4f), Vector3(0, 0, 3.5f - 2 * Math::PI), 1e-5f);
    expectFrameNear(swingTwist(0.3f, -0.2f, 0.7f).toSwingTwist(1e-4f), Vector3(0.3f, -0.2f, 0.7f), 1e-5f);

    const Quaternion q = swingTwist(1, 0, 0.5f);
    // Limits apply to swing and twist separately, measured from the rest rotation: swing 1 is cut
    // to 0.5 and twist 0.5 to 0.2.
    const Quaternion c = q.clamp(Quaternion::IDENTITY, Vector2(0.5f, 0.5f), Vector2(-0.2f, 0.2f));
    expectFrameNear(c, swingTwist(0.5f, 0, 0.2f), 1e-5f);
    EXPECT_EQ(q, swingTwist(1, 0, 0.5f));  // clamp leaves the quaternion itself
}

TEST(Quaternion, Interpolation) {
    // The dot product is -1. With the last argument true the second end is negated first, so both
    // ends coincide and the blend stays put.
    EXPECT_EQ(Quaternion::Slerp(0.5f, Quaternion::IDENTITY, -Quaternion::IDENTITY, true), Quaternion::IDENTITY);
    // p.q = 0.5: theta = pi/3 and the sine formula.
    const Quaternion p = Quaternion::IDENTITY;
    const Quaternion q(0.5f, 0.8660254f, 0, 0);
    const Quaternion r = Quaternion::Slerp(0.3f, p, q, false);
    const float theta = std::atan2(std::sqrt(1 - 0.25f), 0.5f);
    const float s = std::sqrt(1 - 0.25f);
    // The weights are sin(0.733) / 0.866 = 0.773 for p and sin(0.314) / 0.866 = 0.357 for q.
    expectFrameNear(r, p * (std::sin(0.7f * theta) / s) + q * (std::sin(0.3f * theta) / s));
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Equal ends have angle 0, where the sine formula would divide by 0; the start is returned
        // and the extra spins have no effect.
        EXPECT_EQ(Quaternion::SlerpExtraSpins(t, q, q, 3), q);
    }
    // Without the sign flip, p and -p would cancel to zero at the midpoint and could not be
    // normalised.
    expectFrameNear(Quaternion::NLerp(0.5f, p, -p, true), p);
    const Quaternion a = aboutAxis(0.2f, Vector3::UNIT_X);
    const Quaternion b = aboutAxis(0.8f, Vector3::UNIT_X);
    // With each control rotation equal to its end, the inner blends agree and the curve reduces to
    // a plain slerp: 0.2 + 0.5 * 0.6 = 0.5.
    expectFrameNear(Quaternion::Squad(0.5f, a, a, b, b, true), aboutAxis(0.5f, Vector3::UNIT_X), 1e-5f);
    Quaternion ca, cb;
    // Three equal neighbours leave no difference to spread, so both control rotations equal the
    // middle one.
    Quaternion::Intermediate(a, a, a, ca, cb);
    expectFrameNear(ca, a);
    expectFrameNear(cb, a);
    EXPECT_FLOAT_EQ(a.getAngleTo(b), 0.6f);
    EXPECT_TRUE(a.equals(-a, 0.01f));
    EXPECT_TRUE(Quaternion::IDENTITY.isIdentity(0.0f));
    EXPECT_NEAR(Quaternion::SlerpExtraSpins(1.0f, a, b, 1).getAngleTo(b), 0.0f, 1e-3f);
}

TEST(Quaternion, RotationBetween) {
    // Opposite vectors have a zero cross product and so no unique axis. A zero fallback makes the
    // function pick a perpendicular axis itself, here -Z; a nonzero fallback, as in the next case,
    // is normalised and used.
    const Quaternion opposite = Quaternion::GetRotationBetween(Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 0));
    expectFrameNear(opposite, aboutAxis(Math::PI, Vector3(0, 0, -1)));
    const Quaternion fallback = Quaternion::GetRotationBetween(Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 2, 0));
    expectFrameNear(fallback, aboutAxis(Math::PI, Vector3::UNIT_Y));
    EXPECT_EQ(Quaternion::GetRotationBetween(Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(0, 2, 0)), Quaternion::IDENTITY);
    // Only directions count; the lengths 2 and 3 drop out.
    const Quaternion turn = Quaternion::GetRotationBetween(Vector3(2, 0, 0), Vector3(0, 0, 3), Vector3::ZERO);
    expectFrameNear(turn * Vector3(1, 0, 0), Vector3(0, 0, 1));
}

TEST(Quaternion, ExpLog) {
    const Quaternion q = aboutAxis(0.8f, Vector3(1, 2, 2));
    expectFrameNear(q.getLog().getExp(), q);
    EXPECT_EQ(Quaternion::IDENTITY.getLog(), Quaternion(0, 0, 0, 0));
}

TEST(Frame, IdentityAndTolerances) {
    const Frame f;
    EXPECT_EQ(f, Frame::IDENTITY);
    EXPECT_TRUE(Frame::IDENTITY.isIdentity(1e-6f));
    // Zero tolerance fails even for identical frames, unlike Quaternion::isIdentity, which accepts
    // 0. Callers must pass a positive value.
    EXPECT_FALSE(Frame::IDENTITY.isIdentity(0.0f));
    EXPECT_FALSE(f.equals(f, 0.0f));
    EXPECT_TRUE(f.equals(f, 1e-6f));
    // Seven packed floats, with no padding or hidden members.
    EXPECT_EQ(sizeof(Frame), 7 * sizeof(float));
}

TEST(Frame, ConstructorsFromRotationForms) {
    EXPECT_EQ(Frame(0.0005f, Vector3(0, 0, 1)).rotation, Quaternion::IDENTITY);
    EXPECT_EQ(Frame(1.0f, Vector3(0, 0, 0)).rotation, Quaternion::IDENTITY);
    // The axis has length 2 and is normalised; otherwise z would be 1.414 and not 0.707.
    const Frame q(kFrameHalfPi, Vector3(0, 0, 2));
    EXPECT_NEAR(q.rotation.z, std::sin(Math::PI / 4), 1e-7f);
    EXPECT_NEAR(q.rotation.w, std::cos(Math::PI / 4), 1e-7f);
    // The vector's length is the angle. The cutoff to the identity lies between 0.0009 and 0.002.
    EXPECT_EQ(Frame(Vector3(0, 0, 0.0009f)).rotation, Quaternion::IDENTITY);
    EXPECT_NE(Frame(Vector3(0, 0, 0.002f)).rotation, Quaternion::IDENTITY);
    // Order is w, x, y, z, then the translation.
    const Frame seven(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(seven.rotation.w, 1.0f);
    EXPECT_EQ(seven.rotation.x, 2.0f);
    EXPECT_EQ(seven.translation, Vector3(5, 6, 7));
    Matrix4 m(aboutAxis(0.3f, Vector3::UNIT_Y), Vector3(1, 2, 3));
    const Frame fm(m);
    EXPECT_EQ(fm.translation, Vector3(1, 2, 3));
    expectFrameNear(fm.rotation, aboutAxis(0.3f, Vector3::UNIT_Y));
    expectFrameNear(Frame(aboutAxis(0.3f, Vector3::UNIT_Y).toMatrix3()).rotation, aboutAxis(0.3f, Vector3::UNIT_Y));
    // The three vectors are the images of X, Y and Z, that is, the matrix columns.
    expectFrameNear(Frame(Vector3::UNIT_Y, Vector3(-1, 0, 0), Vector3::UNIT_Z).rotation, aboutAxis(kFrameHalfPi, Vector3::UNIT_Z));
}

TEST(Frame, CompositionAndInverse) {
    const Frame a(aboutAxis(0.7f, Vector3(1, 2, 3)), Vector3(1, -2, 0.5f));
    const Frame b(aboutAxis(-1.1f, Vector3(0, 1, 1)), Vector3(0.3f, 4, -1));
    Frame composed;
    composed.compose(a, b);
    EXPECT_EQ(composed, a * b);
    Frame inPlace = a;
    inPlace *= b;
    EXPECT_EQ(inPlace, a * b);
    const Vector3 p(0.2f, -0.4f, 1.5f);
    // a * b applies b first, then a.
    expectFrameNear(Vector3::TransformPoint(a * b, p), Vector3::TransformPoint(a, Vector3::TransformPoint(b, p)), 1e-5f);
    EXPECT_TRUE((a * a.getInverse()).isIdentity(1e-5f));
    EXPECT_TRUE((a.getInverse() * a).isIdentity(1e-5f));
    Frame inv = a;
    inv.inverse();
    EXPECT_EQ(inv, a.getInverse());
    const Frame scaled = a.scale(2.0f);
    EXPECT_EQ(scaled.rotation, a.rotation);
    EXPECT_EQ(scaled.translation, a.translation * 2.0f);
}

TEST(Frame, Blends) {
    const Frame a(aboutAxis(0.4f, Vector3::UNIT_X), Vector3(1, 0, 0));
    // Same rotation as a with the opposite sign. The blend must flip it and keep a's sign, or the
    // halfway sum would be zero.
    const Frame b(-a.rotation, Vector3(3, 2, 0));
    for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) {
        Frame l;
        l.lerp(a, b, t);
        expectFrameNear(l.rotation, a.rotation);
    }
    Frame far;
    far.lerp(a, b, 2.0f);
    // The factor is not limited to 1: at 2 the translation is 2 * (3, 2, 0) - (1, 0, 0) = (5, 4,
    // 0).
    EXPECT_EQ(far.translation, b.translation * 2.0f - a.translation);

    Frame s;
    s.slerp(Frame(Quaternion::IDENTITY), Frame(aboutAxis(kFrameHalfPi, Vector3::UNIT_Z)), 0.5f);
    expectFrameNear(s.rotation, aboutAxis(Math::PI / 4, Vector3::UNIT_Z));
    const Quaternion oneDeg = aboutAxis(Math::PI / 180, Vector3::UNIT_Z);
    Frame close;
    close.slerp(Frame(Quaternion::IDENTITY), Frame(oneDeg), 0.5f);
    // Halfway between two unit quaternions the normalised average points the same way as the
    // slerp, so it can serve as the expected value.
    Quaternion linear = (Quaternion::IDENTITY + oneDeg) * 0.5f;
    linear = linear * (1.0f / std::sqrt(linear.dot(linear)));
    expectFrameNear(close.rotation, linear, 1e-7f);
    Frame self = a;
    // The two-argument form starts from the frame's own value, which it also overwrites, so it has
    // to read before it writes.
    self.slerp(b, 0.25f);
    Frame ref;
    ref.slerp(a, b, 0.25f);
    EXPECT_EQ(self, ref);
}

TEST(Frame, ExactComparison) {
    const Frame a(aboutAxis(0.3f, Vector3::UNIT_Z), Vector3(1, 0, 3));
    Frame b = a;
    // Translation is compared with a small allowance: 1e-7 still counts as equal, 1e-6 does not.
    // The step is added to y because y is 0; added to z = 3 it would be rounded away.
    b.translation.y += 1e-7f;
    EXPECT_TRUE(a == b);
    b.translation.y = a.translation.y + 1e-6f;
    EXPECT_FALSE(a == b);
    Frame c = a;
    uint32_t bits = 0;
    // Rotation gets no allowance: raising x by a single bit step makes the frames differ. memcpy
    // reaches the bits without breaking the aliasing rules.
    std::memcpy(&bits, &c.rotation.x, 4);
    ++bits;
    std::memcpy(&c.rotation.x, &bits, 4);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a.equals(c, 1e-3f));
}
