/*
 * Checks Matrix3 and Matrix4 against each other and against hand-computed values. The rx, ry and
 * rz helpers supply elementary rotations as references for in-place rotation, axis-angle and Euler
 * code. Several tests set elements by hand to hit a pole, a tolerance limit or a non-finite value
 * exactly, which computed sines and cosines would not reach reliably. Functions that can fail
 * report it through a return value or a flag, and the tests also fix what the outputs hold in that
 * case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"

using namespace MV;

namespace {

// The float nearest to half of pi. Its cosine is about -4e-8 rather than 0, which is why the pole
// tests below overwrite elements.
const float kMatrixHalfPi = 1.5707964f;

// The reported index is the position in the storage array m, not a row and column pair.
void expectMatrixNear(const Matrix3& a, const Matrix3& b, float tol = 1e-6f) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
    }
}

void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
    }
}

// Reference rotations for column vectors: rz(PI / 2) turns (1, 0, 0) into (0, 1, 0).
Matrix3 rx(float a) {
    Matrix3 m;
    m.initRotateX(a);
    return m;
}
Matrix3 ry(float a) {
    Matrix3 m;
    m.initRotateY(a);
    return m;
}
Matrix3 rz(float a) {
    Matrix3 m;
    m.initRotateZ(a);
    return m;
}

// Compares bytes because NaN differs from itself under ==, so a matrix holding NaN would never
// count as unchanged.
bool sameBits(const Matrix3& a, const Matrix3& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

TEST(Matrix3, ConstructionAndAccess) {
    const Matrix3 d;
    EXPECT_EQ(d, Matrix3::IDENTITY);
    // Arguments are given row by row: element (1, 2) is 6 and column 1 is (2, 5, 8).
    const Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m(1, 2), 6.0f);
    EXPECT_EQ(m.getColumn(1).y, 5.0f);
    EXPECT_EQ(m.transpose()(2, 1), 6.0f);
    // Multiplying by the unit x vector picks out the first column.
    EXPECT_EQ(m * Vector3(1, 0, 0), Vector3(1, 4, 7));
    EXPECT_EQ(Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4).determinant(), 24.0f);
    EXPECT_EQ((m * Matrix3::IDENTITY), m);
    EXPECT_EQ(m.concatenate(Matrix3::IDENTITY), m);
    EXPECT_EQ(-m, m * -1.0f);
    EXPECT_EQ(m + m, m * 2.0f);
    EXPECT_EQ(m - m, Matrix3::ZERO);
}

TEST(Matrix3, ElementaryRotations) {
    const Vector3 v = rz(kMatrixHalfPi) * Vector3(1, 0, 0);
    EXPECT_NEAR(v.x, 0.0f, 1e-7f);
    EXPECT_NEAR(v.y, 1.0f, 1e-7f);
    Matrix3 m = rx(0.4f);
    // In-place rotation multiplies on the right, so a chain of calls reads in the same order as
    // the written product.
    m.rotateZ(0.9f);
    expectMatrixNear(m, rx(0.4f) * rz(0.9f));
    Matrix3 n = rz(0.2f);
    n.rotateY(-0.6f);
    expectMatrixNear(n, rz(0.2f) * ry(-0.6f));
    n.rotateX(1.1f);
    expectMatrixNear(n, rz(0.2f) * ry(-0.6f) * rx(1.1f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix3 withNan(nan, 1, 2, 3, nan, 5, 6, 7, nan);
    const Matrix3 before = withNan;
    // A zero angle of either sign leaves the matrix untouched. Multiplying it out would spread
    // each NaN to neighbouring elements. Matrix4 behaves differently, see
    // RotationsSpreadNonFinite.
    withNan.rotateX(0.0f);
    withNan.rotateY(-0.0f);
    withNan.rotateZ(0.0f);
    EXPECT_TRUE(sameBits(withNan, before));

    Matrix3 s;
    s.scale(2, 3, 4);
    EXPECT_EQ(s, Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4));
}

TEST(Matrix3, AxisRotations) {
    Matrix3 a;
    // An axis of length 5 gives the same rotation as a unit axis, so it is normalised on the way
    // in.
    a.initRotate(0.8f, 0, 0, 5, false);
    expectMatrixNear(a, rz(0.8f));
    Matrix3 tiny;
    // At angle PI, w = cos(PI / 2) is about 0, so the z part has to supply the 1 in m22, and an
    // axis of 1e-7 cannot.
    tiny.initRotate(Math::PI, 0, 0, 1e-7f, false);
    // The short axis is not normalised: m22 = w^2 + z^2 stays tiny instead of reaching 1.
    EXPECT_LT(tiny(2, 2), 1e-6f);
    Matrix3 r;
    r.fromAxisAngle(Vector3(0, 1, 0), 0.5f);
    expectMatrixNear(r, ry(0.5f));
}

TEST(Matrix3, Inverse) {
    Matrix3 out;
    const Matrix3 nearSingular(1e-7f, 0, 0, 0, 1, 0, 0, 0, 1);
    // The determinant 1e-7 is below the tolerance. The output is written even so, and callers must
    // look at the return value before using it.
    EXPECT_FALSE(nearSingular.inverse(out, 1e-6f));
    EXPECT_EQ(out, Matrix3(1, 0, 0, 0, 1e-7f, 0, 0, 0, 1e-7f));  // the unscaled adjugate
    const Matrix3 atLimit(1e-6f, 0, 0, 0, 1, 0, 0, 0, 1);
    // A determinant equal to the tolerance is still refused; it has to be larger.
    EXPECT_FALSE(atLimit.inverse(out, 1e-6f));
    bool ok = true;
    (void)nearSingular.inverse(1e-6f, &ok);
    EXPECT_FALSE(ok);

    // Determinant 2 * (3 * 4 - 1 * 0) - 1 * (0 * 4 - 1 * 1) = 25, far above the tolerance.
    const Matrix3 m(2, 1, 0, 0, 3, 1, 1, 0, 4);
    ASSERT_TRUE(m.inverse(out, 1e-6f));
    expectMatrixNear(m * out, Matrix3::IDENTITY);
    const Matrix3 byValue = m.inverse(1e-6f, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(byValue, out);
}

TEST(Matrix3, EulerEdgeCases) {
    Matrix3 m;
    m.fromEulerAnglesXYZ(0.1f, 0.2f, 0.3f);
    float a = 0, b = 0, c = 0;
    EXPECT_TRUE(m.toEulerAnglesXYZ(a, b, c));
    EXPECT_NEAR(a, 0.1f, 1e-6f);
    EXPECT_NEAR(b, 0.2f, 1e-6f);
    EXPECT_NEAR(c, 0.3f, 1e-6f);

    // For XYZ the sine of the middle angle sits in element (0, 2). 1.0 is the pole itself and 1.5
    // lies beyond the range of asin; both are treated as the pole. The third angle is then fixed
    // at 0 and the first comes from atan2 of elements (1, 0) and (1, 1).
    for (float e : {1.0f, 1.5f}) {
        Matrix3 pole(0, 0, e, 0.6f, 0.8f, 0, 0, 0, 0);
        EXPECT_FALSE(pole.toEulerAnglesXYZ(a, b, c));
        EXPECT_EQ(b, Math::HALF_PI);
        EXPECT_EQ(c, 0.0f);
        EXPECT_EQ(a, static_cast<float>(std::atan2(0.6, 0.8)));
    }

    const Matrix3 zy = rz(0.3f) * ry(-kMatrixHalfPi);
    Matrix3 exact = zy;
    // For ZYX the pole element is (2, 0) = -sin(b), so b = -PI / 2 means +1. Writing it exactly
    // makes the test independent of how the sine rounds.
    exact(2, 0) = 1.0f;
    EXPECT_FALSE(exact.toEulerAnglesZYX(a, b, c));
    EXPECT_EQ(b, -Math::HALF_PI);
    EXPECT_EQ(c, 0.0f);
    EXPECT_NEAR(a, 0.3f, 1e-6f);
}

TEST(Matrix3, AxisAngleAndExtract) {
    Vector3 axis;
    float angle = -1;
    // Without rotation no axis is defined, and the x axis is returned instead of a zero vector.
    Matrix3::IDENTITY.toAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
    // A half turn equals its own transpose, so the axis cannot be read from the difference of the
    // two and needs a separate path.
    ry(Math::PI).toAxisAngle(axis, angle);
    EXPECT_EQ(angle, Math::PI);
    EXPECT_NEAR(axis.y, 1.0f, 1e-6f);
    EXPECT_NEAR(axis.x, 0.0f, 1e-6f);
    // The cosine of 1e-8 rounds to 1, so this matrix counts as no rotation and the z axis is lost.
    rz(1e-8f).toAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
    rx(0.6f).toAxisAngle(axis, angle);
    EXPECT_NEAR(angle, 0.6f, 1e-6f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));

    // The argument selects x, y or z as 0, 1 or 2. The sign is kept, and 2.9 shows that angles
    // past PI / 2 are not folded back.
    EXPECT_NEAR(rx(0.7f).extractAngle(0), 0.7f, 1e-6f);
    EXPECT_NEAR(ry(-0.4f).extractAngle(1), -0.4f, 1e-6f);
    EXPECT_NEAR(rz(2.9f).extractAngle(2), 2.9f, 1e-6f);

    Matrix3 t;
    // Element (i, j) is a[i] * b[j]: (1, 2) is 2 * 6 and (2, 0) is 3 * 4, so swapping the vectors
    // would transpose the result.
    Matrix3::tensorProduct(Vector3(1, 2, 3), Vector3(4, 5, 6), t);
    EXPECT_EQ(t(1, 2), 12.0f);
    EXPECT_EQ(t(2, 0), 12.0f);
}

TEST(Matrix3, Conversions) {
    Quaternion q;
    // The axis is not of unit length. The dot product of 1 below holds only if the quaternion is
    // normalised and comes back with the same sign.
    q.fromAngleAxis(0.9f, Vector3(1, -1, 2));
    Matrix3 m;
    m.fromQuaternion(q);
    Quaternion back = m.toQuaternion();
    EXPECT_NEAR(back.dot(q), 1.0f, 1e-6f);
    const Vector3 rv = m.toRotationVector();
    Matrix3 again;
    again.fromRotationVector(rv);
    expectMatrixNear(again, m);
    const Matrix4 m4 = m.toMatrix4();
    Matrix3 m3;
    m3.fromMatrix4(m4);
    // Passing through a 4x4 matrix copies the elements, so this can be compared exactly.
    EXPECT_EQ(m3, m);
    Vector3 x, y, z;
    m.toAxes(x, y, z);
    EXPECT_EQ(Matrix3(x, y, z), m);
}

TEST(Matrix4, ConstructionAndAccess) {
    EXPECT_EQ(Matrix4(), Matrix4::IDENTITY);
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m(0, 1), 2.0f);
    EXPECT_EQ(m(1, 0), 5.0f);
    EXPECT_EQ(m.getTranslation(), Vector3(4, 8, 12));
    // Arguments and (row, column) access go by rows while the array is stored by columns, which
    // matters to code that reads m directly.
    EXPECT_EQ(m.m[1], 5.0f);  // column by column
    const Matrix4 t = Matrix4::createTranslationMatrix(Vector3(1, 2, 3));
    EXPECT_EQ(t.getColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.getRow(3), Vector4(0, 0, 0, 1));
    EXPECT_EQ(m.getTranspose()(0, 1), 5.0f);
    Matrix4 c;
    c.setColumn(2, Vector4(7, 8, 9, 10));
    EXPECT_EQ(c(3, 2), 10.0f);
}

TEST(Matrix4, ScaleAndPoints) {
    Matrix4 r(Quaternion(0.4f, Vector3(1, 1, 0)));
    // The off-diagonal rotation terms survive, so the result is no longer a rotation times a
    // scale. To scale a rotated matrix, multiply by createScaleMatrix.
    r.setScale(Vector3(2, 3, 4));
    EXPECT_EQ(r(0, 0), 2.0f);
    EXPECT_EQ(r(1, 1), 3.0f);
    EXPECT_NE(r(0, 1), 0.0f);  // overwrites the diagonal only
    const Matrix4 s = Matrix4::createScaleMatrix(Vector3(2, 3, 4));
    EXPECT_EQ(s.getScale(), Vector3(2, 3, 4));
    EXPECT_TRUE(s.hasScale());
    EXPECT_FALSE(Matrix4(Quaternion(1.3f, Vector3(1, 2, 3))).hasScale());
    EXPECT_EQ(Matrix4::createScaleMatrix(5.0f)(2, 2), 5.0f);

    const Matrix4 t = Matrix4::createTranslationMatrix(Vector3(1, 2, 3));
    // Points take the translation, directions do not.
    EXPECT_EQ(t.multiplyByPoint(Vector3::ZERO), Vector3(1, 2, 3));
    EXPECT_EQ(t.multiplyByVector(Vector3(1, 1, 1)), Vector3(1, 1, 1));
    const Matrix4 rigid(Quaternion(0.8f, Vector3(0, 1, 1)), Vector3(4, -2, 1));
    const Vector3 p(0.5f, 1.5f, -2);
    const Vector3 back = rigid.inverseMultiplyByPoint(rigid.multiplyByPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);
    EXPECT_NEAR(back.z, p.z, 1e-5f);

    Matrix4 affine;
    affine(3, 3) = 1.0000005f;
    // The corner element may be off by 5e-7 but not by 1e-5.
    EXPECT_TRUE(affine.isAffine());
    affine(3, 3) = 1.00001f;
    EXPECT_FALSE(affine.isAffine());
}

TEST(Matrix4, ThreeInverses) {
    // With an orthonormal 3x3 part and a plain bottom row all three inverses agree. Each later
    // matrix breaks one of these conditions and so rules out one of the shortcuts.
    const Matrix4 rigid(Quaternion(0.8f, Vector3(0, 1, 1)), Vector3(4, -2, 1));
    expectMatrixNear(rigid.getInverse(), rigid.getInverseAffine());
    expectMatrixNear(rigid.getInverse(), rigid.getInverseOrtho());
    expectMatrixNear(rigid * rigid.getInverse(), Matrix4::IDENTITY);

    Matrix4 scaled = rigid * Matrix4::createScaleMatrix(Vector3(2, 1, 0.5f));
    expectMatrixNear(scaled.getInverse(), scaled.getInverseAffine());
    expectMatrixNear(scaled * scaled.getInverseAffine(), Matrix4::IDENTITY);
    // With scaling, the 3x3 part is no longer orthonormal, and getInverseOrtho stops being an
    // inverse without reporting it.
    EXPECT_GT(std::fabs((scaled * scaled.getInverseOrtho())(0, 0) - 1.0f), 0.1f);

    Matrix4 projective = rigid;
    // A bottom row other than (0, 0, 0, 1) needs the general inverse; the affine one ignores that
    // row.
    projective(3, 0) = 0.2f;
    projective(3, 2) = -0.1f;
    bool ok = false;
    const Matrix4 inv = projective.getInverse(&ok);
    EXPECT_TRUE(ok);
    expectMatrixNear(projective * inv, Matrix4::IDENTITY);
    float affineError = 0;
    const Matrix4 wrong = projective * projective.getInverseAffine();
    for (int i = 0; i < 16; ++i) {
        affineError = std::fmax(affineError, std::fabs(wrong.m[i] - Matrix4::IDENTITY.m[i]));
    }
    EXPECT_GT(affineError, 0.05f);

    // A singular matrix reports it.
    Matrix4 singular = Matrix4::createScaleMatrix(Vector3(1, 0, 1));
    // ok is true at this point, so the false below really comes from this call.
    singular.getInverse(&ok);
    EXPECT_FALSE(ok);
    singular.getInverseAffine(&ok);
    EXPECT_FALSE(ok);
    rigid.getInverseAffine(&ok);
    EXPECT_TRUE(ok);
}

TEST(Matrix4, InverseOfSingularOrNonFiniteMatrices) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Matrix4 rigid(Quaternion(0.8f, Vector3(0, 1, 1)), Vector3(4, -2, 1));
    // Changes one element of an otherwise regular rigid matrix, so that element alone decides the
    // outcome.
    auto withElement = [&](unsigned int row, unsigned int col, float v) {
        Matrix4 m = rigid;
        m(row, col) = v;
        return m;
    };
    auto diagonal = [](float a, float b, float c, float d) {
        Matrix4 m = Matrix4::createScaleMatrix(Vector3(a, b, c));
        m(3, 3) = d;
        return m;
    };
    auto allFinite = [](const Matrix4& m) {
        bool finite = true;
        for (float v : m.m) finite = finite && std::isfinite(v);
        return finite;
    };
    struct Case {
        const char* name;
        Matrix4 m;
        bool invertible;
        bool affineInvertible;  // the affine inverse ignores the bottom row
    };
    // Floats end near 3.4e38. Diagonal 1e-20 twice gives determinant 1e-40, whose reciprocal 1e40
    // overflows, and scale 1e-39 would need 1e39 in its inverse. For 1e13 three times the cofactor
    // is 1e39, yet the affine inverse succeeds because it replaces the corner and stays at 1e26. A
    // scale of 1e-3 has determinant 1e-9 and is accepted: unlike Matrix3::inverse, there is no
    // fixed tolerance.
    const Case cases[] = {
        {"zero scale", Matrix4::createScaleMatrix(Vector3(1, 0, 1)), false, false},
        {"zero matrix", Matrix4::ZERO, false, false},
        {"rank two", Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), false, false},
        {"NaN element", withElement(1, 2, nan), false, false},
        {"infinite element", withElement(3, 0, inf), false, true},
        {"infinite translation", withElement(0, 3, inf), false, false},
        // A non-zero determinant whose reciprocal overflows.
        {"subnormal determinant", diagonal(1e-20f, 1e-20f, 1, 1), false, false},
        // An inverse beyond the float range.
        {"subnormal scale", diagonal(1e-39f, 1, 1, 1), false, false},
        // A regular matrix whose cofactors overflow.
        {"overflowing cofactors", diagonal(1, 1e13f, 1e13f, 1e13f), false, true},
        {"small but regular", Matrix4::createScaleMatrix(1e-3f), true, true},
        {"projective", withElement(3, 0, 0.2f), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with the opposite of the expected value, so a call that never writes the flag
        // fails.
        bool ok = !c.invertible;
        const Matrix4 inv = c.m.getInverse(&ok);
        EXPECT_EQ(ok, c.invertible);
        // No substitute result: what cannot be inverted comes back with non-finite elements.
        EXPECT_EQ(allFinite(inv), c.invertible);
        if (c.invertible) expectMatrixNear(c.m * inv, Matrix4::IDENTITY, 1e-4f);

        ok = !c.affineInvertible;
        const Matrix4 affineInv = c.m.getInverseAffine(&ok);
        EXPECT_EQ(ok, c.affineInvertible);
        EXPECT_EQ(allFinite(affineInv), c.affineInvertible);
        if (c.affineInvertible) {
            // The affine result inverts the matrix with its bottom row replaced by (0, 0, 0, 1),
            // so the product has to be formed with that version instead of c.m.
            Matrix4 affine = c.m;
            affine(3, 0) = affine(3, 1) = affine(3, 2) = 0;
            affine(3, 3) = 1;
            expectMatrixNear(affine * affineInv, Matrix4::IDENTITY, 1e-4f);
        }
    }
}

TEST(Matrix4, RotationsSpreadNonFinite) {
    Matrix4 m;
    m.rotateZ(0.0f);
    EXPECT_EQ(m, Matrix4::IDENTITY);
    m(0, 0) = std::numeric_limits<float>::infinity();
    // Matrix4 multiplies even for a zero angle, where Matrix3 returns early.
    m.rotateZ(0.0f);
    EXPECT_TRUE(std::isnan(m(0, 1)));  // inf * sin(0) = NaN reaches column 1

    Matrix4 r;
    r.rotateX(0.3f);
    r.rotateY(-0.2f);
    r.rotateZ(0.9f);
    expectMatrixNear(r.toMatrix3().toMatrix4(), (rx(0.3f) * ry(-0.2f) * rz(0.9f)).toMatrix4());
}

TEST(Matrix4, EulerAndFrames) {
    Matrix4 m((rz(0.3f) * ry(0.2f) * rx(0.1f)));
    float a = 0, b = 0, c = 0;
    // The angles come back in the order of the name: a about z, b about y, c about x.
    EXPECT_TRUE(m.toEulerAnglesZYX(a, b, c));
    EXPECT_NEAR(a, 0.3f, 1e-6f);
    EXPECT_NEAR(b, 0.2f, 1e-6f);
    EXPECT_NEAR(c, 0.1f, 1e-6f);

    Matrix4 pole(rz(0.5f) * ry(kMatrixHalfPi));
    // Element (2, 0) = -sin(b) is set to -1 for b = +PI / 2, and the two cosine leftovers beside
    // it are cleared. The whole remaining turn then goes into a, and rebuilding from the angles
    // gives the matrix back.
    pole(2, 0) = -1.0f;
    pole(2, 1) = 0.0f;
    pole(2, 2) = 0.0f;
    EXPECT_FALSE(pole.toEulerAnglesZYX(a, b, c));
    EXPECT_EQ(b, Math::HALF_PI);
    EXPECT_EQ(c, 0.0f);
    Matrix3 rebuilt;
    rebuilt.fromEulerAnglesZYX(a, b, c);
    expectMatrixNear(rebuilt, pole.toMatrix3());

    const Frame f(Quaternion(1.2f, Vector3(1, 0, 1)), Vector3(1, 2, 3));
    Matrix4 fm;
    fm.fromFrame(f);
    const Frame back = fm.toFrame();
    // The translation is carried over exactly, while the rotation passes through a matrix and is
    // compared with a tolerance.
    EXPECT_EQ(back.translation.x, 1.0f);
    EXPECT_EQ(back.translation.y, 2.0f);
    EXPECT_EQ(back.translation.z, 3.0f);
    EXPECT_TRUE(back.rotation.equals(f.rotation, 1e-3f));

    // The vector's direction is the axis and its length the angle, here a quarter turn about z.
    const Matrix4 rv(Vector3(0, 0, kMatrixHalfPi), Vector3(1, 1, 1));
    EXPECT_NEAR(rv(0, 1), -1.0f, 1e-6f);
    EXPECT_EQ(rv.getTranslation(), Vector3(1, 1, 1));
    const Vector3 vec = rv.toRotationVector();
    EXPECT_NEAR(vec.z, kMatrixHalfPi, 1e-6f);
    // A turn of 0.0009 would put about -0.0009 into element (0, 1). Exact identity shows that such
    // short vectors are treated as no rotation.
    EXPECT_EQ(Matrix4(Vector3(0, 0, 0.0009f)), Matrix4::IDENTITY);
}
