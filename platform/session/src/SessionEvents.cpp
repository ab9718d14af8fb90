#include "platform/session/SessionEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

namespace session {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

std::mutex g_sinkLock;
std::function<void(const std::string&)> g_sink;
std::atomic<bool> g_warned{false};

void WarnOnce(const std::string& text) {
    if (g_warned.exchange(true)) return;
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink) {
        sink(text);
    } else {
        std::cerr << "warning: " << text << std::endl;
    }
}

// No bus, or nobody owns the logind name on it.
// A named error is an answer: only the bus's own "nobody there" counts as absence, since
// sd-bus maps logind's own errors (Failed, AccessDenied) onto errno values as well.
bool IsAbsence(const sd_bus_error* error, int r) {
    if (error != nullptr && error->name != nullptr) {
        return std::strcmp(error->name, SD_BUS_ERROR_SERVICE_UNKNOWN) == 0 ||
               std::strcmp(error->name, SD_BUS_ERROR_NAME_HAS_NO_OWNER) == 0;
    }
    return r == -ENOENT || r == -ECONNREFUSED || r == -EACCES || r == -ENOMEDIUM;
}

// One bus connection served by one thread until Stop.
struct BusLoop {
    sd_bus* bus = nullptr;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::string lastError;

    WatchStatus Open() {
        const int r = sd_bus_open_system(&bus);
        if (r < 0) {
            bus = nullptr;
            lastError = std::string("no system bus: ") + std::strerror(-r);
            WarnOnce("session events unavailable (" + lastError + "); lock and sleep are not followed");
            return WatchStatus::Unavailable;
        }
        wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0) {
            lastError = "eventfd failed";
            Close();
            return WatchStatus::Failed;
        }
        return WatchStatus::Ok;
    }

    // Classifies a failed call; an absent logind warns once.
    WatchStatus CallFailed(const char* what, const sd_bus_error* error, int r) {
        lastError = std::string(what) + ": " +
                    (error != nullptr && error->message != nullptr ? error->message : std::strerror(-r));
        if (IsAbsence(error, r)) {
            WarnOnce("logind is not on the system bus (" + lastError + "); lock and sleep are not followed");
            return WatchStatus::Unavailable;
        }
        return WatchStatus::Failed;
    }

    void Run() {
        while (!stop.load()) {
            int r;
            while ((r = sd_bus_process(bus, nullptr)) > 0) {
                if (stop.load()) return;
            }
            if (r < 0) return;   // the connection is gone
            pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                             {wakeFd, POLLIN, 0}};
            uint64_t usec = 0;
            int timeout = -1;
            if (sd_bus_get_timeout(bus, &usec) > 0 && usec != UINT64_MAX) {
                timeout = 0;   // a deadline is due: process again
            }
            if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        }
    }

    void StartThread() {
        stop = false;
        thread = std::thread([this] { Run(); });
    }

    // Ends the thread unless it is the caller (a handler stopping its own watch).
    void EndThread() {
        stop = true;
        if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
        thread.join();
    }

    void Close() {
        EndThread();
        if (thread.joinable()) {
            // Called from its own thread: the thread still uses the bus, which is left to it.
            thread.detach();
            bus = nullptr;
            wakeFd = -1;
            return;
        }
        if (bus != nullptr) {
            sd_bus_flush_close_unref(bus);
            bus = nullptr;
        }
        if (wakeFd >= 0) {
            ::close(wakeFd);
            wakeFd = -1;
        }
    }
};

}  // namespace

void SetWarningSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_sinkLock);
    g_sink = std::move(sink);
}

// ---- session lock

struct SessionLockWatch::State {
    BusLoop loop;
    sd_bus_slot* slot = nullptr;
    std::function<void(bool)> handler;
    std::string path;
    bool locked = false;
    bool running = false;

    static int OnPropertiesChanged(sd_bus_message* m, void* userData, sd_bus_error*) {
        auto* self = static_cast<State*>(userData);
        const char* interface = nullptr;
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::strcmp(interface, kSessionInterface) != 0) return 0;
        if (sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return 0;
        bool seen = false;
        int value = 0;
        while (sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
            const char* name = nullptr;
            if (sd_bus_message_read(m, "s", &name) < 0) return 0;
            if (std::strcmp(name, "LockedHint") == 0) {
                if (sd_bus_message_read(m, "v", "b", &value) < 0) return 0;
                seen = true;
            } else if (sd_bus_message_skip(m, "v") < 0) {
                return 0;
            }
            sd_bus_message_exit_container(m);
        }
        if (!seen) return 0;
        const bool locked = value != 0;
        if (locked == self->locked) return 0;
        self->locked = locked;
        if (self->handler) self->handler(locked);
        return 0;
    }
};

SessionLockWatch::SessionLockWatch() : m_state(std::make_unique<State>()) {}
SessionLockWatch::~SessionLockWatch() { Stop(); }

