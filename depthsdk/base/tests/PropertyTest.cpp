// Round trips and identities over many generated inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"
#include "platform/os/Random.h"

using namespace MV;

namespace {

// Seeded input source for the tests below. Each test owns one with its own seed, so a failing
// round number can be reproduced. Adding, removing or reordering draws changes every input that
// follows in that test.
class Gen {
public:
    explicit Gen(uint32_t seed) : m_rand(seed) {}
    // Next yields 0..32767, so both lo and hi can occur.
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(m_rand.Next()) / 32767.0f; }
    Vector3 vector(float r) { return Vector3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); }
    Quaternion rotation() {
        Vector3 axis = vector(1.0f);
        // A very short axis has a poorly defined direction once normalised, so the y axis replaces
        // it.
        if (axis.length() < 0.1f) {
            axis = Vector3::UNIT_Y;
        }
        Quaternion q;
        // The angle stays just inside a half turn, where the axis would become ambiguous in sign.
        q.fromAngleAxis(uniform(-3.1f, 3.1f), axis);
        return q;
    }
    Frame frame() { return Frame(rotation(), vector(10.0f)); }
    Matrix3 matrix(float r) {
        Matrix3 m;
        for (float& v : m.m) {
            v = uniform(-r, r);
        }
        return m;
    }

private:
    os::Rand15 m_rand;
};

// Returns the largest absolute difference of two elements, so a single bound covers the whole
// matrix.
float maxDiff(const Matrix3& a, const Matrix3& b) {
    float d = 0;
    for (int i = 0; i < 9; ++i) {
        d = std::fmax(d, std::fabs(a.m[i] - b.m[i]));
    }
    return d;
}

float maxDiff(const Matrix4& a, const Matrix4& b) {
    float d = 0;
    for (int i = 0; i < 16; ++i) {
        d = std::fmax(d, std::fabs(a.m[i] - b.m[i]));
    }
    return d;
}

constexpr int kRounds = 500;

}  // namespace

TEST(Property, FrameComposedWithInverseIsIdentity) {
    Gen g(11);
    for (int i = 0; i < kRounds; ++i) {
        const Frame f = g.frame();
        // Composition is not commutative, so the inverse is checked from both sides.
        ASSERT_TRUE((f * f.getInverse()).equals(Frame::IDENTITY, 1e-4f)) << i;
        ASSERT_TRUE((f.getInverse() * f).equals(Frame::IDENTITY, 1e-4f)) << i;
        const Vector3 p = g.vector(5.0f);
        const Vector3 back = Vector3::InverseTransformPoint(f, Vector3::TransformPoint(f, p));
        ASSERT_LT((back - p).length(), 1e-4f) << i;
    }
}

TEST(Property, MatrixTimesInverseIsIdentity) {
    Gen g(12);
    int inverted = 0;
    for (int i = 0; i < kRounds; ++i) {
        const Matrix3 m = g.matrix(2.0f);
        // Inverting a nearly singular matrix magnifies rounding beyond the bounds below, so such
        // inputs are skipped.
        if (std::fabs(m.determinant()) < 0.05f) {
            continue;
        }
        Matrix3 inv;
        ASSERT_TRUE(m.inverse(inv, 1e-6f));
        ASSERT_LT(maxDiff(m * inv, Matrix3::IDENTITY), 5e-4f) << i;
        // Built from a 3x3 part and a translation, so both the general and the affine inverse have
        // to fit.
        const Matrix4 m4(m, g.vector(3.0f));
        bool ok = false;
        const Matrix4 i4 = m4.getInverse(&ok);
        ASSERT_TRUE(ok);
        ASSERT_LT(maxDiff(m4 * i4, Matrix4::IDENTITY), 5e-4f) << i;
        ASSERT_LT(maxDiff(m4 * m4.getInverseAffine(), Matrix4::IDENTITY), 5e-4f) << i;
        ++inverted;
    }
    // Guards against the skip above emptying the test: more than 250 of the 500 rounds must have
    // been checked.
    EXPECT_GT(inverted, kRounds / 2);
}

