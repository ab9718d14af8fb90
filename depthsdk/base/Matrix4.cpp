/*
 * Implements a 4x4 float transform for column vectors, stored column by column with the
 * translation in m[12] to m[14]. Conversions from axes, quaternions, rotation vectors and frames
 * pass through fromMatrix3, which resets the whole matrix before filling the upper 3x3, so a
 * translation has to be set afterwards. The three inverses trade generality for cost: one uses all
 * 16 entries, one takes the bottom row as (0, 0, 0, 1), and one merely transposes the 3x3. Points
 * pick up the translation, vectors do not.
 */
#include "mv/Matrix4.h"

#include <cmath>

#include "VectorDetail.h"
#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Quaternion.h"

namespace MV {

using detail::fatan2;
using detail::fcos;
using detail::fsin;

const Matrix4 Matrix4::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, 1.0f);
const Matrix4 Matrix4::ZERO(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f);

namespace {

bool matrix4Finite(const Matrix4& a) {
    for (float v : a.m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Lets callers of the inverses pass null when they don't need the flag.
void report(bool* flag, bool value) {
    if (flag != nullptr) {
        *flag = value;
    }
}

}  // namespace

// Not a copy of IDENTITY: other libraries' constants may be built before it.
Matrix4::Matrix4() : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

// Arguments come row by row and are reordered into column storage: m03, the x translation, is the
// fourth argument but lands in m[12].
Matrix4::Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                 float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}

Matrix4::Matrix4(const Vector3& x, const Vector3& y, const Vector3& z) : Matrix4() { fromAxes(x, y, z); }

// The delegated constructor clears the translation, so setTranslation must run after it. The other
// constructors that take t keep the same order.
Matrix4::Matrix4(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t) : Matrix4(x, y, z) {
    setTranslation(t);
}

Matrix4::Matrix4(const Matrix3& a) : Matrix4() { fromMatrix3(a); }
Matrix4::Matrix4(const Matrix3& a, const Vector3& t) : Matrix4(a) { setTranslation(t); }
Matrix4::Matrix4(const Quaternion& q) : Matrix4() { fromQuaternion(q); }
Matrix4::Matrix4(const Quaternion& q, const Vector3& t) : Matrix4(q) { setTranslation(t); }
Matrix4::Matrix4(const Frame& f) : Matrix4() { fromFrame(f); }
Matrix4::Matrix4(const Vector3& v) : Matrix4() { fromRotationVector(v); }
Matrix4::Matrix4(const Vector3& v, const Vector3& t) : Matrix4(v) { setTranslation(t); }
Matrix4::Matrix4(const Matrix4& other) = default;
Matrix4& Matrix4::operator=(const Matrix4& other) = default;

// Indices are not range-checked. Row 1, column 3 maps to m[1 + 4 * 3] = m[13], the y translation.
float& Matrix4::operator()(unsigned int row, unsigned int column) { return m[row + 4 * column]; }
float Matrix4::operator()(unsigned int row, unsigned int column) const { return m[row + 4 * column]; }
Vector4 Matrix4::getColumn(int c) const { return Vector4(&m[4 * c]); }
// The entries of a row lie four floats apart, so they are picked singly, whereas getColumn can
// hand over a pointer to four neighbours.
Vector4 Matrix4::getRow(int r) const { return Vector4(m[r], m[r + 4], m[r + 8], m[r + 12]); }

void Matrix4::setColumn(int c, Vector4 v) {
    m[4 * c] = v.x;
    m[4 * c + 1] = v.y;
    m[4 * c + 2] = v.z;
    m[4 * c + 3] = v.w;
}

Vector3 Matrix4::getTranslation() const { return Vector3(m[12], m[13], m[14]); }

void Matrix4::setTranslation(const Vector3& t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

// Overwrites the diagonal and leaves the other entries alone. On a rotated matrix this replaces
// parts of the axes instead of scaling them, so it suits matrices whose upper 3x3 is diagonal.
void Matrix4::setScale(const Vector3& s) {
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
}

// Measures the lengths of the three axis columns, which also works on a rotated matrix. Lengths
// are not negative, so the sign of a mirrored axis is lost: a scale of (-2, 1, 1) reads back as
// (2, 1, 1).
Vector3 Matrix4::getScale() const {
    return Vector3(Vector3(&m[0]).length(), Vector3(&m[4]).length(), Vector3(&m[8]).length());
}

bool Matrix4::operator==(const Matrix4& other) const {
    for (int i = 0; i < 16; ++i) {
        // NaN compares unequal, so a matrix containing one differs even from itself, while 0 and
        // -0 count as equal.
        if (!(m[i] == other.m[i])) {
            return false;
        }
    }
    return true;
}

bool Matrix4::operator!=(const Matrix4& other) const { return !(*this == other); }

Matrix4 Matrix4::operator+(const Matrix4& other) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = m[i] + other.m[i];
    }
    return r;
}

