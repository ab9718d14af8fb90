// The value history and the chase filters against hand-computed numbers.
#include <gtest/gtest.h>

#include "brisko_scene_filters_testing/OwnProperties.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/ReportingHooks.h"
#include "filters/CPhysicalFilter.h"
#include "filters/CPhysicalOrientationFilter.h"
#include "filters/CTaylorSeriesPositionFilter.h"
#include "filters/CValueHistory.h"
#include "filters/FilterClasses.h"

namespace brisko {
namespace {

constexpr float kPi = 3.14159265f;

// Lives outside the fixture because the hook lambda captures nothing and so cannot reach a member.
std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
}

// Registers the classes, collects warnings in place of the installed hook and keeps track of the
// objects a test creates, so that they are uninitialised even when an assertion ends the test
// early.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, so these registrations repeat within one process.
        RegisterCoreClasses();
        RegisterFilterClasses();
        InstallObjectSerialization();
        // The list is static and outlives the fixture; without this a test would see warnings of
        // an earlier one.
        Warnings().clear();
        m_savedHook = WarningHook;
        WarningHook = [](const char* text) { Warnings().push_back(text); };
    }
    void TearDown() override {
        // Goes from the newest object to the oldest, and before the hook is restored, so warnings
        // raised here still land in the list.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Uninitialize();
        WarningHook = m_savedHook;
    }
    // With false the object stays uninitialised, so a test can set its durations first or look at
    // a history that has no ring yet.
    template <typename T>
    T* Make(bool initialize = true) {
        T* o = static_cast<T*>(T::CreateInstance());
        if (initialize) o->Initialize();
        m_objects.push_back(o);
        return o;
    }
    // Holds what TearDown must uninitialise. A test that uninitialises an object itself has to
    // erase it here as well.
    std::vector<CBaseClass*> m_objects;
    ReportHook m_savedHook = nullptr;
};

// Traces one ring by hand: its size, which slot each update writes and which slot each age reads.
TEST_F(FilterTest, HistoryRingSizesSamplingAndAges) {
    auto* h = Make<CValueHistory>();
    EXPECT_EQ(h->GetSampleCount(), 51);   // 5 / 0.1 gives 50 in float
    auto* avatar = Make<CValueHistory>(false);
    // The period is still 0.1 here, so this pair means 11 slots; the next call replaces the ring
    // with the 60 checked below.
    avatar->SetHistoryDuration(1.0f);
    avatar->SetDurationBetweenSamples(1.0f / 60);
    avatar->Initialize();
    EXPECT_EQ(avatar->GetSampleCount(), 60);   // 1 / (1/60) lies just below 60

    // The first update fills every slot with the current value.
    h->SetCurrentValue(7.0f);
    // No time passes, so no sample is due; the values come from the pending refill alone.
    h->Update(0.0f);
    EXPECT_EQ(h->GetValueAt(0.0f), 7.0f);
    EXPECT_EQ(h->GetValueAt(5.0f), 7.0f);
    EXPECT_EQ(h->GetHistoryValue(), 7.0f);
    // Three periods write three slots; ages then step back a period at a time.
    h->SetCurrentValue(1.0f);
    // Exactly one period: slot 0 gets 1 and the clock returns to 0.
    h->Update(0.1f);
    h->SetCurrentValue(2.0f);
    // Slots 1 and 2 get 2, and the write index moves to 3, so slot 2 is the newest sample.
    h->Update(0.25f);   // two more samples, 0.05 s on the clock
    EXPECT_EQ(h->GetValueAt(0.0f), 2.0f);
    EXPECT_EQ(h->GetValueAt(0.05f), 2.0f);   // the clock still answers the newest sample
    EXPECT_EQ(h->GetValueAt(0.1f), 2.0f);
    // floor((0.05 - 0.2) / 0.1) = -2 steps back from slot 2 to slot 0, written with 1. One period
    // further back wraps to slot 50, which still holds the 7 of the refill.
    EXPECT_EQ(h->GetValueAt(0.2f), 1.0f);
    EXPECT_EQ(h->GetValueAt(0.3f), 7.0f);
    // Here the step is -53, whose remainder by 51 slots is -2, so slot 0 answers again.
    EXPECT_EQ(h->GetValueAt(5.3f), 1.0f);   // past the duration wraps round to age 0.2
    // An update of 0 writes nothing but refreshes HistoryValue at HistoryTime.
    h->SetHistoryTime(0.2f);
    h->SetCurrentValue(9.0f);
    // The 9 stays out of the ring because no period has passed; the history value is still read
    // afresh, now at age 0.2.
    h->Update(0.0f);
    EXPECT_EQ(h->GetHistoryValue(), 1.0f);
    EXPECT_EQ(h->GetValueAt(0.0f), 2.0f);

    // The history time is clamped to 0 and the duration: 8 becomes 5 and -1 becomes 0.
    h->SetHistoryTime(8.0f);
    EXPECT_EQ(h->GetHistoryTime(), 5.0f);
    h->SetHistoryTime(-1.0f);
    EXPECT_EQ(h->GetHistoryTime(), 0.0f);
    h->SetHistoryTime(4.0f);
    // Shrinking the duration clamps the stored time from 4 to 2 and rebuilds the ring with 2 / 0.1
    // + 1 = 21 slots.
    h->SetHistoryDuration(2.0f);
    EXPECT_EQ(h->GetHistoryTime(), 2.0f);
    EXPECT_EQ(h->GetSampleCount(), 21);
    EXPECT_TRUE(Warnings().empty());
}

