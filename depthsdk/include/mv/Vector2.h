/*
 * Declares a small float vector exported by the library, with arithmetic, length and angle
 * operations. Const members leave their object alone and return new values, while members such as
 * the compound operators, normalize and rotateBy are non-const and work on the object itself. The
 * static functions that take non-const references can overwrite both u and v, so pass copies if
 * the inputs are still needed.
 */
#pragma once
// Two-component float vector; positive angles turn counter-clockwise, from +x toward +y.
#include "mv/Export.h"

namespace MV {

class ULVO_API Vector2 {
public:
    static const Vector2 ZERO;
    static const Vector2 UNIT_X;
    static const Vector2 UNIT_Y;
    static const Vector2 NEGATIVE_UNIT_X;
    static const Vector2 NEGATIVE_UNIT_Y;

    Vector2();
    Vector2(float x, float y);
    Vector2(const Vector2& other);
    // Being explicit keeps v == 0 from compiling with the 0 read as a null float pointer.
    explicit Vector2(const float* values);
    Vector2& operator=(const Vector2& other);

    Vector2 operator+(const Vector2& b) const;
    Vector2 operator-(const Vector2& b) const;
    Vector2 operator*(const Vector2& b) const;
    Vector2 operator*(float s) const;
    Vector2 operator/(float s) const;  // s = 0 gives the largest float in every component
    Vector2 operator-() const;
    Vector2& operator+=(const Vector2& b);
    Vector2& operator-=(const Vector2& b);
    Vector2& operator*=(const Vector2& b);
    Vector2& operator*=(float s);
    Vector2& operator/=(float s);
    // Tolerant equality is not transitive: a == b and b == c do not guarantee a == c, so it cannot
    // serve as a hash or ordering key.
    bool operator==(const Vector2& b) const;  // within the float epsilon per component
    bool operator!=(const Vector2& b) const;
    float& operator[](unsigned int i);
    float operator[](unsigned int i) const;

    float length() const;
    float squaredLength() const;
    float distance(const Vector2& b) const;
    float squaredDistance(const Vector2& b) const;
    float dot(const Vector2& b) const;
    bool isZeroLength() const;
    float normalize(float tolerance);
    Vector2 normalizedCopy() const;
    Vector2 perpendicular() const;
    Vector2 unitPerpendicular() const;
    float perpendicularDot(const Vector2& b) const;
    Vector2 reflect(const Vector2& normal) const;
    Vector2 randomDeviant(float angle) const;
    Vector2& rotateBy(float angle, const Vector2& center);

    static float signedAngle(const Vector2& a, const Vector2& b);
    static float unsignedAngle(const Vector2& a, const Vector2& b);
    static float unsignedAngleNormalized(const Vector2& a, const Vector2& b);
    static void orthonormalize(Vector2& u, Vector2& v);
    static void generateOrthonormalBasis(Vector2& u, Vector2& v);

    float x;
    float y;
};

// Fails the build if a new field or a virtual function changes the size.
static_assert(sizeof(Vector2) == 8, "Vector2: two floats");

}  // namespace MV
