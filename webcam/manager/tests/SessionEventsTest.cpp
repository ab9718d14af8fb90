// Session lock and power events of a manager from logind over D-Bus: a private bus started by
// the test with python-dbusmock's logind template, and a run without any bus.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ManagerTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "platform/session/SessionEvents.h"

extern char** environ;

using namespace manager_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kRoot = "/org/freedesktop/login1";
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

pid_t Spawn(const std::vector<std::string>& args, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Kill(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A private bus with a mocked logind, reached as the system bus.
class MockLogind {
public:
    bool Start() {
        m_dir = fs::path(testing::TempDir()) / ("logind_mock_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_address = "unix:path=" + (m_dir / "bus").string();
        m_daemon = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + m_address},
                         (m_dir / "daemon.log").string());
        if (m_daemon <= 0 || !Eventually([&] { return fs::exists(m_dir / "bus"); })) return false;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
        m_mock = Spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                       (m_dir / "mock.log").string());
        if (m_mock <= 0 || sd_bus_open_system(&m_bus) < 0) return false;
        return Eventually([&] { return sd_bus_call_method(m_bus, kLogind, kRoot, "org.freedesktop.login1.Manager",
                                                          "ListInhibitors", nullptr, nullptr, "") >= 0; });
    }
    ~MockLogind() {
        if (m_bus != nullptr) sd_bus_flush_close_unref(m_bus);
        Kill(m_mock);
        Kill(m_daemon);
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        fs::remove_all(m_dir);
    }
    bool AddSession(const char* id) {
        return sd_bus_call_method(m_bus, kLogind, kRoot, kMock, "AddSession", nullptr, nullptr, "ssusb", id, "seat0",
                                  1000u, "player", 1) >= 0;
    }
    bool SetLocked(const char* id, bool locked) {
        const std::string path = std::string(kRoot) + "/session/" + id;
        return sd_bus_call_method(m_bus, kLogind, path.c_str(), "org.freedesktop.login1.Session", "SetLockedHint",
                                  nullptr, nullptr, "b", locked ? 1 : 0) >= 0;
    }
    bool SetIdle(const char* id) {
        const std::string path = std::string(kRoot) + "/session/" + id;
        return sd_bus_call_method(m_bus, kLogind, path.c_str(), kMock, "UpdateProperties", nullptr, nullptr, "sa{sv}",
                                  "org.freedesktop.login1.Session", 1, "IdleHint", "b", 1) >= 0;
    }
    bool PrepareForSleep(bool start) {
        return sd_bus_call_method(m_bus, kLogind, kRoot, kMock, "EmitSignal", nullptr, nullptr, "sssav",
                                  "org.freedesktop.login1.Manager", "PrepareForSleep", "b", 1, "b",
                                  start ? 1 : 0) >= 0;
    }
    // Makes a method of the login manager refuse the caller.
    bool Refuse(const char* method, const char* in, const char* out) {
        return sd_bus_call_method(m_bus, kLogind, kRoot, kMock, "AddMethod", nullptr, nullptr, "sssss",
                                  "org.freedesktop.login1.Manager", method, in, out,
                                  "raise dbus.exceptions.DBusException('refused', "
                                  "name='org.freedesktop.DBus.Error.AccessDenied')") >= 0;
    }
    // The "sleep" inhibitors the mock lists.
    int Inhibitors() {
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(m_bus, kLogind, kRoot, "org.freedesktop.login1.Manager", "ListInhibitors", nullptr,
                               &reply, "") < 0) {
            return -1;
        }
        int count = 0;
        sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(ssssuu)");
        const char *what, *who, *why, *mode;
        uint32_t uid, pid;
        while (sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0) {
            if (std::string(what) == "sleep" && std::string(mode) == "delay") ++count;
        }
        sd_bus_message_unref(reply);
        return count;
    }

private:
    fs::path m_dir;
    std::string m_address;
    pid_t m_daemon = -1;
    pid_t m_mock = -1;
    sd_bus* m_bus = nullptr;
};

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
    // Lock: the manager stops. Unlock: it starts again after 250 ms.
    ASSERT_TRUE(logind.SetLocked("c1", true));
    ASSERT_TRUE(Eventually([&] { return !m_manager->IsStarted(); }));
    EXPECT_EQ(m_source->stops.load(), 1);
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
    ASSERT_TRUE(Eventually([&] { return m_source->stops.load() == stopsBefore + 1; }));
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
