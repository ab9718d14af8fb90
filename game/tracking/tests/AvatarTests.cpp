// The depth avatar on a bridge without a device, its player fed scripted poses; the items a
// device delivers (position, mass centre, centroids) come from a scripted device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AnimationFixtures.h"
#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "ScriptedDepthDevice.h"
#include "core/CAxisAlignedBox.h"
#include "core/CObjectRegistry.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CRenderer.h"
#include "tracking/CUlvoAnimation.h"
#include "sceneobjects/CMeshInstance.h"
#include "tracking/CUlvoAvatar.h"

namespace brisko {
namespace {

using animtest::ExpectVectorNear;
using animtest::Pose;

// The avatar loads its pick sphere from the source data set through the recording device.
class AvatarTest : public animtest::ScriptedPlayerTestOn<test::RenderFixture> {
protected:
    void SetUp() override {
        ScriptedPlayerTestOn::SetUp();
        RegisterMeshLoadingClasses();
        UseRecordingDevice();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        avatar = static_cast<CUlvoAvatar*>(CUlvoAvatar::CreateInstance());
        ASSERT_EQ(avatar->Initialize(), kOk);
        avatar->ShowSkeleton = true;
        player->active = true;
    }
    void TearDown() override {
        if (avatar) avatar->Uninitialize();
        if (renderer) renderer->Uninitialize();
        ScriptedPlayerTestOn::TearDown();
    }
    // Player 0's data bound to the scripted device as the bridge binds it at device start. This
    // build names no position item, so the test binds the position to a path the device serves.
    void UseScriptedDevice() {
        ASSERT_TRUE(data->RegisterHandles(&device));
        MV::BindDataHandle(&device, data->positionHandle, "USER%d.Position", 1);
    }
    // The frame thread's copy of the device's items, under the data mutex.
    void DeliverFrame() {
        ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
        data->CopyHandleItems();
        bridge->DataMutex->Release();
    }
public:
    CUlvoAvatar* avatar = nullptr;
    CRenderer* renderer = nullptr;
    // Outlives the bridge, whose players unregister their handles from it when they go.
    test::ScriptedDepthDevice device;
};

TEST_F(AvatarTest, RegisteredBoundAndUpdatedEveryFrame) {
    CClassInfo* ci = CObjectRegistry::Get()->FindClass("CUlvoAvatar");
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->GetParent()->GetClassName(), "CSceneFrame");
    EXPECT_EQ(avatar->GetInitParameters(), bridge->InitParameters);
    EXPECT_FALSE(avatar->FindProperty("InitParameters")->IsSaved());
    EXPECT_FLOAT_EQ(avatar->FindProperty("ScaleAvatar")->GetMinimum(), 0.2f);
    EXPECT_TRUE(avatar->IsUpdated());
    ASSERT_NE(avatar->GetPickInstance(), nullptr);
    EXPECT_EQ(avatar->GetPickInstance()->GetPickMaster(), avatar);
}

TEST_F(AvatarTest, PlacementScalesAndMirror) {
    // A key point at (1, 2, 1.5) of the middleware's space lands at (-1, 1.5, -2).
    Pose pose;
    pose.p[3] = CVector3(-1, 1.5f, -2);
    Feed(pose);
    avatar->Update(0.0f);
    ASSERT_EQ(avatar->GetKeyPoints().size(), 17u);
    EXPECT_EQ(data->skeleton[3].x, 1.0f);
    EXPECT_EQ(data->skeleton[3].y, 2.0f);
    EXPECT_EQ(data->skeleton[3].z, 1.5f);
    ExpectVectorNear(avatar->GetKeyPoints()[3], CVector3(-1, 1.5f, -2), 0.0f, "head");
    // The body scales about the ground point, heights included.
    avatar->ScaleAvatar = 2.0f;
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetKeyPoints()[3], CVector3(-2, 3, -4), 1e-6f, "scaled head");
    avatar->ScaleAvatar = 1.0f;
    // Mirrored: x is kept and the sides swap sources.
    player->Mirror = true;
    avatar->Update(0.0f);
    const CVector3& right = data->skeleton[7];
    ExpectVectorNear(avatar->GetKeyPoints()[4], CVector3(right.x, right.z, -right.y), 0.0f, "mirrored shoulder");
    ExpectVectorNear(avatar->GetKeyPoints()[3], CVector3(1, 1.5f, -2), 0.0f, "mirrored head");
}

