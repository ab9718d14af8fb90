#include "mv/Frame.h"

#include <cmath>

#include "VectorDetail.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"

namespace MV {

using detail::fatan2;
using detail::fsqrt;

const Frame Frame::IDENTITY;

namespace {

// Rotation of v by q without normalising q: v + 2w (u x v) + 2 u x (u x v).
Vector3 rotate(const Quaternion& q, const Vector3& v) {
    const float cx = q.y * v.z - q.z * v.y;
    const float cy = q.z * v.x - q.x * v.z;
    const float cz = q.x * v.y - q.y * v.x;
    const float dx = q.y * cz - q.z * cy;
    const float dy = q.z * cx - q.x * cz;
    const float dz = q.x * cy - q.y * cx;
    const float w2 = 2.0f * q.w;
    return Vector3(v.x + w2 * cx + 2.0f * dx, v.y + w2 * cy + 2.0f * dy, v.z + w2 * cz + 2.0f * dz);
}

Quaternion hamilton(const Quaternion& a, const Quaternion& b) {
    Quaternion r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
    r.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
    return r;
}

Quaternion normalized(const Quaternion& q) {
    const float k = 1.0f / fsqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    Quaternion r;
    r.x = q.x * k;
    r.y = q.y * k;
    r.z = q.z * k;
    r.w = q.w * k;
    return r;
}

// Shortest-arc angle of the relative rotation r, as Quaternion::equals measures it.
float relativeAngle(const Quaternion& r) {
    const float n = fsqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (n < Quaternion::ms_fEpsilon || std::fabs(r.w) >= 1.0f) {
        return 0.0f;
    }
    return r.w >= 0.0f ? 2.0f * fatan2(n, r.w) : -2.0f * fatan2(n, -r.w);
}

Vector3 blend(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

}  // namespace

Frame::Frame() : rotation(1.0f, 0.0f, 0.0f, 0.0f), translation(0.0f, 0.0f, 0.0f) {}
Frame::Frame(const Frame& other) = default;
Frame::Frame(const Quaternion& r, const Vector3& t) : rotation(r), translation(t) {}
Frame::Frame(float w, float x, float y, float z, float tx, float ty, float tz) : Frame() { setWXYZ(w, x, y, z, tx, ty, tz); }
Frame::Frame(const Quaternion& r) : rotation(r), translation(0.0f, 0.0f, 0.0f) {}
Frame::Frame(const Matrix3& m) : Frame() { rotation.fromMatrix3(m); }
Frame::Frame(const Vector3& xa, const Vector3& ya, const Vector3& za) : Frame() { rotation.fromAxes(xa, ya, za); }

Frame::Frame(const Matrix4& m) : Frame() {
    rotation.fromMatrix4(m);
    translation = m.getTranslation();
}

Frame::Frame(const float& angle, const Vector3& axis) : Frame() { rotation.fromAngleAxis(angle, axis); }
Frame::Frame(const Vector3& v) : Frame() { rotation.fromRotationVector(v); }

Frame& Frame::operator=(const Frame& other) = default;

Frame& Frame::set(const Quaternion& r, const Vector3& t) {
    rotation = r;
    translation = t;
    return *this;
}

Frame& Frame::setWXYZ(float w, float x, float y, float z, float tx, float ty, float tz) {
    rotation.setWXYZ(w, x, y, z);
    translation.set(tx, ty, tz);
    return *this;
}

Frame& Frame::inverse() { return inverse(Frame(*this)); }

Frame& Frame::inverse(const Frame& f) {
    const Quaternion c(f.rotation.w, -f.rotation.x, -f.rotation.y, -f.rotation.z);
    const Vector3 t = rotate(c, f.translation);
    rotation = c;
    translation = Vector3(-t.x, -t.y, -t.z);
    return *this;
}

Frame Frame::getInverse() const {
    Frame f;
    f.inverse(*this);
    return f;
}

Frame& Frame::compose(const Frame& f) { return compose(Frame(*this), f); }

Frame& Frame::compose(const Frame& a, const Frame& b) {
    const Vector3 t = a.translation + rotate(a.rotation, b.translation);
    rotation = hamilton(a.rotation, b.rotation);
    translation = t;
    return *this;
}

Frame Frame::operator*(const Frame& f) const {
    Frame r;
    r.compose(*this, f);
    return r;
}

Frame& Frame::operator*=(const Frame& f) { return compose(f); }
Frame Frame::scale(float s) const { return Frame(rotation, translation * s); }

Frame& Frame::lerp(const Frame& a, const Frame& b, float t) {
    const Quaternion& qa = a.rotation;
    Quaternion qb = b.rotation;
    if (qa.dot(qb) < 0.0f) {
        qb = -qb;
    }
    Quaternion q;
    q.x = qa.x + t * (qb.x - qa.x);
    q.y = qa.y + t * (qb.y - qa.y);
    q.z = qa.z + t * (qb.z - qa.z);
    q.w = qa.w + t * (qb.w - qa.w);
    const Vector3 tr = blend(a.translation, b.translation, t);
    rotation = normalized(q);
    translation = tr;
    return *this;
}

Frame& Frame::lerp(const Frame& b, float t) { return lerp(Frame(*this), b, t); }

Frame& Frame::slerp(const Frame& a, const Frame& b, float t) {
    const Quaternion& qa = a.rotation;
    Quaternion qb = b.rotation;
    float d = qa.dot(qb);
    if (d < 0.0f) {
        qb = -qb;
        d = -d;
    }
    Quaternion q;
    if (std::fabs(d) < 1.0f - 0.001f) {
        const float s = fsqrt(1.0f - d * d);
        const float theta = fatan2(s, d);
        const float inv = 1.0f / s;
        const float k0 = static_cast<float>(std::sin(static_cast<double>((1.0f - t) * theta))) * inv;
        const float k1 = static_cast<float>(std::sin(static_cast<double>(t * theta))) * inv;
        q.x = k0 * qa.x + k1 * qb.x;
        q.y = k0 * qa.y + k1 * qb.y;
        q.z = k0 * qa.z + k1 * qb.z;
        q.w = k0 * qa.w + k1 * qb.w;
    } else {
        const float k0 = 1.0f - t;
        q.x = k0 * qa.x + t * qb.x;
        q.y = k0 * qa.y + t * qb.y;
        q.z = k0 * qa.z + t * qb.z;
        q.w = k0 * qa.w + t * qb.w;
        q = normalized(q);
    }
    const Vector3 tr = blend(a.translation, b.translation, t);
    rotation = q;
    translation = tr;
    return *this;
}

Frame& Frame::slerp(const Frame& b, float t) { return slerp(Frame(*this), b, t); }

bool Frame::operator==(const Frame& f) const {
    constexpr float kLimit = 1.1920929e-7f;  // 2^-23
    return rotation == f.rotation && std::fabs(translation.x - f.translation.x) <= kLimit &&
           std::fabs(translation.y - f.translation.y) <= kLimit && std::fabs(translation.z - f.translation.z) <= kLimit;
}

bool Frame::operator!=(const Frame& f) const { return !(*this == f); }

bool Frame::equals(const Frame& f, float tolerance) const {
    const Quaternion r = hamilton(f.rotation.getConjugate(), rotation);
    if (std::fabs(relativeAngle(r)) > tolerance) {
        return false;
    }
    return (translation - f.translation).length() < tolerance;
}

bool Frame::isIdentity(float tolerance) const {
    if (std::fabs(relativeAngle(rotation)) > tolerance) {
        return false;
    }
    return translation.length() < tolerance;
}

}  // namespace MV
