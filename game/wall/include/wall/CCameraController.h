#pragma once
// Moves the level's game camera towards its eye and look-at targets and rolls it in a damped
// shake; Id "ID_CAMERA_CONTROLLER".
#include "scene/CSceneCamera.h"
#include "scene/CSceneFrame.h"
#include "wall/WallRecords.h"

namespace brisko {

class CCameraController : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CCameraController, CSceneFrame)
public:
    CCameraController();
    ~CCameraController() override;

    Result Initialize() override;
    void Update(float dt) override;
    Result RenderGizmos() override;

    // A new shake replaces a running one; strengths not above 0 count as 1.
    void StartShake(float strength);
    // Roll of the shake law at the current clock, before it is added to pi/2.
    float ShakeWeight(float speedFactor, float decreaseFactor) const;

    const CVector3& GetEyeTarget() const { return m_eyeTarget; }
    const CVector3& GetLookTarget() const { return m_lookTarget; }
    float GetShakeClock() const { return m_shakeClock; }
    float GetShakeStartTime() const { return m_shakeStartTime; }
    float GetShakeDamping() const { return m_shakeDamping; }

    BRISKO_WALL_LINK(CSceneCamera, GameCamera)
    BRISKO_WALL_VALUE(float, CenterY, 1.25f)
    BRISKO_WALL_VALUE(float, PositionZ, -10.0f)
    BRISKO_WALL_VALUE(float, CameraSpeed, 5.0f)
    BRISKO_WALL_VALUE(float, Angle, 0.7853982f)
    BRISKO_WALL_LINK(CCameraControllerData, CameraControllerData)

private:
    void InitMotionState();

    CVector3 m_eyeTarget;
    CVector3 m_lookTarget;
    float m_shakeClock = 0.0f;
    float m_shakeStartTime = -1000.0f;
    float m_shakeDamping = 1.0f;
};

}  // namespace brisko
