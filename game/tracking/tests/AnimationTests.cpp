// The skeleton-driven animation on a bridge without a device, its player fed scripted poses.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixtures.h"
#include "core/CObjectRegistry.h"
#include "filters/CPhysicalFilter.h"
#include "tracking/CUlvoAnimation.h"

namespace brisko {
namespace {

using animtest::ExpectRotationNear;
using animtest::ExpectVectorNear;
using animtest::Finite;
using animtest::Pose;

// Checks the animation by feeding known poses through player 0's data and reading back the frames,
// angles and positions it computes. Run is the usual path: Feed copies the pose under the data
// mutex and marks the data ready, then a single Update of 1/60 s turns it into key points and
// limbs. Nothing changes between updates, so a test that alters a setting has to update again
// before reading. The base SetUp comes first because the bridge and its one player have to exist
// by then.
class AnimationTest : public animtest::ScriptedPlayerTest {
protected:
    void SetUp() override {
        animtest::ScriptedPlayerTest::SetUp();
        animation = static_cast<CUlvoAnimation*>(CUlvoAnimation::CreateInstance());
        ASSERT_EQ(animation->Initialize(), kOk);
        // With this on and RecomputeJointsPosition left alone, a bone frame sits at its tracked
        // key point; the bent-limb test relies on that for the elbow.
        animation->UseUlvoJointsPosition = true;
    }
    // The animation goes first, while the bridge and the player it reads still exist; the base
    // then stops and uninitializes the bridge.
    void TearDown() override {
        if (animation) animation->Uninitialize();
        animtest::ScriptedPlayerTest::TearDown();
    }
    void Run(const Pose& pose) {
        Feed(pose);
        animation->Update(1.0f / 60);
    }
    // The result shows the latest update and is no snapshot, so a test that compares across
    // updates copies it first.
    const CUlvoAnimation::SKeyPoint& Key(int i) const { return animation->GetKeyPoints()[i]; }
    CUlvoAnimation* animation = nullptr;
};

TEST(UlvoKeyPoints, ParentsAndMirrorPartners) {
    // Index 0 is the root. A left hand climbs 6, 5, 4, 1, 16, 0: the spine point 16 lies between
    // the pelvis and point 1 although its index is the last.
    const int32_t parents[17] = {-1, 16, 1, 2, 1, 4, 5, 1, 7, 8, 0, 10, 11, 0, 13, 14, 0};
    for (int32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(GetKeyPointParent(i), parents[i]) << i;
        // Going through the table twice has to lead back to the start, as in 4 to 7 to 4. That
        // proves partners are mutual but not which they are, so two pairs are pinned below.
        EXPECT_EQ(KeyPointMirrorTable[KeyPointMirrorTable[i]], i) << i;
    }
    // An index off either end gives -1, the same answer as for the root.
    EXPECT_EQ(GetKeyPointParent(-1), -1);
    EXPECT_EQ(GetKeyPointParent(17), -1);
    EXPECT_EQ(KeyPointMirrorTable[4], 7);
    EXPECT_EQ(KeyPointMirrorTable[12], 15);
}

TEST_F(AnimationTest, RegisteredWithItsPropertiesInOrder) {
    CClassInfo* ci = CObjectRegistry::Get()->FindClass("CUlvoAnimation");
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->GetParent()->GetClassName(), "CSceneFrame");
    const char* first[] = {"UlvoPlayerIndex", "SkeletonJointRadius", "SkeletonBoneRadius", "ShowBonesFrame"};
    const char* last[] = {"HandMinimalDistance", "Applier", "LeftArmSwivelAngleFilter", "LeftArmOriginJointAngleFilter",
                          "LeftArmOrientationFilter"};
    for (const char* name : first) ASSERT_NE(animation->FindProperty(name), nullptr) << name;
    for (const char* name : last) ASSERT_NE(animation->FindProperty(name), nullptr) << name;
    EXPECT_NE(animation->FindProperty("PelvisPositionFilter"), nullptr);
    EXPECT_FLOAT_EQ(animation->FindProperty("HandExtentMaximumY")->GetMaximum(), 2.0f);
    // The hand limit test counts on this default: it expects a hand 0.1 away to end up 0.2 away.
    EXPECT_FLOAT_EQ(animation->HandMinimalDistance, 0.2f);
    // The scene graph leaves it alone until something sets the flag.
    EXPECT_FALSE(animation->IsUpdated());
}

TEST_F(AnimationTest, NeutralPoseGivesTheReferenceFrames) {
    Run(Pose());
    ASSERT_TRUE(animation->IsPelvisValid());
    // Only the 3x3 rotation is compared here, not the translation.
    for (int i = 0; i < 17; ++i) ExpectRotationNear(Key(i).boneFrame, Key(i).referenceFrame, 1e-5f, "key point " + std::to_string(i));
    // The limb frames run along the limbs.
    const CVector3 along[4] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, -1, 0}};
    // Limbs are numbered left arm, right arm, then the two legs, and axis 0 of a limb frame points
    // from its root to its end.
    for (int l = 0; l < 4; ++l) ExpectVectorNear(animation->GetLimb(l).limbFrame.GetAxis(0), along[l], 1e-5f, "limb");
    // Stretched limbs: no root or bend angle.
    for (int l = 0; l < 4; ++l) {
        // Compared exactly: when the reach equals the sum of the segments (left arm 0.3 + 0.28 =
        // 0.58), rounding must not leave a tiny angle behind.
        EXPECT_EQ(animation->GetLimb(l).rootAngle, 0.0f) << l;
        EXPECT_EQ(animation->GetLimb(l).bendAngle, 0.0f) << l;
    }
    // Without an applier the pelvis height is 0.
    EXPECT_EQ(Key(0).position.y, 0.0f);
    for (int a = 0; a < 6; ++a) EXPECT_NEAR(animation->GetAngle(a), 0.0f, 1e-5f) << a;
}

