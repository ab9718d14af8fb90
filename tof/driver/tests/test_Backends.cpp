/*
 * Drives the USB, Ethernet and driver-USB back-ends through their common cycle: rescan looks for
 * changes and queues arrivals and removals, Take empties that queue for comparison, and getDevice
 * turns a handle into its device. A handle holds the back-end's number above the low 16 bits and
 * the slot in them, so 0x40002 is slot 2 of the driver-USB back-end. A second living instance of a
 * back-end is refused, so each one must end before the next is built. The fake bus or listing is
 * built before the back-end that reads it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CDriverConfig.h"
#include "CDriverUSB.h"
#include "CETH.h"
#include "CUSB.h"
#include "DriverExceptions.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "FakeUsbSystem.h"
#include "LogCapture.h"
#include "ManagerMessage.h"

using namespace celdra;
using namespace celdra::test;

namespace {

using Events = std::vector<std::pair<int32_t, int32_t>>;

// Returns the queued events as (kind, handle) pairs and clears the queue, so a comparison sees
// only what was queued since the previous call.
Events Take(CBackendBase& backend) {
    Events out;
    for (const BackendEvent& e : backend.Pending())
        out.emplace_back(e.kind, e.handle);
    backend.Pending().clear();
    return out;
}

// Builds the message of a plug event: arrival 1 announces a device, 0 a removal. A path too long
// for the name field is cut to one character less than its size.
ManagerMessage DeviceEvent(int32_t arrival, const char* path = "", int32_t vendor = 0, int32_t product = 0,
                           int32_t revision = 0) {
    ManagerMessage m;
    m.device.arrival = arrival;
    std::strncpy(m.device.name, path, sizeof m.device.name - 1);
    m.device.vendorId = vendor;
    m.device.productId = product;
    m.device.revision = revision;
    return m;
}

constexpr int32_t kArrival = BackendEvent::kArrival;
constexpr int32_t kRemoval = BackendEvent::kRemoval;

}  // namespace

TEST(UsbBackend, ArrivalsRemovalsAndTheLowestFreeSlot) {
    FakeUsbBusScope scope;
    CUSB usb;
    auto first = scope.bus.Plug(0x0E2D, 0x1042, 0, 2);
    auto second = scope.bus.Plug(0x3C5A, 0x002C, 0, 3);
    EXPECT_TRUE(usb.rescan(nullptr));
    EXPECT_EQ(Take(usb), (Events{{kArrival, 0}, {kArrival, 1}}));
    EXPECT_FALSE(usb.rescan(nullptr));   // nothing changed
    scope.bus.Unplug(first);
    EXPECT_TRUE(usb.rescan(nullptr));
    EXPECT_EQ(Take(usb), (Events{{kRemoval, 0}}));
    ASSERT_NE(usb.getDevice(1), nullptr);
    EXPECT_EQ(usb.getDevice(1)->getVendorId(), 0x3C5A);
    EXPECT_EQ(usb.getDevice(0), nullptr);
    // Back in the lowest free slot, whatever its old one was.
    auto third = scope.bus.Plug(0x0E2D, 0x1042, 0, 4);
    scope.bus.Plug(0x0E2D, 0x1042, 0, 5);
    EXPECT_TRUE(usb.rescan(nullptr));
    // Slot 1 is still taken, so the two new devices get slots 0 and 2.
    EXPECT_EQ(Take(usb), (Events{{kArrival, 0}, {kArrival, 2}}));
    // Handles of other back-ends or beyond the slots.
    for (int32_t handle : {0x20, 0x10001, 0x40000, -1, 0xFFFF})
        EXPECT_EQ(usb.getDevice(handle), nullptr) << handle;
    // A failed listing changes nothing.
    scope.bus.failList = 1;
    // The device really is gone, but a failed listing must not be read as an empty bus, which
    // would remove every placed device.
    scope.bus.Unplug(third);
    EXPECT_FALSE(usb.rescan(nullptr));
    EXPECT_TRUE(Take(usb).empty());
}

TEST(UsbBackend, ArrivalWaitsTwentyListingsThenRemovesEverything) {
    FakeUsbBusScope scope;
    CUSB usb;
    std::vector<uint32_t> sleeps;
    // The hook records the waits instead of sleeping, so the test takes no real time.
    usb.SetSleep([&](uint32_t ms) { sleeps.push_back(ms); });
    auto plug = scope.bus.Plug(0x0E2D, 0x1042, 0, 2);
    usb.rescan(nullptr);
    Take(usb);
    scope.bus.Unplug(plug);
    scope.bus.listings = 0;
    const ManagerMessage arrival = DeviceEvent(1);
    EXPECT_TRUE(usb.rescan(&arrival));
    // One listing at once and one after each of the 20 waits of 100 ms, about two seconds in all.
    // Only then is the empty bus believed and the placed device removed.
    EXPECT_EQ(scope.bus.listings, 21);
    EXPECT_EQ(sleeps, std::vector<uint32_t>(20, 100));
    EXPECT_EQ(Take(usb), (Events{{kRemoval, 0}}));
    // The wait ends with the first listing that finds a device.
    sleeps.clear();
    scope.bus.listings = 0;
    // The device is plugged in from inside the sleep hook, so it appears between two listings of
    // the same rescan without a second thread.
    struct Replug {
        FakeUsbBus& bus;
        int after;
    } replug{scope.bus, 3};
    usb.SetSleep([&](uint32_t) {
        if (--replug.after == 0)
            replug.bus.Plug(0x0E2D, 0x1042, 0, 6);
    });
    EXPECT_TRUE(usb.rescan(&arrival));
    EXPECT_EQ(scope.bus.listings, 5);   // the first, then one after each of three waits
    EXPECT_EQ(Take(usb), (Events{{kArrival, 0}}));
}

TEST(UsbBackend, OneInstanceAtATime) {
    FakeUsbBusScope scope;
    LogCapture log;
    {
        CUSB usb;
        EXPECT_THROW(CUSB second, CriticalComponentInitializationException);
        // The single line comes from the refused instance; building the first one logs nothing.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: Can't initialize a critical library component."});
    }
    CUSB again;   // the claim ends with the object
    // Back-end number 0 is why USB handles are bare slot numbers.
    EXPECT_EQ(again.getBackendId(), 0);
    EXPECT_TRUE(again.attachThread());
    EXPECT_TRUE(again.detachThread());
}

TEST(EthernetBackend, ConfiguredHostIsReportedOnce) {
    auto config = CDriverConfig::Acquire();
    const char* longHost = "a-camera-host-name-longer-than-thirty-two-characters.local";
    config->SetEntry(ConfigKey::Tz71Host, longHost);
    {
        CETH eth;
        EXPECT_THROW(CETH second, CriticalComponentInitializationException);
        // The configured host alone places no device; the first rescan does.
        EXPECT_EQ(eth.getDevice(0x30000), nullptr);
        EXPECT_TRUE(eth.rescan(nullptr));
        EXPECT_EQ(Take(eth), (Events{{kArrival, 0x30000}}));
        EXPECT_FALSE(eth.rescan(nullptr));
        const ManagerMessage removal = DeviceEvent(0);
        // A removal message does not take the configured camera away: no event is queued and its
        // handle still works.
        EXPECT_FALSE(eth.rescan(&removal));
        EXPECT_TRUE(Take(eth).empty());
        auto* device = dynamic_cast<ETHDevice*>(eth.getDevice(0x30000));
        ASSERT_NE(device, nullptr);
        // The host name must come back whole, not cut to a fixed length.
        EXPECT_STREQ(device->Host(), longHost);
        EXPECT_EQ(eth.getDevice(0x30001), nullptr);
    }
    config->SetEntry(ConfigKey::Tz71Host, "");
    CETH empty;
    EXPECT_FALSE(empty.rescan(nullptr));
    EXPECT_EQ(empty.getDevice(0x30000), nullptr);
}

TEST(DriverUsbBackend, EventsPlaceAndRemoveByPath) {
    devices::FixedDeviceInterfaces listing;
    CDriverUSB driver;
    EXPECT_THROW(CDriverUSB second, CriticalComponentInitializationException);
    const ManagerMessage arrival = DeviceEvent(1, "\\\\?\\usb#vid_3c5a&pid_0099#x#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
                                               0x3C5A, 0x0099, 100);
    EXPECT_TRUE(driver.rescan(&arrival));
    EXPECT_TRUE(driver.rescan(&arrival));   // not matched against placed devices
    EXPECT_EQ(Take(driver), (Events{{kArrival, 0x40000}, {kArrival, 0x40001}}));
    IDevice* device = driver.getDevice(0x40001);
    ASSERT_NE(device, nullptr);
    // The ids of such a device can be read, but it has no model of its own and even isOpen throws.
    EXPECT_EQ(device->getHardwareId(), 0xFFFF);
    EXPECT_EQ(device->getRevision(), 100);
    EXPECT_THROW(device->isOpen(), NotImplementedException);
    // A full scan that lists nothing keeps the devices.
    EXPECT_FALSE(driver.rescan(nullptr));
    // The same path in upper case and without ids: removal compares paths regardless of case, and
    // one message removes both devices placed under that path.
    const ManagerMessage removal = DeviceEvent(0, "\\\\?\\USB#VID_3C5A&PID_0099#X#{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
    EXPECT_TRUE(driver.rescan(&removal));
    EXPECT_EQ(Take(driver), (Events{{kRemoval, 0x40000}, {kRemoval, 0x40001}}));
    EXPECT_FALSE(driver.rescan(&removal));
}

TEST(DriverUsbBackend, ListingOfUnservedDevices) {
    devices::FixedDeviceInterfaces listing;
    const char* usbPath = "\\\\?\\usb#vid_3c5a&pid_0099#a#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    // Of the six USB entries only this one is listed. The others fail on the prefix, the missing
    // revision or the vendor, or are products that belong to another back-end or to the capture
    // pass.
    listing.AddUsb("USB\\VID_3C5A&PID_0099&REV_0100", usbPath);
    listing.AddUsb("usb\\VID_3C5A&PID_0098&REV_0100", "lower-case prefix");
    listing.AddUsb("USB\\VID_3C5A&PID_0097", "no revision");
    listing.AddUsb("USB\\VID_1234&PID_0099&REV_0100", "other vendor");
    listing.AddUsb("USB\\VID_3C5A&PID_002C&REV_0000", "libusb table");
    listing.AddUsb("USB\\VID_3C5A&PID_003D&REV_0999", "capture product, usb pass");
    // A capture entry is listed when its product is known but its revision is not: 0999 is taken
    // and 0602 left out for the same product, and a product in no table is left out too.
    listing.AddCapture(0x3C5A, 0x003D, "0999", "unknown-revision");
    listing.AddCapture(0x3C5A, 0x003D, "0602", "known-revision");
    listing.AddCapture(0x0D71, 0x3D10, "0005", "colour-unknown-revision");
    listing.AddCapture(0x0D71, 0x1111, "0005", "no-table-at-all");

    std::vector<std::unique_ptr<DriverUSBDevice>> found;
    ASSERT_EQ(listDriverUsbDevices(kBackendDriverUsb, &found, 32), 3);
    EXPECT_STREQ(found[0]->Path(), usbPath);
    EXPECT_EQ(found[0]->getVendorId(), 0x3C5A);
    EXPECT_EQ(found[0]->getProductId(), 0x0099);
    EXPECT_EQ(found[0]->getRevision(), 100);
    EXPECT_NE(std::strstr(found[1]->Path(), "unknown-revision"), nullptr);
    // The path text alone would also match the colour entry; revision 999 tells the two apart.
    EXPECT_EQ(found[1]->getRevision(), 999);
    EXPECT_NE(std::strstr(found[2]->Path(), "colour-unknown-revision"), nullptr);
    EXPECT_EQ(listDriverUsbDevices(kBackendDriverUsb, &found, 2), 2);   // the maximum holds

    CDriverUSB driver;
    EXPECT_TRUE(driver.rescan(nullptr));
    EXPECT_EQ(Take(driver), (Events{{kArrival, 0x40000}, {kArrival, 0x40001}, {kArrival, 0x40002}}));
    // The other two entries keep slots 1 and 2 and are not reported again: unlike an arrival
    // message, a full scan matches the listing against the devices already placed.
    listing.items.erase(listing.items.begin());
    EXPECT_TRUE(driver.rescan(nullptr));
    EXPECT_EQ(Take(driver), (Events{{kRemoval, 0x40000}}));

    LogCapture log;
    listing.fail = true;
    // A listing that fails gives a count of 0 and a log line, not an exception.
    EXPECT_EQ(listDriverUsbDevices(kBackendDriverUsb, &found, 32), 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: Unable to list usb devices"});
}

TEST(DriverUsbBackend, HardwareIdParsing) {
    // Vendor and product are read as hexadecimal, the revision as decimal: REV_0100 gives 100, not
    // 256. Fields after the revision, such as MI_00, are ignored.
    struct Case {
        const char* text;
        bool ok;
        int32_t vendor, product, revision;
    };
    const Case cases[] = {
        {"USB\\VID_3C5A&PID_0099&REV_0100", true, 0x3C5A, 0x0099, 100},
        {"USB\\VID_0D71&PID_3D10&REV_0602&MI_00", true, 0x0D71, 0x3D10, 602},
        {"usb\\VID_3C5A&PID_0099&REV_0100", false, 0, 0, 0},
        {"USB\\VID_3C5A&PID_0099", false, 0, 0, 0},
        {"HID\\VID_3C5A&PID_0099&REV_0100", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Refused texts expect zeros, so a parse that fails late, as with only the revision
        // missing, must not leave a vendor or product behind.
        int32_t v = 0, p = 0, r = 0;
        EXPECT_EQ(parseHardwareId(c.text, &v, &p, &r), c.ok) << c.text;
        EXPECT_EQ(v, c.vendor) << c.text;
        EXPECT_EQ(p, c.product) << c.text;
        EXPECT_EQ(r, c.revision) << c.text;
    }
}