// Covers a history before it has a ring, then refused settings, then an elapsed time and an age
// far beyond the ring.
TEST_F(FilterTest, HistoryRefusesDurationsWithoutARing) {
    auto* h = Make<CValueHistory>(false);
    h->SetCurrentValue(3.0f);
    EXPECT_EQ(h->GetValueAt(1.0f), 3.0f);   // no ring yet
    h->Update(0.1f);
    EXPECT_EQ(h->GetHistoryValue(), 3.0f);
    h->Initialize();
    // Negative and non-finite durations fail first, as do periods that are not above 0. The other
    // two ask for too many slots: 2000000 / 0.1 is about 20 million, and 5 / 0.000001 about 5
    // million.
    const struct {
        const char* property;
        const char* value;
    } bad[] = {{"HistoryDuration", "-1"},      {"HistoryDuration", "nan"},  {"HistoryDuration", "inf"},
               {"HistoryDuration", "2000000"}, {"DurationBetweenSamples", "0"}, {"DurationBetweenSamples", "-0.1"},
               {"DurationBetweenSamples", "nan"}, {"DurationBetweenSamples", "0.000001"}};
    for (const auto& b : bad) {
        Warnings().clear();
        // Goes through the reflected property, so the parsing of the text is exercised along with
        // the setter.
        h->FindProperty(b.property)->FromString(h, b.value);
        // A refusal warns exactly once and leaves both durations and the ring size as they were.
        EXPECT_EQ(Warnings().size(), 1u) << b.property << " " << b.value;
        EXPECT_EQ(h->GetHistoryDuration(), 5.0f);
        EXPECT_EQ(h->GetDurationBetweenSamples(), 0.1f);
        EXPECT_EQ(h->GetSampleCount(), 51);
    }
    // One huge update rewrites the ring once and returns.
    h->SetCurrentValue(4.0f);
    // About 1e31 periods are far more than the 51 slots, so Update takes the fill branch instead
    // of looping.
    h->Update(1e30f);
    EXPECT_EQ(h->GetValueAt(0.0f), 4.0f);
    EXPECT_EQ(h->GetValueAt(4.9f), 4.0f);
    // The index must stay inside the ring even for this age; all slots hold 4, so whichever one
    // answers is below 5.
    EXPECT_LT(h->GetValueAt(1e30f), 5.0f);
}

// Records the step durations of the base's frame update.
class StepLog : public CPhysicalFilter {
public:
    // Replaces the filter step with a record of its duration, which makes the splitting done by
    // Update visible.
    void Step(float d) override { steps.push_back(d); }
    void OnReset() override { ++resets; }
    std::vector<float> steps;
    int resets = 0;
};