TEST_F(AnimationTest, MirrorSwapsSourcesWithoutNegatingX) {
    Pose pose;
    pose.p[6] = CVector3(-0.7f, 1.3f, 0.2f);   // the left hand somewhere of its own
    Run(pose);
    EXPECT_EQ(animation->GetCurrentPlayer(), player);
    ExpectVectorNear(Key(6).position, pose.p[6], 1e-6f, "unmirrored left hand");
    animation->SetMirror(true);
    EXPECT_TRUE(player->Mirror);
    Run(pose);
    // The left side now follows the player's right key points, x kept as delivered.
    for (int i : {4, 5, 6, 7, 8, 9}) {
        const CVector3& raw = data->skeleton[KeyPointMirrorTable[i]];
        // No tolerance is needed, since the expected value comes from the same stored floats by
        // swapping axes and flipping one sign.
        ExpectVectorNear(Key(i).position, CVector3(raw.x, raw.z, -raw.y), 0.0f, "mirrored " + std::to_string(i));
    }
    // The left hand fed at x = -0.7 is stored as 0.7 in the middleware's space. Unmirrored it is
    // negated back; mirrored it goes to point 9 with its sign kept.
    EXPECT_EQ(Key(9).position.x, 0.7f);
}

TEST_F(AnimationTest, HandLimits) {
    animation->UseHandsLimits = true;
    // Offsets are from the pelvis. The cases imply a left-hand X range of -0.2 to 1.0, mirrored to
    // -1.0 to 0.2 for the right hand, with Y from -0.5 to 2.0 and Z from -0.1 to 1.0. In the first
    // case the horizontal distance is sqrt(0.06² + 0.08²) = 0.1, so x and z double while the
    // height stays.
    const struct {
        const char* what;
        int hand;
        CVector3 offset, expected;
    } cases[] = {
        // 0.1 from the pelvis horizontally: pushed out to 0.2 along the same direction, no X or Z extents.
        {"left pushed out", 6, {-0.06f, 0.3f, 0.08f}, {-0.12f, 0.3f, 0.16f}},
        {"right pushed out, height clamped", 9, {0.1f, 3.0f, 0.0f}, {0.2f, 2.0f, 0.0f}},
        {"left X range", 6, {-0.6f, 0.2f, 0.5f}, {-0.2f, 0.2f, 0.5f}},
        {"left X range high", 6, {1.4f, 0.2f, 0.5f}, {1.0f, 0.2f, 0.5f}},
        {"right X range mirrored", 9, {0.6f, 0.2f, 0.5f}, {0.2f, 0.2f, 0.5f}},
        {"right X range mirrored low", 9, {-1.4f, -0.9f, -0.5f}, {-1.0f, -0.5f, -0.1f}},
        {"Z range", 9, {-0.5f, 0.1f, 1.5f}, {-0.5f, 0.1f, 1.0f}},
    };
    for (const auto& c : cases) {
        // A fresh pose for each case keeps one hand's offset from carrying over into the next.
        Pose pose;
        pose.p[c.hand] = pose.p[0] + c.offset;
        Run(pose);
        ExpectVectorNear(Key(c.hand).position, Pose().p[0] + c.expected, 1e-5f, c.what);
    }
}