TEST_F(AvatarTest, GroundPointAndMovementScales) {
    // A player standing at (1, 2, 0) of the middleware's space, head at (1, 2, 1.5), mass centre
    // at (1, 2, 1); the left hand keeps its neutral place, off the ground point in x and z.
    UseScriptedDevice();
    device.Set("USER1.Position", MV::Vector3(1, 2, 0));
    device.Set("USER1.MassCenter", MV::Vector3(1, 2, 1));
    DeliverFrame();
    Pose pose;
    pose.p[3] = CVector3(-1, 1.5f, -2);
    Feed(pose);
    const CVector3 ground(-1, 0, -2);
    const CVector3 hand = pose.p[6] - ground;
    const struct {
        const char* what;
        float side, forward, scale;
        CVector3 scaled;
    } cases[] = {
        {"default scales", 1, 1, 1, CVector3(-1, 0, -2)},
        {"side 2", 2, 1, 1, CVector3(-2, 0, -2)},
        {"forward 2", 1, 2, 1, CVector3(-1, 0, -4)},
        {"avatar 2", 1, 1, 2, CVector3(-1, 0, -2)},
        {"all three", 0.5f, 3, 0.2f, CVector3(-0.5f, 0, -6)},
    };
    for (const auto& c : cases) {
        avatar->ScaleSideMovement = c.side;
        avatar->ScaleForwardMovement = c.forward;
        avatar->ScaleAvatar = c.scale;
        avatar->Update(0.0f);
        ASSERT_EQ(avatar->GetKeyPoints().size(), 17u);
        ExpectVectorNear(avatar->GetGround(), ground, 0.0f, c.what);
        ExpectVectorNear(avatar->GetScaledGround(), c.scaled, 1e-6f, c.what);
        // Every body point keeps its offset from the scaled ground point, times the avatar scale.
        ExpectVectorNear(avatar->GetKeyPoints()[3], c.scaled + CVector3(0, 1.5f, 0) * c.scale, 1e-6f, c.what);
        ExpectVectorNear(avatar->GetMassCenter(0), c.scaled + CVector3(0, 1, 0) * c.scale, 1e-6f, c.what);
        ExpectVectorNear(avatar->GetKeyPoints()[6], c.scaled + hand * c.scale, 1e-6f, c.what);
    }
    avatar->ScaleSideMovement = avatar->ScaleForwardMovement = avatar->ScaleAvatar = 1.0f;
    // A position above the floor still gives a ground point at height 0; heights stay absolute.
    device.Set("USER1.Position", MV::Vector3(1, 2, 0.5f));
    DeliverFrame();
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetGround(), ground, 0.0f, "raised position");
    ExpectVectorNear(avatar->GetKeyPoints()[3], CVector3(-1, 1.5f, -2), 0.0f, "head over a raised position");
    device.Set("USER1.Position", MV::Vector3(1, 2, 0));
    DeliverFrame();
    // Mirrored, x is not negated.
    player->Mirror = true;
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetGround(), CVector3(1, 0, -2), 0.0f, "mirrored ground");
    ExpectVectorNear(avatar->GetMassCenter(0), CVector3(1, 1, -2), 0.0f, "mirrored mass centre");
    player->Mirror = false;
    avatar->Update(0.0f);
    // With the position stream off the ground point stays; a position the frame lacks reads zero.
    bridge->InitParameters->Position = false;
    device.Set("USER1.Position", MV::Vector3(3, 4, 0));
    DeliverFrame();
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetGround(), ground, 0.0f, "position stream off");
    bridge->InitParameters->Position = true;
    device.Clear("USER1.Position");
    DeliverFrame();
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetGround(), CVector3(0, 0, 0), 0.0f, "no position in the frame");
    ExpectVectorNear(avatar->GetKeyPoints()[3], CVector3(-1, 1.5f, -2), 0.0f, "head about the origin");
}