TEST_F(FilterTest, FrameUpdateSplitsIntoFixedSteps) {
    // StepLog declares no CreateInstance of its own, so Make cannot build one. It is created by
    // hand, added to the live objects and listed for TearDown.
    auto* f = new StepLog();
    CObjectRegistry::Get()->AddLiveObject(f);
    f->Initialize();
    m_objects.push_back(f);
    // 0.05 s at 30 steps per second gives one step of 1/30 and a remainder of about 0.0167. A rate
    // of 0 or below takes the frame as one step, and an elapsed time of 0 or below takes none.
    const struct {
        int32_t fps;
        float elapsed;
        std::vector<float> steps;
    } cases[] = {
        {30, 0.05f, {1.0f / 30, 0.05f - 1.0f / 30}},
        {30, 1.0f / 30, {1.0f / 30}},
        {0, 0.2f, {0.2f}},
        {-5, 0.2f, {0.2f}},
        {30, 0.0f, {}},
        {30, -1.0f, {}},
    };
    for (const auto& c : cases) {
        f->steps.clear();
        f->SetTargetFramesPerSecond(c.fps);
        f->Update(c.elapsed);
        ASSERT_EQ(f->steps.size(), c.steps.size()) << c.fps << " " << c.elapsed;
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(f->steps[i], c.steps[i], 1e-6f);
    }
    // 0.1 s at 30: three steps of 1/30 and at most a vanishing remainder.
    f->steps.clear();
    f->SetTargetFramesPerSecond(30);
    f->Update(0.1f);
    // Float rounding decides whether anything is left after the third step, so both counts are
    // accepted.
    ASSERT_GE(f->steps.size(), 3u);
    ASSERT_LE(f->steps.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f->steps[i], 1.0f / 30, 1e-6f);
    if (f->steps.size() == 4) {
        EXPECT_LT(f->steps[3], 1e-6f);
    }
    // A huge step rate is capped; the steps still add up to the frame.
    f->steps.clear();
    // Uncapped, half a second at this rate would mean a billion steps.
    f->SetTargetFramesPerSecond(2000000000);
    f->Update(0.5f);
    EXPECT_EQ(f->steps.size(), static_cast<size_t>(CPhysicalFilter::kMaxStepsPerUpdate));
    double sum = 0;
    for (float s : f->steps) sum += s;
    EXPECT_NEAR(sum, 0.5, 1e-4);
    // Just under the cap: whole steps of 1/1000 and the remainder, adding up to the frame.
    f->steps.clear();
    f->SetTargetFramesPerSecond(1000);
    // 0.9995 s holds 999 whole steps of 0.001 and leaves 0.0005, so 1000 steps in all.
    f->Update(0.9995f);
    ASSERT_EQ(f->steps.size(), 1000u);
    for (size_t i = 0; i + 1 < f->steps.size(); ++i) ASSERT_EQ(f->steps[i], 1.0f / 1000);
    EXPECT_NEAR(f->steps.back(), 0.0005f, 1e-6f);
    // Inactive: no steps.
    f->steps.clear();
    f->SetIsActive(false);
    f->Update(0.5f);
    EXPECT_TRUE(f->steps.empty());

    // The reset action, whatever value it is given.
    const int before = f->resets;
    // Writing false still triggers the reset, and reading the property back gives false, since it
    // is an action and not a state.
    f->FindProperty("Reset")->FromString(f, "false");
    EXPECT_EQ(f->resets, before + 1);
    std::string text;
    f->FindProperty("Reset")->ToString(f, text);
    EXPECT_EQ(text, "false");
    EXPECT_FALSE(f->IsFilterInitialized());
    // Switching this off makes the filter count as initialised without waiting for a first chased
    // value.
    f->SetInitializeAtFirstFrame(false);
    EXPECT_TRUE(f->IsFilterInitialized());
}

// The weight runs from 0.5 at the minimum quantity through 1 at the neutral one to 2 at the
// maximum, and a limit in effect is the set limit times that weight.
TEST_F(FilterTest, AutoRegulationWeights) {
    auto* f = Make<CPhysicalValueFilter>();
    EXPECT_EQ(f->RegulationWeight(0.0f), 0.5f);
    EXPECT_EQ(f->RegulationWeight(0.5f), 1.0f);
    // 0.75 lies halfway between neutral 0.5 and maximum 1, so the weight is halfway between 1 and
    // 2.
    EXPECT_EQ(f->RegulationWeight(0.75f), 1.5f);
    // Quantities past the maximum keep its weight instead of extrapolating.
    EXPECT_EQ(f->RegulationWeight(9.0f), 2.0f);
    // A neutral quantity on a bound takes that end's weight.
    f->SetMinMovementQuantity(0.5f);
    EXPECT_EQ(f->RegulationWeight(0.2f), 0.5f);
    f->SetMinMovementQuantity(0.0f);
    f->SetMaxMovementQuantity(0.2f);
    EXPECT_EQ(f->RegulationWeight(0.9f), 2.0f);
    f->SetMaxMovementQuantity(1.0f);

    // Without history the limits stay; a still history halves them.
    f->SetUseAutoRegulation(true);
    f->SetSpeedLimit(0.8f);
    f->SetAccelerationLimit(0.4f);
    f->Update(0.1f);
    EXPECT_EQ(f->GetEffectiveSpeedLimit(), 0.8f);
    auto* h = Make<CValueHistory>();
    f->SetMovementQuantityHistory(h);
    f->SetChasedValue(0.0f);
    // A constant chased value gives a movement quantity of 0 and so weight 0.5: 0.8 becomes 0.4
    // and 0.4 becomes 0.2.
    f->Update(0.1f);
    EXPECT_EQ(f->GetCurrentMovementQuantity(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetEffectiveSpeedLimit(), 0.4f);
    EXPECT_FLOAT_EQ(f->GetEffectiveAccelerationLimit(), 0.2f);
    // A history that dies unlinks itself.
    h->Uninitialize();
    // Already uninitialised above, so it must leave the list or TearDown would do it a second
    // time.
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), h));
    EXPECT_EQ(f->GetMovementQuantityHistory(), nullptr);
}

