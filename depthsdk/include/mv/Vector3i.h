/*
 * Declares integer 3D arithmetic with componentwise operators, exact comparison and squared
 * measures that stay in int.
 */
#pragma once
// Three-component 32-bit integer vector; arithmetic wraps in two's complement.
#include "mv/Export.h"

namespace MV {

class ULVO_API Vector3i {
public:
    static const Vector3i ZERO;
    static const Vector3i ONE;
    static const Vector3i UNIT_X;
    static const Vector3i UNIT_Y;
    static const Vector3i UNIT_Z;
    static const Vector3i NEGATIVE_UNIT_X;
    static const Vector3i NEGATIVE_UNIT_Y;
    static const Vector3i NEGATIVE_UNIT_Z;

    Vector3i();
    Vector3i(int x, int y, int z);
    Vector3i(const Vector3i& other);
    explicit Vector3i(const int* values);
    Vector3i& operator=(const Vector3i& other);

    Vector3i operator+(const Vector3i& b) const;
    Vector3i operator-(const Vector3i& b) const;
    Vector3i operator*(const Vector3i& b) const;
    Vector3i operator*(int s) const;
    // Rounding goes towards zero: components -7, 7 and 1 divided by 2 give -3, 3 and 0.
    Vector3i operator/(int s) const;  // truncates; s = 0 gives 2147483647 in every component
    Vector3i operator-() const;
    Vector3i& operator+=(const Vector3i& b);
    Vector3i& operator-=(const Vector3i& b);
    Vector3i& operator*=(const Vector3i& b);
    Vector3i& operator*=(int s);
    Vector3i& operator/=(int s);
    bool operator==(const Vector3i& b) const;
    bool operator!=(const Vector3i& b) const;
    int& operator[](unsigned int i);
    // Returns a copy of the component, so writing through an index needs the non-const overload.
    int operator[](unsigned int i) const;

    float length() const;
    // The int result limits the usable range: one component of 46341 squares to 2147488281, which
    // is above 2147483647 and wraps to -2147479015.
    int squaredLength() const;
    int squaredDistance(const Vector3i& b) const;
    int dot(const Vector3i& b) const;
    bool isZeroLength() const;

    int x;
    int y;
    int z;
};

static_assert(sizeof(Vector3i) == 12, "Vector3i: three ints");

}  // namespace MV
