#pragma once
// The orbit camera a viewport renders with: eye, target, up, distance, yaw and pitch
// kept consistent, with cached view, camera and projection matrices.
#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"

namespace brisko {

class CCamera : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCamera, CBaseClass)
public:
    // Pitch stays within +-(pi/2 - 0.1).
    static constexpr float kMaxPitch = 1.4707963f;

    CCamera();

    void Reset();
    void SetPosition(const CVector3& eye);
    void SetTarget(const CVector3& target);
    void SetOrbitAngles(float yaw, float pitch);
    void SetLookAngles(float yaw, float pitch);
    void Rotate(float deltaYaw, float deltaPitch);
    // Along the axes of the camera matrix as last built.
    void MoveRight(float amount);
    void MoveUp(float amount);
    const CMatrix& GetCameraMatrix();
    const CMatrix& GetViewMatrix();
    // Into the renderer's view matrix.
    void ApplyViewMatrix();
    void UpdateProjectionMatrix();

    float GetFOV() const { return m_fov; }
    void SetFOV(float fov) {
        m_fov = fov;
        m_projectionDirty = true;
    }
    const CVector3& GetPosition() const { return m_position; }
    const CVector3& GetTarget() const { return m_target; }
    const CVector3& GetUp() const { return m_up; }
    void SetUp(const CVector3& up) {
        m_up = up;
        m_viewDirty = true;
    }
    float GetDistance() const { return m_distance; }
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    bool IsViewDirty() const { return m_viewDirty; }
    float GetAspect() const { return m_aspect; }
    void SetAspect(float v) {
        m_aspect = v;
        m_projectionDirty = true;
    }
    float GetNearPlane() const { return m_nearPlane; }
    void SetNearPlane(float v) {
        m_nearPlane = v;
        m_projectionDirty = true;
    }
    float GetFarPlane() const { return m_farPlane; }
    void SetFarPlane(float v) {
        m_farPlane = v;
        m_projectionDirty = true;
    }
    const CVector2& GetSubRectOffset() const { return m_subRectOffset; }
    void SetSubRectOffset(const CVector2& v) {
        m_subRectOffset = v;
        m_projectionDirty = true;
    }
    const CVector2& GetSubRectScale() const { return m_subRectScale; }
    void SetSubRectScale(const CVector2& v) {
        m_subRectScale = v;
        m_projectionDirty = true;
    }
    const CMatrix& GetProjectionMatrix() const { return m_projection; }
    bool IsProjectionDirty() const { return m_projectionDirty; }
    void SetProjectionDirty() { m_projectionDirty = true; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }

    // A fixed view (type 1 to 6) projects orthographically, halfHeight world units above and
    // below the line of sight; type 0 is the free perspective view. Turning the camera about
    // its target leaves a fixed view.
    void SetFixedView(int32_t type, float halfHeight);
    int32_t GetFixedViewType() const { return m_fixedViewType; }
    bool IsFixedView() const { return m_fixedViewType != 0; }
    void ReturnToFreeView();
    // What one unit of normalised screen position spans at distance 1 (free view) or in world
    // units (fixed view): ky vertically, kx = Aspect * ky horizontally.
    void GetProjectionFactors(float& kx, float& ky) const;

    // (0, 0, 1) turned by the yaw-pitch rotation.
    static CVector3 Direction(float yaw, float pitch);

private:
    // Distance, yaw and pitch from Target - Position.
    void DeriveAngles();
    void RebuildMatrices();

    float m_fov = 0.0f;
    CVector3 m_position;
    CVector3 m_target;
    CVector3 m_up;
    float m_distance = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    CMatrix m_cameraMatrix;
    CMatrix m_viewMatrix;
    bool m_viewDirty = true;
    float m_aspect = 1.5f;
    float m_nearPlane = 0.1f;
    float m_farPlane = 1000.0f;
    CVector2 m_subRectOffset;
    CVector2 m_subRectScale;
    CMatrix m_projection;
    bool m_projectionDirty = true;
    float m_halfWidth = 1.0f;
    float m_halfHeight = 1.0f;
    int32_t m_fixedViewType = 0;
    float m_fixedHalfHeight = 1.0f;
};

}  // namespace brisko