// Follows single steps of the scalar filter, including the cases where a step reaches or passes
// its goal.
TEST_F(FilterTest, ValueFilterStepsAndSnaps) {
    auto* f = Make<CPhysicalValueFilter>();
    EXPECT_TRUE(f->IsFilterInitialized());   // at its default chased value
    f->SetChasedValue(10.0f);
    EXPECT_EQ(f->GetValue(), 0.0f);
    // The goal is far off, so wanted speed and acceleration both sit at 1. The speed becomes 1/30
    // and then moves the value by 1/30 of itself, hence 1/900: the new speed is used, not the old
    // one.
    f->Update(1.0f / 30);
    EXPECT_FLOAT_EQ(f->GetChasedSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(f->GetAcceleration(), 1.0f);
    EXPECT_FLOAT_EQ(f->GetSpeed(), 1.0f / 30);
    EXPECT_FLOAT_EQ(f->GetValue(), 1.0f / 900);

    // Just below the goal and moving fast: the step passes it and lands on it.
    f->SetValue(0.0f);
    f->SetChasedValue(0.001f);
    f->SetSpeed(0.5f);
    // Unchecked, a speed of about 0.48 would move the value by about 0.016, well past 0.001. The
    // value stops on the goal while the speed is kept.
    f->Update(1.0f / 30);
    EXPECT_NEAR(f->GetSpeed(), 0.4834f, 1e-3f);
    EXPECT_EQ(f->GetValue(), 0.001f);

    // A step that reaches the goal exactly snaps onto it (0.15 + (0.7 - 0.15) is not 0.7 in float).
    f->SetTargetFramesPerSecond(0);
    f->SetValue(0.15f);
    f->SetChasedValue(0.7f);
    const float gap = 0.7f - 0.15f;
    f->SetSpeed(gap);   // the wanted speed already: no acceleration
    f->Update(1.0f);
    EXPECT_EQ(f->GetSpeed(), gap);
    // Exact comparison on purpose: adding the gap in float would miss 0.7 by a rounding error.
    EXPECT_EQ(f->GetValue(), 0.7f);
    // Puts back the step rate and a known speed, so the inactive case below can show that the
    // speed survives.
    f->SetTargetFramesPerSecond(30);
    f->SetSpeed(0.4834f);
    f->SetValue(0.001f);
    f->SetChasedValue(0.001f);

    // Inactive copies the chased value and keeps the speed.
    f->SetIsActive(false);
    f->SetChasedValue(3.0f);
    f->Update(0.1f);
    EXPECT_EQ(f->GetValue(), 3.0f);
    EXPECT_NEAR(f->GetSpeed(), 0.4834f, 1e-3f);

    // After a reset the first chased value is taken over.
    f->SetIsActive(true);
    // The reset leaves the filter waiting for input, so the next chased value is copied at once,
    // without an Update, and the speed is 0.
    f->Reset();
    f->SetChasedValue(-2.0f);
    EXPECT_EQ(f->GetValue(), -2.0f);
    EXPECT_EQ(f->GetSpeed(), 0.0f);
}

// Starts on the target with speed 1, so the filter has nothing to do but brake, and then checks a
// chase along a slanted direction.
TEST_F(FilterTest, PositionFilterBrakesOnTarget) {
    auto* f = Make<CPhysicalPositionFilter>();
    f->SetAccelerationLimitSpeedOffset(0.0f);   // full braking down to 0.01
    f->SetSpeed(CVector3(1, 0, 0));
    int steps = 0;
    // The limit of 100 keeps the loop finite should the speed never become exactly 0.
    while (f->GetSpeed().x != 0.0f && steps < 100) {
        f->Update(1.0f / 30);
        ++steps;
        // Each step would leave the target it starts on, so the position is held there while the
        // speed decays.
        EXPECT_EQ(f->GetPosition(), CVector3(0, 0, 0));
        EXPECT_EQ(f->GetChasedSpeed(), CVector3(0, 0, 0));
    }
    // Braking takes 1/30 off the speed per step, so 30 steps are due; one either way allows for
    // float rounding.
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 31);
    // Chasing: speed and position grow along the direction of the target, offsets below 0.01 clamp.
    f->SetSpeedLimitPositionOffset(0.0f);
    // The target is 5 away in direction (0, 0.6, 0.8), and the wanted speed is that direction at
    // length 1.
    f->SetChasedPosition(CVector3(0, 3, 4));
    f->Update(1.0f / 30);
    EXPECT_NEAR(f->GetChasedSpeed().y, 0.6f, 1e-6f);
    EXPECT_NEAR(f->GetChasedSpeed().z, 0.8f, 1e-6f);
    EXPECT_NEAR(f->GetPosition().z, 0.8f / 900, 1e-7f);
    // Drag over a whole second stops the speed before the acceleration.
    f->SetDragCoefficient(40.0f);
    f->SetSpeed(CVector3(5, 0, 0));
    // Drag 40 over 1/30 s would remove 4/3 of the speed and reverse it. It is stopped at 0
    // instead, and the acceleration then adds 1/30.
    f->Update(1.0f / 30);
    EXPECT_NEAR(f->GetSpeed().Length(), 1.0f / 30, 1e-5f);
}