Matrix4 Matrix4::operator-(const Matrix4& other) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = m[i] - other.m[i];
    }
    return r;
}

Matrix4 Matrix4::operator*(float s) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = m[i] * s;
    }
    return r;
}

Matrix4 Matrix4::operator/(float s) const { return *this * (1.0f / s); }
Matrix4 Matrix4::operator-() const { return *this * -1.0f; }

// The product applied to a column vector acts as o first and this matrix second. The result is
// built in r, so o may be this matrix too.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (unsigned int row = 0; row < 4; ++row) {
        for (unsigned int col = 0; col < 4; ++col) {
            const Matrix4& a = *this;
            r(row, col) = a(row, 0) * o(0, col) + a(row, 1) * o(1, col) + a(row, 2) * o(2, col) + a(row, 3) * o(3, col);
        }
    }
    return r;
}

Matrix4 Matrix4::concatenate(const Matrix4& other) const { return *this * other; }

Matrix4 Matrix4::getTranspose() const {
    Matrix4 r;
    for (unsigned int row = 0; row < 4; ++row) {
        for (unsigned int col = 0; col < 4; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    return r;
}

// Builds the adjugate from shared 2x2 minors and divides it by the determinant. The result is
// returned even for a singular matrix, with non-finite entries, so callers who can't rule that out
// should pass the flag.
Matrix4 Matrix4::getInverse(bool* invertible) const {
    const Matrix4& a = *this;
    // 2x2 minors of rows 2, 3 and of rows 0, 1.
    const float s01 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    // The digits name the two columns of a minor: s02 uses columns 0 and 2 of rows 2 and 3, t02
    // the same columns of rows 0 and 1.
    const float s02 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    const float s03 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    const float s12 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    const float s13 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    const float s23 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    const float t01 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    const float t02 = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
    const float t03 = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
    const float t12 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    const float t13 = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
    const float t23 = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);

    float c[4][4];  // cofactors C(r, c)
    c[0][0] = a(1, 1) * s23 - a(1, 2) * s13 + a(1, 3) * s12;
    c[0][1] = -(a(1, 0) * s23 - a(1, 2) * s03 + a(1, 3) * s02);
    c[0][2] = a(1, 0) * s13 - a(1, 1) * s03 + a(1, 3) * s01;
    c[0][3] = -(a(1, 0) * s12 - a(1, 1) * s02 + a(1, 2) * s01);
    c[1][0] = -(a(0, 1) * s23 - a(0, 2) * s13 + a(0, 3) * s12);
    c[1][1] = a(0, 0) * s23 - a(0, 2) * s03 + a(0, 3) * s02;
    c[1][2] = -(a(0, 0) * s13 - a(0, 1) * s03 + a(0, 3) * s01);
    c[1][3] = a(0, 0) * s12 - a(0, 1) * s02 + a(0, 2) * s01;
    // The cofactors of rows 2 and 3 leave out one of those rows, so they expand along the other
    // one and use the minors of rows 0 and 1.
    c[2][0] = a(3, 1) * t23 - a(3, 2) * t13 + a(3, 3) * t12;
    c[2][1] = -(a(3, 0) * t23 - a(3, 2) * t03 + a(3, 3) * t02);
    c[2][2] = a(3, 0) * t13 - a(3, 1) * t03 + a(3, 3) * t01;
    c[2][3] = -(a(3, 0) * t12 - a(3, 1) * t02 + a(3, 2) * t01);
    c[3][0] = -(a(2, 1) * t23 - a(2, 2) * t13 + a(2, 3) * t12);
    c[3][1] = a(2, 0) * t23 - a(2, 2) * t03 + a(2, 3) * t02;
    c[3][2] = -(a(2, 0) * t13 - a(2, 1) * t03 + a(2, 3) * t01);
    c[3][3] = a(2, 0) * t12 - a(2, 1) * t02 + a(2, 2) * t01;

    const float det = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2] + a(0, 3) * c[0][3];
    const float inv = 1.0f / det;
    Matrix4 r;
    for (unsigned int row = 0; row < 4; ++row) {
        for (unsigned int col = 0; col < 4; ++col) {
            // Swapping the indices transposes the cofactors, which turns them into the adjugate.
            r(col, row) = c[row][col] * inv;
        }
    }
    // A non-zero determinant is not enough: one near 1e-39 has a reciprocal beyond the float
    // range, and the entries then stop being finite.
    report(invertible, det != 0.0f && matrix4Finite(r));
    return r;
}

