/*
 * Implements rotation quaternions and their conversions to and from matrices, axes, angles,
 * rotation vectors and swing-twist triples. p * q applies q first and then p; rotating vectors,
 * inverting by conjugate and reading angles rely on unit length, which normalize restores. q and
 * -q stand for the same rotation: signedAngle gives both the same turn, and Slerp and NLerp can
 * negate one end to take the shorter way. Several conversions treat an angle or vector part below
 * ms_fEpsilon as no rotation, which avoids dividing by a length near zero at the price of losing
 * very small turns.
 */
#include "mv/Quaternion.h"

#include <cmath>

#include "RotationDetail.h"
#include "VectorDetail.h"
#include "mv/Math.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"

namespace MV {

using detail::fatan2;
using detail::fcos;
using detail::fsin;
using detail::fsqrt;

const Quaternion Quaternion::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f);
const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
// One cut-off serves several quantities: angles in radians, vector lengths, sines, and in Slerp
// the distance of a cosine from 1. Changing it shifts all of these limits together.
const float Quaternion::ms_fEpsilon = 0.001f;

namespace {

// Signed rotation angle of a quaternion and the length of its vector part; the angle is 0
// for a short vector part or |w| >= 1.
float signedAngle(const Quaternion& q, float& s) {
    s = fsqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < Quaternion::ms_fEpsilon || std::fabs(q.w) >= 1.0f) {
        return 0.0f;
    }
    // A negative w means a turn beyond pi, reported as the shorter turn the other way. For w =
    // -0.5 and s = 0.866 the result is -120 degrees instead of 240, so the magnitude does not
    // exceed pi.
    return q.w >= 0.0f ? 2.0f * fatan2(s, q.w) : -2.0f * fatan2(s, -q.w);
}

}  // namespace

