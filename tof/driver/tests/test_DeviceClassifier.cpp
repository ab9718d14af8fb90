/*
 * Feeds device paths to ClassifyDeviceChange and checks which are kept and which back-end,
 * revision and ids end up in the message. The paths are built from vendor, product, interface and
 * instance, and the revision comes from a listing of interfaces that each test sets up before it
 * classifies. Arrivals are tried through the capture and the USB device class, removals through
 * the capture class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceClassifier.h"
#include "IDevice.h"
#include "platform/devices/FixedDeviceInterfaces.h"

using namespace celdra;

namespace {

// The instance part ties a path to its entry in the listing, so a test that expects a revision
// must use the same instance in both. Ids are printed as four lower-case hex digits.
std::string CapturePath(int vendor, int product, const char* mi, const char* instance = "6&1") {
    char path[256];
    std::snprintf(path, sizeof path, "\\\\?\\usb#vid_%04x&pid_%04x&%s#%s#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video0",
                  vendor, product, mi, instance);
    return path;
}

std::string UsbPath(int vendor, int product) {
    char path[256];
    std::snprintf(path, sizeof path, "\\\\?\\usb#vid_%04x&pid_%04x#5&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", vendor, product);
    return path;
}

TEST(DeviceClassifier, CaptureArrivalsByTableAndRevision) {
    // The listing is not passed to ClassifyDeviceChange, so it has to stay in scope while the
    // cases run. "0602" is expected as decimal 602; "06A2", with its hex digit, counts as revision
    // 0, which moves the same camera to another back-end.
    devices::FixedDeviceInterfaces listing;
    listing.AddCapture(0x3C5A, 0x003E, "0602", "a");
    listing.AddCapture(0x3C5A, 0x003E, "06A2", "b");
    listing.AddCapture(0x0D71, 0x3D10, "0001", "c");
    struct Case {
        std::string path;
        bool kept;
        int32_t backend, revision;
    } cases[] = {
        {CapturePath(0x3C5A, 0x003E, "mi_00", "a"), true, kBackendUvcDepth, 602},
        {CapturePath(0x3C5A, 0x003E, "mi_00", "b"), true, kBackendDriverUsb, 0},   // only known
        {CapturePath(0x0D71, 0x3D10, "mi_00", "c"), true, kBackendUvcColour, 1},
        {CapturePath(0x0D71, 0x3D10, "mi_02", "x"), true, kBackendAudio, 0},   // not listed: revision 0
        {CapturePath(0x1234, 0x5678, "mi_00"), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ManagerMessage m;
        ASSERT_EQ(ClassifyDeviceChange(true, NotifiedClass::kCapture, c.path.c_str(), &m), c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(m.kind, ManagerMessage::kDeviceEvent);
        EXPECT_EQ(m.device.arrival, 1);
        EXPECT_EQ(m.device.backendId, c.backend);
        EXPECT_EQ(m.device.revision, c.revision);
        EXPECT_STREQ(m.device.name, c.path.c_str());
    }
}

TEST(DeviceClassifier, AudioInterfacesOfTheColourChip) {
    devices::FixedDeviceInterfaces listing;
    const std::string path = CapturePath(0x0D71, 0x3D10, "mi_02", "d");
    listing.AddCapture(0x0D71, 0x3D10, "0001", "d", devices::DeviceInterface::kSoundCapture);
    // The listing's own path carries mi_00; list the sound interface under the notified path.
    listing.items.back().second.path = path;
    ManagerMessage m;
    ASSERT_TRUE(ClassifyDeviceChange(true, NotifiedClass::kCapture, path.c_str(), &m));
    EXPECT_EQ(m.device.backendId, kBackendAudio);
}

TEST(DeviceClassifier, RemovalsAndUsbDevices) {
    devices::FixedDeviceInterfaces listing;
    ManagerMessage m;
    // A removal carries -1 for back-end and revision, yet the ids in the path still decide whether
    // it is reported at all: the unknown vendor is dropped here too.
    ASSERT_TRUE(ClassifyDeviceChange(false, NotifiedClass::kCapture, CapturePath(0x3C5A, 0x003E, "mi_00").c_str(), &m));
    EXPECT_EQ(m.device.arrival, 0);
    EXPECT_EQ(m.device.backendId, -1);
    EXPECT_EQ(m.device.revision, -1);
    EXPECT_FALSE(ClassifyDeviceChange(false, NotifiedClass::kCapture, CapturePath(0x1234, 0x5678, "mi_00").c_str(), &m));

    struct Case {
        int vendor, product;
        bool kept;
        int32_t backend;
    } cases[] = {
        {0x0E2D, 0x1042, true, kBackendUsb},
        {0x3C5A, 0x002C, true, kBackendUsb},
        {0x3C5A, 0x003E, false, 0},   // reported through the capture class
        {0x0D71, 0x3D10, false, 0},
        {0x3C5A, 0x0099, true, kBackendDriverUsb},
        {0x1234, 0x0099, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // The message is shared by all cases, so its fields are read only when the call reported
        // the device as kept.
        ASSERT_EQ(ClassifyDeviceChange(true, NotifiedClass::kUsbDevice, UsbPath(c.vendor, c.product).c_str(), &m), c.kept);
        if (c.kept) {
            EXPECT_EQ(m.device.backendId, c.backend);
            EXPECT_EQ(m.device.revision, 0);
            EXPECT_EQ(m.device.vendorId, c.vendor);
            EXPECT_EQ(m.device.productId, c.product);
        }
    }
    // The path has 68 + 200 = 268 characters. The message keeps the first 127 and a terminating
    // zero, so a longer path is cut, not refused.
    const std::string longPath = UsbPath(0x3C5A, 0x002C) + std::string(200, 'x');
    ASSERT_TRUE(ClassifyDeviceChange(true, NotifiedClass::kUsbDevice, longPath.c_str(), &m));
    EXPECT_EQ(std::strlen(m.device.name), 127u);
    EXPECT_EQ(std::string(m.device.name), longPath.substr(0, 127));
}

}  // namespace
