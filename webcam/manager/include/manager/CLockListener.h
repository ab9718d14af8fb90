#pragma once
// Session lock and unlock for the manager: a watch of the login session on a thread of its own
// that calls the target's OnLock and OnUnLock.
#include <cstdint>
#include <mutex>

#include "manager/ManagerExport.h"
#include "platform/session/SessionEvents.h"
#include "webcam/Vyr3dErrors.h"

class VYR3D_MANAGER_API ILockNotify {
public:
    virtual void OnLock() = 0;
    virtual void OnUnLock() = 0;

protected:
    ~ILockNotify() = default;
};

class VYR3D_MANAGER_API CLockListener {
public:
    static constexpr int32_t kLockEvent = 7;     // session locked
    static constexpr int32_t kUnlockEvent = 8;   // session unlocked

    CLockListener() = default;
    ~CLockListener();
    CLockListener(const CLockListener&) = delete;
    CLockListener& operator=(const CLockListener&) = delete;

    // Starts watching for `notify` (also ends a watch already running); 21 without a target.
    VYR3D_ERROR_e Init(ILockNotify* notify);
    // Ends the watch; afterwards no notification reaches the target given to Init.
    void Stop();
    bool IsWatching() const;

    // A session event code: 7 calls OnLock, 8 OnUnLock, anything else nothing.
    static void HandleSessionChangeNotifications(int32_t eventCode);

private:
    session::SessionLockWatch m_watch;
    mutable std::mutex m_lock;

    static std::mutex s_notifyLock;
    static ILockNotify* m_notify;
};