// Inverts the upper 3x3 through its cofactors and never reads the bottom row, so the matrix must
// be affine. The bottom row of the result comes from the identity that r starts as.
Matrix4 Matrix4::getInverseAffine(bool* invertible) const {
    const Matrix4& a = *this;
    const float det = a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) +
                      a(0, 1) * (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) +
                      a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1));
    const float k = 1.0f / det;
    Matrix4 r;
    r(0, 0) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) * k;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * k;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * k;
    r(1, 0) = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) * k;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * k;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * k;
    r(2, 0) = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) * k;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * k;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * k;
    // Undoing x -> A * x + t needs the translation -A^-1 * t, so the 3x3 of r must be complete
    // here. For a scale of 2 and t = (4, 0, 0), r holds 0.5 on its diagonal and gets the
    // translation (-2, 0, 0).
    r.setTranslation(-r.multiplyByVector(getTranslation()));
    report(invertible, det != 0.0f && matrix4Finite(r));
    return r;
}

// The transpose equals the inverse only when the three axes are orthonormal. With a scale of 2 the
// result would hold 2 where 0.5 is needed; hasScale can tell such matrices apart.
Matrix4 Matrix4::getInverseOrtho() const {
    Matrix4 r;
    for (unsigned int row = 0; row < 3; ++row) {
        for (unsigned int col = 0; col < 3; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    r.setTranslation(-r.multiplyByVector(getTranslation()));
    return r;
}

// Treats p as having w = 1 and ignores the bottom row, so there is no perspective division.
Vector3 Matrix4::multiplyByPoint(const Vector3& p) const {
    const Matrix4& a = *this;
    return Vector3(a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
                   a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
                   a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3));
}

Vector3 Matrix4::multiplyByVector(const Vector3& v) const {
    const Matrix4& a = *this;
    return Vector3(a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
                   a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z);
}

// Subtracts the translation first and then applies the transposed 3x3. Like getInverseOrtho, this
// undoes multiplyByPoint only for orthonormal axes.
Vector3 Matrix4::inverseMultiplyByPoint(const Vector3& p) const { return inverseMultiplyByVector(p - getTranslation()); }

Vector3 Matrix4::inverseMultiplyByVector(const Vector3& v) const {
    const Matrix4& a = *this;
    return Vector3(a(0, 0) * v.x + a(1, 0) * v.y + a(2, 0) * v.z, a(0, 1) * v.x + a(1, 1) * v.y + a(2, 1) * v.z,
                   a(0, 2) * v.x + a(1, 2) * v.y + a(2, 2) * v.z);
}

bool Matrix4::hasScale() const {
    for (int c = 0; c < 3; ++c) {
        const float l2 = Vector3(&m[4 * c]).squaredLength();
        // The limit applies to the squared length, so a length may be off by about 5e-5. An axis
        // of length 1.0001 squares to 1.0002 and counts as scaled. Shear between unit axes goes
        // unnoticed.
        if (std::fabs(1.0f - l2) > 1e-4f) {
            return true;
        }
    }
    return false;
}

// m[3], m[7], m[11] and m[15] are the bottom row, which has to be (0, 0, 0, 1) within 1e-6. This
// is the condition that getInverseAffine relies on.
bool Matrix4::isAffine() const {
    return std::fabs(m[3]) <= 1e-6f && std::fabs(m[7]) <= 1e-6f && std::fabs(m[11]) <= 1e-6f &&
           std::fabs(1.0f - m[15]) <= 1e-6f;
}

Matrix4 Matrix4::createScaleMatrix(const Vector3& s) {
    Matrix4 r;
    r.setScale(s);
    return r;
}

Matrix4 Matrix4::createScaleMatrix(float s) { return createScaleMatrix(Vector3(s, s, s)); }

Matrix4 Matrix4::createTranslationMatrix(const Vector3& t) {
    Matrix4 r;
    r.setTranslation(t);
    return r;
}

// Post-multiplies by an elementary rotation: columns a and b become (a c + b s, b c - a s).
static void rotateColumns4(Matrix4& mat, unsigned int a, unsigned int b, float c, float s) {
    for (unsigned int r = 0; r < 4; ++r) {
        // Both old values are saved before writing, since each new entry needs both. Column 3 is
        // not touched, so the translation stays.
        const float va = mat(r, a);
        const float vb = mat(r, b);
        mat(r, a) = va * c + vb * s;
        mat(r, b) = vb * c - va * s;
    }
}

// The new rotation is multiplied on the right, so it turns about the matrix's own axes and acts
// before the transform already stored.
void Matrix4::rotateX(const float& angle) { rotateColumns4(*this, 1, 2, fcos(angle), fsin(angle)); }
// A positive turn about Y leads from Z to X, but the columns are passed as X, Z; the negated sine
// makes up for the swapped order.
void Matrix4::rotateY(const float& angle) { rotateColumns4(*this, 0, 2, fcos(angle), -fsin(angle)); }
void Matrix4::rotateZ(const float& angle) { rotateColumns4(*this, 0, 1, fcos(angle), fsin(angle)); }

void Matrix4::fromMatrix3(const Matrix3& a) {
    *this = IDENTITY;
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) {
            (*this)(r, c) = a(r, c);
        }
    }
}

