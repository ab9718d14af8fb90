/*
 * Keeps an eye and a target in step with a distance, yaw and pitch, and derives the camera, view
 * and projection matrices from them. Changes of pose only mark the view dirty, and the next call
 * of GetCameraMatrix or GetViewMatrix rebuilds both matrices. The projection has its own dirty
 * flag and is computed in UpdateProjectionMatrix, as a perspective or, in a fixed view, an
 * orthographic one.
 */
#include "scene/CCamera.h"

#include <cmath>
#include <numbers>

#include "SceneRenderLink.h"
#include "core/MathFunctions.h"
#include "core/PropertyRegistration.h"

namespace brisko {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shorter directions count as none: the eye sits on the target.
constexpr float kMinimumLengthSquared = 1e-20f;

}  // namespace

BRISKO_IMPLEMENT_CLASS(CCamera, CBaseClass, false)

void CCamera::RegisterProperties(CClassInfo* ci) {
    using FloatGetter = float (CCamera::*)() const;
    using FloatSetter = void (CCamera::*)(float);
    CPropertyInfo* p = RegisterValueProperty<float, CCamera>(ci, "FOV", FloatGetter(&CCamera::GetFOV), nullptr,
                                                             FloatSetter(&CCamera::SetFOV), 0.7853982f);
    p->SetRange(0.2f, 2.0f, 0.1f);
    p->SetDescription("FOV is two time the angle between\nthe center and the view border.");
}

CCamera::CCamera() {
    BRISKO_CONSTRUCT_CLASS();
    m_cameraMatrix.SetIdentity();
    m_viewMatrix.SetIdentity();
    m_projection.SetIdentity();
    m_position = CVector3();
    m_target = CVector3();
    m_up = CVector3();
    Reset();
}

// Unit vector for the angles: 0, 0 looks along +z, and a positive pitch looks down. DeriveAngles
// is its inverse.
CVector3 CCamera::Direction(float yaw, float pitch) {
    const float cp = CosFloat(pitch);
    return {SinFloat(yaw) * cp, -SinFloat(pitch), CosFloat(yaw) * cp};
}

void CCamera::Reset() {
    m_target = CVector3(0, 3, 0);
    m_up = CVector3(0, 1, 0);
    m_distance = 8.0f;
    m_aspect = 1.5f;
    m_nearPlane = 0.1f;
    m_farPlane = 1000.0f;
    m_projectionDirty = true;
    // Needs the target and distance set above. Here the eye lands at about (-3.83, 3.40, -7.01), 8
    // units from the target.
    SetOrbitAngles(0.5f, 0.05f);
    m_halfWidth = 1.0f;
    m_halfHeight = 1.0f;
    m_subRectOffset = CVector2(0, 0);
    m_subRectScale = CVector2(1, 1);
}

void CCamera::DeriveAngles() {
    CVector3 d = m_target - m_position;
    m_distance = d.Length();
    // Eye on the target: no direction to take, the angles stay.
    if (d.LengthSquared() > kMinimumLengthSquared) {
        d.Normalize();
        m_yaw = FloatAtan2(d.x, d.z);
        // Rounding can push a normalised component just past 1, where the arcsine has no value,
        // hence the clamp.
        m_pitch = ASinFloat(ClampFloat(-d.y, -1.0f, 1.0f));
    }
    m_viewDirty = true;
}

void CCamera::SetPosition(const CVector3& eye) {
    m_position = eye;
    DeriveAngles();
}

void CCamera::SetTarget(const CVector3& target) {
    m_target = target;
    DeriveAngles();
}

void CCamera::SetOrbitAngles(float yaw, float pitch) {
    // Orbiting ends a fixed view; SetPosition, SetTarget and SetLookAngles leave it in place.
    ReturnToFreeView();
    m_position = m_target - Direction(yaw, pitch) * m_distance;
    m_yaw = yaw;
    m_pitch = pitch;
    m_viewDirty = true;
}

void CCamera::SetLookAngles(float yaw, float pitch) {
    // The eye stays and the target swings around it, the reverse of SetOrbitAngles.
    m_target = m_position + Direction(yaw, pitch) * m_distance;
    m_yaw = yaw;
    m_pitch = pitch;
    m_viewDirty = true;
}

void CCamera::Rotate(float deltaYaw, float deltaPitch) {
    m_yaw += deltaYaw;
    m_pitch = ClampFloat(m_pitch + deltaPitch, -kMaxPitch, kMaxPitch);
    // One correction is enough while a single step stays within a full turn: 3.1 + 0.1 = 3.2
    // becomes about -3.083.
    if (m_yaw > kPi) m_yaw -= 2.0f * kPi;
    else if (m_yaw < -kPi) m_yaw += 2.0f * kPi;
    SetLookAngles(m_yaw, m_pitch);
}

