/*
 * Fixes the defaults, the resets and the sharing rules of the skeleton model types. Limbs copy the
 * contents of their bones, while copies of skeletons and of CMFCandidate point at the same objects
 * as their source, so a later write through one is seen through the other. Code that changes a
 * model object in place depends on knowing which of the two it holds.
 */
#include <gtest/gtest.h>

#include "framework/model/CHead.h"
#include "framework/model/CLimb.h"
#include "framework/model/CLimbMetadata.h"
#include "framework/model/CMFCandidate.h"
#include "framework/model/CSkeleton.h"
#include "framework/model/CSkeleton3D.h"
#include "framework/model/CWarnings.h"
#include "framework/model/HeadCandidate.h"

namespace {

// Writes through the bones the limb already has. The lower bone starts where the upper one ends,
// and the six values differ, so a check can tell which point was copied: base 20 puts the far end
// at (24, 25).
void SetArm(CLimb& limb, int base)
{
    limb.m_upper->m_first = CPoint(base, base + 1);
    limb.m_upper->m_second = CPoint(base + 2, base + 3);
    limb.m_lower->m_first = CPoint(base + 2, base + 3);
    limb.m_lower->m_second = CPoint(base + 4, base + 5);
}

} // namespace

TEST(CHead, DefaultsAndInitKeepsStamps)
{
    CHead fresh;
    EXPECT_EQ(fresh.GetFrameId(), 0xFFFFFFFFu);
    CHead head(12, 400);
    EXPECT_FLOAT_EQ(head.m_pos.x, -1.0f);
    EXPECT_FLOAT_EQ(head.m_attitude, -9999.0f);
    EXPECT_FLOAT_EQ(head.m_halfWidth, 0.0f);
    head.m_pos = CPointf(100.0f, 50.0f);
    head.m_halfWidth = 20.0f;
    // Init clears the measurements but keeps the id and timestamp, so the head still belongs to
    // frame 12.
    head.Init();
    EXPECT_FLOAT_EQ(head.m_pos.y, -1.0f);
    EXPECT_FLOAT_EQ(head.m_halfWidth, 0.0f);
    EXPECT_EQ(head.GetFrameId(), 12u);
    EXPECT_EQ(head.GetTimestamp(), 400u);
}

TEST(CLimb, ValidityAndResets)
{
    CLimb limb(1, 2);
    EXPECT_FALSE(limb.IsValid());
    SetArm(limb, 10);
    EXPECT_TRUE(limb.IsValid());
    limb.m_upper->m_second = CPoint(-1, 0); // only one coordinate unset: still set
    EXPECT_TRUE(limb.IsValid());
    // One reset bone is enough to make the limb invalid, although the upper bone keeps its points.
    limb.ResetLower();
    EXPECT_FALSE(limb.IsValid());
    EXPECT_EQ(limb.m_upper->m_first.x, 10);
    EXPECT_TRUE(limb.m_lower->m_second == -1);

    CLimb sevens(1, 2, 7);
    EXPECT_TRUE(sevens.m_lower->m_second == 7);
    auto upper = std::make_shared<CBone>(CPoint(1, 1), CPoint(2, 2));
    auto lower = std::make_shared<CBone>(CPoint(2, 2), CPoint(3, 3));
    // This constructor keeps the bone pointers it is given, unlike a limb copy, so later changes
    // to upper would show in this limb.
    CLimb shared(1, 2, upper, lower, 55);
    EXPECT_EQ(shared.m_upper, upper);
    EXPECT_EQ(shared.m_score, 55);
}

TEST(CLimb, CopiesAndSetDoNotShareBones)
{
    CLimb a(1, 1);
    SetArm(a, 20);
    a.m_score = 9;
    CLimb b(5, 5);
    // Held from before the assignment, to show that b keeps its own bone object and receives only
    // the contents. The frame id is taken over too, from 5 to 1.
    const auto bUpper = b.m_upper;
    b = a;
    EXPECT_EQ(b.m_upper, bUpper); // assignment writes into the existing bones
    EXPECT_EQ(b.m_lower->m_second.x, 24);
    EXPECT_EQ(b.m_score, 9);
    EXPECT_EQ(b.GetFrameId(), 1u);
    a.m_lower->m_second = CPoint(0, 0);
    EXPECT_EQ(b.m_lower->m_second.x, 24);

    CLimb c(a);
    EXPECT_NE(c.m_upper, a.m_upper);
    EXPECT_EQ(c.m_upper->m_first.x, 20);

    auto source = std::make_shared<CLimb>(3, 3);
    SetArm(*source, 40);
    source->m_score = 4;
    CLimb d(1, 1);
    // Set also copies the contents: the limb gets the points and score of source but none of its
    // bone pointers.
    d.Set(source);
    EXPECT_EQ(d.m_upper->m_second.y, 43);
    EXPECT_EQ(d.m_score, 4);
    EXPECT_NE(d.m_upper, source->m_upper);
}

