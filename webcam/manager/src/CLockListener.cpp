#include "manager/CLockListener.h"

#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_lockListenerLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CLockListener");
}

std::mutex CLockListener::s_notifyLock;
ILockNotify* CLockListener::m_notify = nullptr;

CLockListener::~CLockListener() { Stop(); }

VYR3D_ERROR_e CLockListener::Init(ILockNotify* notify) {
    {
        std::lock_guard lock(s_notifyLock);
        m_notify = notify;
    }
    if (notify == nullptr) {
        VYR_ERROR(s_lockListenerLogger, "pointer " << "m_notify" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::lock_guard lock(m_lock);
    VYR_INFO(s_lockListenerLogger, "Starting Lock Listener worker thread");
    // Start ends a watch that still runs: one listener per manager.
    const session::WatchStatus status = m_watch.Start([](bool locked) {
        HandleSessionChangeNotifications(locked ? kLockEvent : kUnlockEvent);
    });
    if (status == session::WatchStatus::Failed) {
        VYR_ERROR(s_lockListenerLogger, "Error " << m_watch.LastError() << " when watching the session");
    }
    return VYR3D_SUCCESS;
}

void CLockListener::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_watch.Stop();
    }
    std::lock_guard lock(s_notifyLock);
    m_notify = nullptr;
}

bool CLockListener::IsWatching() const {
    std::lock_guard lock(m_lock);
    return m_watch.IsRunning();
}

void CLockListener::HandleSessionChangeNotifications(int32_t eventCode) {
    ILockNotify* notify;
    {
        std::lock_guard lock(s_notifyLock);
        notify = m_notify;
    }
    if (notify == nullptr) return;
    if (eventCode == kLockEvent) {
        VYR_INFO(s_lockListenerLogger, "Lock Listener invoking Lock command");
        notify->OnLock();
    } else if (eventCode == kUnlockEvent) {
        VYR_INFO(s_lockListenerLogger, "Lock Listener invoking Unlock command");
        notify->OnUnLock();
    }
}
