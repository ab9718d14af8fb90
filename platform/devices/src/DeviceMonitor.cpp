#include "platform/devices/DeviceMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

#include "UdevDescribe.h"

namespace devices {

struct DeviceMonitor::Udev {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    ~Udev() {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
};

namespace {
const char* const kSubsystems[] = {"usb", "video4linux", "sound"};
}

DeviceMonitor::DeviceMonitor() = default;

DeviceMonitor::~DeviceMonitor() { Stop(); }

void DeviceMonitor::Learn(const std::string& syspath, const DeviceInterface& item) {
    DeviceChange change;
    change.kind = item.kind;
    change.path = item.path;
    m_known[syspath] = change;
}

bool DeviceMonitor::Start(Callback callback) {
    if (m_thread.joinable())
        return true;
    auto u = std::make_unique<Udev>();
    u->context = udev_new();
    if (!u->context)
        return false;
    u->monitor = udev_monitor_new_from_netlink(u->context, "udev");
    if (!u->monitor)
        return false;
    for (const char* subsystem : kSubsystems)
        if (udev_monitor_filter_add_match_subsystem_devtype(u->monitor, subsystem, nullptr) < 0)
            return false;
    if (udev_monitor_enable_receiving(u->monitor) < 0)
        return false;
    // Present devices, learned after receiving starts so none falls between.
    for (const char* subsystem : kSubsystems) {
        udev_enumerate* e = udev_enumerate_new(u->context);
        if (!e)
            continue;
        udev_enumerate_add_match_subsystem(e, subsystem);
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
            if (udev_device* d = udev_device_new_from_syspath(u->context, udev_list_entry_get_name(entry))) {
                DeviceInterface item;
                if (DescribeUdevDevice(d, &item))
                    Learn(udev_device_get_syspath(d), item);
                udev_device_unref(d);
            }
        }
        udev_enumerate_unref(e);
    }
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_stopFd < 0)
        return false;
    m_udev = std::move(u);
    m_callback = std::move(callback);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void DeviceMonitor::Stop() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_stopFd >= 0) {
        close(m_stopFd);
        m_stopFd = -1;
    }
    m_udev.reset();
}

void DeviceMonitor::Run() {
    pollfd fds[2] = {{udev_monitor_get_fd(m_udev->monitor), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        udev_device* d = udev_monitor_receive_device(m_udev->monitor);
        if (!d)
            continue;
        const char* action = udev_device_get_action(d);
        const std::string syspath = udev_device_get_syspath(d);
        DeviceChange change;
        bool report = false;
        if (action && std::strcmp(action, "add") == 0) {
            DeviceInterface item;
            if (DescribeUdevDevice(d, &item)) {
                Learn(syspath, item);
                change = m_known[syspath];
                change.arrival = true;
                report = true;
            }
        } else if (action && std::strcmp(action, "remove") == 0) {
            auto it = m_known.find(syspath);
            if (it != m_known.end()) {
                change = it->second;
                change.arrival = false;
                m_known.erase(it);
                report = true;
            }
        }
        udev_device_unref(d);
        if (report)
            m_callback(change);
    }
}

bool DeviceMonitor::EventQueueEmpty() {
    udev* context = udev_new();
    if (!context)
        return true;
    udev_queue* queue = udev_queue_new(context);
    const bool empty = queue == nullptr || udev_queue_get_queue_is_empty(queue) != 0;
    if (queue)
        udev_queue_unref(queue);
    udev_unref(context);
    return empty;
}

}  // namespace devices