Matrix3 Matrix4::toMatrix3() const {
    Matrix3 r;
    r.fromMatrix4(*this);
    return r;
}

void Matrix4::fromQuaternion(const Quaternion& q) { fromMatrix3(q.toMatrix3()); }

Quaternion Matrix4::toQuaternion() const {
    Quaternion q;
    q.fromMatrix4(*this);
    return q;
}

void Matrix4::fromAxes(const Vector3& x, const Vector3& y, const Vector3& z) { fromMatrix3(Matrix3(x, y, z)); }

// Copies the columns as they are, so a scale stays in the lengths of the axes.
void Matrix4::toAxes(Vector3& x, Vector3& y, Vector3& z) const {
    x = Vector3(&m[0]);
    y = Vector3(&m[4]);
    z = Vector3(&m[8]);
}

void Matrix4::fromRotationVector(const Vector3& v) { fromQuaternion(v.toQuaternion()); }
void Matrix4::toRotationVector(Vector3& v) const { v.fromMatrix4(*this); }

Vector3 Matrix4::toRotationVector() const {
    Vector3 v;
    v.fromMatrix4(*this);
    return v;
}

void Matrix4::fromFrame(const Frame& f) {
    // Rotation first: fromQuaternion also resets the translation column.
    fromQuaternion(f.rotation);
    setTranslation(f.translation);
}

void Matrix4::toFrame(Frame& f) const {
    f.rotation.fromMatrix4(*this);
    f.translation = getTranslation();
}

Frame Matrix4::toFrame() const {
    Frame f;
    toFrame(f);
    return f;
}

// Finds angles with Rz(first) * Ry(second) * Rx(third) equal to the upper 3x3, which must be a
// pure rotation. Entry (2, 0) is then -sin(second). The return value false marks the poles, where
// the angles are still usable but not the only solution.
bool Matrix4::toEulerAnglesZYX(float& first, float& second, float& third) {
    const Matrix4& a = *this;
    const float m20 = a(2, 0);
    if (m20 < 1.0f && m20 > -1.0f) {
        first = fatan2(a(1, 0), a(0, 0));
        second = static_cast<float>(std::asin(static_cast<double>(-m20)));
        third = fatan2(a(2, 1), a(2, 2));
        return true;
    }
    // At a pole the first and third axes line up and only a combination of both angles is
    // determined, so the third is fixed at 0 and the first takes the whole turn.
    third = 0.0f;
    if (m20 <= -1.0f) {
        // For a quarter turn about Y, entry (2, 0) is -1, (0, 1) is 0 and (0, 2) is 1, which gives
        // the angles (0, pi / 2, 0).
        first = -fatan2(a(0, 1), a(0, 2));
        second = Math::HALF_PI;
        return false;
    }
    first = fatan2(-a(0, 1), -a(0, 2));
    second = -Math::HALF_PI;
    return false;
}

}  // namespace MV
