/*
 * Implements a four-component float vector in which w is treated exactly like x, y and z, in the
 * arithmetic as well as in dot products and lengths. Compound operators reuse the binary ones, and
 * the lengths and distances reduce to squaredLength().
 */
#include "mv/Vector4.h"

#include "VectorDetail.h"

namespace MV {

using namespace detail;

const Vector4 Vector4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Vector4::Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
Vector4::Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
Vector4::Vector4(const Vector4& other) = default;
Vector4::Vector4(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}
Vector4& Vector4::operator=(const Vector4& other) = default;

Vector4 Vector4::operator+(const Vector4& b) const { return Vector4(x + b.x, y + b.y, z + b.z, w + b.w); }
Vector4 Vector4::operator-(const Vector4& b) const { return Vector4(x - b.x, y - b.y, z - b.z, w - b.w); }
Vector4 Vector4::operator*(const Vector4& b) const { return Vector4(x * b.x, y * b.y, z * b.z, w * b.w); }
Vector4 Vector4::operator*(float s) const { return Vector4(x * s, y * s, z * s, w * s); }

// A zero divisor, -0.0f included, yields FLT_MAX in all four components whatever their signs, so
// no infinity or NaN arises from it. Otherwise one reciprocal is shared, which can differ from a
// direct division in the last bit.
Vector4 Vector4::operator/(float s) const {
    if (s == 0.0f) {
        return Vector4(kSaturated, kSaturated, kSaturated, kSaturated);
    }
    const float r = 1.0f / s;
    return Vector4(x * r, y * r, z * r, w * r);
}

Vector4 Vector4::operator-() const { return Vector4(-x, -y, -z, -w); }
Vector4& Vector4::operator+=(const Vector4& b) { return *this = *this + b; }
Vector4& Vector4::operator-=(const Vector4& b) { return *this = *this - b; }
Vector4& Vector4::operator*=(const Vector4& b) { return *this = *this * b; }
Vector4& Vector4::operator*=(float s) { return *this = *this * s; }
Vector4& Vector4::operator/=(float s) { return *this = *this / s; }

// The tolerance is absolute, about one float step at 1.0. From 2.0 upward neighbouring floats lie
// further apart than that, so the test becomes exact there. A NaN or infinite component makes a
// vector unequal even to itself.
bool Vector4::operator==(const Vector4& b) const {
    return nearlyEqual(x, b.x) && nearlyEqual(y, b.y) && nearlyEqual(z, b.z) && nearlyEqual(w, b.w);
}

bool Vector4::operator!=(const Vector4& b) const { return !(*this == b); }
float& Vector4::operator[](unsigned int i) { return (&x)[i]; }
const float& Vector4::operator[](unsigned int i) const { return (&x)[i]; }

float Vector4::length() const { return fsqrt(squaredLength()); }
float Vector4::squaredLength() const { return x * x + y * y + z * z + w * w; }
float Vector4::distance(const Vector4& b) const { return (*this - b).length(); }
float Vector4::squaredDistance(const Vector4& b) const { return (*this - b).squaredLength(); }
float Vector4::dot(const Vector4& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
// The limit applies to the squared length, so it corresponds to a length below 1e-6.
bool Vector4::isZeroLength() const { return squaredLength() < 1e-12f; }

// Takes the smaller value per component, in place. A NaN in b fails the comparison and is ignored;
// a NaN already held here stays.
void Vector4::makeFloor(const Vector4& b) {
    for (unsigned int i = 0; i < 4; ++i) {
        if (b[i] < (*this)[i]) {
            (*this)[i] = b[i];
        }
    }
}

void Vector4::makeCeil(const Vector4& b) {
    for (unsigned int i = 0; i < 4; ++i) {
        if (b[i] > (*this)[i]) {
            (*this)[i] = b[i];
        }
    }
}

bool Vector4::isValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

}  // namespace MV
