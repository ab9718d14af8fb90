#pragma once
// Suspend and resume for the manager: the process's power subscription (WMI_Container) and its
// sink, which turns power event types 4 (entering suspend) and 7 (resume) into calls of the
// listener.
#include <cstdint>
#include <memory>
#include <mutex>

#include "manager/ManagerExport.h"
#include "platform/session/SessionEvents.h"

class VYR3D_MANAGER_API IWmiListener {
public:
    virtual ~IWmiListener() = default;
    virtual void OnSuspend() = 0;
    virtual void OnResume() = 0;
};

// One power event as delivered: its "EventType", when it could be read.
struct SPowerEvent {
    bool hasEventType;
    uint16_t eventType;
};

class VYR3D_MANAGER_API WMIQuerySink {
public:
    static constexpr uint16_t kEnteringSuspend = 4;
    static constexpr uint16_t kResumeFromSuspend = 7;
    static constexpr int32_t kFailed = static_cast<int32_t>(0x80041001u);

    explicit WMIQuerySink(IWmiListener* listener) : m_listener(listener) {}
    // Delivers the events in order; an event without a readable type ends the call with kFailed.
    int32_t Indicate(int32_t count, const SPowerEvent* events);

private:
    IWmiListener* m_listener;
};

class VYR3D_MANAGER_API WMI_Container {
public:
    // The process's container, created empty on first use.
    static std::shared_ptr<WMI_Container> Get();

    WMI_Container() = default;
    ~WMI_Container();
    WMI_Container(const WMI_Container&) = delete;
    WMI_Container& operator=(const WMI_Container&) = delete;

    // Each returns 0 on success, 1 on failure.
    int32_t InitializeCOM_ForWMI();
    int32_t RegisterForWMI_PM_Events(IWmiListener* listener);
    int32_t UnRegisterFromWMI_PM_Events();
    // Drops the process's container.
    static int32_t UnInitializeCOM_ForWMI();

    bool IsSubscribed() const;

private:
    mutable std::mutex m_lock;
    std::shared_ptr<WMIQuerySink> m_sink;
    session::SleepWatch m_watch;
};