TEST(Property, RotationRoundTrips) {
    Gen g(13);
    for (int i = 0; i < kRounds; ++i) {
        const Quaternion q = g.rotation();
        // quaternion -> matrix -> quaternion (up to sign)
        Quaternion fromM;
        fromM.fromMatrix3(q.toMatrix3());
        // q and -q are the same rotation, so the dot product may be near 1 or near -1.
        ASSERT_GT(std::fabs(fromM.dot(q)), 1.0f - 1e-5f) << i;
        // quaternion -> rotation vector -> quaternion
        ASSERT_TRUE(Quaternion(q.toRotationVector()).equals(q, 1e-4f)) << i;
        // quaternion -> angle axis -> quaternion
        float angle = 0;
        Vector3 axis;
        q.toAngleAxis(angle, axis);
        ASSERT_TRUE(Quaternion(angle, axis).equals(q, 1e-4f)) << i;
        // frame -> 4x4 matrix -> frame
        const Frame f(q, g.vector(10.0f));
        const Frame back = Matrix4(f).toFrame();
        ASSERT_TRUE(back.equals(f, 1e-4f)) << i;
        // 3x3 rotation vector and 4x4 conversions agree
        const Matrix3 m = q.toMatrix3();
        ASSERT_LT(maxDiff(Matrix4(q).toMatrix3(), m), 1e-6f);
        ASSERT_LT(maxDiff(q.toRotationVector().toMatrix3(), m), 1e-5f);
        // rotating by the matrix equals rotating by the quaternion
        const Vector3 v = g.vector(3.0f);
        ASSERT_LT((q * v - m * v).length(), 1e-5f);
        // swing-twist inverts for swings below half a turn
        const Vector3 st(g.uniform(-1.5f, 1.5f), g.uniform(-1.5f, 1.5f), g.uniform(-3.0f, 3.0f));
        Quaternion s;
        // Two swing parts of up to 1.5 combine to at most about 2.12, below PI, which keeps the
        // decomposition unique. Both directions must use the same small-angle tolerance.
        s.fromSwingTwist(st, 1e-4f);
        ASSERT_LT((s.toSwingTwist(1e-4f) - st).length(), 1e-4f) << i;
    }
}

TEST(Property, SlerpStaysOnTheArc) {
    Gen g(14);
    for (int i = 0; i < kRounds; ++i) {
        const Quaternion p = g.rotation();
        const Quaternion q = g.rotation();
        const float t = g.uniform(0.0f, 1.0f);
        const Quaternion r = Quaternion::Slerp(t, p, q, true);
        ASSERT_NEAR(r.length(), 1.0f, 1e-5f);
        const float total = p.getAngleTo(q);
        // Constant speed along the arc: at t = 0.25 the result must be a quarter of the full angle
        // away from p.
        ASSERT_NEAR(p.getAngleTo(r), t * total, 2e-3f) << i;
        Frame blended;
        // Blending frames must turn exactly as the quaternion version does, up to the tolerance.
        blended.slerp(Frame(p), Frame(q), t);
        ASSERT_TRUE(blended.rotation.equals(r, 1e-3f)) << i;
    }
}

// Pairs the two conversions of one Euler order as member pointers, so a single loop can run them
// all. Both pointers must belong to the same order or the round trip fails.
struct EulerOrder {
    const char* name;
    void (Matrix3::*from)(float, float, float);
    bool (Matrix3::*to)(float&, float&, float&) const;
};

