#pragma once
// Lock and unlock of the process's own login session, and suspend and resume of the machine,
// as systemd-logind reports them on the system bus. Each watch runs one thread of its own that
// calls the handler; the handler must not stop its own watch.
#include <functional>
#include <memory>
#include <string>

namespace session {

enum class WatchStatus {
    Ok,            // subscribed; events are delivered
    Unavailable,   // no system bus or no logind on it: no events (warned once per process)
    Failed,        // logind answered with an error
};

// Receives the layer's one warning about a missing bus or logind; standard error by default.
void SetWarningSink(std::function<void(const std::string&)> sink);

// Lock and unlock are changes of the session's LockedHint. The session is the one named by
// `sessionId`, or by XDG_SESSION_ID when that is empty, or else the caller's own process's.
class SessionLockWatch {
public:
    SessionLockWatch();
    ~SessionLockWatch();
    SessionLockWatch(const SessionLockWatch&) = delete;
    SessionLockWatch& operator=(const SessionLockWatch&) = delete;

    WatchStatus Start(std::function<void(bool locked)> handler, const std::string& sessionId = {});
    void Stop();
    bool IsRunning() const;
    const std::string& LastError() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Suspend and resume: PrepareForSleep(true) and PrepareForSleep(false). While started the watch
// holds a "sleep" delay inhibitor; it releases it once the suspend handler returned and takes a
// new one on resume.
class SleepWatch {
public:
    SleepWatch();
    ~SleepWatch();
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    WatchStatus Start(std::function<void(bool suspending)> handler, const std::string& who);
    void Stop();
    bool IsRunning() const;
    bool HoldsInhibitor() const;
    const std::string& LastError() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace session