// Checks the turning filter by its first steps, then over a long run, then by the direction it
// picks around the 180-degree seam.
TEST_F(FilterTest, OrientationFilterFirstStep) {
    auto* f = Make<CPhysicalOrientationFilter>();
    CMatrix turn;
    turn.SetRotationY(kPi / 2);
    // A translation is mixed in to show that only the rotation part is kept.
    turn.AddTranslation(CVector3(5, 6, 7));
    f->SetChasedOrientation(turn);
    f->Update(1.0f / 30);
    // The first step changes the velocity but leaves the orientation alone; it starts to turn with
    // the second update.
    EXPECT_TRUE(f->GetOrientation() == CMatrix::Identity());
    EXPECT_EQ(f->GetChasedOrientation().GetTranslation(), CVector3(0, 0, 0));
    const CVector3 wanted = f->GetChasedAngularVelocity();
    EXPECT_NEAR(wanted.x, 0.0f, 1e-5f);
    // The wanted speed is at its limit pi and the acceleration is pi/2, so one step of 1/30 s
    // gives pi/60. Absolute values leave the sign of the axis open; the product below checks that
    // both turn the same way.
    EXPECT_NEAR(std::fabs(wanted.y), kPi, 1e-4f);
    EXPECT_NEAR(std::fabs(f->GetAngularAcceleration().y), kPi / 2, 1e-4f);
    EXPECT_NEAR(std::fabs(f->GetAngularVelocity().y), kPi / 60, 1e-5f);
    EXPECT_GT(wanted.y * f->GetAngularVelocity().y, 0.0f);
    f->Update(1.0f / 30);
    EXPECT_FALSE(f->GetOrientation() == CMatrix::Identity());
    EXPECT_EQ(f->GetOrientation().GetTranslation(), CVector3(0, 0, 0));
    // Turning always closes in and the speed never exceeds the wanted speed.
    for (int i = 0; i < 300; ++i) {
        f->Update(1.0f / 30);
        EXPECT_LE(f->GetAngularVelocity().Length(), f->GetChasedAngularVelocity().Length() + 1e-5f);
    }
    EXPECT_NEAR(f->GetOrientation().m[0][2], turn.m[0][2], 1e-2f);
    // The movement measure is the angle between the last two chased rotations.
    CMatrix quarter;
    quarter.SetRotationX(kPi / 4);
    f->SetChasedOrientation(quarter);
    // The product of the half-angle cosines is the dot product of the two quaternions: 0.7071 *
    // 0.9239 = 0.6533, which gives an angle of about 1.718.
    const float between = 2 * std::acos(std::cos(kPi / 4) * std::cos(kPi / 8));   // 90 deg about y, 45 about x
    EXPECT_NEAR(f->GetMovementQuantity(), between, 1e-3f);
    // From 170 to -170 degrees about y the filter turns the short way, through 180.
    const auto aboutY = [](float angle) {
        CMatrix m;
        m.SetRotationQuaternion(0, std::sin(angle / 2), 0, std::cos(angle / 2));
        return m;
    };
    const float deg = kPi / 180;
    f->SetOrientation(aboutY(170 * deg));
    // Clears the speed left from the long run, so that the next update starts from rest at 170
    // degrees.
    f->SetAngularVelocity(CVector3(0, 0, 0));
    f->SetChasedOrientation(aboutY(-170 * deg));
    f->Update(1.0f / 30);
    // 20 degrees missing, below the 54-degree offset: that share of the limit pi.
    EXPECT_NEAR(f->GetChasedAngularVelocity().y, (20.0f / 54.0f) * kPi, 1e-3f);
    // From -60 to 170 degrees the state is flipped into the target's hemisphere: a 130-degree
    // turn backwards at the full limit, not 230 degrees forwards.
    f->SetOrientation(aboutY(-60 * deg));
    f->SetChasedOrientation(aboutY(170 * deg));
    f->Update(1.0f / 30);
    EXPECT_NEAR(f->GetChasedAngularVelocity().y, -kPi, 1e-3f);
    // Back to identity and waiting for input, so the following chased orientation is copied
    // without an Update.
    f->Reset();
    EXPECT_TRUE(f->GetOrientation() == CMatrix::Identity());
    f->SetChasedOrientation(quarter);
    EXPECT_NEAR(f->GetOrientation().m[1][2], quarter.m[1][2], 1e-6f);   // taken over at once
}