Quaternion::Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
// Arguments start with w, although ptr and setXYZW put x first and w last.
Quaternion::Quaternion(float w_, float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(w_) {}
Quaternion::Quaternion(const Quaternion& other) = default;
Quaternion::Quaternion(const Matrix3& m) : Quaternion() { fromMatrix3(m); }
Quaternion::Quaternion(const Matrix4& m) : Quaternion() { fromMatrix4(m); }
Quaternion::Quaternion(const Vector3& xa, const Vector3& ya, const Vector3& za) : Quaternion() { fromAxes(xa, ya, za); }
Quaternion::Quaternion(float angle, const Vector3& axis) : Quaternion() { fromAngleAxis(angle, axis); }
Quaternion::Quaternion(const Vector3& v) : Quaternion() { fromRotationVector(v); }
Quaternion& Quaternion::operator=(const Quaternion& other) = default;

Quaternion& Quaternion::setWXYZ(float w_, float x_, float y_, float z_) {
    w = w_;
    x = x_;
    y = y_;
    z = z_;
    return *this;
}

Quaternion& Quaternion::setXYZW(float x_, float y_, float z_, float w_) { return setWXYZ(w_, x_, y_, z_); }
// Callers index the members through this pointer, and fromMatrix3 does the same with &x, so x, y,
// z and w must stay adjacent floats in this order.
float* Quaternion::ptr() { return &x; }
const float* Quaternion::ptr() const { return &x; }

Quaternion Quaternion::operator+(const Quaternion& p) const { return Quaternion(w + p.w, x + p.x, y + p.y, z + p.z); }
Quaternion Quaternion::operator-(const Quaternion& p) const { return Quaternion(w - p.w, x - p.x, y - p.y, z - p.z); }

// The order of the factors matters: with i = (0, 1, 0, 0) and j = (0, 0, 1, 0) as w, x, y, z, i *
// j gives z = 1 but j * i gives z = -1.
Quaternion Quaternion::operator*(const Quaternion& q) const {
    return Quaternion(w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
                      w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w);
}

Quaternion Quaternion::operator*(float s) const { return Quaternion(w * s, x * s, y * s, z * s); }

Quaternion Quaternion::operator/(float s) const {
    const float r = 1.0f / s;
    return *this * r;
}

Quaternion& Quaternion::operator+=(const Quaternion& p) { return *this = *this + p; }
Quaternion& Quaternion::operator-=(const Quaternion& p) { return *this = *this - p; }
Quaternion& Quaternion::operator*=(const Quaternion& p) { return *this = *this * p; }
Quaternion& Quaternion::operator*=(float s) { return *this = *this * s; }
Quaternion& Quaternion::operator/=(float s) { return *this = *this / s; }
Quaternion Quaternion::operator-() const { return Quaternion(-w, -x, -y, -z); }
bool Quaternion::operator==(const Quaternion& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
bool Quaternion::operator!=(const Quaternion& p) const { return !(*this == p); }

// Expands q * v * conjugate(q) into two cross products; this quaternion must have unit length. For
// a quarter turn about z, u = (0, 0, 0.707) and v = (1, 0, 0): c = (0, 0.707, 0), d = (-0.5, 0,
// 0), and the result is (0, 1, 0).
Vector3 Quaternion::operator*(const Vector3& v) const {
    const Vector3 u(x, y, z);
    const Vector3 c = u.cross(v);
    const Vector3 d = u.cross(c);
    return v + c * (2.0f * w) + d * 2.0f;
}

float Quaternion::dot(const Quaternion& p) const { return x * p.x + y * p.y + z * p.z + w * p.w; }
float Quaternion::squaredLength() const { return dot(*this); }
float Quaternion::length() const { return fsqrt(squaredLength()); }

// Returns the length from before the scaling. The length must not be zero, since its reciprocal is
// taken.
float Quaternion::normalize() {
    const float len = length();
    *this *= 1.0f / len;
    return len;
}

Quaternion Quaternion::getNormalized() const {
    Quaternion q(*this);
    q.normalize();
    return q;
}

void Quaternion::normalizeIfNeeded() {
    // Compares the squared length, which saves the square root when the quaternion is already
    // close enough to unit length.
    if (std::fabs(squaredLength() - 1.0f) > 1e-6f) {
        normalize();
    }
}

Quaternion& Quaternion::conjugate() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
}

Quaternion Quaternion::getConjugate() const { return Quaternion(w, -x, -y, -z); }
Quaternion Quaternion::getUnitInverse() const { return getConjugate(); }

// Works for any length, unlike getUnitInverse: a quaternion of length 2 has n = 4 and its inverse
// length 0.5. When the squared length is 1e-6 or less, identity is returned instead of a huge
// quotient.
Quaternion Quaternion::getInverse() const {
    const float n = squaredLength();
    if (static_cast<double>(n) > 1e-6) {
        return getConjugate() * (1.0f / n);
    }
    return IDENTITY;
}

// Treats the quaternion as a pure vector, half the angle times the axis, and ignores w.
Quaternion Quaternion::getExp() const {
    const float theta = fsqrt(x * x + y * y + z * z);
    const float s = fsin(theta);
    Quaternion r(fcos(theta), x, y, z);
    // For a tiny theta the ratio sin(theta) / theta tends to 1, so the vector part can stay as it
    // is and 0 / 0 is avoided.
    if (std::fabs(s) >= ms_fEpsilon) {
        const float k = s / theta;
        r.x = x * k;
        r.y = y * k;
        r.z = z * k;
    }
    return r;
}

Quaternion Quaternion::getLog() const {
    Quaternion r(0.0f, x, y, z);
    if (std::fabs(w) < 1.0f) {
        const float theta = Math::aCos(w);
        const float s = fsin(theta);
        if (std::fabs(s) >= ms_fEpsilon) {
            const float k = theta / s;
            r.x = x * k;
            r.y = y * k;
            r.z = z * k;
        }
    }
    return r;
}

// Gives the first column of the rotation matrix, the image of the x axis, without building the
// whole matrix. The formula needs unit length.
Vector3 Quaternion::xAxis() const {
    return Vector3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
}

Vector3 Quaternion::yAxis() const {
    return Vector3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
}

Vector3 Quaternion::zAxis() const {
    return Vector3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
}

void Quaternion::toAxes(Vector3& xa, Vector3& ya, Vector3& za) const {
    xa = xAxis();
    ya = yAxis();
    za = zAxis();
}

void Quaternion::fromAxes(const Vector3& xa, const Vector3& ya, const Vector3& za) {
    fromMatrix3(Matrix3(xa, ya, za));
}

void Quaternion::toMatrix3(Matrix3& m) const { detail::rotationRows(*this, m.m); }

Matrix3 Quaternion::toMatrix3() const {
    Matrix3 m;
    toMatrix3(m);
    return m;
}

void Quaternion::toMatrix4(Matrix4& m) const { m.fromQuaternion(*this); }

Matrix4 Quaternion::toMatrix4() const {
    Matrix4 m;
    toMatrix4(m);
    return m;
}

void Quaternion::fromMatrix3(const Matrix3& m) {
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f) {
        // A positive trace means that w exceeds 0.5 for a rotation matrix, so dividing by r loses
        // no accuracy.
        float r = fsqrt(trace + 1.0f);
        w = r * 0.5f;
        r = 0.5f / r;
        x = (m(2, 1) - m(1, 2)) * r;
        y = (m(0, 2) - m(2, 0)) * r;
        z = (m(1, 0) - m(0, 1)) * r;
        return;
    }
    // Here w is small, so the largest diagonal entry selects the largest of x, y and z, which is
    // at least 0.5 in magnitude. For a half turn about y the diagonal is (-1, 1, -1): i = 1, r =
    // 2, so y = 1 and w = 0.
    unsigned int i = 0;
    if (m(0, 0) < m(1, 1)) {
        i = 1;
    }
    if (m(2, 2) > m(i, i)) {
        i = 2;
    }
    const unsigned int j = (i + 1) % 3;
    const unsigned int k = (j + 1) % 3;
    float* v = &x;
    float r = fsqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    v[i] = r * 0.5f;
    r = 0.5f / r;
    w = (m(k, j) - m(j, k)) * r;
    v[j] = (m(j, i) + m(i, j)) * r;
    v[k] = (m(k, i) + m(i, k)) * r;
}

