#pragma once
// Rigid transform: a unit rotation quaternion and a translation, mapping p to R p + t.
#include "mv/Export.h"
#include "mv/Quaternion.h"
#include "mv/Vector3.h"

namespace MV {

class Matrix3;
class Matrix4;

class ULVO_API Frame {
public:
    static const Frame IDENTITY;

    Frame();
    Frame(const Frame& other);
    Frame(const Quaternion& rotation, const Vector3& translation);
    Frame(float w, float x, float y, float z, float tx, float ty, float tz);
    explicit Frame(const Quaternion& rotation);
    explicit Frame(const Matrix3& m);
    Frame(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    explicit Frame(const Matrix4& m);
    Frame(const float& angle, const Vector3& axis);
    explicit Frame(const Vector3& rotationVector);

    Frame& operator=(const Frame& other);
    Frame& set(const Quaternion& rotation, const Vector3& translation);
    Frame& setWXYZ(float w, float x, float y, float z, float tx, float ty, float tz);
    Frame& inverse();
    Frame& inverse(const Frame& f);
    Frame getInverse() const;
    Frame& compose(const Frame& f);                  // this = this o f
    Frame& compose(const Frame& a, const Frame& b);  // this = a o b
    Frame operator*(const Frame& f) const;
    Frame& operator*=(const Frame& f);
    Frame scale(float s) const;
    Frame& lerp(const Frame& a, const Frame& b, float t);
    Frame& lerp(const Frame& b, float t);
    Frame& slerp(const Frame& a, const Frame& b, float t);
    Frame& slerp(const Frame& b, float t);
    bool operator==(const Frame& f) const;
    bool operator!=(const Frame& f) const;
    bool equals(const Frame& f, float tolerance) const;
    bool isIdentity(float tolerance) const;

    Quaternion rotation;
    Vector3 translation;
};

static_assert(sizeof(Frame) == 28, "Frame: seven floats: rotation then translation");

}  // namespace MV
