/*
 * Start runs a bus daemon and then the mock as child processes, and points DBUS_SYSTEM_BUS_ADDRESS
 * at the daemon's socket, so code in this process that opens the system bus afterwards reaches the
 * private one. The other methods are blocking calls on the connection Start opened, so they need a
 * Start that returned true. Some change what the mock reports or make it emit a signal; Inhibitors
 * reads its state back. The destructor closes the connection, ends both children and removes the
 * variable and the directory.
 */
#pragma once
// A private D-Bus daemon with python-dbusmock's logind template, reached as the system bus, for
// tests of the session layer's users.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace session_test {

// The condition is tested before the clock, so it runs at least once even with a zero limit. The
// clock is read only between tries, so a condition that blocks can overrun the limit.
inline bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline constexpr const char* kLogind = "org.freedesktop.login1";
inline constexpr const char* kRoot = "/org/freedesktop/login1";
inline constexpr const char* kMock = "org.freedesktop.DBus.Mock";

// Runs args[0], which has to be a path because posix_spawn does not search PATH. Standard output
// goes to `out` and errors to `out` + ".err". Returns -1 when the spawn fails; a program that
// starts and then exits with an error still gives a pid.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // These pointers borrow the strings in `args`, which outlive the spawn call; the list must end
    // in a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline void Kill(pid_t& pid) {
    // Besides skipping a child that never started, this keeps kill() from getting 0 or -1, which
    // would signal a whole group of processes.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Reaps the child, blocking until it has exited. Resetting the pid then makes a second call do
    // nothing.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A private bus with a mocked logind, reached as the system bus.
class MockLogind {
public:
    // The mock is a Python program: with many tests sharing few cores it can take seconds to start.
    static constexpr std::chrono::seconds kStartLimit{60};
    bool Start() {
        // The pid in the name keeps test processes that run at the same time in separate
        // directories.
        m_dir = std::filesystem::path(testing::TempDir()) / ("logind_mock_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        m_address = "unix:path=" + (m_dir / "bus").string();
        // With --nofork the daemon stays the spawned process, so m_daemon is the pid that Kill has
        // to end.
        m_daemon = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + m_address},
                         (m_dir / "daemon.log").string());
        if (m_daemon <= 0) return false;
        // Set before the connection and the mock are made: sd_bus_open_system reads it here, and
        // the mock inherits it through `environ` for its --system option.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
        // The daemon makes its socket a moment before it accepts connections: connect until one is taken.
        if (!Eventually([&] { return sd_bus_open_system(&m_bus) >= 0; }, kStartLimit)) return false;
        m_mock = Spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                       (m_dir / "mock.log").string());
        if (m_mock <= 0) return false;
        // A running mock process may not own the login1 name yet, so calls are retried until one
        // is answered.
        return Eventually([&] { return sd_bus_call_method(m_bus, kLogind, kRoot, "org.freedesktop.login1.Manager",
                                                          "ListInhibitors", nullptr, nullptr, "") >= 0; },
                          kStartLimit);
    }
    ~MockLogind() {
        // The connection is flushed while the daemon still runs, and the directory goes last
        // because it holds the socket and both logs. The members' initial values let this work
        // after a Start that failed halfway.
        if (m_bus != nullptr) sd_bus_flush_close_unref(m_bus);
        Kill(m_mock);
        Kill(m_daemon);
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        std::filesystem::remove_all(m_dir);
    }
    bool AddSession(const char* id) {
        return sd_bus_call_method(m_bus, kLogind, kRoot, kMock, "AddSession", nullptr, nullptr, "ssusb", id, "seat0",
                                  1000u, "player", 1) >= 0;
    }
    bool SetLocked(const char* id, bool locked) {
        // The id becomes the last path element: "c1" gives /org/freedesktop/login1/session/c1.
        const std::string path = std::string(kRoot) + "/session/" + id;
        // sd-bus takes a D-Bus boolean as an int, hence the 1 or 0 instead of a bool.
        return sd_bus_call_method(m_bus, kLogind, path.c_str(), "org.freedesktop.login1.Session", "SetLockedHint",
                                  nullptr, nullptr, "b", locked ? 1 : 0) >= 0;
    }
    bool SetIdle(const char* id) {
        const std::string path = std::string(kRoot) + "/session/" + id;
        // "a{sv}" is passed as an entry count, then for each entry the key, the variant's type and
        // its value: here one entry, IdleHint, set to true.
        return sd_bus_call_method(m_bus, kLogind, path.c_str(), kMock, "UpdateProperties", nullptr, nullptr, "sa{sv}",
                                  "org.freedesktop.login1.Session", 1, "IdleHint", "b", 1) >= 0;
    }
    bool PrepareForSleep(bool start) {
        // The mock is told the signal's own signature, "b", and gets its arguments as an array of
        // one variant. True announces that sleep is coming, false that it is over.
        return sd_bus_call_method(m_bus, kLogind, kRoot, kMock, "EmitSignal", nullptr, nullptr, "sssav",
                                  "org.freedesktop.login1.Manager", "PrepareForSleep", "b", 1, "b",
                                  start ? 1 : 0) >= 0;
    }
    // Makes a method of the login manager refuse the caller.
    bool Refuse(const char* method, const char* in, const char* out) {
        // `in` and `out` are the method's D-Bus signatures, and the last string is the Python body
        // the mock runs on each call.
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
            // -1 keeps a failed call apart from an empty list, which gives 0.
            return -1;
        }
        int count = 0;
        sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(ssssuu)");
        const char *what, *who, *why, *mode;
        uint32_t uid, pid;
        // Each read takes one struct and returns 0 at the end of the array. The strings point into
        // `reply`, so they are used before it is unreferenced.
        while (sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0) {
            // Both must match exactly: a "block" inhibitor or a combined "sleep:idle" is not
            // counted.
            if (std::string(what) == "sleep" && std::string(mode) == "delay") ++count;
        }
        sd_bus_message_unref(reply);
        return count;
    }

private:
    std::filesystem::path m_dir;
    std::string m_address;
    pid_t m_daemon = -1;
    pid_t m_mock = -1;
    sd_bus* m_bus = nullptr;
};

}  // namespace session_test
