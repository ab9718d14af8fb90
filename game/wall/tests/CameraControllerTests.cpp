// The camera controller: placing the camera, the glide at short frames, and the shake law.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CObjectIdTable.h"
#include "wall/CCameraController.h"
#include "wall/WallClasses.h"

namespace brisko {
namespace {

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        camera = static_cast<CSceneCamera*>(CSceneCamera::CreateInstance());
        camera->Initialize();
        controller = static_cast<CCameraController*>(CCameraController::CreateInstance());
        ASSERT_EQ(controller->Initialize(), kOk);
        controller->SetGameCamera(camera);
    }
    void TearDown() override {
        // Goes first, as it refers to the camera and perhaps to the data record.
        controller->Uninitialize();
        camera->Uninitialize();
        // Set by the tests that need a record, and null in the others.
        if (data) data->Uninitialize();
    }
    // Roll of the camera's up axis away from straight up, radians.
    float Roll() const {
        CVector3 up = camera->GetLocalMatrix().GetAxis(1);
        // An upright axis (0, 1) has the angle pi/2, so the result is 0; a positive roll leans the
        // axis towards negative x.
        return std::atan2(up.y, up.x) - 1.5707964f;
    }
    CSceneCamera* camera = nullptr;
    CCameraController* controller = nullptr;
    CCameraControllerData* data = nullptr;
};

TEST_F(CameraControllerTest, LongFramePlacesTheCameraOnItsTargets) {
    // One frame of 1/60 s is enough to put the camera on its targets, with no glide left over.
    controller->Update(1.0f / 60.0f);
    const CMatrix& m = camera->GetLocalMatrix();
    EXPECT_NEAR(m.GetTranslation().x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.GetTranslation().y, 1.71f, 1e-6f);
    EXPECT_NEAR(m.GetTranslation().z, -5.0f, 1e-6f);
    CVector3 forward = m.GetAxis(2);
    EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
    // Eye and look target share the height 1.71, so the view is level.
    EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(m.GetAxis(1).y, 1.0f, 1e-6f);
    EXPECT_NEAR(Roll(), 0.0f, 1e-6f);
}

TEST_F(CameraControllerTest, ShortFramesGlideThenSnap) {
    CMatrix start;
    // Starts 0.19 short of the eye target at z = -5, to leave room for several gliding steps.
    start.SetOrientation(CVector3(0.0f, 1.71f, -4.81f), CVector3(0.0f, 1.71f, 0.0f), CVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(start);
    // A step is speed 5 times 1/200 s, or 0.025. With 0.065 left, at -4.935, the camera still
    // glides to -4.96; with 0.04 left the next frame lands on -5 and it stays there.
    const float expected[] = {-4.835f, -4.86f, -4.885f, -4.91f, -4.935f, -4.96f, -5.0f, -5.0f};
    for (float z : expected) {
        controller->Update(1.0f / 200.0f);
        EXPECT_NEAR(camera->GetLocalMatrix().GetTranslation().z, z, 1e-4f);
    }
}

TEST_F(CameraControllerTest, ShakeRollFollowsTheDampedPulse) {
    controller->Update(1.0f / 60.0f);
    EXPECT_NEAR(Roll(), 0.0f, 1e-6f);   // before any shake the camera stays upright
    const struct {
        float after;
        float roll;
    } cases[] = {{0.02f, 0.5864f}, {0.04f, 0.3159f}, {0.07f, 0.0f}};
    // The default factors give 0.34906587 * sin(2 * 0.5025) / 0.5025 = 0.5864 at 0.02 s. By 0.07 s
    // the pulse is over, and the roll is 0 instead of swinging to the other side.
    for (const auto& c : cases) {
        // Restarts the shake, so that the time of each row counts from its own start and not from
        // the row before.
        controller->StartShake(0.0f);
        controller->Update(c.after);
        EXPECT_NEAR(Roll(), c.roll, 2e-3f) << c.after;
    }
    // A strength of 2 halves the roll; not above 0 counts as 1.
    controller->StartShake(2.0f);
    controller->Update(0.02f);
    EXPECT_NEAR(Roll(), 0.5864f / 2.0f, 2e-3f);
    controller->StartShake(-3.0f);
    EXPECT_EQ(controller->GetShakeDamping(), 1.0f);
}

TEST_F(CameraControllerTest, DataDrivesSpeedAndShakeAndZeroDecayGivesNoShake) {
    data = static_cast<CCameraControllerData*>(CCameraControllerData::CreateInstance());
    data->Initialize();
    data->SetCameraSpeed(1.0f);
    controller->SetCameraControllerData(data);
    // The speed is read from the controller after an update with the record linked.
    controller->Update(0.01f);
    EXPECT_EQ(controller->GetCameraSpeed(), 1.0f);
    // The record's three shake factors, 0.02 s after the start: extent E, speed K and decay D give
    // E * sin(K u) / (u D) with u = 0.5025.
    const struct {
        float extend, speed, decrease, roll;
    } laws[] = {{0.6981317f, 2.0f, 1.0f, 1.1728f}, {0.34906587f, 1.0f, 1.0f, 0.3345f}, {0.34906587f, 2.0f, 2.0f, 0.2932f}};
    // Each row changes one factor of the base 0.34906587, 2 and 1, whose roll is 0.5864. Twice the
    // extent doubles it to 1.1728, half the speed gives 0.3345, and twice the decay halves it to
    // 0.2932.
    data->SetCameraSpeed(5.0f);   // frames of 0.02 s land on the targets
    for (const auto& law : laws) {
        data->SetShakeExtend(law.extend);
        data->SetShakeSpeedFactor(law.speed);
        data->SetShakeDecreaseFactor(law.decrease);
        controller->StartShake(0.0f);
        controller->Update(0.02f);
        EXPECT_NEAR(Roll(), law.roll, 2e-3f) << law.extend << " " << law.speed << " " << law.decrease;
    }
    // The decay is a divisor in the law, so 0 has to be handled apart: the expected result is an
    // upright camera, not an infinite or undefined roll.
    data->SetShakeDecreaseFactor(0.0f);
    controller->StartShake(1.0f);
    controller->Update(0.02f);
    EXPECT_TRUE(std::isfinite(Roll()));
    EXPECT_NEAR(Roll(), 0.0f, 1e-4f);
}

TEST_F(CameraControllerTest, WithoutCameraOnlyTheClockRuns) {
    controller->SetGameCamera(nullptr);
    controller->Update(0.5f);
    EXPECT_FLOAT_EQ(controller->GetShakeClock(), 0.5f);
    // The eye target keeps its starting depth of -3; an update with a camera would have moved it
    // to -5.
    EXPECT_EQ(controller->GetEyeTarget().z, -3.0f);
}

TEST_F(CameraControllerTest, LinksItsCameraAndDataById) {
    auto* other = static_cast<CCameraController*>(CCameraController::CreateInstance());
    // The camera has its id before the controller initialises, while the data record below gets
    // its id afterwards. Both must be found, so the order of creation does not matter.
    camera->SetId("ID_GAME_CAMERA");
    ASSERT_EQ(other->Initialize(), kOk);
    EXPECT_EQ(other->GetGameCamera(), camera);
    data = static_cast<CCameraControllerData*>(CCameraControllerData::CreateInstance());
    data->Initialize();
    data->SetId("ID_CAMERA_CONTROLLER_DATA");
    EXPECT_EQ(other->GetCameraControllerData(), data);
    // TearDown knows just the fixture's own controller, so this one is taken down here, while the
    // camera and the record still exist.
    other->Uninitialize();
}

}  // namespace
}  // namespace brisko

