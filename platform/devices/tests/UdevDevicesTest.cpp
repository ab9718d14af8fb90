/*
 * Checks the camera and USB listings against a described set of devices, and the mapping of the
 * kernel's removable words to policies. A listing test hands its description to RunInTestbed and
 * returns when that yields true, so its expectations are evaluated only after a false result.
 */
#include <gtest/gtest.h>

#include "platform/devices/UdevDevices.h"
#include "platform/devices/testing/UmockdevTestbed.h"

namespace {

using umockdev_testbed::UsbCamera;

class UdevDevicesTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running.
        if (!umockdev_testbed::InTestbed() && !umockdev_testbed::Available()) GTEST_SKIP() << "umockdev-run missing";
    }
};

TEST_F(UdevDevicesTest, CaptureNodesTakeTheProductOfTheirUsbParent) {
    if (umockdev_testbed::RunInTestbed(umockdev_testbed::Describe(
            {{"Front Cam", "fixed"}, {"USB Cam", "removable"}, {"Hub", "removable", "05e3", "0608", false}}))) {
        return;
    }
    const auto cameras = devices::ListVideoCaptureDevices();
    // Three devices are described but two cameras expected: the hub, described with false,
    // contributes no video node.
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].node, "/dev/video0");
    EXPECT_EQ(cameras[0].friendlyName, "Front Cam");
    EXPECT_EQ(cameras[0].removalPolicy, devices::kRemovalPolicyExpectNoRemoval);
    EXPECT_EQ(cameras[1].node, "/dev/video1");
    EXPECT_EQ(cameras[1].friendlyName, "USB Cam");
    EXPECT_EQ(cameras[1].removalPolicy, devices::kRemovalPolicySurpriseRemoval);

    // Interfaces are not listed; the root hub is.
    const auto usb = devices::ListUsbDevices();
    // The root hub comes on top of the three described devices and takes index 0, so the first
    // described one is usb[1].
    ASSERT_EQ(usb.size(), 4u);
    EXPECT_EQ(usb[0].friendlyName, "xHCI Host Controller");
    EXPECT_EQ(usb[0].removalPolicy, devices::kRemovalPolicyNone);
    EXPECT_EQ(usb[1].friendlyName, "Front Cam");
    // No serial is described, so the port name 1-01 ends the instance id.
    EXPECT_EQ(usb[1].instanceId, "USB\\VID_046D&PID_0825\\1-01");
    EXPECT_EQ(usb[3].friendlyName, "Hub");
    EXPECT_EQ(usb[3].removalPolicy, devices::kRemovalPolicySurpriseRemoval);
}

TEST_F(UdevDevicesTest, DeviceWithoutProductHasNoName) {
    if (umockdev_testbed::RunInTestbed(umockdev_testbed::Describe({{"", "removable"}}))) return;
    const auto usb = devices::ListUsbDevices();
    ASSERT_EQ(usb.size(), 2u);
    EXPECT_FALSE(usb[1].hasName);
}

TEST(RemovalPolicy, KernelWords) {
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("removable"), 3u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("fixed"), 1u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("unknown"), 0u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute(nullptr), 0u);
}

}  // namespace