void Quaternion::fromMatrix4(const Matrix4& m) { fromMatrix3(m.toMatrix3()); }

void Quaternion::fromAngleAxis(const float& angle, const Vector3& axis) {
    const float len = axis.length();
    // The axis may have any length from ms_fEpsilon up, as it is normalized below. An angle of
    // 0.0005 already yields exactly identity.
    if (std::fabs(angle) < ms_fEpsilon || len < ms_fEpsilon) {
        *this = IDENTITY;
        return;
    }
    const float half = angle * 0.5f;
    const float s = fsin(half);
    const float r = 1.0f / len;
    w = fcos(half);
    x = axis.x * r * s;
    y = axis.y * r * s;
    z = axis.z * r * s;
}

void Quaternion::toAngleAxis(float& angle, Vector3& axis) const {
    float s = 0.0f;
    angle = signedAngle(*this, s);
    // This condition must match the one in signedAngle: it guards the division by s and picks an
    // arbitrary unit axis for the zero angle.
    if (s < ms_fEpsilon || std::fabs(w) >= 1.0f) {
        axis = Vector3::UNIT_X;
        return;
    }
    const float r = 1.0f / s;
    axis = Vector3(x * r, y * r, z * r);
}

Vector3 Quaternion::rAxis(float tolerance) const {
    const float n = x * x + y * y + z * z;
    // The tolerance is compared with the squared length here and with the length below. For a
    // tolerance from 0 up to 1 the second test always holds once this one has let the value
    // through.
    if (n <= tolerance) {
        return Vector3::ZERO;
    }
    const float len = fsqrt(n);
    if (len > tolerance) {
        return Vector3(x / len, y / len, z / len);
    }
    return Vector3(x, y, z);
}

