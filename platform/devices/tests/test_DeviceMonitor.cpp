/*
 * Checks that the monitor reports arrivals and removals with the paths the listing would give, and
 * that it can be stopped while idle. The monitor's callback stores each change in a Changes
 * object, and the test waits there for a count before it triggers the next event, which fixes the
 * order of the changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/devices/DeviceMonitor.h"
#include "platform_devices_testing/UmockdevBed.h"

using devices::DeviceChange;
using devices::DeviceInterface;
using devices::test::UmockdevBed;

namespace {

// Collects changes under a mutex, as the callback may run on another thread than the test.
struct Changes {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<DeviceChange> seen;
    void Add(const DeviceChange& c) {
        std::lock_guard<std::mutex> g(mutex);
        seen.push_back(c);
        cv.notify_all();
    }
    bool WaitCount(size_t n) {
        std::unique_lock<std::mutex> g(mutex);
        // Returns false after 60 seconds without enough changes, so a lost event fails the test
        // instead of hanging it. Changes that came before the wait count too.
        return cv.wait_for(g, std::chrono::seconds(60), [&] { return seen.size() >= n; });
    }
};

TEST(DeviceMonitor, ArrivalsAndRemovalsCarryTheListingsPaths) {
    UmockdevBed bed;
    const std::string hub = bed.AddUsb("usb1", "1d6b", "0002", "0601", "0000:00:14.0");
    const std::string present = bed.AddUsb("1-1", "0e2d", "1042", "0000", "", hub);
    Changes changes;
    // Declared after changes and so destroyed before it: the callback holds a reference to
    // changes.
    devices::DeviceMonitor monitor;
    ASSERT_TRUE(monitor.Start([&](const DeviceChange& c) { changes.Add(c); }));

    const std::string camera = bed.AddUsb("1-2", "3c5a", "002c", "0102", "AB12", hub);
    umockdev_testbed_uevent(bed.Get(), camera.c_str(), "add");
    ASSERT_TRUE(changes.WaitCount(1));
    // A device present at the start is named at its removal although its attributes are gone.
    umockdev_testbed_uevent(bed.Get(), present.c_str(), "remove");
    ASSERT_TRUE(changes.WaitCount(2));
    // Stopped before the mutex is taken, because a change still being delivered needs that mutex
    // in Add.
    monitor.Stop();
    std::lock_guard<std::mutex> g(changes.mutex);
    // An event reported twice by then would show up here as a third entry.
    ASSERT_EQ(changes.seen.size(), 2u);
    EXPECT_TRUE(changes.seen[0].arrival);
    EXPECT_EQ(changes.seen[0].kind, DeviceInterface::kUsbDevice);
    EXPECT_EQ(changes.seen[0].path, "\\\\?\\usb#vid_3c5a&pid_002c#ab12#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    EXPECT_FALSE(changes.seen[1].arrival);
    EXPECT_EQ(changes.seen[1].path, "\\\\?\\usb#vid_0e2d&pid_1042#1-1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
}

TEST(DeviceMonitor, StopEndsAnIdleMonitorAndCanBeRepeated) {
    devices::DeviceMonitor monitor;
    ASSERT_TRUE(monitor.Start([](const DeviceChange&) {}));
    monitor.Stop();
    // A second Stop has to return without harm.
    monitor.Stop();
    EXPECT_TRUE(devices::DeviceMonitor::EventQueueEmpty());
}

}  // namespace
