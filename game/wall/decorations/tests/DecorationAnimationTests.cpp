// The animations' common timing: phases on track time, carried-over excess, cycles, the hold
// at origin stopping a big step, durations that pass at once, and the four easing curves.
#include <cmath>

#include "DecorationFixture.h"

namespace brisko::test {
namespace {

class AnimationTimingTest : public DecorationTest {
protected:
    CDecorationAnimation* Timed(int32_t cycles, float forward = 1.0f, float backward = 1.0f) {
        auto* a = Own<CDecorationAnimation>();
        a->SetStartTime(1.0f);
        a->SetCycleCount(cycles);
        a->SetForwardDuration(forward);
        a->SetBackwardDuration(backward);
        decoration->StoreTrackTimePosition(10.0f);
        return a;
    }
};

TEST_F(AnimationTimingTest, LeavesWaitingOneUpdateAfterPassingTheThresholdAndCarriesTheExcess) {
    CDecorationAnimation* a = Timed(0, 2.0f);
    // Track time in steps of 0.5 from 0; threshold 10 - 1 = 9.
    for (float t = 0.0f; t <= 9.5f; t += 0.5f) {
        At(t);
        ASSERT_EQ(a->GetPhase(), DECORATION_PHASE_Waiting) << t;
    }
    EXPECT_FLOAT_EQ(a->GetPhaseTime(), 9.5f);
    At(10.0f);
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Forward);
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.25f);   // 0.5 carried into a forward phase of 2 s
    EXPECT_FLOAT_EQ(a->GetPhaseTime(), 1.0f);
    At(10.5f);
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.5f);
}

TEST_F(AnimationTimingTest, CycleCountsDecideWhereTheAnimationEnds) {
    struct Case {
        int32_t cycles;
        int32_t phase;
        float progress;
        int32_t completed;
    } cases[] = {
        {0, DECORATION_PHASE_Finished, 1.0f, 0},
        {2, DECORATION_PHASE_Finished, 0.0f, 2},
        {-1, -1, -1.0f, -1},   // never meets the counter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycles);
        decoration->ClearAnimations();
        CDecorationAnimation* a = Timed(c.cycles);
        for (int i = 0; i <= 76; ++i) At(9.0f + 0.25f * static_cast<float>(i));   // up to track time 28
        if (c.phase >= 0) {
            EXPECT_EQ(a->GetPhase(), c.phase);
            EXPECT_FLOAT_EQ(a->GetProgress(), c.progress);
            EXPECT_EQ(a->GetCompletedCycles(), c.completed);
        } else {
            EXPECT_TRUE(a->IsRunning());
            EXPECT_GE(a->GetCompletedCycles(), 7);   // about one per 2 s of track time
        }
    }
}

TEST_F(AnimationTimingTest, BigStepPassesSeveralPhasesButStopsAfterTheHoldAtOrigin) {
    CDecorationAnimation* a = Timed(2);
    At(20.0f);   // the whole step lands on the waiting phase, seen at the next update
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Waiting);
    EXPECT_FLOAT_EQ(a->GetPhaseTime(), 20.0f);
    At(20.0f);
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Forward);
    EXPECT_EQ(a->GetCompletedCycles(), 1);
    EXPECT_FLOAT_EQ(a->GetPhaseTime(), 0.0f);   // the excess is dropped
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.0f);
}

TEST_F(AnimationTimingTest, NegativeDurationsPassAtOnce) {
    CDecorationAnimation* a = Timed(0);
    a->SetForwardDuration(-3.0f);
    EXPECT_EQ(a->GetForwardDuration(), 0.0f);   // the editor setter clamps
    a->StoreForwardDuration(-3.0f);             // as loaded from a package
    EXPECT_EQ(a->GetForwardDuration(), -3.0f);
    At(9.5f);
    At(9.5f);
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Finished);
    EXPECT_EQ(a->GetProgress(), 1.0f);
    EXPECT_FALSE(std::isnan(a->GetValue()));
}

TEST_F(AnimationTimingTest, PreviewRunsOnFrameTimeAndResetClearsIt) {
    CDecorationAnimation* a = Timed(0, 2.0f);
    decoration->StoreTrackTimePosition(0.0f);
    a->SetPreview(true);
    decoration->SetTrackCurrentTime(100.0f);   // ignored while previewing
    a->Update(0.5f);   // 0 > -1: forward at the first update
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Forward);
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.0f);
    a->Update(0.5f);
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.25f);
    a->Reset();
    EXPECT_FALSE(a->GetPreview());
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Waiting);
}

TEST(DecorationTiming, EasingCurves) {
    struct Case {
        int32_t function;
        float p, value, tolerance;
    } cases[] = {
        {DECORATION_TIMING_FUNCTION_Linear, 0.25f, 0.25f, 0.0f},
        {DECORATION_TIMING_FUNCTION_EaseInOut, 0.5f, 0.5f, 1e-7f},
        {DECORATION_TIMING_FUNCTION_EaseInOut, 0.25f, 0.1464f, 1e-4f},
        {DECORATION_TIMING_FUNCTION_StartImpulse, 0.5f, 0.75f, 0.0f},
        {DECORATION_TIMING_FUNCTION_EndImpulse, 0.5f, 0.125f, 0.0f},
        {4, 0.5f, 0.0f, 0.0f},
        {-1, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(DecorationTimingValue(c.function, c.p), c.value, c.tolerance) << c.function;
    for (int32_t f = 0; f < 4; ++f) {
        EXPECT_NEAR(DecorationTimingValue(f, 0.0f), 0.0f, 1e-7f) << f;
        EXPECT_NEAR(DecorationTimingValue(f, 1.0f), 1.0f, 1e-7f) << f;
    }
    EXPECT_EQ(DegreesToRadians(90.0f), 90.0f * 0.01745329f);
    EXPECT_EQ(FloatLerp(2.0f, 4.0f, 0.25f), 2.5f);
}

}  // namespace
}  // namespace brisko::test
