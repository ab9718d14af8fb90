#pragma once
// The one queue of work for the manager thread: device events from the system's device
// notifications, handler requests from the exported interface and the stop message. A removal
// takes every queued event of the same device out of the queue.
#include <atomic>
#include <cstdint>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "CBlockingQueue.h"
#include "ManagerMessage.h"
#include "platform/devices/DeviceMonitor.h"

namespace celdra {

class CHotPlugMonitor {
public:
    using Sleep = std::function<void(uint32_t milliseconds)>;
    // True while the system still installs drivers for new devices; null when it cannot tell.
    using InstallPending = std::function<bool()>;

    CHotPlugMonitor();
    ~CHotPlugMonitor();
    CHotPlugMonitor(const CHotPlugMonitor&) = delete;
    CHotPlugMonitor& operator=(const CHotPlugMonitor&) = delete;

    // 0, or -1 for no message. Ownership passes to the queue.
    int32_t QueueMessage(ManagerMessage* message);
    // 0 with the next message copied, -1 when stopped or without destination. Waits while the
    // monitor is not ready yet.
    int32_t WaitMessage(ManagerMessage* destination);
    // Marks the device notifications as running.
    void SetReady();
    // Classifies the system's device arrivals and removals into the queue and becomes ready;
    // on failure logs it and stays not ready.
    bool StartSystemEvents();
    // Later waits fail; a stop message wakes a waiting manager thread.
    void Stop();
    bool Stopped() const { return m_stopped.load(); }
    size_t Pending();

    // The wait after a libusb arrival; tests count the sleeps instead of sleeping.
    void SetPacing(Sleep sleep, InstallPending pending);

private:
    class Queue;
    void InstallWait();

    std::unique_ptr<Queue> m_queue;
    std::unique_ptr<devices::DeviceMonitor> m_devices;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_stopped{false};
    std::mutex m_readyLock;
    std::condition_variable m_readyChanged;
    Sleep m_sleep;
    InstallPending m_installPending;
};

}  // namespace celdra