void Quaternion::fromRotationVector(const Vector3& v) {
    const float theta = v.length();
    if (std::fabs(theta) < ms_fEpsilon) {
        *this = IDENTITY;
        return;
    }
    const float half = theta * 0.5f;
    // Folds the division that normalizes v into the sine factor. The direction of v is the axis
    // and its length the angle in radians.
    const float k = fsin(half) / theta;
    w = fcos(half);
    x = v.x * k;
    y = v.y * k;
    z = v.z * k;
}

void Quaternion::toRotationVector(Vector3& v) const { v = toRotationVector(); }

Vector3 Quaternion::toRotationVector() const {
    float s = 0.0f;
    const float angle = signedAngle(*this, s);
    if (s < ms_fEpsilon || std::fabs(w) >= 1.0f) {
        return Vector3::ZERO;
    }
    const float k = angle / s;
    return Vector3(x * k, y * k, z * k);
}

bool Quaternion::hasAxes(float tolerance) const { return x * x + y * y + z * z > tolerance; }

float Quaternion::getZYXYaw() const { return fatan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)); }

float Quaternion::getZYXPitch() const {
    const float k = 2.0f * (w * y - z * x);
    // Rounding can push k slightly past 1 or -1, where asin returns NaN, so the poles are handled
    // before the call.
    if (k >= 1.0f) {
        return Math::HALF_PI;
    }
    if (k <= -1.0f) {
        return -Math::HALF_PI;
    }
    return static_cast<float>(std::asin(static_cast<double>(k)));
}

float Quaternion::getZYXRoll() const { return fatan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y)); }

// The result is a container, not a rotation: x, y and z carry roll, pitch and yaw, each scaled by
// Math::PI_UNDER_180, and w is 0. fromEulerQuaternion expects this layout and hands the angles on
// in the order yaw, pitch, roll.
Quaternion Quaternion::toEulerQuaternion() const {
    return Quaternion(0.0f, getZYXRoll() * Math::PI_UNDER_180, getZYXPitch() * Math::PI_UNDER_180,
                      getZYXYaw() * Math::PI_UNDER_180);
}

Quaternion Quaternion::fromEulerQuaternion() const {
    Matrix3 m = Matrix3::IDENTITY;
    m.fromEulerAnglesZYX(z * Math::PI_OVER_180, y * Math::PI_OVER_180, x * Math::PI_OVER_180);
    Quaternion q;
    q.fromMatrix3(m);
    return q;
}

// Builds swing * twist, so the twist about z acts first. st.x and st.y form the rotation vector of
// the swing, st.z is the twist angle.
void Quaternion::fromSwingTwist(const Vector3& st, float tolerance) {
    const float sigma = fsqrt(st.x * st.x + st.y * st.y);
    const float ct = fcos(st.z * 0.5f);
    const float sn = fsin(st.z * 0.5f);
    if (sigma > tolerance) {
        const float cs = fcos(sigma * 0.5f);
        const float k = fsin(sigma * 0.5f) / sigma;
        w = cs * ct;
        x = (st.y * sn + st.x * ct) * k;
        y = (st.y * ct - st.x * sn) * k;
        z = cs * sn;
    } else {
        setWXYZ(ct, 0.0f, 0.0f, sn);
    }
}