#include "GizmoRecorder.h"

namespace brisko {
namespace {

// Nine red lines from the eye target to the look target and the frustum's corners and middles.
TEST_F(CameraControllerTest, GizmoDrawsTheViewFromTheEyeTarget) {
    // Has to exist before RenderGizmos is called, to catch the shapes.
    test::GizmoRecorder draw;
    controller->Update(1.0f / 60.0f);   // the eye target's depth is PositionZ * 0.5
    controller->RenderGizmos();
    ASSERT_EQ(draw.shapes.size(), 9u);
    // The tangent is 1, so x is -10 and y is -5.625, a 16:9 half frame. As both are negative, the
    // first corner below is the lower left one.
    const float x = std::tan(0.7853982f) * -10.0f, y = 0.5625f * x;
    const CVector3 l(0.0f, 1.71f, 0.0f);
    // Listed in drawing order, since the loop compares by index: the look target, the four
    // corners, then the points halfway to the sides at 5 and 2.8125 from the centre.
    const CVector3 ends[] = {l,
                             l + CVector3(x, y, 0.0f),
                             l + CVector3(x, -y, 0.0f),
                             l + CVector3(-x, y, 0.0f),
                             l + CVector3(-x, -y, 0.0f),
                             l + CVector3(x / 2, 0.0f, 0.0f),
                             l + CVector3(-x / 2, 0.0f, 0.0f),
                             l + CVector3(0.0f, y / 2, 0.0f),
                             l + CVector3(0.0f, -y / 2, 0.0f)};
    for (size_t i = 0; i < 9; ++i) {
        const auto& s = draw.shapes[i];
        EXPECT_TRUE(s.line);
        // All nine lines start at the eye target, at height 1.71 and z = -10 * 0.5.
        EXPECT_EQ(s.a.z, -5.0f) << i;
        EXPECT_EQ(s.a.y, 1.71f) << i;
        EXPECT_NEAR(s.b.x, ends[i].x, 1e-5f) << i;
        EXPECT_NEAR(s.b.y, ends[i].y, 1e-5f) << i;
        EXPECT_EQ(s.colour.r, 1.0f);
        EXPECT_EQ(s.colour.g, 0.0f);
    }
}

}  // namespace
}  // namespace brisko
