// The application window's frame timing on a scripted clock: the frame limiter's schedule and
// the elapsed time the game is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform_window_testing/ScriptedClock.h"
#include "shell/CApplicationWindow.h"
#include "app/EngineClock.h"
#include "shell/IApplicationHost.h"

namespace brisko::test {
namespace {

class RecordingHost final : public IApplicationHost {
public:
    Result FrameMove(float e) override {
        elapsed.push_back(e);
        return kOk;
    }
    Result Render() override { return kOk; }
    Result EndFrame() override {
        ++endFrames;
        return kOk;
    }
    Result OneTimeSceneInit() override { return kOk; }
    Result FinalCleanup() override { return kOk; }
    Result InitDeviceObjects() override { return kOk; }
    Result InvalidateDeviceObjects(bool) override { return kOk; }
    Result RestoreDeviceObjects(bool) override { return kOk; }
    Result DeleteDeviceObjects() override { return kOk; }
    CBaseClass* GetEditionInterface() override { return nullptr; }
    CApplicationSettings* GetSettings() override { return nullptr; }
    std::vector<float> elapsed;
    int endFrames = 0;
};

using Clock = win::test::ScriptedClock;
constexpr int64_t kMs = Clock::kFrequency / 1000;

class FrameTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("BRISKO_SETTINGS_FILE", "/nonexistent-brisko-test/settings.ini", 1);
        SetClockSource(&m_clock);
        StartEngineClock();
        m_window = std::make_unique<CApplicationWindow>(&m_host);
    }
    void TearDown() override {
        m_window.reset();
        CD3DAppFramework::ResetProcessState();
        SetClockSource(nullptr);
    }
    // Ends a frame at `atMs`; the sleeps it made.
    std::vector<uint32_t> FrameAt(double atMs) {
        m_clock.now = static_cast<int64_t>(atMs * kMs);
        m_clock.sleeps.clear();
        m_window->EndFrame();
        return m_clock.sleeps;
    }
    Clock m_clock;
    RecordingHost m_host;
    std::unique_ptr<CApplicationWindow> m_window;
};

TEST_F(FrameTimingTest, TheLimiterSpacesFramesAndNeverCatchesUp) {
    m_window->FrameRateLimit = 60.0f;
    const double period = 1000.0 / 60.0;
    // The first frame is never delayed; it starts the schedule.
    EXPECT_TRUE(FrameAt(0.0).empty());
    EXPECT_NEAR(m_window->GetNextFrameTime() * 1000.0, period, 1e-9);

    // 5 ms into the next period: 1 ms sleeps while more than 2 ms remain, then groups of ten
    // yields until the frame time.
    const std::vector<uint32_t> sleeps = FrameAt(5.0);
    ASSERT_FALSE(sleeps.empty());
    size_t coarse = 0;
    while (coarse < sleeps.size() && sleeps[coarse] == 1) ++coarse;
    EXPECT_EQ(coarse, 10u);   // 11.67 ms to go: ten 1 ms sleeps leave 1.67 ms
    EXPECT_EQ((sleeps.size() - coarse) % 10, 0u);
    for (size_t i = coarse; i < sleeps.size(); ++i) EXPECT_EQ(sleeps[i], 0u);
    const double presented = static_cast<double>(m_clock.now) / kMs;
    EXPECT_GE(presented, period);
    EXPECT_LT(presented, period + 1.0);
    EXPECT_NEAR(m_window->GetNextFrameTime() * 1000.0, 2 * period, 1e-9);

    // A late frame (50 ms) restarts the schedule from now: no wait, and the next one is a full
    // period later, not shortened.
    EXPECT_TRUE(FrameAt(50.0).empty());
    EXPECT_NEAR(m_window->GetNextFrameTime() * 1000.0, 50.0 + period, 1e-6);
    FrameAt(51.0);
    EXPECT_GE(static_cast<double>(m_clock.now) / kMs, 50.0 + period);
    EXPECT_EQ(m_host.endFrames, 4);
}

TEST_F(FrameTimingTest, NoLimitMeansNoWaiting) {
    for (float limit : {0.0f, -30.0f}) {
        m_window->FrameRateLimit = limit;
        for (double t : {0.0, 1.0, 2.0, 2.5}) EXPECT_TRUE(FrameAt(t).empty());
    }
}

TEST_F(FrameTimingTest, ALongStallCountsAsNoTime) {
    struct Case {
        float elapsed;
        float given;
    };
    for (const Case& c : {Case{0.6f, 0.0f}, Case{5.0f, 0.0f}, Case{0.5f, 0.5f}, Case{0.016f, 0.016f}}) {
        m_host.elapsed.clear();
        m_window->Time = 12.5f;
        m_window->ElapsedTime = c.elapsed;
        EXPECT_EQ(m_window->FrameMove(), 0);
        EXPECT_EQ(m_window->AppTime, 12.5f);
        EXPECT_EQ(m_host.elapsed, std::vector<float>{c.given}) << c.elapsed;
    }
}

// A fixed frame time is what every frame is given, a long stall or a short frame alike, and the
// application time advances by it.
TEST_F(FrameTimingTest, AFixedFrameTimeIsGivenWhateverTheClockSays) {
    m_window->FixedFrameTime = 0.0625f;
    m_window->Time = 12.5f;
    const float clock[] = {0.6f, 0.001f, 0.3f, 5.0f};
    for (size_t i = 0; i < std::size(clock); ++i) {
        m_window->ElapsedTime = clock[i];
        EXPECT_EQ(m_window->FrameMove(), 0);
        EXPECT_EQ(m_window->AppTime, 0.0625f * static_cast<float>(i + 1)) << i;
    }
    EXPECT_EQ(m_host.elapsed, std::vector<float>(std::size(clock), 0.0625f));
}

}  // namespace
}  // namespace brisko::test