TEST_F(AnimationTest, BentLimbAnglesAndFrames) {
    Pose pose;
    pose.p[5] = CVector3(-0.45f, 1.6f, 0.0f);   // elbow raised
    pose.p[6] = CVector3(-0.7f, 1.45f, 0.0f);
    Run(pose);
    const CUlvoAnimation::SLimb& arm = animation->GetLimb(0);
    // The elbow is 0.15 above the middle of a 0.5 long shoulder-to-hand line, so the root angle is
    // about -atan(0.15 / 0.25) = -0.54 and the bend about 1.08. The test pins only the signs and a
    // clear margin from zero.
    EXPECT_LT(arm.rootAngle, -0.1f);
    EXPECT_GT(arm.bendAngle, 0.1f);
    // Unfiltered, each bone's X axis runs along its segment.
    ExpectVectorNear(Key(4).boneFrame.GetAxis(0), (pose.p[5] - pose.p[4]).Normalized(), 1e-5f, "upper arm");
    ExpectVectorNear(Key(5).boneFrame.GetAxis(0), (pose.p[6] - pose.p[5]).Normalized(), 1e-5f, "forearm");
    ExpectVectorNear(Key(5).boneFrame.GetTranslation(), pose.p[5], 1e-6f, "elbow");
    // The twist-free frame keeps the X axis with no roll about it.
    ExpectVectorNear(Key(4).twistFreeFrame.GetAxis(0), Key(4).boneFrame.GetAxis(0), 1e-6f, "twist-free");
    // A Z axis at right angles to world up lies level, which is what having no roll means here.
    EXPECT_NEAR(Key(4).twistFreeFrame.GetAxis(2).Dot(CVector3(0, 1, 0)), 0.0f, 1e-6f);
}

TEST_F(AnimationTest, ReplacementPutsTheElbowOneUpperArmAlongTheShoulder) {
    animation->RecomputeJointsPosition = true;
    Pose pose;
    pose.p[5] = CVector3(-0.4f, 1.7f, 0.1f);
    pose.p[6] = CVector3(-0.6f, 1.5f, 0.3f);
    Run(pose);
    // The length is measured from the fed pose, sqrt(0.2² + 0.25² + 0.1²), about 0.335; the frames
    // have to reproduce it along their own axis.
    const float upperArm = (pose.p[5] - pose.p[4]).Length();
    const CMatrix& shoulder = Key(4).boneFrame;
    ExpectVectorNear(Key(5).boneFrame.GetTranslation(), shoulder.GetTranslation() + shoulder.GetAxis(0) * upperArm,
                     1e-5f, "elbow");
    // The shoulder sits one collar length along the sternum's Y axis; positions stay as tracked.
    const float collar = (pose.p[4] - pose.p[1]).Length();
    ExpectVectorNear(shoulder.GetTranslation(), Key(1).boneFrame.GetTranslation() + Key(1).boneFrame.GetAxis(1) * collar,
                     1e-5f, "shoulder");
    // Recomputing moves the bone frames only, so the key point still holds the fed elbow exactly.
    ExpectVectorNear(Key(5).position, pose.p[5], 0.0f, "stored elbow");
}

TEST_F(AnimationTest, UseFilteringSwitchesTheLinkedFiltersOnly) {
    auto* swivel = static_cast<CPhysicalValueFilter*>(CPhysicalValueFilter::CreateInstance());
    auto* pelvis = static_cast<CPhysicalPositionFilter*>(CPhysicalPositionFilter::CreateInstance());
    auto* later = static_cast<CPhysicalValueFilter*>(CPhysicalValueFilter::CreateInstance());
    for (CPhysicalFilter* f : {static_cast<CPhysicalFilter*>(swivel), static_cast<CPhysicalFilter*>(pelvis),
                               static_cast<CPhysicalFilter*>(later)})
        f->Initialize();
    animation->SetFilter(CUlvoAnimation::kLeftArmSwivelAngleFilter, swivel);
    animation->SetFilter(CUlvoAnimation::kPelvisPositionFilter, pelvis);
    // The limb keeps its own pointer to the filter beside the animation's link, and the two have
    // to change together.
    EXPECT_EQ(animation->GetLimb(0).swivelFilter, swivel);
    animation->SetUseFiltering(false);
    EXPECT_FALSE(swivel->GetIsActive());
    EXPECT_FALSE(pelvis->GetIsActive());
    // This one is not linked yet, so the switch does not reach it.
    EXPECT_TRUE(later->GetIsActive());
    // Linking while filtering is off leaves the filter's active state alone; only the next
    // SetUseFiltering call applies to it.
    animation->SetFilter(CUlvoAnimation::kHeadSideAngleFilter, later);
    EXPECT_TRUE(later->GetIsActive());
    animation->SetUseFiltering(true);
    EXPECT_TRUE(swivel->GetIsActive() && pelvis->GetIsActive() && later->GetIsActive());
    // A filter that goes away clears its link and its limb record.
    swivel->Uninitialize();
    EXPECT_EQ(animation->GetFilter(CUlvoAnimation::kLeftArmSwivelAngleFilter), nullptr);
    EXPECT_EQ(animation->GetLimb(0).swivelFilter, nullptr);
    pelvis->Uninitialize();
    later->Uninitialize();
}

