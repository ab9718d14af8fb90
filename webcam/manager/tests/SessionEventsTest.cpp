// Session lock and power events of a manager from logind over D-Bus: a private bus started by
// the test with python-dbusmock's logind template, and a run without any bus.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_session_testing/LogindMock.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "vyr3d_manager_testing/PlaybackEndGate.h"
#include "Vyr3dLogger/LogCapture.h"
#include "platform/session/SessionEvents.h"

using namespace manager_test;
namespace fs = std::filesystem;

namespace {

using session_test::MockLogind;

struct Warnings {
    std::mutex lock;
    std::vector<std::string> texts;
};
Warnings g_warnings;

class SessionEvents : public testing::Test {
protected:
    void SetUp() override {
        session::SetWarningSink([](const std::string& text) {
            std::lock_guard lock(g_warnings.lock);
            g_warnings.texts.push_back(text);
        });
        SManagerTimings timings;
        timings.workerTimeoutMs = 50;
        timings.sleep = [this](uint32_t ms) {
            if (ms == 250) ++m_unlockPauses;
        };
        CVyr3dManager::SetTimings(timings);
        m_config = std::make_unique<ConfigFolder>(std::map<std::string, std::string>{});
        m_source = std::make_shared<ScriptedSource>();
        m_manager = std::make_unique<CMultiClientManager>(m_source, &m_engine);
    }
    void TearDown() override {
        m_manager.reset();
        m_config.reset();
        CVyr3dManager::SetTimings(SManagerTimings{});
    }
    void InitAndStart() {
        SImageInfo info;
        ASSERT_EQ(m_manager->Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
        ASSERT_TRUE(m_manager->IsStarted());
    }

    // A mocked logind with the process's session "c1", and the manager started in it.
    void StartInSession(MockLogind& logind) {
        ASSERT_TRUE(logind.Start());
        ASSERT_TRUE(logind.AddSession("c1"));
        setenv("XDG_SESSION_ID", "c1", 1);
        InitAndStart();
    }

    std::atomic<int> m_unlockPauses{0};
    std::unique_ptr<ConfigFolder> m_config;
    std::shared_ptr<ScriptedSource> m_source;
    ScriptedEngine m_engine;
    std::unique_ptr<CMultiClientManager> m_manager;
};

}  // namespace

// First in this program: the layer's warning is once per process.
TEST_F(SessionEvents, WithoutABusTheManagerRunsAfterOneWarning) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brisko/bus", 1);
    InitAndStart();
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
    m_manager->Close();
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::lock_guard lock(g_warnings.lock);
    ASSERT_EQ(g_warnings.texts.size(), 1u);
    EXPECT_NE(g_warnings.texts[0].find("unavailable"), std::string::npos);
}

TEST_F(SessionEvents, LockStopsUnlockRestartsAndSleepStopsOnlyTheSource) {
    MockLogind logind;
    ASSERT_TRUE(logind.Start());
    ASSERT_TRUE(logind.AddSession("c1"));
    ASSERT_TRUE(logind.AddSession("c2"));
    setenv("XDG_SESSION_ID", "c1", 1);
    InitAndStart();
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));

    // Another session's lock and other changes of this session do nothing.
    ASSERT_TRUE(logind.SetLocked("c2", true));
    ASSERT_TRUE(logind.SetIdle("c1"));
    // Lock: the manager stops. Unlock: it starts again after 250 ms. (On a loaded machine the
    // worker's frame time-outs stop the source too, so stops are counted from just before.)
    const int stopsBeforeLock = m_source->stops.load();
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    // The manager counts as stopped before it stops its source.
    EXPECT_TRUE(Eventually([&] { return m_source->stops.load() >= stopsBeforeLock + 1; }));
    const int startsBefore = m_source->starts.load();
    ASSERT_TRUE(logind.SetLocked("c1", false));
    ASSERT_TRUE(Eventually([&] { return m_manager->IsStarted() && m_source->starts.load() == startsBefore + 1; }));
    EXPECT_EQ(m_unlockPauses.load(), 1);
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));

    // Suspend: only the source stops, the inhibitor goes once the handler returned, and the
    // worker's time-outs no longer restart the source.
    const int stopsBefore = m_source->stops.load();
    const int starts = m_source->starts.load();
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(Eventually([&] { return m_source->stops.load() >= stopsBefore + 1; }));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    EXPECT_TRUE(m_manager->IsStarted());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // six worker time-outs
    EXPECT_EQ(m_source->starts.load(), starts);
    // Resume: the source starts and is asked for the next image; the inhibitor is back.
    const int reads = m_source->reads.load();
    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(Eventually([&] { return m_source->starts.load() == starts + 1 && m_source->reads.load() > reads; }));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));

    // Closed: no lock reaches the manager, and the subscription is gone. (The worker's
    // time-outs restart the silent source, so the lines are counted, not the source's stops.)
    m_manager->Close();
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    LogCapture capture(LogLevel::Info);
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(logind.SetLocked("c1", false));
    // A second initialisation watches once: one lock, one notification.
    InitAndStart();
    EXPECT_EQ(capture.Count("Lock signal received"), 0u);
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(capture.Count("Lock Listener invoking Lock command"), 1u);
    EXPECT_EQ(capture.Count("Lock signal received"), 1u);
    m_manager->Close();
    unsetenv("XDG_SESSION_ID");
}

