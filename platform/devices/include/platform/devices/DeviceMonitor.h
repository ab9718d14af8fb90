#pragma once
// Arrivals and removals of USB devices and of video and sound capture nodes, reported with the
// interface paths of the listing, on a thread of the monitor's own.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/devices/DeviceInterfaces.h"

namespace devices {

struct DeviceChange {
    bool arrival = false;
    DeviceInterface::Kind kind = DeviceInterface::kUsbDevice;
    std::string path;
};

class DeviceMonitor {
public:
    using Callback = std::function<void(const DeviceChange&)>;

    DeviceMonitor();
    ~DeviceMonitor();   // stops
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Learns the present devices (so their removals can be named) and starts the thread;
    // false when the system's device events cannot be received.
    bool Start(Callback callback);
    // Ends the thread; the callback is not called afterwards.
    void Stop();

    // True when the device manager has no device events left to process.
    static bool EventQueueEmpty();

private:
    void Run();
    void Learn(const std::string& syspath, const DeviceInterface& item);

    Callback m_callback;
    struct Udev;
    std::unique_ptr<Udev> m_udev;
    int m_stopFd = -1;
    std::thread m_thread;
    std::map<std::string, DeviceChange> m_known;   // by sysfs path
};

}  // namespace devices
