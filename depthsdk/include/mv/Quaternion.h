#pragma once
// Rotation quaternion stored x, y, z, w (w last); the four-float constructor and setWXYZ take
// w first. Rotation members assume unit length; only the members that say so normalise.
#include "mv/Export.h"
#include "mv/Vector2.h"
#include "mv/Vector3.h"

namespace MV {

class Matrix3;
class Matrix4;

class ULVO_API Quaternion {
public:
    static const Quaternion IDENTITY;
    static const Quaternion ZERO;
    static const float ms_fEpsilon;  // small angles, short axes, near-parallel interpolation

    Quaternion();
    Quaternion(float w, float x, float y, float z);
    Quaternion(const Quaternion& other);
    explicit Quaternion(const Matrix3& m);
    explicit Quaternion(const Matrix4& m);
    Quaternion(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    Quaternion(float angle, const Vector3& axis);
    explicit Quaternion(const Vector3& rotationVector);
    Quaternion& operator=(const Quaternion& other);
    Quaternion& setWXYZ(float w, float x, float y, float z);
    Quaternion& setXYZW(float x, float y, float z, float w);
    float* ptr();
    const float* ptr() const;

    Quaternion operator+(const Quaternion& p) const;
    Quaternion operator-(const Quaternion& p) const;
    Quaternion operator*(const Quaternion& p) const;  // Hamilton product: p is applied first
    Quaternion operator*(float s) const;
    Quaternion operator/(float s) const;
    Quaternion& operator+=(const Quaternion& p);
    Quaternion& operator-=(const Quaternion& p);
    Quaternion& operator*=(const Quaternion& p);
    Quaternion& operator*=(float s);
    Quaternion& operator/=(float s);
    Quaternion operator-() const;
    bool operator==(const Quaternion& p) const;
    bool operator!=(const Quaternion& p) const;
    Vector3 operator*(const Vector3& v) const;

    float dot(const Quaternion& p) const;
    float squaredLength() const;
    float length() const;
    float normalize();
    Quaternion getNormalized() const;
    void normalizeIfNeeded();
    Quaternion& conjugate();
    Quaternion getConjugate() const;
    Quaternion getUnitInverse() const;
    Quaternion getInverse() const;
    Quaternion getExp() const;
    Quaternion getLog() const;

    Vector3 xAxis() const;
    Vector3 yAxis() const;
    Vector3 zAxis() const;
    void toAxes(Vector3& x, Vector3& y, Vector3& z) const;
    void fromAxes(const Vector3& x, const Vector3& y, const Vector3& z);
    void toMatrix3(Matrix3& m) const;
    Matrix3 toMatrix3() const;
    void toMatrix4(Matrix4& m) const;
    Matrix4 toMatrix4() const;
    void fromMatrix3(const Matrix3& m);
    void fromMatrix4(const Matrix4& m);
    void fromAngleAxis(const float& angle, const Vector3& axis);
    void toAngleAxis(float& angle, Vector3& axis) const;
    Vector3 rAxis(float tolerance) const;
    void fromRotationVector(const Vector3& v);
    void toRotationVector(Vector3& v) const;
    Vector3 toRotationVector() const;
    bool hasAxes(float tolerance) const;
    float getZYXYaw() const;
    float getZYXPitch() const;
    float getZYXRoll() const;
    Quaternion toEulerQuaternion() const;
    Quaternion fromEulerQuaternion() const;
    void fromSwingTwist(const Vector3& swingTwist, float tolerance);
    void toSwingTwist(Vector3& out, float tolerance) const;
    Vector3 toSwingTwist(float tolerance) const;

    float getAngleTo(const Quaternion& p) const;
    bool equals(const Quaternion& p, float tolerance) const;
    bool isIdentity(float tolerance) const;
    static Quaternion Slerp(float t, const Quaternion& p, const Quaternion& q, bool shortestPath);
    static Quaternion NLerp(float t, const Quaternion& p, const Quaternion& q, bool shortestPath);
    static Quaternion SlerpExtraSpins(float t, const Quaternion& p, const Quaternion& q, int extraSpins);
    static Quaternion Squad(float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                            const Quaternion& q, bool shortestPath);
    static void Intermediate(const Quaternion& q0, const Quaternion& q1, const Quaternion& q2, Quaternion& a,
                             Quaternion& b);
    Quaternion clamp(const Quaternion& reference, const Vector2& swingLimits, const Vector2& twistLimits) const;
    static Quaternion GetRotationBetween(const Vector3& from, const Vector3& to, const Vector3& fallbackAxis);

    float x;
    float y;
    float z;
    float w;
};

static_assert(sizeof(Quaternion) == 16, "Quaternion: x, y, z, w");

}  // namespace MV
