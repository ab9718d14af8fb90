#include "manager/PowerEvents.h"

#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_powerEventsLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dWMI.WMI_Container");
ILoggerPointer s_sinkLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dWMI.WMIQuerySink");

std::mutex g_containerLock;
std::shared_ptr<WMI_Container> g_container;
}  // namespace

int32_t WMIQuerySink::Indicate(int32_t count, const SPowerEvent* events) {
    for (int32_t i = 0; i < count; ++i) {
        if (!events[i].hasEventType) return kFailed;
        if (m_listener == nullptr) continue;
        const uint16_t type = events[i].eventType;
        if (type == kEnteringSuspend) {
            VYR_INFO(s_sinkLogger, "Received suspend: " << type);
            m_listener->OnSuspend();
        } else if (type == kResumeFromSuspend) {
            VYR_INFO(s_sinkLogger, "Received resume: " << type);
            m_listener->OnResume();
        } else {
            VYR_WARNING(s_sinkLogger, "Received unknown type from WMI: " << type);
        }
    }
    return 0;
}

std::shared_ptr<WMI_Container> WMI_Container::Get() {
    std::lock_guard lock(g_containerLock);
    if (!g_container) g_container = std::make_shared<WMI_Container>();
    return g_container;
}

WMI_Container::~WMI_Container() { m_watch.Stop(); }

int32_t WMI_Container::InitializeCOM_ForWMI() {
    // The system bus is opened per subscription: nothing process-wide to set up here.
    VYR_TRACE(s_powerEventsLogger, "Completed successfully");
    return 0;
}

int32_t WMI_Container::RegisterForWMI_PM_Events(IWmiListener* listener) {
    std::lock_guard lock(m_lock);
    auto sink = std::make_shared<WMIQuerySink>(listener);
    std::weak_ptr<WMIQuerySink> weak = sink;
    const session::WatchStatus status = m_watch.Start(
        [weak](bool suspending) {
            if (auto target = weak.lock()) {
                const SPowerEvent event{true, suspending ? WMIQuerySink::kEnteringSuspend
                                                         : WMIQuerySink::kResumeFromSuspend};
                target->Indicate(1, &event);
            }
        },
        "Vyr3dManager");
    if (status == session::WatchStatus::Failed) {
        VYR_ERROR(s_powerEventsLogger, "Query for power events failed. Error is: " << m_watch.LastError());
        return 1;
    }
    m_sink = std::move(sink);
    if (status == session::WatchStatus::Ok) VYR_TRACE(s_powerEventsLogger, "Connected to the login manager");
    return 0;
}

int32_t WMI_Container::UnRegisterFromWMI_PM_Events() {
    std::lock_guard lock(m_lock);
    if (m_sink) {
        m_watch.Stop();
        m_sink.reset();
    } else {
        VYR_INFO(s_powerEventsLogger, "Nothing to unregister...");
    }
    return 0;
}

int32_t WMI_Container::UnInitializeCOM_ForWMI() {
    std::shared_ptr<WMI_Container> dropped;
    {
        std::lock_guard lock(g_containerLock);
        dropped.swap(g_container);
    }
    return 0;
}

bool WMI_Container::IsSubscribed() const {
    std::lock_guard lock(m_lock);
    return m_sink != nullptr && m_watch.IsRunning();
}
