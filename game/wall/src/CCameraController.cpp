/*
 * Moves the game camera each frame towards a target eye and look point and rolls it while a shake
 * is running. Update advances a private clock, copies tuning values from the optional data object,
 * glides both points and writes a new local matrix to the camera. StartShake only stamps the
 * clock; the roll follows from the time since that stamp.
 */
#include "wall/CCameraController.h"

#include <cmath>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

namespace {
constexpr float kDefaultShakeExtend = 0.34906587f;
constexpr float kDefaultShakeSpeed = 2.0f;
constexpr float kDefaultShakeDecrease = 1.0f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kStepLimit = 0.05f;

// One frame of the glide towards a target: a step below the limit moves along, anything
// else lands on the target.
CVector3 Glide(const CVector3& from, const CVector3& target, float speed, float dt) {
    CVector3 v = target - from;
    float n = v.Length();
    float step = speed * dt;
    // With speed 5, a frame of 0.008 s gives a step of 0.04 and glides, while one of 0.016 s gives
    // 0.08 and lands at once. Requiring n above the limit also keeps the division by n away from
    // zero.
    if (n > kStepLimit && std::fabs(step) < kStepLimit) {
        if (!(n > step)) step = n;
        return from + v / n * step;
    }
    return target;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CCameraController, CSceneFrame, false)

void CCameraController::RegisterProperties(CClassInfo* ci) {
    using C = CCameraController;
    BRISKO_WALL_REGISTER_LINK(CSceneCamera, GameCamera);
    BRISKO_WALL_REGISTER_VALUE(float, CenterY, 1.25f)->SetRange(0.0f, 3.0f, 0.0125f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionZ, -10.0f)->SetRange(-15.0f, -10.0f, 0.25f);
    BRISKO_WALL_REGISTER_VALUE(float, CameraSpeed, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(float, Angle, 0.7853982f);
    BRISKO_WALL_REGISTER_LINK(CCameraControllerData, CameraControllerData);
}

CCameraController::CCameraController() {
    BRISKO_CONSTRUCT_CLASS();
    InitMotionState();
}

CCameraController::~CCameraController() {
    m_GameCamera.Reset();
    m_CameraControllerData.Reset();
}

void CCameraController::InitMotionState() {
    m_eyeTarget = CVector3(0.0f, 1.71f, -3.0f);
    m_lookTarget = CVector3(0.0f, 1.71f, 0.0f);
    m_shakeClock = 0.0f;
    // Far enough in the past that the weight falls under its cutoff, so no shake shows before
    // StartShake is called.
    m_shakeStartTime = -1000.0f;
    m_shakeDamping = 1.0f;
    m_Angle = 0.7853982f;
}

Result CCameraController::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_GAME_CAMERA")->AddReference(this, FindProperty("GameCamera"));
    ids.GetEntry("ID_CAMERA_CONTROLLER_DATA")->AddReference(this, FindProperty("CameraControllerData"));
    return kOk;
}

void CCameraController::StartShake(float strength) {
    m_shakeStartTime = m_shakeClock;
    // The value divides the weight, so 2 halves the shake. Zero or less falls back to 1, which
    // keeps the divisor positive.
    m_shakeDamping = strength > 0.0f ? strength : 1.0f;
}

float CCameraController::ShakeWeight(float speedFactor, float decreaseFactor) const {
    // A record without decay gives no shake (the law would divide by zero).
    if (decreaseFactor == 0.0f) return 0.0f;
    // The small offset keeps u above zero in the frame that starts the shake. There u is 0.0025,
    // and with speed 2 and decrease 1 the weight is close to 2.
    float u = 25.0f * (m_shakeClock - m_shakeStartTime + 0.0001f);
    float w = std::sin(speedFactor * u) / (u * decreaseFactor * m_shakeDamping);
    // Negative half-waves are cut too, so the roll goes to one side only. With decrease and
    // damping at 1, the weight stays 0 once u passes 20, about 0.8 s after the start.
    return w < 0.05f ? 0.0f : w;
}

void CCameraController::Update(float dt) {
    // The clock runs even without a camera, so a shake also expires while none is linked.
    m_shakeClock += dt;
    CSceneCamera* camera = GetGameCamera();
    if (!camera) return;
    float extend = kDefaultShakeExtend, speed = kDefaultShakeSpeed, decrease = kDefaultShakeDecrease;
    if (CCameraControllerData* data = GetCameraControllerData()) {
        m_CameraSpeed = data->GetCameraSpeed();
        extend = data->GetShakeExtend();
        speed = data->GetShakeSpeedFactor();
        decrease = data->GetShakeDecreaseFactor();
    }
    m_eyeTarget.z = m_PositionZ * 0.5f;
    camera->InvalidateTransform();
    const CMatrix& local = camera->GetLocalMatrix();
    CVector3 eye = local.GetTranslation();
    CVector3 forward = local.GetAxis(2);
    CVector3 look(eye.x + forward.x, eye.y + forward.y, 0.0f);
    eye = Glide(eye, m_eyeTarget, m_CameraSpeed, dt);
    look = Glide(look, m_lookTarget, m_CameraSpeed, dt);
    // A quarter turn gives the plain up vector (0, 1). A weight of 1 with the default extend adds
    // 20 degrees, which tilts up to about (-0.34, 0.94).
    float a = kHalfPi + ShakeWeight(speed, decrease) * extend;
    CMatrix frame;
    frame.SetOrientation(eye, look, CVector3(std::cos(a), std::sin(a), 0.0f));
    camera->SetLocalMatrix(frame);
}

Result CCameraController::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kOk;
    draw->SetWorldMatrix(CMatrix::Identity());
    draw->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    // Half the width of the view at the distance PositionZ. The default angle has a tangent of 1,
    // so PositionZ -10 gives 10 to each side and 5.625 up and down.
    float t = std::tan(m_Angle);
    CVector3 x(t * m_PositionZ, 0.0f, 0.0f);
    CVector3 y(0.0f, 0.5625f * t * m_PositionZ, 0.0f);
    const CVector3& l = m_lookTarget;
    const CVector3 ends[] = {l, l + x + y, l + x - y, l - x + y, l - x - y, l + x * 0.5f, l - x * 0.5f, l + y * 0.5f,
                             l - y * 0.5f};
    for (const CVector3& end : ends) draw->DrawLine(m_eyeTarget, end, 0);
    return kOk;
}

}  // namespace brisko