TEST_F(AvatarTest, NothingMovesWithoutAPlayerDataOrStreams) {
    Feed(Pose());
    avatar->Update(0.0f);
    const std::vector<CVector3> before = avatar->GetKeyPoints();
    Pose moved;
    for (CVector3& p : moved.p) p = p + CVector3(0.5f, 0, 0);
    Feed(moved);
    const struct {
        const char* what;
        void (*change)(AvatarTest&);
        void (*undo)(AvatarTest&);
    } cases[] = {
        {"negative index", [](AvatarTest& t) { t.avatar->PlayerIndex = -1; },
         [](AvatarTest& t) { t.avatar->PlayerIndex = 0; }},
        {"index past the players", [](AvatarTest& t) { t.avatar->PlayerIndex = 3; },
         [](AvatarTest& t) { t.avatar->PlayerIndex = 0; }},
        {"inactive player", [](AvatarTest& t) { t.player->active = false; }, [](AvatarTest& t) { t.player->active = true; }},
        {"no data yet", [](AvatarTest& t) { t.data->dataReady = false; }, [](AvatarTest& t) { t.data->dataReady = true; }},
        {"skeleton stream off", [](AvatarTest& t) { t.bridge->InitParameters->Skeleton = false; },
         [](AvatarTest& t) { t.bridge->InitParameters->Skeleton = true; }},
        {"unbound stream selection", [](AvatarTest& t) { t.avatar->SetInitParameters(nullptr); },
         [](AvatarTest& t) { t.avatar->SetInitParameters(t.bridge->InitParameters); }},
    };
    for (const auto& c : cases) {
        c.change(*this);
        avatar->Update(0.0f);
        EXPECT_EQ(avatar->GetKeyPoints(), before) << c.what;
        c.undo(*this);
    }
    avatar->Update(0.0f);
    EXPECT_NE(avatar->GetKeyPoints(), before);
}

TEST_F(AvatarTest, CentroidsNeverReadPastTheArrays) {
    // Without a device the centroid arrays are empty: no centroid whatever the count.
    for (int32_t count : {150, 0, -5}) {
        player->CentroidsCount = count;
        Feed(Pose());
        avatar->Update(0.0f);
        EXPECT_TRUE(avatar->GetCentroids().empty()) << count;
    }
}

TEST_F(AvatarTest, CentroidsFromTheDevice) {
    UseScriptedDevice();
    const std::vector<MV::Vector3> positions = {{0, 3, 1}, {0, 2, 1}, {1, 2, 1}};
    device.Set("USER1.SHAPE.CENTROIDS.Positions", MV::Array<MV::Vector3>(positions));
    device.Set("USER1.SHAPE.CENTROIDS.JumpStatus", MV::Array<int>(std::vector<int>{0, 1}));
    DeliverFrame();
    Feed(Pose());
    const struct {
        int32_t count;
        size_t read;
    } cases[] = {{150, 3}, {3, 3}, {2, 2}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        player->CentroidsCount = c.count;
        avatar->Update(0.0f);
        ASSERT_EQ(avatar->GetCentroids().size(), c.read) << c.count;
        ASSERT_EQ(avatar->GetJumped().size(), c.read) << c.count;
    }
    player->CentroidsCount = 150;
    avatar->Update(0.0f);
    ExpectVectorNear(avatar->GetCentroids()[0], CVector3(0, 1, -3), 0.0f, "centroid 0");
    ExpectVectorNear(avatar->GetCentroids()[2], CVector3(-1, 1, -2), 0.0f, "centroid 2");
    // Jumped where the status says 1; past the status array nothing jumped.
    EXPECT_EQ(avatar->GetJumped(), (std::vector<bool>{false, true, false}));
}

