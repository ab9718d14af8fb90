/*
 * Passes messages from the system's device callback and from QueueMessage to the thread that calls
 * WaitMessage. The queue owns each message from the push until WaitMessage pops it, copies it out
 * and frees it. Waiting has two stages, first for the ready or stopped flag and then for a
 * message, so Stop has to wake both. An arrival for back-end 0 is held back until driver
 * installation has settled.
 */
#include "CHotPlugMonitor.h"

#include <cstring>

#include "CDriverLog.h"
#include "CDriverThread.h"
#include "DeviceClassifier.h"

namespace celdra {

class CHotPlugMonitor::Queue : public CBlockingQueue {
public:
    Queue() : CBlockingQueue(0, kFilterOnPush) {}
    ~Queue() override {
        while (Size() > 0)
            delete static_cast<ManagerMessage*>(Pop());
    }

protected:
    // Drops queued arrivals and earlier removals of the device that an incoming removal names.
    // With arrivals of A and B queued, a removal of A deletes the first and leaves B.
    void Filter(std::deque<void*>& items, void* incoming) override {
        const auto* removal = static_cast<const ManagerMessage*>(incoming);
        if (removal->kind != ManagerMessage::kDeviceEvent || removal->device.arrival != 0)
            return;
        for (auto it = items.begin(); it != items.end();) {
            auto* queued = static_cast<ManagerMessage*>(*it);
            if (queued->kind == ManagerMessage::kDeviceEvent &&
                std::strncmp(queued->device.name, removal->device.name, ManagerMessage::kNameSize) == 0) {
                delete queued;
                it = items.erase(it);
            } else {
                ++it;
            }
        }
    }
};

CHotPlugMonitor::CHotPlugMonitor()
    : m_queue(std::make_unique<Queue>()), m_sleep([](uint32_t ms) { CDriverThread::Sleep(ms); }) {}

CHotPlugMonitor::~CHotPlugMonitor() {
    // The callback captures this object and pushes into its queue, so notifications end before the
    // members are destroyed.
    if (m_devices)
        m_devices->Stop();
}

bool CHotPlugMonitor::StartSystemEvents() {
    // Replaces any check given to SetPacing earlier, so a caller's own pacing has to be set after
    // this call.
    m_installPending = [] { return !devices::DeviceMonitor::EventQueueEmpty(); };
    m_devices = std::make_unique<devices::DeviceMonitor>();
    const bool started = m_devices->Start([this](const devices::DeviceChange& change) {
        const NotifiedClass cls =
            change.kind == devices::DeviceInterface::kUsbDevice ? NotifiedClass::kUsbDevice : NotifiedClass::kCapture;
        auto message = std::make_unique<ManagerMessage>();
        // A change the classifier turns down is freed by the unique_ptr; an accepted one passes to
        // the queue.
        if (ClassifyDeviceChange(change.arrival, cls, change.path.c_str(), message.get()))
            QueueMessage(message.release());
    });
    if (!started) {
        m_devices.reset();
        LogError("hot-plugging init failure\n");
        return false;
    }
    SetReady();
    return true;
}

void CHotPlugMonitor::SetPacing(Sleep sleep, InstallPending pending) {
    m_sleep = std::move(sleep);
    m_installPending = std::move(pending);
}

// After a 0 the caller must not touch the message, since a removal or the waiting thread may
// already have deleted it.
int32_t CHotPlugMonitor::QueueMessage(ManagerMessage* message) {
    if (message == nullptr)
        return -1;
    m_queue->Push(message);
    return 0;
}

size_t CHotPlugMonitor::Pending() { return m_queue->Size(); }

void CHotPlugMonitor::SetReady() {
    {
        // The flag is atomic, yet it is set under the lock so that a waiter between its test and
        // its sleep cannot miss the notification.
        std::lock_guard<std::mutex> guard(m_readyLock);
        m_ready = true;
    }
    m_readyChanged.notify_all();
}

void CHotPlugMonitor::Stop() {
    if (m_devices)
        m_devices->Stop();
    {
        std::lock_guard<std::mutex> guard(m_readyLock);
        m_stopped = true;
    }
    m_readyChanged.notify_all();
    // The notification above reaches a thread waiting for readiness; one already blocked in Pop
    // needs a message to wake it.
    auto* stop = new ManagerMessage;
    stop->kind = ManagerMessage::kStop;
    m_queue->Push(stop);
}

int32_t CHotPlugMonitor::WaitMessage(ManagerMessage* destination) {
    if (destination == nullptr || m_stopped)
        return -1;
    {
        std::unique_lock<std::mutex> guard(m_readyLock);
        m_readyChanged.wait(guard, [this] { return m_ready.load() || m_stopped.load(); });
        if (m_stopped && !m_ready)
            return -1;
    }
    std::unique_ptr<ManagerMessage> message(static_cast<ManagerMessage*>(m_queue->Pop()));
    if (!message)
        return -1;
    if (message->kind == ManagerMessage::kStop) {
        // Only the kind is written; the other fields of the destination keep their old values.
        destination->kind = ManagerMessage::kStop;
        return 0;
    }
    *destination = *message;
    // The wait runs on the calling thread with the message already off the queue, so a removal
    // that comes in meanwhile cannot cancel this arrival and is handled after it.
    if (message->kind == ManagerMessage::kDeviceEvent && message->device.arrival != 0 &&
        message->device.backendId == 0)
        InstallWait();
    return 0;
}

void CHotPlugMonitor::InstallWait() {
    if (!m_installPending)
        return;
    m_sleep(2000);
    bool waited = false;
    // There is no upper limit on this loop. If the check is true twice and then false, the sleeps
    // are 2000 + 2000 + 2000 + 3000 = 9000 ms; if it is false at once, only the first 2000.
    while (m_installPending()) {
        waited = true;
        m_sleep(2000);
    }
    if (waited)
        m_sleep(3000);
}

}  // namespace celdra
