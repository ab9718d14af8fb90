#include "mv/Matrix3.h"

#include <cmath>

#include "VectorDetail.h"
#include "mv/Math.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"

namespace MV {

using detail::fatan2;
using detail::fcos;
using detail::fsin;
using detail::fsqrt;

const Matrix3 Matrix3::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
const Matrix3 Matrix3::ZERO(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
const float Matrix3::EPSILON = 1e-6f;
const float Matrix3::ms_fSvdEpsilon = 1e-4f;
const int Matrix3::ms_iSvdMaxIterations = 32;

namespace {

Matrix3 elementary(int axis, float angle) {
    const float c = fcos(angle);
    const float s = fsin(angle);
    switch (axis) {
        case 0:
            return Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
        case 1:
            return Matrix3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
        default:
            return Matrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kZ = 2;

// The three outcomes of a to-Euler decomposition: second angle inside the poles, at +pi/2 or
// at -pi/2 (after the clamp of Math::aSin).
bool eulerResult(float e, float& first, float& second, float& third, float uniqueFirst, float uniqueThird,
                 float firstAtPlus, float firstAtMinus) {
    second = Math::aSin(e);
    if (second > -Math::HALF_PI && second < Math::HALF_PI) {
        first = uniqueFirst;
        third = uniqueThird;
        return true;
    }
    third = 0.0f;
    first = second <= -Math::HALF_PI ? firstAtMinus : firstAtPlus;
    return false;
}

}  // namespace

// Not a copy of IDENTITY: other libraries' constants may be built before it.
Matrix3::Matrix3() : m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

Matrix3::Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : m{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

Matrix3::Matrix3(const Vector3& x, const Vector3& y, const Vector3& z) : Matrix3() { fromAxes(x, y, z); }
Matrix3::Matrix3(const Matrix3& other) = default;
Matrix3& Matrix3::operator=(const Matrix3& other) = default;

float& Matrix3::operator()(unsigned int row, unsigned int column) { return m[3 * row + column]; }
float Matrix3::operator()(unsigned int row, unsigned int column) const { return m[3 * row + column]; }
Vector3 Matrix3::getColumn(int c) const { return Vector3(m[c], m[3 + c], m[6 + c]); }

bool Matrix3::operator==(const Matrix3& other) const {
    for (int i = 0; i < 9; ++i) {
        if (!(m[i] == other.m[i])) {
            return false;
        }
    }
    return true;
}

bool Matrix3::operator!=(const Matrix3& other) const { return !(*this == other); }

Matrix3 Matrix3::operator+(const Matrix3& other) const {
    Matrix3 r;
    for (int i = 0; i < 9; ++i) {
        r.m[i] = m[i] + other.m[i];
    }
    return r;
}

Matrix3 Matrix3::operator-(const Matrix3& other) const {
    Matrix3 r;
    for (int i = 0; i < 9; ++i) {
        r.m[i] = m[i] - other.m[i];
    }
    return r;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 r;
    for (int i = 0; i < 9; ++i) {
        r.m[i] = m[i] * s;
    }
    return r;
}

Matrix3 Matrix3::operator/(float s) const { return *this * (1.0f / s); }
Matrix3 Matrix3::operator-() const { return *this * -1.0f; }

Matrix3 Matrix3::operator*(const Matrix3& o) const {
    Matrix3 r;
    for (unsigned int row = 0; row < 3; ++row) {
        for (unsigned int col = 0; col < 3; ++col) {
            r(row, col) = (*this)(row, 0) * o(0, col) + (*this)(row, 1) * o(1, col) + (*this)(row, 2) * o(2, col);
        }
    }
    return r;
}

Matrix3 Matrix3::concatenate(const Matrix3& other) const { return *this * other; }

Vector3 Matrix3::operator*(const Vector3& v) const {
    return Vector3(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                   m[6] * v.x + m[7] * v.y + m[8] * v.z);
}

Matrix3 Matrix3::transpose() const { return Matrix3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]); }

float Matrix3::determinant() const {
    const Matrix3& a = *this;
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

bool Matrix3::inverse(Matrix3& out, float tolerance) const {
    const Matrix3& a = *this;
    Matrix3 r;
    r(0, 0) = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    r(0, 1) = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
    r(0, 2) = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    r(1, 0) = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    r(1, 1) = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
    r(1, 2) = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    r(2, 0) = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    r(2, 1) = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
    r(2, 2) = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    const float det = a(0, 0) * r(0, 0) + a(0, 1) * r(1, 0) + a(0, 2) * r(2, 0);
    if (!(std::fabs(det) > tolerance)) {
        out = r;
        return false;
    }
    out = r * (1.0f / det);
    return true;
}

Matrix3 Matrix3::inverse(float tolerance, bool* invertible) const {
    Matrix3 r;
    const bool ok = inverse(r, tolerance);
    if (invertible != nullptr) {
        *invertible = ok;
    }
    return r;
}

void Matrix3::initRotateX(const float& angle) { *this = elementary(kX, angle); }
void Matrix3::initRotateY(const float& angle) { *this = elementary(kY, angle); }
void Matrix3::initRotateZ(const float& angle) { *this = elementary(kZ, angle); }

// Post-multiplies by an elementary rotation: columns a and b become (a c + b s, b c - a s).
static void rotateColumns(Matrix3& mat, unsigned int a, unsigned int b, float c, float s) {
    for (unsigned int r = 0; r < 3; ++r) {
        const float va = mat(r, a);
        const float vb = mat(r, b);
        mat(r, a) = va * c + vb * s;
        mat(r, b) = vb * c - va * s;
    }
}

void Matrix3::rotateX(const float& angle) {
    if (angle == 0.0f) {
        return;
    }
    rotateColumns(*this, 1, 2, fcos(angle), fsin(angle));
}

void Matrix3::rotateY(const float& angle) {
    if (angle == 0.0f) {
        return;
    }
    // Columns 0 and 2 become (col0 c - col2 s) and (col2 c + col0 s).
    rotateColumns(*this, 0, 2, fcos(angle), -fsin(angle));
}

void Matrix3::rotateZ(const float& angle) {
    if (angle == 0.0f) {
        return;
    }
    rotateColumns(*this, 0, 1, fcos(angle), fsin(angle));
}

void Matrix3::initRotate(const float& angle, const float& ax, const float& ay, const float& az, const bool& unitAxis) {
    const float h = angle * 0.5f;
    const float w = fcos(h);
    const float s = fsin(h);
    float x = ax;
    float y = ay;
    float z = az;
    if (!unitAxis) {
        const float len = fsqrt(x * x + y * y + z * z);
        if (len > Math::ZERO_TOLERANCE) {
            const float r = 1.0f / len;
            x *= r;
            y *= r;
            z *= r;
        }
    }
    x *= s;
    y *= s;
    z *= s;
    Matrix3& a = *this;
    a(0, 0) = w * w + x * x - y * y - z * z;
    a(1, 1) = w * w - x * x + y * y - z * z;
    a(2, 2) = w * w - x * x - y * y + z * z;
    a(0, 1) = 2.0f * (x * y - w * z);
    a(1, 0) = 2.0f * (x * y + w * z);
    a(0, 2) = 2.0f * (x * z + w * y);
    a(2, 0) = 2.0f * (x * z - w * y);
    a(1, 2) = 2.0f * (y * z - w * x);
    a(2, 1) = 2.0f * (y * z + w * x);
}

void Matrix3::scale(const float& sx, const float& sy, const float& sz) {
    for (unsigned int r = 0; r < 3; ++r) {
        (*this)(r, 0) *= sx;
        (*this)(r, 1) *= sy;
        (*this)(r, 2) *= sz;
    }
}

void Matrix3::fromMatrix4(const Matrix4& o) {
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) {
            (*this)(r, c) = o(r, c);
        }
    }
}

void Matrix3::toMatrix4(Matrix4& o) const { o.fromMatrix3(*this); }

Matrix4 Matrix3::toMatrix4() const {
    Matrix4 o;
    o.fromMatrix3(*this);
    return o;
}

void Matrix3::fromQuaternion(const Quaternion& q) { q.toMatrix3(*this); }
void Matrix3::toQuaternion(Quaternion& q) const { q.fromMatrix3(*this); }

Quaternion Matrix3::toQuaternion() const {
    Quaternion q;
    q.fromMatrix3(*this);
    return q;
}

void Matrix3::fromAxes(const Vector3& x, const Vector3& y, const Vector3& z) {
    *this = Matrix3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

void Matrix3::toAxes(Vector3& x, Vector3& y, Vector3& z) const {
    x = getColumn(0);
    y = getColumn(1);
    z = getColumn(2);
}

void Matrix3::fromRotationVector(const Vector3& v) { v.toMatrix3(*this); }
void Matrix3::toRotationVector(Vector3& v) const { v.fromMatrix3(*this); }

Vector3 Matrix3::toRotationVector() const {
    Vector3 v;
    v.fromMatrix3(*this);
    return v;
}

void Matrix3::fromAxisAngle(const Vector3& axis, const float& angle) {
    const float c = fcos(angle);
    const float s = fsin(angle);
    const float k = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Matrix3& a = *this;
    a(0, 0) = x * x * k + c;
    a(1, 1) = y * y * k + c;
    a(2, 2) = z * z * k + c;
    a(0, 1) = x * y * k - z * s;
    a(1, 0) = x * y * k + z * s;
    a(0, 2) = x * z * k + y * s;
    a(2, 0) = x * z * k - y * s;
    a(1, 2) = y * z * k - x * s;
    a(2, 1) = y * z * k + x * s;
}

void Matrix3::toAxisAngle(Vector3& axis, float& angle) const {
    const Matrix3& a = *this;
    angle = Math::aCos((a(1, 1) + a(0, 0) + a(2, 2) - 1.0f) * 0.5f);
    if (angle <= 0.0f) {
        axis = Vector3::UNIT_X;
        return;
    }
    if (angle < Math::PI) {
        axis = Vector3(a(2, 1) - a(1, 2), a(0, 2) - a(2, 0), a(1, 0) - a(0, 1));
        const float len = axis.length();
        if (len > Math::ZERO_TOLERANCE) {
            axis *= 1.0f / len;
        }
        return;
    }
    if (a(0, 0) >= a(1, 1) && a(0, 0) >= a(2, 2)) {
        const float x = fsqrt(a(0, 0) - a(1, 1) - a(2, 2) + 1.0f) * 0.5f;
        const float h = 0.5f / x;
        axis = Vector3(x, a(0, 1) * h, a(0, 2) * h);
    } else if (a(1, 1) > a(0, 0) && a(1, 1) >= a(2, 2)) {
        const float y = fsqrt(a(1, 1) - a(0, 0) - a(2, 2) + 1.0f) * 0.5f;
        const float h = 0.5f / y;
        axis = Vector3(a(0, 1) * h, y, a(1, 2) * h);
    } else {
        const float z = fsqrt(a(2, 2) - a(0, 0) - a(1, 1) + 1.0f) * 0.5f;
        const float h = 0.5f / z;
        axis = Vector3(a(0, 2) * h, a(1, 2) * h, z);
    }
}

void Matrix3::tensorProduct(const Vector3& u, const Vector3& v, Matrix3& result) {
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) {
            result(r, c) = u[r] * v[c];
        }
    }
}

float Matrix3::extractAngle(int axis) const {
    const unsigned int i = static_cast<unsigned int>(axis);
    const unsigned int j = (i + 1) % 3;
    const unsigned int k = (i + 2) % 3;
    const Matrix3& a = *this;
    if (std::fabs(a(k, i)) > std::fabs(a(j, i))) {
        return -fatan2(a(j, k), a(j, j));
    }
    return fatan2(a(k, j), a(k, k));
}

void Matrix3::fromEulerAnglesXYZ(float a1, float a2, float a3) { *this = elementary(kX, a1) * (elementary(kY, a2) * elementary(kZ, a3)); }
void Matrix3::fromEulerAnglesXZY(float a1, float a2, float a3) { *this = elementary(kX, a1) * (elementary(kZ, a2) * elementary(kY, a3)); }
void Matrix3::fromEulerAnglesYXZ(float a1, float a2, float a3) { *this = elementary(kY, a1) * (elementary(kX, a2) * elementary(kZ, a3)); }
void Matrix3::fromEulerAnglesYZX(float a1, float a2, float a3) { *this = elementary(kY, a1) * (elementary(kZ, a2) * elementary(kX, a3)); }
void Matrix3::fromEulerAnglesZXY(float a1, float a2, float a3) { *this = elementary(kZ, a1) * (elementary(kX, a2) * elementary(kY, a3)); }
void Matrix3::fromEulerAnglesZYX(float a1, float a2, float a3) { *this = elementary(kZ, a1) * (elementary(kY, a2) * elementary(kX, a3)); }

bool Matrix3::toEulerAnglesXYZ(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    return eulerResult(a(0, 2), first, second, third, fatan2(-a(1, 2), a(2, 2)), fatan2(-a(0, 1), a(0, 0)),
                       fatan2(a(1, 0), a(1, 1)), -fatan2(a(1, 0), a(1, 1)));
}

bool Matrix3::toEulerAnglesXZY(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    // At the poles only first -/+ third is determined: read it from rows 1 and 2.
    return eulerResult(-a(0, 1), first, second, third, fatan2(a(2, 1), a(1, 1)), fatan2(a(0, 2), a(0, 0)),
                       fatan2(a(2, 0), a(2, 2)), fatan2(-a(2, 0), a(2, 2)));
}

bool Matrix3::toEulerAnglesYXZ(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    // At the poles only first -/+ third is determined: read it from row 0.
    return eulerResult(-a(1, 2), first, second, third, fatan2(a(0, 2), a(2, 2)), fatan2(a(1, 0), a(1, 1)),
                       fatan2(a(0, 1), a(0, 0)), fatan2(-a(0, 1), a(0, 0)));
}

bool Matrix3::toEulerAnglesYZX(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    return eulerResult(a(1, 0), first, second, third, fatan2(-a(2, 0), a(0, 0)), fatan2(-a(1, 2), a(1, 1)),
                       fatan2(a(2, 1), a(2, 2)), -fatan2(a(2, 1), a(2, 2)));
}

bool Matrix3::toEulerAnglesZXY(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    return eulerResult(a(2, 1), first, second, third, fatan2(-a(0, 1), a(1, 1)), fatan2(-a(2, 0), a(2, 2)),
                       fatan2(a(0, 2), a(0, 0)), -fatan2(a(0, 2), a(0, 0)));
}

bool Matrix3::toEulerAnglesZYX(float& first, float& second, float& third) const {
    const Matrix3& a = *this;
    return eulerResult(-a(2, 0), first, second, third, fatan2(a(1, 0), a(0, 0)), fatan2(a(2, 1), a(2, 2)),
                       fatan2(-a(0, 1), a(0, 2)), fatan2(-a(0, 1), -a(0, 2)));
}

}  // namespace MV
