#pragma once
// A camera placed in the scene: it looks along its frame's +Z with the frame's +Y up,
// lists itself with the camera manager while initialised and draws a camera model and
// its view frustum as editor gizmos.
#include "core/CColor.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CSceneCamera : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CSceneCamera, CSceneFrame)
public:
    CSceneCamera() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;

    float GetFOV() const { return m_fov; }
    void SetFOV(float fov) { m_fov = fov; }
    float GetNearPlane() const { return m_nearPlane; }
    void SetNearPlane(float v) { m_nearPlane = v; }
    float GetFarPlane() const { return m_farPlane; }
    void SetFarPlane(float v) { m_farPlane = v; }

    // Lens and body behind the frame's origin, lens towards +Z.
    void DrawCameraModel(const CColor& colour, bool highlighted, bool pick);
    void DrawFrustum(const CColor& colour);

private:
    float m_fov = 0.0f;
    float m_farPlane = 1000.0f;
    float m_nearPlane = 0.1f;
};

}  // namespace brisko