void Quaternion::toSwingTwist(Vector3& out, float tolerance) const {
    // h is the cosine of half the swing angle, because the twist alone moves nothing out of z and
    // w. alpha is therefore half the swing.
    const float h = fsqrt(z * z + w * w);
    const float alpha = Math::aCos(h);
    float tau = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    if (h > tolerance) {
        tau = 2.0f * fatan2(z, w);
        // For a vanishing swing alpha / sin(alpha) tends to 1, which leaves 2 / h and avoids 0 /
        // 0.
        const float f = (2.0f * alpha > tolerance) ? 2.0f * alpha / (fsin(alpha) * h) : 2.0f / h;
        a = (x * w + y * z) * f;
        b = (w * y - x * z) * f;
    } else {
        // The swing is a half turn here, z and w are both near zero, and the twist can be read
        // from x and y only. The swing axis before turning back is taken as x.
        tau = 2.0f * fatan2(y, x);
        a = Math::PI;
        b = 0.0f;
    }
    // Brings tau into the range above -pi up to pi. For tau = 4.712 the quotient is 0.25, k = 1
    // and tau becomes -1.571.
    const float k = static_cast<float>(std::ceil(static_cast<double>((tau - Math::PI) / 6.2831855f)));
    tau = tau - 6.2831855f * k;
    // (a, b) is the swing after the twist: turn it back by the twist.
    Quaternion twist;
    twist.fromRotationVector(Vector3(0.0f, 0.0f, tau));
    Quaternion swing;
    swing.fromRotationVector(Vector3(a, b, 0.0f));
    const Vector3 sv = (twist * swing * twist.getInverse()).toRotationVector();
    // Turning about z keeps the swing axis in the xy plane, so sv.z carries only rounding error
    // and its slot is used for the twist.
    out = Vector3(sv.x, sv.y, tau);
}

Vector3 Quaternion::toSwingTwist(float tolerance) const {
    Vector3 v;
    toSwingTwist(v, tolerance);
    return v;
}

// Measures the turn that leads from p to this quaternion. The sign of either input does not
// matter, and differences below about 0.002 radians come out as 0 through the cut-off in
// signedAngle.
float Quaternion::getAngleTo(const Quaternion& p) const {
    float s = 0.0f;
    return std::fabs(signedAngle(p.getConjugate() * *this, s));
}

bool Quaternion::equals(const Quaternion& p, float tolerance) const { return getAngleTo(p) <= tolerance; }
bool Quaternion::isIdentity(float tolerance) const { return equals(IDENTITY, tolerance); }

Quaternion Quaternion::Slerp(float t, const Quaternion& p, const Quaternion& q, bool shortestPath) {
    float k = p.dot(q);
    Quaternion q2 = q;
    if (k < 0.0f && shortestPath) {
        q2 = -q;
        k = -k;
    }
    // Close to |k| = 1 the sine s gets too small to divide by, so a normalized linear blend takes
    // over below.
    if (std::fabs(k) < 1.0f - ms_fEpsilon) {
        const float s = fsqrt(1.0f - k * k);
        const float theta = fatan2(s, k);
        // For a blend halfway to a quarter turn about z: k = 0.707, theta = 0.785 and both weights
        // are 0.541, which gives w = 0.924 and z = 0.383, an eighth of a turn.
        return p * (fsin((1.0f - t) * theta) / s) + q2 * (fsin(t * theta) / s);
    }
    return (p * (1.0f - t) + q2 * t).getNormalized();
}

Quaternion Quaternion::NLerp(float t, const Quaternion& p, const Quaternion& q, bool shortestPath) {
    const Quaternion q2 = (p.dot(q) < 0.0f && shortestPath) ? -q : q;
    // Cheaper than Slerp and on the same arc, but the angular speed is not constant over t.
    return (p + (q2 - p) * t).getNormalized();
}

Quaternion Quaternion::SlerpExtraSpins(float t, const Quaternion& p, const Quaternion& q, int extraSpins) {
    const float theta = Math::aCos(p.dot(q));
    if (std::fabs(theta) < ms_fEpsilon) {
        return p;
    }
    // Each extra spin adds pi to the arc between the quaternions, which is one full turn of the
    // rotation. With an odd count the path ends at -q, the same rotation as q.
    const float phi = Math::PI * static_cast<float>(extraSpins) * t;
    const float s = fsin(theta);
    return p * (fsin((1.0f - t) * theta - phi) / s) + q * (fsin(t * theta + phi) / s);
}