TEST_F(SessionEvents, ALogindThatRefusesFailsTheStartAndAnUnknownSessionOnlyLogs) {
    MockLogind logind;
    ASSERT_TRUE(logind.Start());
    // An unknown session: the lock watch fails, the manager runs all the same.
    setenv("XDG_SESSION_ID", "nosuch", 1);
    InitAndStart();
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    // logind sees the inhibitor go when its descriptor closes, a moment after the stop.
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    // A refused inhibitor fails the start and leaves the manager stopped.
    ASSERT_TRUE(logind.Refuse("Inhibit", "ssss", "h"));
    EXPECT_EQ(m_manager->Start(), VYR3D_ERROR_GENERAL);
    EXPECT_FALSE(m_manager->IsStarted());
    EXPECT_EQ(logind.Inhibitors(), 0);
    m_manager->Close();
    unsetenv("XDG_SESSION_ID");
    std::lock_guard lock(g_warnings.lock);
    EXPECT_TRUE(g_warnings.texts.size() <= 1u);   // only the first test's absence warns
}

TEST_F(SessionEvents, LockAndSleepInEitherOrderHoldOneInhibitorAndLeaveTimeoutsHandled) {
    MockLogind logind;
    ASSERT_NO_FATAL_FAILURE(StartInSession(logind));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));

    // Suspend, lock, unlock, resume: one inhibitor, and the next suspend lets it go.
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    ASSERT_TRUE(logind.SetLocked("c1", false));
    // Started again: subscribed, with the inhibitor of a new subscription.
    ASSERT_TRUE(Eventually([&] { return m_manager->IsStarted() && logind.Inhibitors() == 1; }));
    // The resume reaches the manager (its source starts) once the watch has taken what it takes.
    const int startsBeforeResume = m_source->starts.load();
    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(Eventually([&] { return m_source->starts.load() > startsBeforeResume; }));
    EXPECT_EQ(logind.Inhibitors(), 1);
    ASSERT_TRUE(logind.PrepareForSleep(true));
    EXPECT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));

    // Suspend, lock, resume, unlock: the silent source is restarted on the worker's time-outs.
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 0; }));
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(logind.SetLocked("c1", false));
    ASSERT_TRUE(Eventually([&] { return m_manager->IsStarted(); }));
    const int starts = m_source->starts.load();
    EXPECT_TRUE(Eventually([&] { return m_source->starts.load() >= starts + 2; }));
    m_manager->Close();
    unsetenv("XDG_SESSION_ID");
}

TEST_F(SessionEvents, AnUnlockStartsOnlyWhatTheLockStopped) {
    MockLogind logind;
    ASSERT_NO_FATAL_FAILURE(StartInSession(logind));
    LogCapture capture(LogLevel::Info);
    // Stopped by its client before the lock: the unlock leaves it stopped.
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    const int starts = m_source->starts.load();
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(logind.SetLocked("c1", false));
    ASSERT_TRUE(Eventually([&] { return capture.Count("Unlocked: Done.") == 1; }));
    EXPECT_FALSE(m_manager->IsStarted());
    EXPECT_EQ(m_source->starts.load(), starts);
    // Running at the lock, stopped by its client while locked: left stopped too.
    ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    ASSERT_TRUE(logind.SetLocked("c1", false));
    ASSERT_TRUE(Eventually([&] { return capture.Count("Unlocked: Done.") == 2; }));
    EXPECT_FALSE(m_manager->IsStarted());
    // Running at the lock and nothing else: the unlock starts it again.
    ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    ASSERT_TRUE(logind.SetLocked("c1", false));
    EXPECT_TRUE(Eventually([&] { return m_manager->IsStarted(); }));
    m_manager->Close();
    unsetenv("XDG_SESSION_ID");
}

// Sleep and wake reach the manager as the application stops it: a stop ends the power events'
// thread, which never waits for that stop, so every stop returns.
TEST_F(SessionEvents, SleepAndWakeDuringAStopNeverHoldTheStop) {
    MockLogind logind;
    ASSERT_NO_FATAL_FAILURE(StartInSession(logind));
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    Watchdog watchdog(std::chrono::seconds(10));
    for (int round = 0; round < 150; ++round) {
        watchdog.Tick("sleep round " + std::to_string(round));
        ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS) << "round " << round;
        ASSERT_TRUE(logind.PrepareForSleep(true)) << "round " << round;
        ASSERT_TRUE(logind.PrepareForSleep(false)) << "round " << round;
        ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS) << "round " << round;
        ASSERT_FALSE(m_manager->IsStarted()) << "round " << round;
    }
    // Still followed: a sleep after a new start stops the source.
    ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));
    const int stops = m_source->stops.load();
    ASSERT_TRUE(logind.PrepareForSleep(true));
    EXPECT_TRUE(Eventually([&] { return m_source->stops.load() > stops; }));
    m_manager->Close();
    unsetenv("XDG_SESSION_ID");
}