TEST_F(AvatarTest, PickingHitsTheNearestCentroidSphere) {
    ASSERT_NE(avatar->GetPickInstance()->GetMesh(), nullptr);
    UseScriptedDevice();
    // Node space: (0, 1, -3) listed before the nearer (0, 1, -2) on the same line; (-1, 1, -2) aside.
    device.Set("USER1.SHAPE.CENTROIDS.Positions",
               MV::Array<MV::Vector3>(std::vector<MV::Vector3>{{0, 3, 1}, {0, 2, 1}, {1, 2, 1}}));
    Feed(Pose());
    DeliverFrame();
    avatar->Update(0.0f);
    ASSERT_EQ(avatar->GetCentroids().size(), 3u);
    // The pick spheres have radius 0.1 (the unit sphere loaded at scale 0.1); the mesh's
    // vertices lie a little outside it so that its facets enclose it.
    constexpr float kFacets = 0.01f;
    const struct {
        const char* what;
        CVector3 origin, direction;
        CVector3 moved;
        float expected;
    } cases[] = {
        {"along the line of two: the nearer", {0, 1, 10}, {0, 0, -1}, {}, 11.9f},
        {"from the other side", {0, 1, -10}, {0, 0, 1}, {}, 6.9f},
        {"the one aside", {-1, 1, 10}, {0, 0, -1}, {}, 11.9f},
        {"between them: a miss", {-0.5f, 1, 10}, {0, 0, -1}, {}, 50.0f},
        {"avatar moved: nothing at the old place", {0, 1, 10}, {0, 0, -1}, {5, 0, 0}, 50.0f},
        {"avatar moved: the spheres moved with it", {5, 1, 10}, {0, 0, -1}, {5, 0, 0}, 11.9f},
    };
    for (const auto& c : cases) {
        avatar->SetLocalMatrix(CMatrix(c.moved));
        CRay ray;
        ray.origin = c.origin;
        ray.direction = c.direction;
        EXPECT_NEAR(avatar->GetPickDistance3d(ray, 50.0f), c.expected, kFacets) << c.what;
    }
    avatar->SetLocalMatrix(CMatrix::Identity());
    // A maximum nearer than every sphere is returned unchanged.
    CRay ray;
    ray.origin = CVector3(0, 1, 10);
    ray.direction = CVector3(0, 0, -1);
    EXPECT_EQ(avatar->GetPickDistance3d(ray, 5.0f), 5.0f);
}

TEST_F(AvatarTest, PickingWithoutCentroidsReturnsTheMaximum) {
    Feed(Pose());
    avatar->Update(0.0f);
    CRay ray;
    ray.origin = CVector3(0, 1, -5);
    ray.direction = CVector3(0, 0, 1);
    EXPECT_EQ(avatar->GetPickDistance3d(ray, 123.0f), 123.0f);
}

TEST(CUlvoAvatarAlone, NoBridgeDoesNothing) {
    RegisterTrackingClasses();
    ASSERT_EQ(CUlvoBridge::Get(), nullptr);
    auto* avatar = static_cast<CUlvoAvatar*>(CUlvoAvatar::CreateInstance());
    ASSERT_EQ(avatar->Initialize(), kOk);
    avatar->Update(0.0f);
    EXPECT_TRUE(avatar->GetKeyPoints().empty());
    auto* animation = static_cast<CUlvoAnimation*>(CUlvoAnimation::CreateInstance());
    ASSERT_EQ(animation->Initialize(), kOk);
    animation->Update(0.0f);
    EXPECT_EQ(animation->GetCurrentPlayer(), nullptr);
    animation->Uninitialize();
    avatar->Uninitialize();
}

}  // namespace
}  // namespace brisko
