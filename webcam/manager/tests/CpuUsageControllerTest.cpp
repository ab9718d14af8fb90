// The CPU usage controllers on an injected clock and usage source.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "manager/CCpuUsageController.h"

namespace {

class ScriptedClock : public ISystemHelper {
public:
    bool GetSystemTimes(uint64_t*, uint64_t*, uint64_t*) override { return false; }
    bool GetProcessTimes(int32_t, uint64_t*, uint64_t*, uint64_t*, uint64_t*) override { return false; }
    uint64_t GetTickCount64() override { return now; }
    uint32_t GetTickCount() override { return static_cast<uint32_t>(now); }
    uint64_t now = 100000;
};

struct Controller {
    std::shared_ptr<ScriptedClock> clock = std::make_shared<ScriptedClock>();
    CCpuUsageController controller{30.0};
    float usage = 0.0f;
    std::vector<uint32_t> sleeps;
    Controller() {
        controller.SetSystemHelper(clock);
        controller.SetUsageSource([this] { return usage; });
        controller.SetSleep([this](uint32_t ms) { sleeps.push_back(ms); });
        const SCpuUsageModeParams params{30, 30.0, 0};
        controller.SetModeParams(&params);
    }
};

// Maximum 30 %, minimum 30 fps; the frame rate is set by the spacing of frames in one
// 500 ms window closed by the checked frame.
TEST(CpuUsageController, DelayAdaptationTable) {
    struct Case {
        int32_t startDelay;
        float usage;
        double fps;
        int32_t expectedDelay;
    };
    const Case cases[] = {
        {0, 40.4f, 35.6, 6},     // above the maximum and the minimum rate: + nearest(5.6)
        {8, 20.0f, 40.0, 0},     // below the maximum: - 10, not below 0
        {12, 30.0f, 25.0, 7},    // equal usage, rate below: - 5
        {12, 40.0f, 28.0, 10},   // above the maximum, rate below: - 2
        {12, 40.0f, 30.0, 12},   // above the maximum, rate exactly the minimum: unchanged
        {12, 29.5f, 25.0, 7},    // 29.5 rounds to 30: equal
    };
    for (const Case& c : cases) {
        Controller t;
        t.controller.SetCurrentDelay(c.startDelay);
        t.controller.SetCheckInterval(1000);
        // One frame closes a window of e ms: rate = 1000 / e with one frame per window.
        t.controller.GetFrameRateCalculator().SetInterval(0);
        const uint32_t e = static_cast<uint32_t>(1000.0 / c.fps * 1000.0 + 0.5);   // in microseconds
        // A rate of 1000 * frames / e; use 1000 frames per window for fractional rates.
        t.controller.GetFrameRateCalculator().SetInterval(e);
        t.clock->now += 5;
        for (int i = 0; i < 999; ++i) t.controller.GetFrameRateCalculator().AddFrame(static_cast<uint32_t>(t.clock->now));
        t.clock->now += e;   // the checked frame closes the window with 1000 frames in e ms
        t.usage = c.usage;
        t.sleeps.clear();
        t.controller.MonitorCpuUsage();
        EXPECT_EQ(t.controller.GetCurrentDelay(), c.expectedDelay) << c.usage << " " << c.fps;
    }
}

TEST(CpuUsageController, TheDelayIsSleptAfterEveryFrameAndTheFirstSampleLowersIt) {
    Controller t;
    t.controller.SetCurrentDelay(12);
    t.controller.SetCheckInterval(1000);
    for (int i = 0; i < 3; ++i) {
        t.clock->now += 10;
        t.controller.MonitorCpuUsage();
    }
    EXPECT_EQ(t.sleeps, (std::vector<uint32_t>{12, 12, 12}));
    // No measurement yet (-1): the delay drops by nearest(30 + 1).
    t.usage = -1.0f;
    t.clock->now += 2000;
    t.controller.MonitorCpuUsage();
    EXPECT_EQ(t.controller.GetCurrentDelay(), 0);
}

TEST(DualModeCpuUsageController, TrackingAppliesAtOnceIdleAfterTheSwitchDelay) {
    auto clock = std::make_shared<ScriptedClock>();
    CDualModeCpuUsageController controller;
    controller.SetSystemHelper(clock);
    controller.SetSleep([](uint32_t) {});
    controller.SetUsageSource([] { return 0.0f; });
    controller.m_modeParams[0] = {50, 25.0, 7};
    controller.m_modeParams[1] = {5, 10.0, 40};
    controller.m_modeSwitchDelay = 100;
    controller.SetMode(0);
    EXPECT_EQ(controller.GetCurrentMode(), 0);
    EXPECT_EQ(controller.GetCurrentDelay(), 7);
    EXPECT_EQ(controller.GetMaxCpuUsage(), 50);
    controller.SetMode(1);
    clock->now += 100;   // not yet later than request + delay
    controller.MonitorCpuUsage();
    EXPECT_EQ(controller.GetCurrentMode(), 0);
    clock->now += 1;
    controller.SetCheckInterval(100000);
    controller.MonitorCpuUsage();
    EXPECT_EQ(controller.GetCurrentMode(), 1);
    EXPECT_EQ(controller.GetCurrentDelay(), 40);
    EXPECT_DOUBLE_EQ(controller.GetMinFrameRate(), 10.0);
    // A request for tracking during the wait cancels the idle switch.
    controller.SetMode(0);
    controller.SetMode(1);
    controller.SetMode(0);
    clock->now += 1000;
    controller.MonitorCpuUsage();
    EXPECT_EQ(controller.GetCurrentMode(), 0);
}

}  // namespace
