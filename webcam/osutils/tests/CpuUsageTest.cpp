/*
 * Checks the CPU meter, the machine's time source, the frame-rate meter and the performance log.
 * The CPU meter gets a scripted ISystemHelper, so its shares can be worked out by hand, while
 * CSystemHelper runs against the real machine and is held only to bounds. The CPU and frame-rate
 * tests are sequences: each expectation rests on the samples or frames fed before it. The log
 * tests read back what a LogCapture collected, so the capture has to exist before the logger under
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "Vyr3dLogger/LogCapture.h"
#include "osutils/CCpuUsage.h"
#include "osutils/CFrameRateCalculator.h"
#include "osutils/CPerformanceLogger.h"
#include "osutils/CSystemHelper.h"

namespace {

// Times scripted by the test.
struct FakeSystem : ISystemHelper {
    uint64_t tick = 5000, idle = 0, kernel = 0, user = 0, procKernel = 0, procUser = 0;
    bool fail = false;
    bool GetSystemTimes(uint64_t* i, uint64_t* k, uint64_t* u) override {
        // Leaves the outputs unwritten; GetProcessTimes ignores the flag, so a scripted failure
        // comes from the system times alone.
        if (fail) return false;
        *i = idle, *k = kernel, *u = user;
        return true;
    }
    bool GetProcessTimes(int32_t, uint64_t* c, uint64_t* e, uint64_t* k, uint64_t* u) override {
        *c = 0, *e = 0, *k = procKernel, *u = procUser;
        return true;
    }
    uint64_t GetTickCount64() override { return tick; }
    uint32_t GetTickCount() override { return static_cast<uint32_t>(tick); }
};

TEST(CCpuUsage, SamplesOncePerIntervalAndComputesShares) {
    auto system = std::make_shared<FakeSystem>();
    CCpuUsage usage(system);
    float process = 0, total = 0;
    usage.CalcCpuUsage(&process, &total);   // first sample only stores the times
    EXPECT_EQ(process, -1.0f);
    EXPECT_EQ(total, -1.0f);

    // 1000 units of system time of which 250 idle; the process used 100.
    system->kernel += 600, system->idle += 250, system->user += 400;
    // Kernel time includes idle time: the total is 600 + 400 = 1000, the process share (40 + 60) /
    // 1000 = 10 % and the busy share (1000 - 250) / 1000 = 75 %.
    system->procKernel += 40, system->procUser += 60;
    system->tick += 500;   // within the 1000 ms interval: no new sample
    usage.CalcCpuUsage(&process, &total);
    EXPECT_EQ(process, -1.0f);
    // Now 1001 ms after the first sample, just past the interval.
    system->tick += 501;
    usage.CalcCpuUsage(&process, &total);
    EXPECT_FLOAT_EQ(process, 10.0f);
    EXPECT_FLOAT_EQ(total, 75.0f);

    system->fail = true;   // a failed read keeps the values
    // Moves past the interval, so that the failed read and not the waiting time is what keeps the
    // old values.
    system->tick += 2000;
    usage.CalcCpuUsage(&process, &total);
    EXPECT_FLOAT_EQ(process, 10.0f);

    uint64_t p = 0, s = 0, i = 0;
    EXPECT_FALSE(usage.GetCPUTimes(&p, &s, &i));
    system->fail = false;
    // Returns raw sums at once, with no interval: 40 + 60, 600 + 400 and the idle time.
    EXPECT_TRUE(usage.GetCPUTimes(&p, &s, &i));
    EXPECT_EQ(p, 100u);
    EXPECT_EQ(s, 1000u);
    EXPECT_EQ(i, 250u);
}

TEST(CSystemHelper, ReadsThisMachinesTimes) {
    CSystemHelper helper;
    uint64_t idle = 0, kernel = 0, user = 0;
    ASSERT_TRUE(helper.GetSystemTimes(&idle, &kernel, &user));
    // Holds because idle time is counted within kernel time.
    EXPECT_GE(kernel, idle);
    EXPECT_GT(kernel + user, 0u);
    uint64_t c = 0, e = 0, k = 0, u = 0;
    // Process id 0 is accepted and gives a real creation time; a null output or a negative id is
    // refused.
    EXPECT_TRUE(helper.GetProcessTimes(0, &c, &e, &k, &u));
    EXPECT_GT(c, 0u);
    EXPECT_FALSE(helper.GetProcessTimes(0, nullptr, &e, &k, &u));
    EXPECT_FALSE(helper.GetProcessTimes(-5, &c, &e, &k, &u));
    EXPECT_GT(helper.GetTickCount64(), 0u);
}

TEST(CFrameRateCalculator, WindowsCloseOnTheFrameThatEndsThem) {
    CFrameRateCalculator meter;
    meter.SetInterval(500);
    EXPECT_EQ(meter.GetFrameRate(), 0.0);
    meter.AddFrame(10000);   // the start is 0: the first frame closes a window at once
    // One frame in the 10000 ms since 0 is 0.1 frames per second.
    EXPECT_DOUBLE_EQ(meter.GetFrameRate(), 0.1);
    for (uint32_t t = 10100; t < 10500; t += 100) {
        meter.AddFrame(t);
        EXPECT_DOUBLE_EQ(meter.GetFrameRate(), 0.1);
    }
    // Frames 10100 to 10500 make five in 500 ms, which is 10 per second; until the window closes
    // the old rate is kept.
    meter.AddFrame(10500);
    EXPECT_DOUBLE_EQ(meter.GetFrameRate(), 10.0);
}

TEST(CPerformanceLogger, LinesCarryTheOwnersNameAndTheTexts) {
    LogCapture capture;
    CPerformanceLogger logger("T2: (Engine to Manager) ");
    logger.LogStateChange(0, 1);
    logger.LogState(12, 3);
    logger.LogTimeStamp(7);
    // Of these 41 calls only frames 0, 20 and 40 leave a line, one in twenty.
    for (int frame = 0; frame <= 40; ++frame) logger.LogCPU(frame);
    CPerformanceLogger::LogAPIInitCalled();
    CPerformanceLogger::LogError("broken");
    const std::regex stateChange(
        R"(CPerformanceLogger::LogStateChange: T2: \(Engine to Manager\)  State changed form state: 0  to state: 1 , Time Stamp \[milliseconds\]: \d+)");
    const std::regex stamp(
        R"(CPerformanceLogger::LogTimeStamp: T2: \(Engine to Manager\) Frame Number: 7 , Time Stamp \[milliseconds\]: \d+)");
    const std::regex cpu(
        R"(CPerformanceLogger::LogCPU: T2: \(Engine to Manager\) Frame Number: (\d+), CPU \[Proc\]: \d+, CPU \[System\]: \d+, IDLE \[System\]: \d+)");
    int stateChanges = 0, stamps = 0;
    std::vector<int> cpuFrames;
    for (const auto& r : capture.Records()) {
        std::smatch m;
        // The capture also holds lines of other loggers, such as the CCpuUsage one checked below.
        if (r.logger != "OSUtils.CPerformanceLogger") continue;
        stateChanges += std::regex_match(r.text, stateChange);
        stamps += std::regex_match(r.text, stamp);
        if (std::regex_match(r.text, m, cpu)) cpuFrames.push_back(std::stoi(m[1]));
    }
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(cpuFrames, (std::vector<int>{0, 20, 40}));
    EXPECT_TRUE(capture.Contains("CPerformanceLogger::LogState: T2: (Engine to Manager) Frame Number: 12 , State: 3"));
    EXPECT_TRUE(capture.Contains("VYR3D_SDK_SERVICE_InitFromFile called,  Time Stamp [milliseconds]: "));
    EXPECT_TRUE(capture.Contains("CPerformanceLogger::LogError: broken", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("CCpuUsage::CCpuUsage: CCpuUsage constructor completed successfully", LogLevel::Info));
}

TEST(CPerformanceLogger, NothingIsBuiltWhenTraceIsOff) {
    // With the threshold at Debug the trace lines are dropped, so the owner's name must not turn
    // up in any record.
    LogCapture capture(LogLevel::Debug);
    CPerformanceLogger logger("X: ");
    logger.LogStateChange(0, 1);
    logger.LogCPU(0);
    EXPECT_EQ(capture.Count("X: "), 0u);
}

}  // namespace