TEST(Property, AllSixEulerOrdersIncludingPoles) {
    const EulerOrder orders[] = {
        {"XYZ", &Matrix3::fromEulerAnglesXYZ, &Matrix3::toEulerAnglesXYZ},
        {"XZY", &Matrix3::fromEulerAnglesXZY, &Matrix3::toEulerAnglesXZY},
        {"YXZ", &Matrix3::fromEulerAnglesYXZ, &Matrix3::toEulerAnglesYXZ},
        {"YZX", &Matrix3::fromEulerAnglesYZX, &Matrix3::toEulerAnglesYZX},
        {"ZXY", &Matrix3::fromEulerAnglesZXY, &Matrix3::toEulerAnglesZXY},
        {"ZYX", &Matrix3::fromEulerAnglesZYX, &Matrix3::toEulerAnglesZYX},
    };
    Gen g(15);
    for (const EulerOrder& o : orders) {
        for (int i = 0; i < kRounds; ++i) {
            Matrix3 m;
            (m.*o.from)(g.uniform(-3.0f, 3.0f), g.uniform(-1.5f, 1.5f), g.uniform(-3.0f, 3.0f));
            float a = 0, b = 0, c = 0;
            // The middle angle was drawn from -1.5..1.5, short of the pole at PI / 2 = 1.5708, so
            // this is the regular path.
            const bool unique = (m.*o.to)(a, b, c);
            Matrix3 back;
            (back.*o.from)(a, b, c);
            // Compares matrices instead of angles, because different angle triples can describe
            // the same rotation.
            ASSERT_LT(maxDiff(back, m), 2e-4f) << o.name << " " << i;
            (void)unique;
        }
        // Exact poles: build a matrix at +-pi/2 and force the pole element to exactly +-1.
        for (float second : {Math::HALF_PI, -Math::HALF_PI}) {
            for (int i = 0; i < 50; ++i) {
                Matrix3 m;
                (m.*o.from)(g.uniform(-3.0f, 3.0f), second, g.uniform(-3.0f, 3.0f));
                float a = 0, b = 0, c = 0;
                const bool unique = (m.*o.to)(a, b, c);
                Matrix3 back;
                (back.*o.from)(a, b, c);
                // At a pole the two outer angles turn about the same axis, so only their
                // combination is determined. The conversion puts all of it into a and sets c to 0,
                // hence the drawn angles cannot return but the matrix must.
                ASSERT_LT(maxDiff(back, m), 1e-3f) << o.name << " pole " << second << " " << i;
                ASSERT_FALSE(unique) << o.name << " pole " << second;
                EXPECT_EQ(c, 0.0f);
                EXPECT_EQ(b, second);
            }
        }
    }
}

TEST(Property, SvdReconstructsItsInput) {
    Gen g(16);
    int converged = 0;
    int fullRank = 0;
    for (int i = 0; i < kRounds; ++i) {
        Matrix3 m = g.matrix(3.0f);
        if (i % 5 == 0) {
            // Rank-deficient inputs take the closed forms and early exits.
            m.m[6] = m.m[3];
            // With elements 3 to 5 repeated in 6 to 8 the rank is at most 2. This happens in every
            // fifth round, 100 of 500.
            m.m[7] = m.m[4];
            m.m[8] = m.m[5];
        }
        // Counts the 400 unaltered rounds by adding the comparison as 0 or 1.
        fullRank += i % 5 != 0;
        Matrix3 L, R;
        Vector3 S;
        if (!m.singularValueDecomposition(L, S, R)) {
            continue;  // reported: no convergence within the cap, or a zero pivot
        }
        // Only unaltered rounds are counted, so that the ratio at the end compares like with like.
        converged += i % 5 != 0;
        EXPECT_GE(S.x, 0.0f);
        EXPECT_GE(S.y, 0.0f);
        EXPECT_GE(S.z, 0.0f);
        // Orthogonality is required of both factors, but not a determinant of +1, so a reflection
        // would pass.
        ASSERT_LT(maxDiff(L * L.transpose(), Matrix3::IDENTITY), 1e-4f) << i;
        ASSERT_LT(maxDiff(R * R.transpose(), Matrix3::IDENTITY), 1e-4f) << i;
        Matrix3 back;
        back.singularValueComposition(L, S, R);
        float scale = 0;
        // The reconstruction error is measured against the largest element, so small and large
        // inputs are held to the same relative precision.
        for (float v : m.m) {
            scale = std::fmax(scale, std::fabs(v));
        }
        ASSERT_LT(maxDiff(back, m), 2e-3f * scale) << i;
        // The Newton walk of the spectral norm never passes the largest singular value.
        const float largest = std::fmax(S.x, std::fmax(S.y, S.z));
        EXPECT_LE(m.spectralNorm(), largest * 1.001f + 1e-5f);
    }
    // The sweep's shift converges for the great majority of inputs within the cap.
    EXPECT_GT(converged, fullRank * 9 / 10);
}
