// The hand pointer's translator: box, loss below the box, smoothing, arm-length samples and
// the proximity rescale, on hand-made joint lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tracking/HoveringTranslator.h"
#include "tracking/VyrSkeleton.h"

namespace brisko {
namespace {

// Right shoulder at (0.5, 0.5), elbow 0.1 to its right, hand at (elbowX + handDx, 0.5 + handDy).
std::vector<CVector2> Joints(float elbowDx = 0.1f, float handDx = 0.1f, float handDy = 0.0f) {
    std::vector<CVector2> j(20, CVector2(0.5f, 0.5f));
    j[kVyrShoulderRight] = CVector2(0.5f, 0.5f);
    j[kVyrElbowRight] = CVector2(0.5f + elbowDx, 0.5f);
    j[kVyrHandRight] = CVector2(0.5f + elbowDx + handDx, 0.5f + handDy);
    return j;
}

HoveringTranslator Calibrated(float proximity = 1.0f) {
    HoveringTranslator t;
    t.Calibrate(proximity, Joints());
    return t;
}

TEST(HoveringTranslator, CalibrationSetsTheArmAndTheBox) {
    HoveringTranslator t = Calibrated(2.0f);
    EXPECT_NEAR(t.armLength, 0.2f, 1e-6f);
    EXPECT_EQ(t.referenceProximity, 2.0f);
    EXPECT_TRUE(t.settled);
    float x = 0, y = 0;
    // Hand in the box (left 0.51, top 0.34, 0.1 x 0.14): (0.56, 0.41) is its centre.
    std::vector<CVector2> j = Joints();
    j[kVyrHandRight] = CVector2(0.56f, 0.41f);
    j[kVyrElbowRight] = CVector2(0.55f, 0.5f);
    EXPECT_TRUE(t.ComputePointer(x, y, j, 2.0f));
    EXPECT_NEAR(t.boxLeft, 0.51f, 1e-5f);
    EXPECT_NEAR(t.boxTop, 0.34f, 1e-5f);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
}

TEST(HoveringTranslator, HandBelowTheBoxIsLostAfterTwentyOneCalls) {
    HoveringTranslator t = Calibrated();
    // y normalised = (0.7 - 0.34) / 0.14 > 1.25; the arm is not folded (no elbow fallback).
    const std::vector<CVector2> below = Joints(0.1f, 0.0f, 0.2f);
    float x = 0, y = 0;
    for (int call = 1; call <= 21; ++call) {
        const bool ok = t.ComputePointer(x, y, below, 1.0f);
        EXPECT_EQ(ok, call <= 20) << call;
    }
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_TRUE(t.ComputePointer(x, y, Joints(), 1.0f));   // one call back inside clears it
}

TEST(HoveringTranslator, RepeatedInputGlidesThenJumps) {
    HoveringTranslator t = Calibrated();
    float x = 0.0f, y = 0.0f;
    t.Smooth(x, y);   // the first output is the input
    // A new input and its first 31 repeats move a tenth of the way; the 32nd repeat jumps.
    float expected = 0.0f;
    for (int call = 1; call <= 33; ++call) {
        float rx = 1.0f, ry = 1.0f;
        t.Smooth(rx, ry);
        expected = call < 33 ? expected + (1.0f - expected) / 10.0f : 1.0f;
        EXPECT_NEAR(rx, expected, 1e-5f) << call;
        EXPECT_EQ(rx, ry);
    }
    EXPECT_EQ(t.lastOutput.x, 1.0f);
}

TEST(HoveringTranslator, ArmSamplesBetweenExpectedAndOnePointFourAreAveraged) {
    struct Case {
        float factor;
        bool accepted;
    } cases[] = {{1.5f, false}, {0.9f, false}, {1.2f, true}};
    for (const Case& c : cases) {
        HoveringTranslator t = Calibrated();
        for (int i = 0; i < 10; ++i) t.UpdateArmLength(Joints(0.1f * c.factor, 0.1f * c.factor), 1.0f);
        EXPECT_NEAR(t.armLength, c.accepted ? 0.2f * c.factor : 0.2f, 1e-5f) << c.factor;
    }
    // Ten samples spread over more than 99 calls do not replace the arm length.
    HoveringTranslator slow = Calibrated();
    for (int i = 0; i < 120; ++i) {
        const bool sample = i % 12 == 0;
        slow.UpdateArmLength(sample ? Joints(0.12f, 0.12f) : Joints(), 1.0f);
    }
    EXPECT_NEAR(slow.armLength, 0.2f, 1e-6f);
}

TEST(HoveringTranslator, ProximityChangesAboveThresholdRescaleTheBox) {
    HoveringTranslator t = Calibrated(1.0f);
    t.UpdateOrigin(Joints(), 1.3f);
    EXPECT_NEAR(t.scaledArmLength, 0.2f, 1e-6f);
    t.UpdateOrigin(Joints(), 1.31f);
    EXPECT_NEAR(t.scaledArmLength, 0.2f / 1.31f, 1e-6f);
    // Unusable proximities never divide: no sample, the box keeps its scale.
    for (float p : {0.0f, -2.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        float x = 0, y = 0;
        t.ComputePointer(x, y, Joints(), p);
        EXPECT_TRUE(std::isfinite(t.scaledArmLength)) << p;
        EXPECT_TRUE(std::isfinite(t.armLength)) << p;
        EXPECT_NEAR(t.scaledArmLength, 0.2f / 1.31f, 1e-6f) << p;
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << p;
    }
}

}  // namespace
}  // namespace brisko