WatchStatus SessionLockWatch::Start(std::function<void(bool)> handler, const std::string& sessionId) {
    Stop();
    State& s = *m_state;
    WatchStatus status = s.loop.Open();
    if (status != WatchStatus::Ok) return status;
    std::string id = sessionId;
    if (id.empty()) {
        if (const char* env = std::getenv("XDG_SESSION_ID")) id = env;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = id.empty() ? sd_bus_call_method(s.loop.bus, kLogind, kLogindPath, kManagerInterface, "GetSessionByPID",
                                            &error, &reply, "u", static_cast<uint32_t>(getpid()))
                       : sd_bus_call_method(s.loop.bus, kLogind, kLogindPath, kManagerInterface, "GetSession", &error,
                                            &reply, "s", id.c_str());
    const char* path = nullptr;
    if (r >= 0) r = sd_bus_message_read(reply, "o", &path);
    if (r < 0) {
        status = s.loop.CallFailed("looking up the login session", &error, r);
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        s.loop.Close();
        return status;
    }
    s.path = path;
    sd_bus_message_unref(reply);
    int locked = 0;
    r = sd_bus_get_property_trivial(s.loop.bus, kLogind, s.path.c_str(), kSessionInterface, "LockedHint", &error, 'b',
                                    &locked);
    if (r < 0) {
        status = s.loop.CallFailed("reading LockedHint", &error, r);
        sd_bus_error_free(&error);
        s.loop.Close();
        return status;
    }
    s.locked = locked != 0;
    r = sd_bus_match_signal(s.loop.bus, &s.slot, kLogind, s.path.c_str(), "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", &State::OnPropertiesChanged, &s);
    if (r < 0) {
        s.loop.lastError = std::string("subscribing: ") + std::strerror(-r);
        s.loop.Close();
        return WatchStatus::Failed;
    }
    s.handler = std::move(handler);
    s.running = true;
    s.loop.StartThread();
    return WatchStatus::Ok;
}

void SessionLockWatch::Stop() {
    State& s = *m_state;
    s.loop.EndThread();
    if (!s.loop.thread.joinable() && s.slot != nullptr) s.slot = sd_bus_slot_unref(s.slot);
    s.loop.Close();
    s.running = false;
}

bool SessionLockWatch::IsRunning() const { return m_state->running; }
const std::string& SessionLockWatch::LastError() const { return m_state->loop.lastError; }

// ---- sleep

struct SleepWatch::State {
    BusLoop loop;
    sd_bus_slot* slot = nullptr;
    std::function<void(bool)> handler;
    std::string who;
    std::atomic<int> inhibitFd{-1};
    bool running = false;

    // At most one inhibitor is held: a watch started while the machine slept already holds
    // the one its resume would take.
    WatchStatus TakeInhibitor() {
        if (inhibitFd.load() >= 0) return WatchStatus::Ok;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int r = sd_bus_call_method(loop.bus, kLogind, kLogindPath, kManagerInterface, "Inhibit", &error, &reply, "ssss",
                                   "sleep", who.c_str(), "stops the camera before the machine sleeps", "delay");
        int fd = -1;
        if (r >= 0) r = sd_bus_message_read(reply, "h", &fd);
        if (r >= 0) {
            fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (fd < 0) r = -errno;
        }
        sd_bus_message_unref(reply);
        if (r < 0) {
            const WatchStatus status = loop.CallFailed("taking the sleep inhibitor", &error, r);
            sd_bus_error_free(&error);
            return status;
        }
        inhibitFd = fd;
        return WatchStatus::Ok;
    }

    void ReleaseInhibitor() {
        const int fd = inhibitFd.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

    static int OnPrepareForSleep(sd_bus_message* m, void* userData, sd_bus_error*) {
        auto* self = static_cast<State*>(userData);
        int start = 0;
        if (sd_bus_message_read(m, "b", &start) < 0) return 0;
        if (start) {
            if (self->handler) self->handler(true);
            self->ReleaseInhibitor();
        } else {
            self->TakeInhibitor();
            if (self->handler) self->handler(false);
        }
        return 0;
    }
};

SleepWatch::SleepWatch() : m_state(std::make_unique<State>()) {}
SleepWatch::~SleepWatch() { Stop(); }

WatchStatus SleepWatch::Start(std::function<void(bool)> handler, const std::string& who) {
    Stop();
    State& s = *m_state;
    WatchStatus status = s.loop.Open();
    if (status != WatchStatus::Ok) return status;
    int r = sd_bus_match_signal(s.loop.bus, &s.slot, kLogind, kLogindPath, kManagerInterface, "PrepareForSleep",
                                &State::OnPrepareForSleep, &s);
    if (r < 0) {
        s.loop.lastError = std::string("subscribing: ") + std::strerror(-r);
        s.loop.Close();
        return WatchStatus::Failed;
    }
    s.who = who;
    status = s.TakeInhibitor();
    if (status != WatchStatus::Ok) {
        s.slot = sd_bus_slot_unref(s.slot);
        s.loop.Close();
        return status;
    }
    s.handler = std::move(handler);
    s.running = true;
    s.loop.StartThread();
    return WatchStatus::Ok;
}

void SleepWatch::Stop() {
    State& s = *m_state;
    s.loop.EndThread();
    if (!s.loop.thread.joinable() && s.slot != nullptr) s.slot = sd_bus_slot_unref(s.slot);
    s.ReleaseInhibitor();
    s.loop.Close();
    s.running = false;
}

bool SleepWatch::IsRunning() const { return m_state->running; }
bool SleepWatch::HoldsInhibitor() const { return m_state->inhibitFd.load() >= 0; }
const std::string& SleepWatch::LastError() const { return m_state->loop.lastError; }

}  // namespace session