void CCamera::MoveRight(float amount) {
    const CVector3 step = m_cameraMatrix.GetAxis(0) * amount;
    // Eye and target shift by the same step, so the distance and angles stay valid.
    m_target += step;
    m_position += step;
    m_viewDirty = true;
}

void CCamera::MoveUp(float amount) {
    const CVector3 step = m_cameraMatrix.GetAxis(1) * amount;
    m_target += step;
    m_position += step;
    m_viewDirty = true;
}

void CCamera::RebuildMatrices() {
    CVector3 f = m_target - m_position;
    if (f.LengthSquared() > kMinimumLengthSquared) f.Normalize();
    else f = Direction(m_yaw, m_pitch);
    CVector3 r = m_up.Cross(f);
    if (r.LengthSquared() > kMinimumLengthSquared) {
        r.Normalize();
    } else {
        // Up along the view (or no up at all): the right axis of the yaw.
        r = CVector3(CosFloat(m_yaw), 0.0f, -SinFloat(m_yaw));
        // The yaw's right axis is perpendicular to the direction that yaw and pitch describe, so
        // this matters only if f has come apart from them. A right axis along f would make the up
        // axis vanish.
        if (FloatAbs(r.Dot(f)) > 0.999f) r = f.Perpendicular();
    }
    const CVector3 u = f.Cross(r);
    const CVector3& e = m_position;
    m_cameraMatrix = CMatrix(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, e.x, e.y, e.z, 1);
    // The inverse of the camera matrix: the rotation transposed, the eye projected on each axis
    // and negated. An eye at (0, 0, -8) looking along +z puts the world origin at depth 8.
    m_viewMatrix = CMatrix(r.x, u.x, f.x, 0, r.y, u.y, f.y, 0, r.z, u.z, f.z, 0, -r.Dot(e), -u.Dot(e), -f.Dot(e), 1);
    m_viewDirty = false;
}

const CMatrix& CCamera::GetCameraMatrix() {
    if (m_viewDirty) RebuildMatrices();
    return m_cameraMatrix;
}

const CMatrix& CCamera::GetViewMatrix() {
    if (m_viewDirty) RebuildMatrices();
    return m_viewMatrix;
}

void CCamera::ApplyViewMatrix() { SceneSetViewMatrix(GetViewMatrix()); }

void CCamera::SetFixedView(int32_t type, float halfHeight) {
    m_fixedViewType = type;
    m_fixedHalfHeight = halfHeight;
    m_projectionDirty = true;
}

void CCamera::ReturnToFreeView() {
    if (m_fixedViewType == 0) return;
    m_fixedViewType = 0;
    m_projectionDirty = true;
}

void CCamera::GetProjectionFactors(float& kx, float& ky) const {
    // Half extents of the view: world units in a fixed view, otherwise the size at distance 1. The
    // default field of view, pi/4, gives ky of about 0.414, and aspect 1.5 makes kx about 0.621.
    ky = IsFixedView() ? m_fixedHalfHeight : TanFloat(m_fov / 2.0f);
    kx = m_aspect * ky;
}

void CCamera::UpdateProjectionMatrix() {
    const float n = m_nearPlane, f = m_farPlane;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    GetProjectionFactors(halfWidth, halfHeight);
    CMatrix p;
    p.m[0][0] = m_subRectScale.x / halfWidth;
    p.m[1][1] = m_subRectScale.y / halfHeight;
    if (IsFixedView()) {
        // Orthographic: depth maps linearly from the near to the far plane.
        p.m[3][0] = 2.0f * m_subRectOffset.x;
        p.m[3][1] = 2.0f * m_subRectOffset.y;
        p.m[2][2] = 1.0f / (f - n);
        p.m[3][2] = -n / (f - n);
        p.m[3][3] = 1.0f;
    } else {
        // Placed in the z row because the later division by w, which equals z here, turns it into
        // a constant shift. The orthographic branch has w = 1 and uses the translation row. An
        // offset of 0.5 shifts by 1, half the clip-space width.
        p.m[2][0] = 2.0f * m_subRectOffset.x;
        p.m[2][1] = 2.0f * m_subRectOffset.y;
        // Depth runs from 0 at the near plane to 1 at the far plane, but not linearly: with planes
        // 0.1 and 1000, z = 0.2 already gives about 0.5.
        p.m[2][2] = f / (f - n);
        p.m[2][3] = 1.0f;
        p.m[3][2] = -n * f / (f - n);
    }
    // Cleared even if the result is rejected below, so unusable settings are not marked for
    // another attempt until something raises the flag again.
    m_projectionDirty = false;
    // A zero field of view or aspect, or equal clip planes, would send infinities to the
    // renderer: the last usable projection stays.
    for (const auto& row : p.m)
        for (float v : row)
            if (!std::isfinite(v)) return;
    m_projection = p;
    // Stored only with an accepted projection, so the half extents match m_projection.
    m_halfHeight = halfHeight;
    m_halfWidth = halfWidth;
}

}  // namespace brisko
