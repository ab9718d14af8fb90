/*
 * Steers a quaternion towards the chased rotation by way of a wanted angular velocity and a
 * limited angular acceleration. The setters and OnReset keep matrix and quaternion in agreement;
 * Step reads the chased matrix, advances the quaternion and writes the output matrix from it. The
 * base class supplies the step lengths and, through GetMovementQuantity and ApplyRegulationWeight,
 * the scaling of the limits.
 */
#include "filters/CPhysicalOrientationFilter.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "core/Quaternion.h"

namespace brisko {

namespace {

using Q = FilterQuat;

// The Hamilton product, in which the order of the factors matters: x times y gives z, y times x
// gives -z.
Q Mul(const Q& a, const Q& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}
float Dot(const Q& a, const Q& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Dividing by the squared length makes this correct for quaternions that are not of unit length; a
// zero quaternion has no inverse.
Q Inverse(const Q& q) {
    const float n = Dot(q, q);
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}
Q FromMatrix(const CMatrix& m) {
    Q q;
    QuaternionFromRotationMatrix(m, q.x, q.y, q.z, q.w);
    return q;
}
float Angle(Q q) {
    CVector3 axis;
    float angle = 0.0f;
    QuaternionToAxisAngle(q.x, q.y, q.z, q.w, axis, angle);
    return angle;
}
// min(a / b, 1), where a quotient that is no number below 1 gives 1.
float Ratio(float a, float b) {
    // A zero offset gives infinity or NaN here and ends as 1, meaning the full limit, so callers
    // need no floor on the divisor.
    const float r = a / b;
    return r < 1.0f ? r : 1.0f;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CPhysicalOrientationFilter, CPhysicalFilter, false)

void CPhysicalOrientationFilter::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalOrientationFilter;
    using GM = const CMatrix& (C::*)() const;
    using SM = void (C::*)(const CMatrix&);
    using GV = const CVector3& (C::*)() const;
    using SV = void (C::*)(const CVector3&);
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    const CVector3 zero(0, 0, 0);
    RegisterValueProperty<CMatrix, C>(ci, "Orientation", GM(&C::GetOrientation), nullptr, SM(&C::SetOrientation),
                                      CMatrix::Identity())
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "AngularVelocity", GV(&C::GetAngularVelocity), nullptr,
                                       SV(&C::SetAngularVelocity), zero)
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "AngularAcceleration", GV(&C::GetAngularAcceleration), nullptr,
                                       SV(&C::SetAngularAcceleration), zero)
        ->SetSaved(false);
    RegisterValueProperty<CMatrix, C>(ci, "ChasedOrientation", GM(&C::GetChasedOrientation), nullptr,
                                      SM(&C::SetChasedOrientation), CMatrix::Identity())
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "ChasedAngularVelocity", GV(&C::GetChasedAngularVelocity), nullptr,
                                       SV(&C::SetChasedAngularVelocity), zero)
        ->SetSaved(false);
    constexpr float kStep = 0.3926991f;
    const struct {
        const char* name;
        GF get;
        SF set;
        float def, step;
    } limits[] = {
        {"VelocityLimit", &C::GetVelocityLimit, &C::SetVelocityLimit, 3.1415927f, kStep},
        {"VelocityLimitAngleOffset", &C::GetVelocityLimitAngleOffset, &C::SetVelocityLimitAngleOffset, 0.9424779f,
         kStep},
        {"AccelerationLimit", &C::GetAccelerationLimit, &C::SetAccelerationLimit, 1.5707964f, kStep},
        {"AccelerationLimitVelocityOffset", &C::GetAccelerationLimitVelocityOffset,
         &C::SetAccelerationLimitVelocityOffset, 1.5707964f, kStep},
        {"DragCoefficient", &C::GetDragCoefficient, &C::SetDragCoefficient, 0.0f, 0.1f},
    };
    for (const auto& l : limits)
        RegisterValueProperty<float, C>(ci, l.name, l.get, nullptr, l.set, l.def)->SetRange(0.0f, 10.0f, l.step);
}

void CPhysicalOrientationFilter::SetOrientation(const CMatrix& m) {
    m_orientation = m;
    // Without this the next Step would continue from the old quaternion and discard the matrix
    // just set.
    m_state = FromMatrix(m);
}