// Traces level, trend and trend change by hand, then the clamping of the smoothing, the jitter
// radius and the handling of invalid input.
TEST_F(FilterTest, TaylorSeriesFilter) {
    auto* f = Make<CTaylorSeriesPositionFilter>();
    // Seeds the level at the origin; without this update the next position would be taken over
    // unfiltered.
    f->Update(0.0f);
    f->SetChasedPosition(CVector3(1, 0, 0));
    f->Update(1.0f);
    // Smoothing 0.5 weighs the error by 1/2 for the level and 1/6 for the trend, so the level
    // becomes 0.5 and trend and change become 1/6 each.
    EXPECT_FLOAT_EQ(f->GetPosition().x, 0.5f);
    f->Update(0.001f);   // the elapsed time plays no part
    // The prediction is 0.5 + 1/6 + 1/12 = 0.75. The error of 0.25 adds 0.125 to the level and
    // 1/24 to the trend, which gives 5/24.
    EXPECT_FLOAT_EQ(f->GetPosition().x, 0.875f);
    EXPECT_FLOAT_EQ(f->GetTrend().x, 5.0f / 24);
    EXPECT_FLOAT_EQ(f->GetTrendChange().x, 1.0f / 24);

    // Smoothing outside 0..1 is clamped: -1 follows like 0, 2 ignores the input like 1.
    const struct {
        float smoothing, expected;
    } cases[] = {{-1.0f, 2.0f}, {0.0f, 2.0f}, {2.0f, 1.125f}, {1.0f, 1.125f}};
    for (const auto& c : cases) {
        // Each case rebuilds the same state with smoothing 0.5, so only the last update depends on
        // the tested value.
        f->Reset();
        f->SetSmoothing(0.5f);
        f->SetChasedPosition(CVector3(0, 0, 0));
        f->Update(0.0f);
        f->SetChasedPosition(CVector3(1, 0, 0));
        f->Update(0.0f);   // level 0.5, trend 1/6, change 1/6
        f->SetSmoothing(c.smoothing);
        f->SetChasedPosition(CVector3(2, 0, 0));
        f->Update(0.0f);
        // This is the prediction, 0.75. At smoothing 1 the input has no weight and the output
        // stays there; at 0 it has full weight and the output is 2.
        const float p = 0.5f + 1.0f / 6 + 1.0f / 12;
        EXPECT_NEAR(f->GetPosition().x, c.smoothing <= 0.0f ? c.expected : p, 1e-5f) << c.smoothing;
        EXPECT_TRUE(std::isfinite(f->GetTrend().x));
    }

    // Jitter: half the radius away moves halfway to the level; the radius itself is kept.
    f->Reset();
    // Without smoothing the output equals the input after the jitter step, so the radius is the
    // only influence left.
    f->SetSmoothing(0.0f);
    f->SetJitterRadius(0.2f);
    f->SetChasedPosition(CVector3(0, 0, 0));
    f->Update(0.0f);
    f->SetChasedPosition(CVector3(0.1f, 0, 0));
    f->Update(0.0f);
    EXPECT_FLOAT_EQ(f->GetPosition().x, 0.05f);
    // An invalid input holds the level and restarts on the next valid one.
    f->SetIsChasedPositionValid(false);
    f->SetChasedPosition(CVector3(9, 9, 9));
    f->Update(0.0f);
    // The level answers instead of the 9s, and the filter drops its seed.
    EXPECT_FLOAT_EQ(f->GetPosition().x, 0.05f);
    f->SetIsChasedPositionValid(true);
    f->Update(0.0f);
    // The first valid update takes the input as the new level with no blend from 0.05.
    EXPECT_EQ(f->GetPosition(), CVector3(9, 9, 9));
    f->FindProperty("Reset")->FromString(f, "true");
    EXPECT_EQ(f->GetPosition(), CVector3(0, 0, 0));
}

