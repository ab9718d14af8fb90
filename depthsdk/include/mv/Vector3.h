/*
 * Declares float 3D arithmetic: componentwise operators, lengths and products, and conversions
 * between rotation vectors and quaternions or matrices. The binary operators are const and return
 * new vectors, while the compound operators, set, normalize, makeFloor and makeCeil are non-const
 * members of the vector they change. The components are public and nothing ties them together, so
 * a caller may write any float into them directly.
 */
#pragma once
// Three-component float vector; the cross product is right-handed. A Vector3 also serves as
// a rotation vector (axis times angle in radians) and applies quaternions and frames.
#include "mv/Export.h"

namespace MV {

// Forward declarations are enough here, even for the functions that return a Quaternion or a
// matrix by value; a source file that calls those must include the full class definition itself.
class Quaternion;
class Matrix3;
class Matrix4;
class Frame;

class ULVO_API Vector3 {
public:
    // The constructors are not constexpr, so a static object in another source file must not count
    // on these constants during its own initialisation.
    static const Vector3 ZERO;
    static const Vector3 ONE;
    static const Vector3 UNIT_X;
    static const Vector3 UNIT_Y;
    static const Vector3 UNIT_Z;

    Vector3();
    Vector3(float x, float y, float z);
    Vector3(const Vector3& other);
    explicit Vector3(const float* values);
    Vector3& operator=(const Vector3& other);
    Vector3& set(float x, float y, float z);

    Vector3 operator+(const Vector3& b) const;
    Vector3 operator-(const Vector3& b) const;
    Vector3 operator*(const Vector3& b) const;
    Vector3 operator*(float s) const;
    Vector3 operator/(float s) const;  // s = 0 gives the largest float in every component
    Vector3 operator-() const;
    Vector3& operator+=(const Vector3& b);
    Vector3& operator-=(const Vector3& b);
    Vector3& operator*=(const Vector3& b);
    Vector3& operator*=(float s);
    Vector3& operator/=(float s);
    // The tolerance makes equality non-transitive: 0 equals 1e-7 and 1e-7 equals 2e-7, yet 0
    // differs from 2e-7. Do not build hashing or ordering on it.
    bool operator==(const Vector3& b) const;  // within the float epsilon per component
    bool operator!=(const Vector3& b) const;
    float& operator[](unsigned int i);
    const float& operator[](unsigned int i) const;

    float length() const;
    float squaredLength() const;
    float distance(const Vector3& b) const;
    float squaredDistance(const Vector3& b) const;
    float dot(const Vector3& b) const;
    bool isZeroLength() const;
    float normalize(float tolerance);
    Vector3 normalizedCopy() const;
    Vector3 cross(const Vector3& b) const;
    Vector3 unitCross(const Vector3& b) const;
    Vector3 perpendicular() const;
    Vector3 reflect(const Vector3& normal) const;
    void makeFloor(const Vector3& b);
    void makeCeil(const Vector3& b);
    bool isValid() const;
    bool equals(const Vector3& b, float tolerance) const;

    static float signedAngle(const Vector3& a, const Vector3& b, const Vector3& reference);
    static float unsignedAngle(const Vector3& a, const Vector3& b);
    static void orthonormalize(Vector3& u, Vector3& v, Vector3& w);
    static void generateOrthonormalBasis(Vector3& u, Vector3& v, Vector3& w, bool wIsUnit);

    // Rotation vectors.
    void fromQuaternion(const Quaternion& q);
    void fromMatrix3(const Matrix3& m);
    void fromMatrix4(const Matrix4& m);
    void toQuaternion(Quaternion& q) const;
    Quaternion toQuaternion() const;
    void toMatrix3(Matrix3& m) const;
    Matrix3 toMatrix3() const;
    void toMatrix4(Matrix4& m) const;
    Matrix4 toMatrix4() const;

    // Rotations and rigid transforms.
    static Vector3 RotateVector(const Quaternion& q, const Vector3& u);
    static Vector3 InverseRotateVector(const Quaternion& q, const Vector3& u);
    static Vector3 RotateVector(const Frame& f, const Vector3& u);
    static Vector3 InverseRotateVector(const Frame& f, const Vector3& u);
    static Vector3 TransformPoint(const Frame& f, const Vector3& p);
    static Vector3 InverseTransformPoint(const Frame& f, const Vector3& p);
    static Vector3 GetRotationBetween(const Vector3& from, const Vector3& to, const Vector3& fallbackAxis,
                                      float tolerance);

    float x;
    float y;
    float z;
};

// A virtual function or a fourth member would change the size and stop the build here.
static_assert(sizeof(Vector3) == 12, "Vector3: three floats");

// A free function, because a member operator cannot have the float on its left side.
ULVO_API Vector3 operator*(float s, const Vector3& a);

}  // namespace MV