void CPhysicalOrientationFilter::SetChasedOrientation(const CMatrix& m) {
    if (TakeFirstSample()) {
        SetOrientation(m);
        m_previousChasedOrientation = m;
    } else {
        m_previousChasedOrientation = m_chasedOrientation;
    }
    m_chasedOrientation = m;
}

void CPhysicalOrientationFilter::OnReset() {
    m_orientation = m_chasedOrientation = m_previousChasedOrientation = CMatrix::Identity();
    m_state = FilterQuat{};
    m_angularVelocity = m_angularAcceleration = CVector3(0, 0, 0);
    m_effectiveVelocityLimit = m_velocityLimit;
}

void CPhysicalOrientationFilter::ApplyRegulationWeight(float w) {
    m_effectiveVelocityLimit = m_velocityLimit * w;
    m_effectiveAccelerationLimit = m_accelerationLimit * w;
}

float CPhysicalOrientationFilter::GetMovementQuantity() {
    const Q a = FromMatrix(m_chasedOrientation);
    Q b = FromMatrix(m_previousChasedOrientation);
    // Aligns the signs so the angle is that of the short way round; otherwise a turn of 10 degrees
    // could read as 350.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return std::fabs(Angle(Mul(Inverse(b), a)));
}

void CPhysicalOrientationFilter::Step(float h) {
    // Changes the stored target itself, so GetChasedOrientation returns these entries as zero
    // after a step.
    m_chasedOrientation.m[3][0] = m_chasedOrientation.m[3][1] = m_chasedOrientation.m[3][2] = 0.0f;
    const Q c = FromMatrix(m_chasedOrientation);
    Q& q = m_state;
    // Picks the sign of the state nearer to the target, so the body turns the short way. As q is a
    // reference, this and the later assignments change m_state.
    if (Dot(c, q) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};

    const Q diff{c.x - q.x, c.y - q.y, c.z - q.z, c.w - q.w};
    // Multiplying the difference by the inverse gives the relative rotation minus the identity,
    // which alters only the scalar part. The vector part therefore lies along the axis of the
    // remaining turn, and its length is replaced below.
    const Q spin = Mul(diff, Inverse(q));
    m_chasedAngularVelocity = CVector3(2 * spin.x, 2 * spin.y, 2 * spin.z);
    if (const float len = m_chasedAngularVelocity.Length(); len != 0.0f) {
        const float a = Angle(Mul(Inverse(q), c));
        // At a quarter of the angle offset the wanted speed is a quarter of the effective limit;
        // from the full offset outwards it is the whole limit.
        m_chasedAngularVelocity *= Ratio(a, m_velocityLimitAngleOffset) * m_effectiveVelocityLimit / len;
    }

    m_angularAcceleration = m_chasedAngularVelocity - m_angularVelocity;
    if (const float s = m_angularAcceleration.Length(); s != 0.0f)
        m_angularAcceleration *= Ratio(s, m_accelerationLimitVelocityOffset) * m_effectiveAccelerationLimit / s;

    // Rotation first, with the angular velocity from before this step.
    const Q w{m_angularVelocity.x, m_angularVelocity.y, m_angularVelocity.z, 0.0f};
    // The rate of change of a rotation is half of w times q; the half is applied through k.
    const Q dq = Mul(w, q);
    const float k = h / 2;
    q = {q.x + dq.x * k, q.y + dq.y * k, q.z + dq.z * k, q.w + dq.w * k};
    // Adding the change stretches a unit quaternion: at 3.14 radians per second and h = 1/30 its
    // length becomes about 1.0014. Rescaling keeps this from building up over the steps.
    if (const float n2 = Dot(q, q); n2 > 0.0f) {
        const float inv = 1.0f / std::sqrt(n2);
        q = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
    }
    m_orientation.SetRotationQuaternion(q.x, q.y, q.z, q.w);

    // Drag acts on the old velocity only, and the new velocity first turns the body in the next
    // step, so a body at rest does not move in its first one.
    m_angularVelocity = m_angularVelocity * std::max(1.0f - m_dragCoefficient * h, 0.0f) + m_angularAcceleration * h;
    const float wanted2 = m_chasedAngularVelocity.LengthSquared();
    // Caps the speed at the wanted one but keeps the direction. The wanted speed falls to 0 at the
    // target, so this is what brakes the body there; the comparison also ensures the divisor is
    // above zero.
    if (const float have2 = m_angularVelocity.LengthSquared(); have2 > wanted2)
        m_angularVelocity *= std::sqrt(wanted2) / std::sqrt(have2);
}

}  // namespace brisko