// Loads a package with out-of-range settings and checks that the objects still come out usable.
TEST_F(FilterTest, HostilePackageValuesLoadWithWarnings) {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brisko_filters_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::string folder = std::string(made) + "/";
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the package is loaded.
    std::ofstream(folder + "Hostile.pkg") << "@ Persistence File Format v1.0\n"
                                             "CValueHistory\nID = ID_H1\n(\n\tHistoryDuration = 5\n"
                                             "\tDurationBetweenSamples = 0\n)\n{\n}\n"
                                             "CValueHistory\nID = ID_H2\n(\n\tHistoryDuration = -3\n)\n{\n}\n"
                                             "CValueHistory\nID = ID_H3\n(\n\tHistoryDuration = 1000000\n"
                                             "\tDurationBetweenSamples = 0.0001\n)\n{\n}\n"
                                             "CPhysicalValueFilter\nID = ID_F\n(\n"
                                             "\tTargetFramesPerSecond = 2000000000\n\tUseAutoRegulation = true\n"
                                             "\tSpeedLimitValueOffset = -5\n)\n{\n}\n"
                                             "CTaylorSeriesPositionFilter\nID = ID_T\n(\n\tSmoothing = -1\n)\n{\n}\n";
    CPackage* package = CPackageManager::Get()->LoadPackageFile(MakeFilename("Hostile.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    // Each of the three histories has at least one refused duration: a period of 0, a negative
    // duration, and a million seconds, too long for either period.
    EXPECT_GE(Warnings().size(), 3u);
    std::vector<CValueHistory*> histories;
    CPhysicalValueFilter* filter = nullptr;
    CTaylorSeriesPositionFilter* taylor = nullptr;
    for (int32_t i = 0; i < package->GetObjectCount(); ++i) {
        CBaseClass* o = package->GetObjectAt(i);
        // Picks the objects by type, so the test does not depend on their order in the package.
        if (auto* h = dynamic_cast<CValueHistory*>(o)) histories.push_back(h);
        if (auto* f = dynamic_cast<CPhysicalValueFilter*>(o)) filter = f;
        if (auto* t = dynamic_cast<CTaylorSeriesPositionFilter*>(o)) taylor = t;
    }
    ASSERT_EQ(histories.size(), 3u);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(taylor, nullptr);
    for (CValueHistory* h : histories) {
        // Whatever was refused, the remaining pair must still give a ring within its bounds.
        EXPECT_GE(h->GetSampleCount(), 1);
        EXPECT_LE(h->GetSampleCount(), CValueHistory::kMaxSamples);
        h->Update(0.5f);
    }
    filter->SetMovementQuantityHistory(histories[2]);
    filter->SetChasedValue(1.0f);
    filter->Update(0.1f);
    // An endless frame must not push the value to infinity or to no number.
    filter->Update(INFINITY);
    EXPECT_TRUE(std::isfinite(filter->GetValue()));
    taylor->SetChasedPosition(CVector3(1, 1, 1));
    taylor->Update(0.0f);
    // The first update only seeds the level; the second one runs the weights with the smoothing of
    // -1 from the file.
    taylor->Update(0.0f);
    EXPECT_TRUE(std::isfinite(taylor->GetPosition().x));
    // The loaded objects were never put into m_objects, so TearDown does not touch them, and their
    // pointers are not used after this line.
    CPackageManager::DestroyInstance();
    CFileSystem::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// Pins names and order of the registered properties. OwnProperties answers a single text for a
// missing class or a different parent, so those cases fail the same comparison.
TEST_F(FilterTest, PropertiesInRegistrationOrderWithTheirRanges) {
    using V = std::vector<std::string>;
    EXPECT_EQ(OwnProperties("CValueHistory", "CBaseClass"),
              (V{"HistoryDuration", "DurationBetweenSamples", "CurrentValue", "HistoryTime", "HistoryValue"}));
    EXPECT_EQ(OwnProperties("CPhysicalFilter", "CBaseClass"),
              (V{"IsActive", "Reset", "TargetFramesPerSecond", "InitializeAtFirstFrame", "UseAutoRegulation",
                 "CurrentMovementQuantity", "MinMovementQuantity", "NeutralMovementQuantity", "MaxMovementQuantity",
                 "MinAutoRegulationWeight", "MaxAutoRegulationWeight", "MovementQuantityHistory"}));
    EXPECT_EQ(OwnProperties("CPhysicalPositionFilter", "CPhysicalFilter"),
              (V{"Position", "Speed", "Acceleration", "ChasedPosition", "ChasedSpeed", "SpeedLimit",
                 "SpeedLimitPositionOffset", "AccelerationLimit", "AccelerationLimitSpeedOffset", "DragCoefficient"}));
    EXPECT_EQ(OwnProperties("CPhysicalValueFilter", "CPhysicalFilter"),
              (V{"Value", "Speed", "Acceleration", "ChasedValue", "ChasedSpeed", "SpeedLimit", "SpeedLimitValueOffset",
                 "AccelerationLimit", "AccelerationLimitSpeedOffset", "DragCoefficient"}));
    EXPECT_EQ(OwnProperties("CPhysicalOrientationFilter", "CPhysicalFilter"),
              (V{"Orientation", "AngularVelocity", "AngularAcceleration", "ChasedOrientation", "ChasedAngularVelocity",
                 "VelocityLimit", "VelocityLimitAngleOffset", "AccelerationLimit", "AccelerationLimitVelocityOffset",
                 "DragCoefficient"}));
    EXPECT_EQ(OwnProperties("CTaylorSeriesPositionFilter", "CBaseClass"),
              (V{"IsActive", "Reset", "Position", "ChasedPosition", "Smoothing", "JitterRadius",
                 "IsChasedPositionValid"}));

    auto* o = Make<CPhysicalOrientationFilter>();
    CPropertyInfo* limit = o->FindProperty("VelocityLimit");
    // The range and step come from the registration, while the angle offset below is the member's
    // default: 0.3 * pi, or 54 degrees.
    EXPECT_EQ(limit->GetMaximum(), 10.0f);
    EXPECT_EQ(limit->GetStep(), 0.3926991f);
    EXPECT_TRUE(limit->IsSaved());
    EXPECT_FALSE(o->FindProperty("Orientation")->IsSaved());
    EXPECT_EQ(o->GetVelocityLimitAngleOffset(), 0.9424779f);
    auto* v = Make<CPhysicalValueFilter>();
    EXPECT_EQ(v->FindProperty("Value")->GetMinimum(), -1.0f);
    EXPECT_EQ(v->FindProperty("Value")->GetStep(), 0.01f);
    EXPECT_EQ(v->FindProperty("DragCoefficient")->GetMaximum(), 10.0f);
    // The physical base class registers this property, so finding it here also shows that the
    // lookup reaches the parent.
    EXPECT_EQ(v->FindProperty("MovementQuantityHistory")->GetTypeName(), "CValueHistory");
    auto* t = Make<CTaylorSeriesPositionFilter>();
    EXPECT_EQ(t->FindProperty("Smoothing")->GetMaximum(), 1.0f);
    EXPECT_EQ(t->FindProperty("JitterRadius")->GetStep(), 0.05f);
    // A saved reset would be replayed as an action on loading, so it must stay out of the file.
    EXPECT_FALSE(t->FindProperty("Reset")->IsSaved());
    auto* h = Make<CValueHistory>();
    // The registration sets no range for this property. Its maximum is separate from the history
    // duration, to which the setter clamps.
    EXPECT_EQ(h->FindProperty("HistoryTime")->GetMaximum(), 100.0f);
    // Registered without any setter, because Update computes this value.
    EXPECT_TRUE(h->FindProperty("HistoryValue")->GetValueAccessor()->IsReadOnly());
}

}  // namespace
}  // namespace brisko
