/*
 * Checks the orbit camera, the scene camera and the camera manager through their public calls. The
 * camera tests set eye, target, angles or lens values and compare the derived ones, including the
 * moments when matrices are stale. Further tests feed degenerate input and expect finite matrices.
 * The last two follow the manager's list through creation and removal, and read the recorded draw
 * calls of the camera's gizmo.
 */
#include <cmath>
#include <numbers>

#include "SceneTestSupport.h"
#include "scene/CCamera.h"
#include "scene/CCameraManager.h"
#include "scene/CSceneCamera.h"

namespace brisko::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Refuses NaN as well as both infinities, so one bad element fails the whole matrix.
bool AllFinite(const CMatrix& m) {
    for (auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// The default tolerance suits values near 1; the checks of points sent through a matrix pass a
// wider one.
void ExpectNear(const CVector3& a, const CVector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public SceneTest {};

TEST_F(CameraTest, ConstructionOrbitsAroundTheDefaultTarget) {
    auto* camera = New<CCamera>();
    EXPECT_FLOAT_EQ(camera->GetFOV(), 0.7853982f);
    EXPECT_EQ(camera->GetTarget(), CVector3(0, 3, 0));
    EXPECT_EQ(camera->GetDistance(), 8.0f);
    // The eye is the target minus 8 times the unit view direction for yaw 0.5 and pitch 0.05. The
    // negative sine in y means that a positive pitch looks down, so the eye sits near y = 3 + 8 *
    // 0.05 = 3.4.
    const CVector3 expected = CVector3(0, 3, 0) - CVector3(std::sin(0.5f) * std::cos(0.05f), -std::sin(0.05f),
                                                           std::cos(0.5f) * std::cos(0.05f)) * 8.0f;
    ExpectNear(camera->GetPosition(), expected);
    EXPECT_EQ(camera->GetAspect(), 1.5f);
    EXPECT_EQ(camera->GetNearPlane(), 0.1f);
    EXPECT_EQ(camera->GetFarPlane(), 1000.0f);
    EXPECT_TRUE(camera->IsProjectionDirty());

    // The view matrix takes the target to the view axis at the camera's distance.
    CVector3 target;
    camera->GetViewMatrix().TransformPoint(camera->GetTarget(), target);
    ExpectNear(target, CVector3(0, 0, 8), 1e-4f);
    // The camera matrix must be the inverse of the view matrix, so their product is the identity
    // up to rounding.
    CMatrix product = camera->GetCameraMatrix() * camera->GetViewMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(CameraTest, PositionAndTargetDeriveDistanceAndAngles) {
    auto* camera = New<CCamera>();
    camera->SetTarget(CVector3(0, 0, 0));
    // From here the target lies straight along +z, the direction of zero yaw and zero pitch.
    camera->SetPosition(CVector3(0, 0, -4));
    EXPECT_FLOAT_EQ(camera->GetDistance(), 4.0f);
    EXPECT_FLOAT_EQ(camera->GetYaw(), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetPitch(), 0.0f);
    camera->SetPosition(CVector3(-3, 3, 0));   // looking down and along +x
    // The view direction is (3, -3, 0): a quarter turn from +z towards +x, and as much down as
    // forward, hence 45 degrees of pitch.
    EXPECT_FLOAT_EQ(camera->GetYaw(), kPi / 2);
    EXPECT_FLOAT_EQ(camera->GetPitch(), kPi / 4);
    // Reading the distance and the angles does not rebuild the view matrix, so it is still marked
    // stale.
    EXPECT_TRUE(camera->IsViewDirty());
}

TEST_F(CameraTest, RotateClampsPitchAndWrapsYawOnce) {
    auto* camera = New<CCamera>();
    camera->SetOrbitAngles(3.0f, 0.0f);
    camera->Rotate(0.5f, 3.0f);
    // 3.0 + 0.5 passes pi, so one full turn is taken off, leaving about -2.78.
    EXPECT_FLOAT_EQ(camera->GetYaw(), 3.5f - 2 * kPi);
    EXPECT_FLOAT_EQ(camera->GetPitch(), CCamera::kMaxPitch);
    camera->Rotate(-10.0f, -5.0f);
    // One turn is added and no more: -2.78 - 10 + 6.28 gives -6.5, which is still below -pi. Code
    // that uses the yaw cannot count on the range [-pi, pi] after a large step.
    EXPECT_FLOAT_EQ(camera->GetYaw(), 3.5f - 2 * kPi - 10.0f + 2 * kPi);
    EXPECT_FLOAT_EQ(camera->GetPitch(), -CCamera::kMaxPitch);
    // The target turns around the eye at the same distance.
    EXPECT_NEAR((camera->GetTarget() - camera->GetPosition()).Length(), camera->GetDistance(), 1e-4f);
}

TEST_F(CameraTest, MoveUsesTheLastBuiltAxes) {
    auto* camera = New<CCamera>();
    camera->SetTarget(CVector3(0, 0, 0));
    camera->SetPosition(CVector3(0, 0, -5));
    // This read rebuilds the axes for the view along +z; the moves below depend on it.
    const CVector3 right = camera->GetCameraMatrix().GetAxis(0);
    ExpectNear(right, CVector3(1, 0, 0));
    camera->SetTarget(CVector3(5, 0, -5));   // now looking along +x; not rebuilt yet
    camera->MoveRight(2.0f);
    // The step follows the old right axis, +x. Freshly built axes for a view along +x would have
    // moved the eye along z instead. Eye and target shift together, so the view direction stays as
    // set.
    ExpectNear(camera->GetPosition(), CVector3(2, 0, -5));
    ExpectNear(camera->GetTarget(), CVector3(7, 0, -5));
    camera->MoveUp(1.0f);
    ExpectNear(camera->GetPosition(), CVector3(2, 1, -5));
}

TEST_F(CameraTest, ProjectionWithSubRect) {
    auto* camera = New<CCamera>();
    camera->SetFOV(kPi / 2);
    camera->SetAspect(2.0f);
    camera->SetNearPlane(1.0f);
    camera->SetFarPlane(11.0f);
    camera->UpdateProjectionMatrix();
    const CMatrix& p = camera->GetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera->GetHalfHeight(), std::tan(kPi / 4));
    EXPECT_FLOAT_EQ(p.m[0][0], 1.0f / (2.0f * std::tan(kPi / 4)));
    // Far / (far - near) is 11 / 10, and the entry below is minus near times that. Depth 1 then
    // maps to 1.1 - 1.1 = 0, and depth 11 to (12.1 - 1.1) / 11 = 1, as m[2][3] puts the view depth
    // into w.
    EXPECT_FLOAT_EQ(p.m[2][2], 1.1f);
    EXPECT_FLOAT_EQ(p.m[3][2], -1.1f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    // p is a reference, so the two entries are copied before the next update can change them.
    const float p00 = p.m[0][0], p11 = p.m[1][1];

    camera->SetSubRectScale(CVector2(2, 2));
    camera->SetSubRectOffset(CVector2(0.25f, -0.25f));
    EXPECT_TRUE(camera->IsProjectionDirty());
    camera->UpdateProjectionMatrix();
    EXPECT_FLOAT_EQ(camera->GetProjectionMatrix().m[0][0], 2 * p00);
    EXPECT_FLOAT_EQ(camera->GetProjectionMatrix().m[1][1], 2 * p11);
    // The offset 0.25 arrives as 0.5 in the depth row, so the shift survives the division by w as
    // a constant on screen.
    EXPECT_EQ(camera->GetProjectionMatrix().m[2][0], 0.5f);
    EXPECT_EQ(camera->GetProjectionMatrix().m[2][1], -0.5f);
    EXPECT_FALSE(camera->IsProjectionDirty());
}

TEST_F(CameraTest, DegenerateInputsStayFinite) {
    auto* camera = New<CCamera>();
    const float yaw = camera->GetYaw(), pitch = camera->GetPitch();
    camera->SetPosition(CVector3(1, 2, 3));
    // The view direction has no length now, so normalising it blindly would give NaN in the angles
    // and both matrices.
    camera->SetTarget(CVector3(1, 2, 3));   // eye on the target
    EXPECT_EQ(camera->GetDistance(), 0.0f);
    EXPECT_FALSE(std::isnan(camera->GetYaw()));
    EXPECT_FALSE(std::isnan(camera->GetPitch()));
    EXPECT_TRUE(AllFinite(camera->GetViewMatrix()));
    EXPECT_TRUE(AllFinite(camera->GetCameraMatrix()));
    (void)yaw;
    (void)pitch;

    // The direction is parallel to the up vector, whose cross product with it is zero. A
    // substitute axis must still take the target, 5 units away, to (0, 0, 5).
    camera->SetTarget(CVector3(1, 7, 3));   // straight up the up vector
    EXPECT_TRUE(AllFinite(camera->GetViewMatrix()));
    CVector3 target;
    camera->GetViewMatrix().TransformPoint(camera->GetTarget(), target);
    ExpectNear(target, CVector3(0, 0, 5), 1e-4f);
    camera->SetUp(CVector3(0, 0, 0));   // no up at all
    camera->SetTarget(CVector3(4, 2, 3));
    EXPECT_TRUE(AllFinite(camera->GetViewMatrix()));

    // Projections that would hold infinities keep the last usable one.
    camera->UpdateProjectionMatrix();
    // A copy, not a reference, since each case below is compared with it after another update.
    const CMatrix usable = camera->GetProjectionMatrix();
    struct Case {
        // Each row would divide by zero in its own way: the tangent of half a zero angle, a zero
        // aspect, and equal near and far planes.
        float fov, aspect, nearPlane, farPlane;
    } cases[] = {{0.0f, 1.5f, 0.1f, 1000.0f}, {1.0f, 0.0f, 0.1f, 1000.0f}, {1.0f, 1.5f, 5.0f, 5.0f}};
    for (const Case& c : cases) {
        camera->SetFOV(c.fov);
        camera->SetAspect(c.aspect);
        camera->SetNearPlane(c.nearPlane);
        camera->SetFarPlane(c.farPlane);
        camera->UpdateProjectionMatrix();
        EXPECT_TRUE(camera->GetProjectionMatrix() == usable);
        // The flag is cleared although the old matrix was kept, so the rejected values are not
        // tried again until something changes.
        EXPECT_FALSE(camera->IsProjectionDirty());
        EXPECT_TRUE(std::isfinite(camera->GetHalfWidth()) && camera->GetHalfWidth() > 0.0f);
    }
}

TEST_F(CameraTest, SceneCamerasListThemselvesWithTheManager) {
    auto* early = New<CSceneCamera>("early");   // before the manager: not listed
    CCameraManager* manager = CCameraManager::GetInstance();
    EXPECT_EQ(CCameraManager::GetInstance(), manager);
    // Creating the singleton a second time has to hand back the existing object.
    EXPECT_EQ(static_cast<CCameraManager*>(CCameraManager::CreateInstance()), manager);
    auto* a = New<CSceneCamera>("a");
    auto* b = Make<CSceneCamera>("b");
    auto* c = New<CSceneCamera>("c");
    ASSERT_EQ(manager->GetCameraCount(), 3);
    EXPECT_EQ(manager->GetCameraAt(0), a);
    b->Uninitialize();
    ASSERT_EQ(manager->GetCameraCount(), 2);
    // Removing b closes the gap, so c moves from index 2 to 1; an index is not a lasting handle to
    // a camera.
    EXPECT_EQ(manager->GetCameraAt(1), c);
    // This camera was not listed, so removing it must leave the list as it is.
    manager->RemoveCamera(early);
    EXPECT_EQ(manager->GetCameraCount(), 2);
    EXPECT_FLOAT_EQ(a->GetFOV(), 0.7853982f);
    EXPECT_EQ(a->GetNearPlane(), 0.1f);
    EXPECT_EQ(a->GetFarPlane(), 1000.0f);
    EXPECT_TRUE(manager->GetObjectClassInfo()->IsSingleton());
    manager->Uninitialize();
    EXPECT_EQ(CCameraManager::Instance(), nullptr);
}

TEST_F(CameraTest, SceneCameraModelGizmosAndPick) {
    CRecordingPrimitives draw;
    SetScenePrimitives(&draw);
    auto* camera = New<CSceneCamera>("cam");
    CMatrix place;
    place.SetTranslation(CVector3(0, 0, 10));
    camera->SetLocalMatrix(place);
    camera->RenderGizmos();
    ASSERT_EQ(draw.worlds.size(), 2u);
    EXPECT_EQ(draw.calls[1], "cylinder 0.3 0.15 0.2 flags 4");
    EXPECT_EQ(draw.calls[2], "centred box 0.4 0.4 0.6 flags 4");
    // The two parts sit 0.3 and 0.75 behind the camera's own position at z = 10, which shows that
    // the gizmo follows the local matrix.
    EXPECT_FLOAT_EQ(draw.worlds[0].GetTranslation().z, 9.7f);
    EXPECT_FLOAT_EQ(draw.worlds[1].GetTranslation().z, 9.25f);

    draw.calls.clear();
    draw.worlds.clear();
    camera->SetSelected(true);
    camera->RenderGizmos();
    int lines = 0;
    // rfind with position 0 can match only at the start, so this counts the calls that begin with
    // the word line.
    for (const std::string& c : draw.calls) lines += c.rfind("line", 0) == 0;
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(draw.calls[5], "cylinder 0.3 0.15 0.2 flags 5");

    draw.calls.clear();
    draw.hitDistance = 2.0f;
    EXPECT_EQ(camera->GetPickDistance3d(CRay(), 9.0f), 2.0f);
    // Picking runs the same shapes with flags 6, even though the camera is still selected, where
    // drawing used 5.
    EXPECT_EQ(draw.calls[2], "cylinder 0.3 0.15 0.2 flags 6");
    draw.hitDistance = 20.0f;
    // A hit at 20 is farther than the limit passed in, so the limit itself comes back, meaning no
    // nearer hit.
    EXPECT_EQ(camera->GetPickDistance3d(CRay(), 9.0f), 9.0f);
}

}  // namespace
}  // namespace brisko::test