TEST(CSkeleton, CopiesShareHeadAndLimbsAndSetKeepsShoulderCentre)
{
    CSkeleton s(3, 4);
    ASSERT_TRUE(s.m_head && s.m_leftArm && s.m_rightArm);
    EXPECT_EQ(s.m_head->GetFrameId(), 3u);
    EXPECT_EQ(s.m_leftArm->GetTimestamp(), 4u);
    CSkeleton t(0, 0);
    t = s;
    // Written after the assignment, so t can see it only through a shared head.
    s.m_head->m_pos = CPointf(7.0f, 8.0f);
    EXPECT_FLOAT_EQ(t.m_head->m_pos.x, 7.0f);

    s.m_shoulderCenter = CPoint(100, 100);
    auto head = std::make_shared<CHead>(1, 1);
    auto left = std::make_shared<CLimb>(1, 1);
    auto right = std::make_shared<CLimb>(1, 1);
    // The head and arms are replaced by the pointers passed in, and the fifth argument becomes the
    // hip centre.
    s.Set(head, left, right, CPoint(1, 2), CPoint(3, 4));
    EXPECT_EQ(s.m_head, head);
    EXPECT_EQ(s.m_rightArm, right);
    EXPECT_EQ(s.m_hipCenter.y, 4);
    EXPECT_EQ(s.m_shoulderCenter.x, 100);
}

TEST(Model, ThreeDSkeletonMetadataCandidates)
{
    CSkeleton3D s;
    for (const auto& j : s.m_joints) {
        EXPECT_FALSE(j != -1.0f);
    }
    CPoint3D joints[kNumberOfJoints];
    for (int i = 0; i < kNumberOfJoints; ++i) {
        // Each x is the joint's own index, so a shifted copy would show at joint 19.
        joints[i] = CPoint3D(float(i), 0.5f, 2.0f);
    }
    s.Set(joints);
    EXPECT_FLOAT_EQ(s.m_joints[19].x, 19.0f);

    CLimbMetadata m;
    EXPECT_EQ(m.m_score, -1);
    m.m_upperLength = 5;
    m.Reset();
    EXPECT_EQ(m.m_upperLength, -1);

    HeadCandidate h;
    EXPECT_FLOAT_EQ(h.m_distance, -1.0f);

    CMFCandidate a(2, 3);
    EXPECT_EQ(a.m_cost, 9999999);
    EXPECT_EQ(a.m_binValue, -999);
    EXPECT_EQ(a.m_roiRotation->m_angle, -999);
    EXPECT_EQ(a.m_roiRotation->GetFrameId(), 2u);
    EXPECT_TRUE(a.m_auxPointsB[1] == -1);
    CMFCandidate b(a);
    EXPECT_EQ(b.m_roiRotation, a.m_roiRotation);
    a.m_roiRotation->m_roiWidth = 182;
    a.m_x = 5;
    // Init resets the rotation object in place instead of creating a new one, which is why b sees
    // its width go back to -1.
    a.Init();
    EXPECT_EQ(a.m_x, -100);
    EXPECT_EQ(b.m_roiRotation->m_roiWidth, -1); // shared, so reset with it
}

TEST(CWarnings, AscendingWithoutDuplicatesAndCapacity)
{
    CWarnings w;
    EXPECT_EQ(w.AddWarning(23), 0);
    EXPECT_EQ(w.AddWarning(10), 0);
    EXPECT_EQ(w.AddWarning(23), 0);
    int32_t codes[4] = {-1, -1, -1, -1};
    // The count is the capacity of the array on entry and the number of codes written on return.
    int32_t count = 4;
    EXPECT_EQ(w.GetWarnings(&count, codes), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[0], 10);
    EXPECT_EQ(codes[1], 23);
    count = 1;
    codes[0] = -1;
    // Two codes do not fit in one slot: the call fails as a whole, and neither the count nor the
    // array is touched.
    EXPECT_EQ(w.GetWarnings(&count, codes), CWarnings::kTooMany);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(codes[0], -1);
}