TEST_F(AnimationTest, DegenerateInputsNeverGiveNonNumbers) {
    const struct {
        const char* what;
        void (*change)(Pose&);
    } cases[] = {
        {"everything at one point", [](Pose& p) { for (CVector3& v : p.p) v = CVector3(0.3f, 1, 0); }},
        {"arm along the reference Y axis", [](Pose& p) {
             // An arm parallel to the reference axis has a zero cross product with it, so no
             // perpendicular can be taken from the two.
             p.p[5] = p.p[4] + CVector3(0, 0.3f, 0);
             p.p[6] = p.p[4] + CVector3(0, 0.6f, 0);
         }},
        {"hand nearer than the segments' difference", [](Pose& p) {
             p.p[5] = p.p[4] + CVector3(-0.1f, 0.0f, 0.02f);
             p.p[6] = p.p[4] + CVector3(-0.05f, 0.06f, 0.0f);
         }},
        // Both arms are solved with the left arm's measured lengths (0.3 and 0.1 here): the right hand
        // nearer its shoulder than their difference leaves no triangle to solve.
        {"right hand nearer its shoulder than the measured segments' difference", [](Pose& p) {
             p.p[5] = p.p[4] + CVector3(-0.3f, 0.0f, 0.0f);
             p.p[6] = p.p[5] + CVector3(0.0f, 0.1f, 0.0f);
             p.p[8] = p.p[7] + CVector3(0.15f, 0.0f, 0.1f);
             // The hand is 0.05 from the shoulder while the lengths differ by 0.2. The law of
             // cosines would ask for a cosine of (0.09 + 0.0025 - 0.01) / 0.03 = 2.75, which no
             // angle has.
             p.p[9] = p.p[7] + CVector3(0.0f, 0.0f, 0.05f);
         }},
        {"zero spine and head", [](Pose& p) {
             // Both directions, pelvis to point 1 and point 2 to the head, get zero length and
             // cannot be normalized.
             p.p[1] = p.p[0];
             p.p[3] = p.p[2];
         }},
    };
    // With the limits on, the case with everything at one point also puts the hands at zero
    // horizontal distance from the pelvis, where there is no direction to push them in.
    animation->UseHandsLimits = true;
    for (const auto& c : cases) {
        // A neutral update first gives each case valid frames to start from, so nothing is left
        // over from the case before.
        Run(Pose());
        Pose pose;
        c.change(pose);
        Run(pose);
        for (int i = 0; i < 17; ++i) {
            EXPECT_TRUE(Finite(Key(i).boneFrame)) << c.what << " bone " << i;
            EXPECT_TRUE(Finite(Key(i).twistFreeFrame)) << c.what << " twist-free " << i;
            EXPECT_TRUE(Finite(Key(i).position)) << c.what << " position " << i;
        }
        for (int l = 0; l < 4; ++l) {
            const CUlvoAnimation::SLimb& limb = animation->GetLimb(l);
            EXPECT_TRUE(std::isfinite(limb.swivelAngle) && std::isfinite(limb.rootAngle) && std::isfinite(limb.bendAngle))
                << c.what << " limb " << l;
            EXPECT_TRUE(Finite(limb.limbFrame)) << c.what << " limb " << l;
        }
        for (int a = 0; a < 6; ++a) EXPECT_TRUE(std::isfinite(animation->GetAngle(a))) << c.what << " angle " << a;
    }
    // A zero facing direction keeps the previous frames.
    Run(Pose());
    // A copy, because the update below may write to the frame it is compared with.
    const CMatrix pelvis = Key(0).boneFrame;
    ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
    // Written straight into the data under its mutex and followed by a bare Update, so the
    // direction is the only input that differs from the neutral run.
    data->direction = CVector3(0, 0, 0);
    bridge->DataMutex->Release();
    animation->Update(1.0f / 60);
    ExpectRotationNear(Key(0).boneFrame, pelvis, 0.0f, "pelvis kept");
    // A hand straight above the pelvis inside the minimal distance keeps its place.
    Pose above;
    // The horizontal distance is 0, below the minimum of 0.2, but has no direction; the height and
    // the other axes are within range, so nothing else moves the hand either.
    above.p[9] = above.p[0] + CVector3(0, 0.5f, 0);
    Run(above);
    ExpectVectorNear(Key(9).position, above.p[9], 0.0f, "hand above the pelvis");
}