namespace {

// A source whose playback ends as a wake starts it again: its completion comes from a thread of
// its own while the wake holds the start/stop lock. The threads of the stops after it are kept.
class EndingOnWakeSource : public ScriptedSource {
public:
    VYR3D_ERROR_e Start() override {
        const VYR3D_ERROR_e result = ScriptedSource::Start();
        if (endOnStart.exchange(false)) {
            {
                std::lock_guard lock(m_lock);
                m_endedOn = std::this_thread::get_id();
            }
            std::thread([this] {
                wchar_t name[] = L"clip.avi";
                SPlaybackCompletionParams params{};
                params.m_filename = name;
                completion(&params);
            }).join();
            ended = true;
        }
        return result;
    }
    VYR3D_ERROR_e Stop() override {
        if (ended) {
            std::lock_guard lock(m_lock);
            m_stopsAfterEnd.push_back(std::this_thread::get_id());
        }
        return ScriptedSource::Stop();
    }
    // The stops after the end, and how many of them ran on the thread that started the source.
    size_t StopsAfterEnd(size_t* onStartThread) {
        std::lock_guard lock(m_lock);
        *onStartThread = static_cast<size_t>(std::count(m_stopsAfterEnd.begin(), m_stopsAfterEnd.end(), m_endedOn));
        return m_stopsAfterEnd.size();
    }

    std::atomic<bool> endOnStart{false};
    std::atomic<bool> ended{false};

private:
    std::mutex m_lock;
    std::thread::id m_endedOn;
    std::vector<std::thread::id> m_stopsAfterEnd;
};

}  // namespace

// A playback that ends while a wake holds the lock is stopped, but not on the power events'
// thread (which would end its own watch): the watch goes on delivering sleep and wake.
TEST_F(SessionEvents, APlaybackEndingDuringAWakeIsStoppedOffThePowerThread) {
    auto source = std::make_shared<EndingOnWakeSource>();
    m_manager.reset();
    // The completion reaches the process's manager.
    ASSERT_EQ(CVyr3dManager::GetInstance(), nullptr);
    auto* manager = static_cast<CMultiClientManager*>(CMultiClientManager::CreateInstance(source, &m_engine));
    struct Drop {
        ~Drop() { CVyr3dManager::DeleteInstance(); }
    } drop;
    MockLogind logind;
    ASSERT_TRUE(logind.Start());
    ASSERT_TRUE(logind.AddSession("c1"));
    setenv("XDG_SESSION_ID", "c1", 1);
    SImageInfo info;
    ASSERT_EQ(manager->Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
    ASSERT_EQ(manager->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));
    const int stops = source->stops.load();
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(Eventually([&] { return source->stops.load() > stops; }));
    source->endOnStart = true;
    ASSERT_TRUE(logind.PrepareForSleep(false));
    ASSERT_TRUE(Eventually([&] { return source->ended.load() && !manager->IsStarted(); }));
    size_t onPowerThread = 0;
    EXPECT_TRUE(Eventually([&] { return source->StopsAfterEnd(&onPowerThread) > 0; }));
    source->StopsAfterEnd(&onPowerThread);
    EXPECT_EQ(onPowerThread, 0u);
    // Started again, the manager still hears of sleep.
    ASSERT_EQ(manager->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return logind.Inhibitors() == 1; }));
    const int stopsBeforeSleep = source->stops.load();
    ASSERT_TRUE(logind.PrepareForSleep(true));
    EXPECT_TRUE(Eventually([&] { return source->stops.load() > stopsBeforeSleep; }));
    manager->Close();
    unsetenv("XDG_SESSION_ID");
}

// The power events' classes log under their own names.
TEST(PowerEventLoggers, CarryTheNamesOfTheirClasses) {
    struct Listener : IWmiListener {
        void OnSuspend() override {}
        void OnResume() override {}
    } listener;
    LogCapture capture(LogLevel::Info);
    WMIQuerySink sink(&listener);
    const SPowerEvent powerStatusChange{true, 10};
    EXPECT_EQ(sink.Indicate(1, &powerStatusChange), 0);
    WMI_Container container;
    EXPECT_EQ(container.UnRegisterFromWMI_PM_Events(), 0);
    std::map<std::string, std::string> loggerOf;
    for (const LogCapture::Record& record : capture.Records()) {
        if (record.text.find("Received unknown type from WMI: 10") != std::string::npos) loggerOf["sink"] = record.logger;
        if (record.text.find("Nothing to unregister...") != std::string::npos) loggerOf["container"] = record.logger;
    }
    EXPECT_EQ(loggerOf["sink"], "Vyr3dWMI.WMIQuerySink");
    EXPECT_EQ(loggerOf["container"], "Vyr3dWMI.WMI_Container");
}
