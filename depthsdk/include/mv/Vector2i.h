/*
 * Declares the integer counterpart of the float vector, without normalize, since the only integer
 * vectors of length one are the four axis directions; lengths and angles still come back as float.
 */
#pragma once
// Two-component 32-bit integer vector; arithmetic wraps in two's complement.
#include "mv/Export.h"

namespace MV {

class ULVO_API Vector2i {
public:
    static const Vector2i ZERO;
    static const Vector2i UNIT_X;
    static const Vector2i UNIT_Y;
    static const Vector2i NEGATIVE_UNIT_X;
    static const Vector2i NEGATIVE_UNIT_Y;

    Vector2i();
    Vector2i(int x, int y);
    Vector2i(const Vector2i& other);
    explicit Vector2i(const int* values);
    Vector2i& operator=(const Vector2i& other);

    Vector2i operator+(const Vector2i& b) const;
    Vector2i operator-(const Vector2i& b) const;
    Vector2i operator*(const Vector2i& b) const;
    Vector2i operator*(int s) const;
    // Truncation goes toward zero: -7 / 2 gives -3, not -4.
    Vector2i operator/(int s) const;  // truncates; s = 0 gives 2147483647 in every component
    // With wrapping, -2147483648 negates to itself.
    Vector2i operator-() const;
    Vector2i& operator+=(const Vector2i& b);
    Vector2i& operator-=(const Vector2i& b);
    Vector2i& operator*=(const Vector2i& b);
    Vector2i& operator*=(int s);
    Vector2i& operator/=(int s);
    bool operator==(const Vector2i& b) const;
    bool operator!=(const Vector2i& b) const;
    int& operator[](unsigned int i);
    int operator[](unsigned int i) const;

    float length() const;
    // The int result limits the range: (46340, 0) gives 2147395600, while the square of 46341 no
    // longer fits.
    int squaredLength() const;
    int dot(const Vector2i& b) const;
    bool isZeroLength() const;
    Vector2i perpendicular() const;
    int perpendicularDot(const Vector2i& b) const;
    Vector2i reflect(const Vector2i& normal) const;
    // Fractions cannot be kept in int components, so many small turns add up error; rotate a copy
    // of the starting vector by the total angle instead.
    Vector2i& rotateBy(float angle, const Vector2i& center);

    static float signedAngle(const Vector2i& a, const Vector2i& b);
    static float unsignedAngle(const Vector2i& a, const Vector2i& b);

    int x;
    int y;
};

static_assert(sizeof(Vector2i) == 8, "Vector2i: two ints");

}  // namespace MV
