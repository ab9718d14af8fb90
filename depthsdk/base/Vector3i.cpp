/*
 * Implements a three-component integer vector whose arithmetic wraps in two's complement rather
 * than running into signed overflow. The wrap helpers do the arithmetic, the compound operators
 * reuse the binary ones, and the length and distance functions lead back to dot().
 */
#include "mv/Vector3i.h"

#include "VectorDetail.h"

namespace MV {

using namespace detail;

const Vector3i Vector3i::ZERO(0, 0, 0);
const Vector3i Vector3i::ONE(1, 1, 1);
const Vector3i Vector3i::UNIT_X(1, 0, 0);
const Vector3i Vector3i::UNIT_Y(0, 1, 0);
const Vector3i Vector3i::UNIT_Z(0, 0, 1);
const Vector3i Vector3i::NEGATIVE_UNIT_X(-1, 0, 0);
const Vector3i Vector3i::NEGATIVE_UNIT_Y(0, -1, 0);
const Vector3i Vector3i::NEGATIVE_UNIT_Z(0, 0, -1);

Vector3i::Vector3i() : x(0), y(0), z(0) {}
Vector3i::Vector3i(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
Vector3i::Vector3i(const Vector3i& other) = default;
Vector3i::Vector3i(const int* v) : x(v[0]), y(v[1]), z(v[2]) {}
Vector3i& Vector3i::operator=(const Vector3i& other) = default;

Vector3i Vector3i::operator+(const Vector3i& b) const { return Vector3i(wrapAdd(x, b.x), wrapAdd(y, b.y), wrapAdd(z, b.z)); }
Vector3i Vector3i::operator-(const Vector3i& b) const { return Vector3i(wrapSub(x, b.x), wrapSub(y, b.y), wrapSub(z, b.z)); }
Vector3i Vector3i::operator*(const Vector3i& b) const { return Vector3i(wrapMul(x, b.x), wrapMul(y, b.y), wrapMul(z, b.z)); }
Vector3i Vector3i::operator*(int s) const { return Vector3i(wrapMul(x, s), wrapMul(y, s), wrapMul(z, s)); }

// Zero has to be caught first, because wrapDiv() special-cases -1 but would still execute an
// integer division by zero. Other divisors truncate toward zero: (7, -7, 1) / 2 gives (3, -3, 0).
Vector3i Vector3i::operator/(int s) const {
    if (s == 0) {
        return Vector3i(kSaturatedInt, kSaturatedInt, kSaturatedInt);
    }
    return Vector3i(wrapDiv(x, s), wrapDiv(y, s), wrapDiv(z, s));
}

Vector3i Vector3i::operator-() const { return Vector3i(wrapNeg(x), wrapNeg(y), wrapNeg(z)); }
Vector3i& Vector3i::operator+=(const Vector3i& b) { return *this = *this + b; }
Vector3i& Vector3i::operator-=(const Vector3i& b) { return *this = *this - b; }
Vector3i& Vector3i::operator*=(const Vector3i& b) { return *this = *this * b; }
Vector3i& Vector3i::operator*=(int s) { return *this = *this * s; }
Vector3i& Vector3i::operator/=(int s) { return *this = *this / s; }
bool Vector3i::operator==(const Vector3i& b) const { return x == b.x && y == b.y && z == b.z; }
bool Vector3i::operator!=(const Vector3i& b) const { return !(*this == b); }
// Relies on x, y and z lying next to each other in that order; i must be 0 to 2 and is not
// checked.
int& Vector3i::operator[](unsigned int i) { return (&x)[i]; }
int Vector3i::operator[](unsigned int i) const { return (&x)[i]; }

float Vector3i::length() const { return fsqrt(static_cast<float>(squaredLength())); }
// Wraps like dot(): 46340 squared still fits an int, while (46341, 0, 0) gives -2147479015.
int Vector3i::squaredLength() const { return dot(*this); }
int Vector3i::squaredDistance(const Vector3i& b) const { return (*this - b).squaredLength(); }
int Vector3i::dot(const Vector3i& b) const { return wrapAdd(wrapAdd(wrapMul(x, b.x), wrapMul(y, b.y)), wrapMul(z, b.z)); }
// Compares the components because a wrapped sum of squares can be zero for a non-zero vector:
// 65536 squared is 2^32, which wraps to 0.
bool Vector3i::isZeroLength() const { return x == 0 && y == 0 && z == 0; }

}  // namespace MV
