/*
 * Declares float arithmetic on four components, with w treated as an ordinary fourth value by the
 * class layout and the componentwise interface.
 */
#pragma once
// Four-component float vector.
#include "mv/Export.h"

namespace MV {

class ULVO_API Vector4 {
public:
    static const Vector4 ZERO;

    Vector4();
    Vector4(float x, float y, float z, float w);
    Vector4(const Vector4& other);
    explicit Vector4(const float* values);
    Vector4& operator=(const Vector4& other);

    Vector4 operator+(const Vector4& b) const;
    Vector4 operator-(const Vector4& b) const;
    Vector4 operator*(const Vector4& b) const;
    Vector4 operator*(float s) const;
    Vector4 operator/(float s) const;  // s = 0 gives the largest float in every component
    Vector4 operator-() const;
    Vector4& operator+=(const Vector4& b);
    Vector4& operator-=(const Vector4& b);
    Vector4& operator*=(const Vector4& b);
    Vector4& operator*=(float s);
    Vector4& operator/=(float s);
    // The tolerance is absolute. Neighbouring floats of magnitude 2 and above lie further apart
    // than the epsilon, so for such components this amounts to exact equality.
    bool operator==(const Vector4& b) const;  // within the float epsilon per component
    bool operator!=(const Vector4& b) const;
    float& operator[](unsigned int i);
    // Returns a reference into the vector, so it must not outlive the object it was taken from.
    const float& operator[](unsigned int i) const;

    float length() const;
    float squaredLength() const;
    float distance(const Vector4& b) const;
    float squaredDistance(const Vector4& b) const;
    float dot(const Vector4& b) const;
    bool isZeroLength() const;
    void makeFloor(const Vector4& b);
    void makeCeil(const Vector4& b);
    bool isValid() const;

    float x;
    float y;
    float z;
    float w;
};

// Guards the packed layout: an added member or virtual function fails the build.
static_assert(sizeof(Vector4) == 16, "Vector4: four floats");

}  // namespace MV
