#include "mv/Vector3.h"

#include <cmath>

#include "RotationDetail.h"
#include "VectorDetail.h"
#include "mv/Frame.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"

namespace MV {

using namespace detail;

const Vector3 Vector3::ZERO(0.0f, 0.0f, 0.0f);
const Vector3 Vector3::ONE(1.0f, 1.0f, 1.0f);
const Vector3 Vector3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vector3 Vector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vector3 Vector3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vector3::Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
Vector3::Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
Vector3::Vector3(const Vector3& other) = default;
Vector3::Vector3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}
Vector3& Vector3::operator=(const Vector3& other) = default;

Vector3& Vector3::set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
    return *this;
}

Vector3 Vector3::operator+(const Vector3& b) const { return Vector3(x + b.x, y + b.y, z + b.z); }
Vector3 Vector3::operator-(const Vector3& b) const { return Vector3(x - b.x, y - b.y, z - b.z); }
Vector3 Vector3::operator*(const Vector3& b) const { return Vector3(x * b.x, y * b.y, z * b.z); }
Vector3 Vector3::operator*(float s) const { return Vector3(x * s, y * s, z * s); }

Vector3 Vector3::operator/(float s) const {
    if (s == 0.0f) {
        return Vector3(kSaturated, kSaturated, kSaturated);
    }
    const float r = 1.0f / s;
    return Vector3(x * r, y * r, z * r);
}

Vector3 Vector3::operator-() const { return Vector3(-x, -y, -z); }
Vector3& Vector3::operator+=(const Vector3& b) { return *this = *this + b; }
Vector3& Vector3::operator-=(const Vector3& b) { return *this = *this - b; }
Vector3& Vector3::operator*=(const Vector3& b) { return *this = *this * b; }
Vector3& Vector3::operator*=(float s) { return *this = *this * s; }
Vector3& Vector3::operator/=(float s) { return *this = *this / s; }

bool Vector3::operator==(const Vector3& b) const {
    return nearlyEqual(x, b.x) && nearlyEqual(y, b.y) && nearlyEqual(z, b.z);
}

bool Vector3::operator!=(const Vector3& b) const { return !(*this == b); }
float& Vector3::operator[](unsigned int i) { return (&x)[i]; }
const float& Vector3::operator[](unsigned int i) const { return (&x)[i]; }
Vector3 operator*(float s, const Vector3& a) { return a * s; }

float Vector3::length() const { return fsqrt(squaredLength()); }
float Vector3::squaredLength() const { return x * x + y * y + z * z; }
float Vector3::distance(const Vector3& b) const { return (*this - b).length(); }
float Vector3::squaredDistance(const Vector3& b) const { return (*this - b).squaredLength(); }
float Vector3::dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
bool Vector3::isZeroLength() const { return squaredLength() < 1e-12f; }

float Vector3::normalize(float tolerance) {
    const float len = length();
    if (!(len > tolerance)) {
        return 0.0f;
    }
    const float r = 1.0f / len;
    x *= r;
    y *= r;
    z *= r;
    return len;
}

Vector3 Vector3::normalizedCopy() const {
    const float len = length();
    if (!(len > Math::ZERO_TOLERANCE)) {
        return *this;
    }
    const float r = 1.0f / len;
    return Vector3(x * r, y * r, z * r);
}

Vector3 Vector3::cross(const Vector3& b) const {
    return Vector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
}

Vector3 Vector3::unitCross(const Vector3& b) const { return cross(b).normalizedCopy(); }

Vector3 Vector3::perpendicular() const {
    static const float squareZero = Math::ZERO_TOLERANCE * Math::ZERO_TOLERANCE;
    Vector3 p = cross(UNIT_X);
    if (squareZero > p.squaredLength()) {
        p = cross(UNIT_Y);
    }
    return p.normalizedCopy();
}

Vector3 Vector3::reflect(const Vector3& n) const { return *this - n * (2.0f * dot(n)); }

void Vector3::makeFloor(const Vector3& b) {
    for (unsigned int i = 0; i < 3; ++i) {
        if (b[i] < (*this)[i]) {
            (*this)[i] = b[i];
        }
    }
}

void Vector3::makeCeil(const Vector3& b) {
    for (unsigned int i = 0; i < 3; ++i) {
        if (b[i] > (*this)[i]) {
            (*this)[i] = b[i];
        }
    }
}

bool Vector3::isValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
bool Vector3::equals(const Vector3& b, float tolerance) const { return distance(b) <= tolerance; }

float Vector3::signedAngle(const Vector3& a, const Vector3& b, const Vector3& reference) {
    const Vector3 n = a.cross(b);
    const float angle = fatan2(n.length(), a.dot(b));
    return reference.dot(n) < 0.0f ? -angle : angle;
}