TEST_F(AnimationTest, ALaggingRootAngleFilterHoldsTheSineRatioAtOne) {
    // A filtered root angle can lag behind a forearm that got shorter: the bend angle's sine ratio
    // then exceeds 1 and is held to it.
    auto* root = static_cast<CPhysicalValueFilter*>(CPhysicalValueFilter::CreateInstance());
    root->Initialize();
    animation->SetFilter(CUlvoAnimation::kLeftArmOriginJointAngleFilter, root);
    // While inactive, the filter lets the first root angle through unsmoothed, giving the test a
    // known start of -pi/4.
    root->SetIsActive(false);
    Pose bent;  // upper arm and forearm 0.3, elbow at a right angle
    bent.p[5] = bent.p[4] + CVector3(-0.3f, 0, 0);
    bent.p[6] = bent.p[5] + CVector3(0, -0.3f, 0);
    Run(bent);
    ASSERT_NEAR(animation->GetLimb(0).rootAngle, -0.785398f, 1e-4f);
    root->SetIsActive(true);
    Pose shorter = bent;  // forearm 0.1
    shorter.p[6] = shorter.p[5] + CVector3(0, -0.1f, 0);
    Run(shorter);
    const CUlvoAnimation::SLimb& arm = animation->GetLimb(0);
    // Guards the setup. The unfiltered angle would be -atan(0.1 / 0.3) = -0.32, a ratio of 0.95,
    // and the limit would not come into play. Still at -0.785 the ratio is 2.12; it passes 1 once
    // the angle exceeds about 0.34 in size.
    ASSERT_GT(std::fabs(0.3f * std::sin(arm.rootAngle) / 0.1f), 1.0f) << "the filter did not lag";
    // The ratio held to -1: the bend angle is -(root angle - pi/2).
    EXPECT_NEAR(arm.bendAngle, 1.5707963f - arm.rootAngle, 1e-5f);
    // An arcsine of a ratio beyond 1 is not a number and would spread into the frames of the elbow
    // and the hand.
    EXPECT_TRUE(Finite(Key(5).boneFrame));
    EXPECT_TRUE(Finite(Key(6).boneFrame));
    root->Uninitialize();
}

TEST_F(AnimationTest, NoPlayerLeavesEverythingAsItWas) {
    Pose pose;
    // A bent arm, so that the neutral poses fed below would visibly change the result if they were
    // read.
    pose.p[5] = CVector3(-0.45f, 1.6f, 0.0f);
    Run(pose);
    CUlvoAnimation::SKeyPoint before[17];
    for (int i = 0; i < 17; ++i) before[i] = Key(i);
    const float angle = animation->GetLimb(0).rootAngle;
    // The bridge has one player, so 1 is the first index past the end.
    for (int32_t index : {-1, 1, 7}) {
        animation->UlvoPlayerIndex = index;
        Run(Pose());
        EXPECT_EQ(animation->GetCurrentPlayer(), nullptr) << index;
        for (int i = 0; i < 17; ++i) {
            // Compared bit for bit: the frames have to be left untouched, not recomputed to nearly
            // the same values.
            EXPECT_TRUE(Key(i).boneFrame.BitwiseEquals(before[i].boneFrame)) << index << " " << i;
            EXPECT_EQ(Key(i).position, before[i].position) << index << " " << i;
        }
        EXPECT_EQ(animation->GetLimb(0).rootAngle, angle);
    }
    // A player whose data has not arrived is no better.
    animation->UlvoPlayerIndex = 0;
    // The player's data now holds the neutral pose from the loop while the animation still shows
    // the bent arm, so an update that ignored this flag would change the elbow frame.
    data->dataReady = false;
    animation->Update(1.0f / 60);
    EXPECT_TRUE(Key(5).boneFrame.BitwiseEquals(before[5].boneFrame));
}

}  // namespace
}  // namespace brisko
