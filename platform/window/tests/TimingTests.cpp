#include <gtest/gtest.h>

#include <algorithm>

#include "platform_window_testing/ScriptedClock.h"
#include "platform/window/FpsCounter.h"
#include "platform/window/FrameLimiter.h"
#include "platform/window/FrameTimer.h"

namespace win {
namespace {

using test::ScriptedClock;

TEST(EngineClock, StartsOnceAndReadsRawSecondsBefore) {
    ScriptedClock clock;
    clock.Advance(5.0);
    EngineClock engine(clock);
    EXPECT_DOUBLE_EQ(engine.Seconds(), 5.0);   // not started: raw seconds
    engine.Start();
    EXPECT_DOUBLE_EQ(engine.Seconds(), 0.0);
    clock.Advance(2.0);
    engine.Start();                            // a second start changes nothing
    EXPECT_DOUBLE_EQ(engine.Seconds(), 2.0);
    EXPECT_DOUBLE_EQ(engine.RawSeconds(), 7.0);
}

TEST(WaitUntil, SleepsCoarselyThenYieldsUntilTheTarget) {
    ScriptedClock clock;
    EngineClock engine(clock);
    engine.Start();
    WaitUntil(engine, 0.0105);
    // 1 ms sleeps while more than 2 ms remain (10.5 -> 1.5 ms left after 9 sleeps), then
    // batches of ten zero sleeps (0.1 ms each here) until the time has come.
    ASSERT_GE(clock.sleeps.size(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(clock.sleeps[i], 1u) << i;
    const size_t zeros = clock.sleeps.size() - 9;
    EXPECT_EQ(zeros, 20u);
    EXPECT_TRUE(std::all_of(clock.sleeps.begin() + 9, clock.sleeps.end(), [](uint32_t s) { return s == 0; }));
    EXPECT_GE(engine.Seconds(), 0.0105);
}

TEST(WaitUntil, ReturnsAtOnceForNoTime) {
    ScriptedClock clock;
    EngineClock engine(clock);
    WaitUntil(engine, 0.0);
    WaitUntil(engine, -1.0);
    EXPECT_TRUE(clock.sleeps.empty());
}

struct LimiterCase {
    const char* name;
    float limit;
    std::vector<double> frameWork;      // seconds of work before each EndFrame
    std::vector<double> expectedEnds;   // engine time after each EndFrame
};

void PrintTo(const LimiterCase& c, std::ostream* os) { *os << c.name; }

class FrameLimiterSchedule : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(FrameLimiterSchedule, PresentsOnTheSchedule) {
    const LimiterCase& c = GetParam();
    ScriptedClock clock;
    clock.ticksPerZeroSleep = 1;   // fine-grained yields: ends land within a microsecond
    EngineClock engine(clock);
    engine.Start();
    FrameLimiter limiter;
    limiter.SetLimit(c.limit);
    ASSERT_EQ(c.frameWork.size(), c.expectedEnds.size());
    for (size_t i = 0; i < c.frameWork.size(); ++i) {
        clock.Advance(c.frameWork[i]);
        limiter.EndFrame(engine);
        EXPECT_NEAR(engine.Seconds(), c.expectedEnds[i], 2e-6) << c.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLimiterSchedule,
    ::testing::Values(
        LimiterCase{"unlimited", 0.0f, {0.001, 0.001, 0.001}, {0.001, 0.002, 0.003}},
        LimiterCase{"negative", -5.0f, {0.004, 0.004}, {0.004, 0.008}},
        // First frame is never delayed; later frames wait for 10 ms steps.
        LimiterCase{"steady 100", 100.0f, {0.002, 0.002, 0.002}, {0.002, 0.012, 0.022}},
        // A 50 ms frame restarts the schedule from its end: the next frame is not shortened.
        LimiterCase{"late frame", 100.0f, {0.001, 0.050, 0.001, 0.001}, {0.001, 0.051, 0.061, 0.071}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(FrameLimiter, SixtyFramesPerSecondSpacesFramesBySixteenPointSevenMs) {
    ScriptedClock clock;
    clock.ticksPerZeroSleep = 1;
    EngineClock engine(clock);
    engine.Start();
    FrameLimiter limiter;
    limiter.SetLimit(60.0f);
    EXPECT_DOUBLE_EQ(limiter.NextFrameTime(), -1.0);
    limiter.EndFrame(engine);
    const double first = engine.Seconds();
    limiter.EndFrame(engine);
    EXPECT_NEAR(engine.Seconds() - first, 1.0 / 60.0, 2e-6);
}

TEST(FrameElapsed, StallsCountAsNoTime) {
    EXPECT_FLOAT_EQ(FrameElapsed(0.6f), 0.0f);
    EXPECT_FLOAT_EQ(FrameElapsed(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(FrameElapsed(0.016f), 0.016f);
}

TEST(FrameTimer, StartsAtZeroAndStandsStillWhileStopped) {
    ScriptedClock clock;
    clock.Advance(100.0);
    FrameTimer timer(clock);
    EXPECT_TRUE(timer.Stopped());
    EXPECT_FLOAT_EQ(timer.AppTime(), 0.0f);
    timer.Start();
    EXPECT_FLOAT_EQ(timer.AppTime(), 0.0f);
    clock.Advance(1.5);
    EXPECT_FLOAT_EQ(timer.AppTime(), 1.5f);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 1.5f);
    clock.Advance(0.25);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 0.25f);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 0.0f);
    timer.Stop();                        // minimised: time does not advance
    clock.Advance(10.0);
    EXPECT_FLOAT_EQ(timer.AppTime(), 1.75f);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 0.0f);
    timer.Start();
    clock.Advance(0.5);
    EXPECT_FLOAT_EQ(timer.AppTime(), 2.25f);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 0.5f);
}

TEST(FpsCounter, FirstFigureAfterMoreThanOneSecond) {
    FpsCounter fps;
    for (int i = 1; i <= 60; ++i) {
        EXPECT_FALSE(fps.Frame(i / 60.0)) << i;   // up to exactly 1.0 s: nothing yet
        EXPECT_TRUE(fps.Text().empty());
    }
    EXPECT_TRUE(fps.Frame(61 / 60.0));
    EXPECT_NEAR(fps.Fps(), 61 / (61 / 60.0), 1e-3);
    EXPECT_EQ(fps.Text(), "60.00 fps");
    // The next interval counts from the report.
    EXPECT_FALSE(fps.Frame(61 / 60.0 + 0.5));
    EXPECT_TRUE(fps.Frame(61 / 60.0 + 1.25));
    EXPECT_EQ(fps.Text(), "1.60 fps");
}

}  // namespace
}  // namespace win