float Vector3::unsignedAngle(const Vector3& a, const Vector3& b) {
    float f = a.length() * b.length();
    if (f < Math::ZERO_TOLERANCE) {
        f = Math::ZERO_TOLERANCE;
    }
    return clampedAcos(a.dot(b) / f);
}

void Vector3::orthonormalize(Vector3& u, Vector3& v, Vector3& w) {
    u = u.normalizedCopy();
    v = (v - u * u.dot(v)).normalizedCopy();
    const float p = u.dot(w);
    const float q = v.dot(w);
    w = (w - (u * p + v * q)).normalizedCopy();
}

void Vector3::generateOrthonormalBasis(Vector3& u, Vector3& v, Vector3& w, bool wIsUnit) {
    if (!wIsUnit) {
        w = w.normalizedCopy();
    }
    if (std::fabs(w.x) >= std::fabs(w.y)) {
        const float k = 1.0f / fsqrt(w.x * w.x + w.z * w.z);
        u = Vector3(-w.z * k, 0.0f, w.x * k);
    } else {
        const float k = 1.0f / fsqrt(w.y * w.y + w.z * w.z);
        u = Vector3(0.0f, w.z * k, -w.y * k);
    }
    v = w.cross(u);
}

void Vector3::fromQuaternion(const Quaternion& q) { *this = q.toRotationVector(); }

void Vector3::fromMatrix3(const Matrix3& m) {
    Quaternion q;
    q.fromMatrix3(m);
    *this = q.toRotationVector();
}

void Vector3::fromMatrix4(const Matrix4& m) {
    Quaternion q;
    q.fromMatrix4(m);
    *this = q.toRotationVector();
}

void Vector3::toQuaternion(Quaternion& q) const { q.fromRotationVector(*this); }

Quaternion Vector3::toQuaternion() const {
    Quaternion q;
    q.fromRotationVector(*this);
    return q;
}

void Vector3::toMatrix3(Matrix3& m) const { toQuaternion().toMatrix3(m); }

Matrix3 Vector3::toMatrix3() const {
    Matrix3 m = Matrix3::IDENTITY;
    m.fromRotationVector(*this);
    return m;
}

void Vector3::toMatrix4(Matrix4& m) const { toQuaternion().toMatrix4(m); }
Matrix4 Vector3::toMatrix4() const { return toQuaternion().toMatrix4(); }

namespace {

// R u and R^T u with R the rotation matrix of q.
Vector3 rotate(const Quaternion& q, const Vector3& u) {
    float r[9];
    rotationRows(q, r);
    return Vector3(r[0] * u.x + r[1] * u.y + r[2] * u.z, r[3] * u.x + r[4] * u.y + r[5] * u.z,
                   r[6] * u.x + r[7] * u.y + r[8] * u.z);
}

Vector3 inverseRotate(const Quaternion& q, const Vector3& u) {
    float r[9];
    rotationRows(q, r);
    return Vector3(r[0] * u.x + r[3] * u.y + r[6] * u.z, r[1] * u.x + r[4] * u.y + r[7] * u.z,
                   r[2] * u.x + r[5] * u.y + r[8] * u.z);
}

}  // namespace

Vector3 Vector3::RotateVector(const Quaternion& q, const Vector3& u) { return rotate(q, u); }
Vector3 Vector3::InverseRotateVector(const Quaternion& q, const Vector3& u) { return inverseRotate(q, u); }
Vector3 Vector3::RotateVector(const Frame& f, const Vector3& u) { return rotate(f.rotation, u); }
Vector3 Vector3::InverseRotateVector(const Frame& f, const Vector3& u) { return inverseRotate(f.rotation, u); }
Vector3 Vector3::TransformPoint(const Frame& f, const Vector3& p) { return rotate(f.rotation, p) + f.translation; }

Vector3 Vector3::InverseTransformPoint(const Frame& f, const Vector3& p) {
    return inverseRotate(f.rotation, p - f.translation);
}

Vector3 Vector3::GetRotationBetween(const Vector3& from, const Vector3& to, const Vector3& fallbackAxis,
                                    float tolerance) {
    const Vector3 f = from.normalizedCopy();
    const Vector3 g = to.normalizedCopy();
    const float d = f.dot(g);
    if (d > 1.0f - tolerance) {
        return ZERO;
    }
    if (d < tolerance - 1.0f) {
        if (fallbackAxis.length() < tolerance) {
            return ZERO;
        }
        return fallbackAxis.normalizedCopy() * Math::PI;
    }
    return f.cross(g).normalizedCopy() * Math::aCos(d);
}

}  // namespace MV
