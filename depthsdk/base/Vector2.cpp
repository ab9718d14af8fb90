#include "mv/Vector2.h"

#include "VectorDetail.h"
#include "mv/Math.h"
#include "platform/os/Random.h"

namespace MV {

using namespace detail;

const Vector2 Vector2::ZERO(0.0f, 0.0f);
const Vector2 Vector2::UNIT_X(1.0f, 0.0f);
const Vector2 Vector2::UNIT_Y(0.0f, 1.0f);
const Vector2 Vector2::NEGATIVE_UNIT_X(-1.0f, 0.0f);
const Vector2 Vector2::NEGATIVE_UNIT_Y(0.0f, -1.0f);

Vector2::Vector2() : x(0.0f), y(0.0f) {}
Vector2::Vector2(float x_, float y_) : x(x_), y(y_) {}
Vector2::Vector2(const Vector2& other) = default;
Vector2::Vector2(const float* v) : x(v[0]), y(v[1]) {}
Vector2& Vector2::operator=(const Vector2& other) = default;

Vector2 Vector2::operator+(const Vector2& b) const { return Vector2(x + b.x, y + b.y); }
Vector2 Vector2::operator-(const Vector2& b) const { return Vector2(x - b.x, y - b.y); }
Vector2 Vector2::operator*(const Vector2& b) const { return Vector2(x * b.x, y * b.y); }
Vector2 Vector2::operator*(float s) const { return Vector2(x * s, y * s); }

Vector2 Vector2::operator/(float s) const {
    if (s == 0.0f) {
        return Vector2(kSaturated, kSaturated);
    }
    const float r = 1.0f / s;
    return Vector2(x * r, y * r);
}

Vector2 Vector2::operator-() const { return Vector2(-x, -y); }
Vector2& Vector2::operator+=(const Vector2& b) { return *this = *this + b; }
Vector2& Vector2::operator-=(const Vector2& b) { return *this = *this - b; }
Vector2& Vector2::operator*=(const Vector2& b) { return *this = *this * b; }
Vector2& Vector2::operator*=(float s) { return *this = *this * s; }
Vector2& Vector2::operator/=(float s) { return *this = *this / s; }
bool Vector2::operator==(const Vector2& b) const { return nearlyEqual(x, b.x) && nearlyEqual(y, b.y); }
bool Vector2::operator!=(const Vector2& b) const { return !(*this == b); }
float& Vector2::operator[](unsigned int i) { return (&x)[i]; }
float Vector2::operator[](unsigned int i) const { return (&x)[i]; }

float Vector2::length() const { return fsqrt(squaredLength()); }
float Vector2::squaredLength() const { return x * x + y * y; }
float Vector2::distance(const Vector2& b) const { return (*this - b).length(); }
float Vector2::squaredDistance(const Vector2& b) const { return (*this - b).squaredLength(); }
float Vector2::dot(const Vector2& b) const { return x * b.x + y * b.y; }
bool Vector2::isZeroLength() const { return squaredLength() < 1e-12f; }

float Vector2::normalize(float tolerance) {
    const float len = length();
    if (!(len > tolerance)) {
        return 0.0f;
    }
    const float r = 1.0f / len;
    x *= r;
    y *= r;
    return len;
}

Vector2 Vector2::normalizedCopy() const {
    const float len = length();
    if (!(len > Math::ZERO_TOLERANCE)) {
        return *this;
    }
    const float r = 1.0f / len;
    return Vector2(x * r, y * r);
}

Vector2 Vector2::perpendicular() const { return Vector2(-y, x); }
Vector2 Vector2::unitPerpendicular() const { return Vector2(y, -x).normalizedCopy(); }
float Vector2::perpendicularDot(const Vector2& b) const { return x * b.y - y * b.x; }
Vector2 Vector2::reflect(const Vector2& n) const { return *this - n * (2.0f * dot(n)); }

Vector2 Vector2::randomDeviant(float angle) const {
    const float r = static_cast<float>(os::Rand());
    const float a = Math::TWO_PI * (r * 3.0518509e-5f) * angle;
    const float c = fcos(a);
    const float s = fsin(a);
    return Vector2(x * c - y * s, y * c + x * s);
}

Vector2& Vector2::rotateBy(float angle, const Vector2& center) {
    const Vector2 d = *this - center;
    const float c = fcos(angle);
    const float s = fsin(angle);
    x = center.x + (d.x * c - d.y * s);
    y = center.y + (d.y * c + d.x * s);
    return *this;
}

float Vector2::signedAngle(const Vector2& a, const Vector2& b) {
    return fatan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

float Vector2::unsignedAngle(const Vector2& a, const Vector2& b) {
    return clampedAcos(a.dot(b) / (a.length() * b.length()));
}

float Vector2::unsignedAngleNormalized(const Vector2& a, const Vector2& b) { return clampedAcos(a.dot(b)); }

void Vector2::orthonormalize(Vector2& u, Vector2& v) {
    u = u.normalizedCopy();
    v = (v - u * u.dot(v)).normalizedCopy();
}

void Vector2::generateOrthonormalBasis(Vector2& u, Vector2& v) {
    v = v.normalizedCopy();
    u = Vector2(-v.y, v.x);
}

}  // namespace MV
