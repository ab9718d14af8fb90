// The depth avatar on a bridge without a device, its player fed scripted poses.
#include <gtest/gtest.h>

#include <limits>

#include "AnimationFixtures.h"
#include "core/CAxisAlignedBox.h"
#include "core/CObjectRegistry.h"
#include "tracking/CUlvoAnimation.h"
#include "sceneobjects/CMeshInstance.h"
#include "tracking/CUlvoAvatar.h"

namespace brisko {
namespace {

using animtest::ExpectVectorNear;
using animtest::Pose;

class AvatarTest : public animtest::ScriptedPlayerTest {
protected:
    void SetUp() override {
        animtest::ScriptedPlayerTest::SetUp();
        avatar = static_cast<CUlvoAvatar*>(CUlvoAvatar::CreateInstance());
        ASSERT_EQ(avatar->Initialize(), kOk);
        avatar->ShowSkeleton = true;
        player->active = true;
    }
    void TearDown() override {
        if (avatar) avatar->Uninitialize();
        animtest::ScriptedPlayerTest::TearDown();
    }
public:
    CUlvoAvatar* avatar = nullptr;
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
