/*
 * Three-float vector arithmetic, inline except for the shared constants and the direction helpers,
 * which are only declared here. Operators return new values or change the vector in place, while
 * the out-parameter forms build their result first, so out may alias an operand. The normalising
 * variants all end in the in-place Normalize, and so share its need for a non-zero length.
 */
#pragma once
#include <cmath>

namespace brisko {

struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector3() = default;
    CVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // All three components equal.
    explicit CVector3(float v) : x(v), y(v), z(v) {}

    static const CVector3& Zero();
    static const CVector3& One();
    static const CVector3& UnitX();
    static const CVector3& UnitY();
    static const CVector3& UnitZ();

    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetZ(float v) { z = v; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Spares the square root when only comparing: a length below 5 is a squared length below 25.
    float LengthSquared() const { return x * x + y * y + z * z; }
    // Divides by the length without a zero test; callers never pass a zero vector.
    void Normalize() {
        // Taken once before x changes, since each division must use the original length: (3, 0, 4)
        // has length 5 and becomes (0.6, 0, 0.8).
        float len = Length();
        x /= len;
        y /= len;
        z /= len;
    }
    void Normalize(CVector3& out) const {
        out = *this;
        out.Normalize();
    }
    float Dot(const CVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters, as swapping the operands flips the sign: (1, 0, 0) with (0, 1, 0) gives (0,
    // 0, 1).
    CVector3 Cross(const CVector3& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    void Subtract(const CVector3& o, CVector3& out) const { out = {x - o.x, y - o.y, z - o.z}; }
    void Add(const CVector3& o, CVector3& out) const { out = {x + o.x, y + o.y, z + o.z}; }
    void Scale(float s, CVector3& out) const { out = {x * s, y * s, z * s}; }
    CVector3 operator-(const CVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The reciprocal once, then three products; no test for zero.
    CVector3 operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r, z * r};
    }
    CVector3 operator-() const { return {-x, -y, -z}; }
    CVector3 Negated() const { return {-x, -y, -z}; }
    CVector3& operator+=(const CVector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    CVector3& operator-=(const CVector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // The factor is a copy, so passing one of this vector's own components still scales all three
    // by its old value.
    CVector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    CVector3 Normalized() const {
        CVector3 r = *this;
        r.Normalize();
        return r;
    }
    bool operator==(const CVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    // Defined through ==, so a vector holding a NaN differs even from itself.
    bool operator!=(const CVector3& o) const { return !(*this == o); }

    // Uniform on the unit sphere, drawn with the shared 15-bit generator.
    void SetRandomDirection();
    // A unit direction perpendicular to this unit vector.
    CVector3 Perpendicular() const;
    // (x, y, z, 0) into four floats.
    void ToFloat4(float out[4]) const {
        out[0] = x;
        out[1] = y;
        out[2] = z;
        out[3] = 0.0f;
    }
};

inline CVector3 ScaleVector3(float s, const CVector3& v) { return v * s; }

}  // namespace brisko
