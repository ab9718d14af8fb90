#include "mv/Vector2i.h"

#include "VectorDetail.h"

namespace MV {

using namespace detail;

const Vector2i Vector2i::ZERO(0, 0);
const Vector2i Vector2i::UNIT_X(1, 0);
const Vector2i Vector2i::UNIT_Y(0, 1);
const Vector2i Vector2i::NEGATIVE_UNIT_X(-1, 0);
const Vector2i Vector2i::NEGATIVE_UNIT_Y(0, -1);

Vector2i::Vector2i() : x(0), y(0) {}
Vector2i::Vector2i(int x_, int y_) : x(x_), y(y_) {}
Vector2i::Vector2i(const Vector2i& other) = default;
Vector2i::Vector2i(const int* v) : x(v[0]), y(v[1]) {}
Vector2i& Vector2i::operator=(const Vector2i& other) = default;

Vector2i Vector2i::operator+(const Vector2i& b) const { return Vector2i(wrapAdd(x, b.x), wrapAdd(y, b.y)); }
Vector2i Vector2i::operator-(const Vector2i& b) const { return Vector2i(wrapSub(x, b.x), wrapSub(y, b.y)); }
Vector2i Vector2i::operator*(const Vector2i& b) const { return Vector2i(wrapMul(x, b.x), wrapMul(y, b.y)); }
Vector2i Vector2i::operator*(int s) const { return Vector2i(wrapMul(x, s), wrapMul(y, s)); }

Vector2i Vector2i::operator/(int s) const {
    if (s == 0) {
        return Vector2i(kSaturatedInt, kSaturatedInt);
    }
    return Vector2i(wrapDiv(x, s), wrapDiv(y, s));
}

Vector2i Vector2i::operator-() const { return Vector2i(wrapNeg(x), wrapNeg(y)); }
Vector2i& Vector2i::operator+=(const Vector2i& b) { return *this = *this + b; }
Vector2i& Vector2i::operator-=(const Vector2i& b) { return *this = *this - b; }
Vector2i& Vector2i::operator*=(const Vector2i& b) { return *this = *this * b; }
Vector2i& Vector2i::operator*=(int s) { return *this = *this * s; }
Vector2i& Vector2i::operator/=(int s) { return *this = *this / s; }
bool Vector2i::operator==(const Vector2i& b) const { return x == b.x && y == b.y; }
bool Vector2i::operator!=(const Vector2i& b) const { return !(*this == b); }
int& Vector2i::operator[](unsigned int i) { return (&x)[i]; }
int Vector2i::operator[](unsigned int i) const { return (&x)[i]; }

float Vector2i::length() const { return fsqrt(static_cast<float>(squaredLength())); }
int Vector2i::squaredLength() const { return dot(*this); }
int Vector2i::dot(const Vector2i& b) const { return wrapAdd(wrapMul(x, b.x), wrapMul(y, b.y)); }
bool Vector2i::isZeroLength() const { return x == 0 && y == 0; }
Vector2i Vector2i::perpendicular() const { return Vector2i(wrapNeg(y), x); }
int Vector2i::perpendicularDot(const Vector2i& b) const { return wrapSub(wrapMul(x, b.y), wrapMul(y, b.x)); }
Vector2i Vector2i::reflect(const Vector2i& n) const { return *this - n * wrapMul(2, dot(n)); }

Vector2i& Vector2i::rotateBy(float angle, const Vector2i& center) {
    const Vector2i d = *this - center;
    const float c = fcos(angle);
    const float s = fsin(angle);
    const float fx = static_cast<float>(d.x);
    const float fy = static_cast<float>(d.y);
    x = wrapAdd(center.x, static_cast<int>(fx * c - fy * s));
    y = wrapAdd(center.y, static_cast<int>(fy * c + fx * s));
    return *this;
}

float Vector2i::signedAngle(const Vector2i& a, const Vector2i& b) {
    return fatan2(static_cast<float>(a.perpendicularDot(b)), static_cast<float>(a.dot(b)));
}

float Vector2i::unsignedAngle(const Vector2i& a, const Vector2i& b) {
    return clampedAcos(static_cast<float>(a.dot(b)) / (a.length() * b.length()));
}

}  // namespace MV