Quaternion Quaternion::Squad(float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                             const Quaternion& q, bool shortestPath) {
    const Quaternion u = Slerp(t, p, q, shortestPath);
    const Quaternion v = Slerp(t, a, b, false);
    // The weight is 0 at t = 0 and t = 1, so the curve starts at p and ends at q; it peaks at 0.5
    // for t = 0.5, where a and b pull most.
    return Slerp(2.0f * t * (1.0f - t), u, v, false);
}

void Quaternion::Intermediate(const Quaternion& q0, const Quaternion& q1, const Quaternion& q2, Quaternion& a,
                              Quaternion& b) {
    const Quaternion m0 = q0.getConjugate() * q1;
    const Quaternion m2 = q1.getConjugate() * q2;
    // Takes a quarter of the difference between the incoming and the outgoing step at q1. When
    // both steps are equal, g is zero and a and b both equal q1. The inputs must have unit length,
    // as conjugates serve as inverses.
    const Quaternion g = (m0.getLog() - m2.getLog()) * 0.25f;
    a = q1 * g.getExp();
    b = q1 * (-g).getExp();
}

// Moves the rotation into the reference frame, limits swing and twist separately and moves it
// back. reference must have unit length, both swing limits must be non-zero, and twistLimits holds
// the lower bound in x and the upper in y.
Quaternion Quaternion::clamp(const Quaternion& reference, const Vector2& swingLimits,
                             const Vector2& twistLimits) const {
    const Quaternion r = reference.getConjugate() * *this * reference;
    Vector3 st = r.toSwingTwist(1e-4f);
    const float ey = st.y / swingLimits.y;
    const float ex = st.x / swingLimits.x;
    const float e = fsqrt(ey * ey + ex * ex);
    // The swing limits are the half axes of an ellipse, and a swing outside is pulled straight
    // back to its edge. For a swing of (0.6, 0.8) and limits (0.5, 0.5): e = 2, k = 0.5 and the
    // swing becomes (0.3, 0.4).
    if (e > 1.0f) {
        const float k = 1.0f / e;
        st.x *= k;
        st.y *= k;
    }
    if (st.z <= twistLimits.x) {
        st.z = twistLimits.x;
    } else if (st.z >= twistLimits.y) {
        st.z = twistLimits.y;
    }
    Quaternion c;
    c.fromSwingTwist(st, 1e-4f);
    return reference * c * reference.getConjugate();
}

Quaternion Quaternion::GetRotationBetween(const Vector3& from, const Vector3& to, const Vector3& fallbackAxis) {
    const Vector3 f = from.normalizedCopy();
    const Vector3 g = to.normalizedCopy();
    float d = f.dot(g);
    if (d >= 1.0f) {
        return IDENTITY;
    }
    // Rounding may take the dot product below -1, which would make the argument of the square root
    // negative.
    if (d < -1.0f) {
        d = -1.0f;
    }
    // s is twice the cosine of the half angle, so s / 2 is w and the cross product over s has the
    // sine of the half angle as its length. For perpendicular inputs d = 0, s = 1.414 and w =
    // 0.707.
    const float s = fsqrt(2.0f * (1.0f + d));
    if (s >= 1e-6f) {
        const Vector3 c = f.cross(g) * (1.0f / s);
        return Quaternion(s * 0.5f, c.x, c.y, c.z).getNormalized();
    }
    // The directions are opposite, so the cross product gives no axis. A non-zero fallbackAxis is
    // used as given and should be perpendicular to from, otherwise the half turn does not end at
    // to.
    Quaternion result;
    if (fallbackAxis != Vector3::ZERO) {
        result.fromAngleAxis(Math::PI, fallbackAxis);
        return result;
    }
    Vector3 axis = Vector3::UNIT_X.cross(from);
    // A near-zero cross product means that from runs along x, in which case y is certain to give a
    // usable perpendicular axis.
    if (axis.squaredLength() < Math::ZERO_TOLERANCE * Math::ZERO_TOLERANCE) {
        axis = Vector3::UNIT_Y.cross(from);
    }
    result.fromAngleAxis(Math::PI, axis.normalizedCopy());
    return result;
}

}  // namespace MV
