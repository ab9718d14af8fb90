/*
 * Checks the device listing, mostly against mocked trees: which nodes each interface class yields,
 * and how paths, hardware ids and instance ids are put together from the USB attributes. The udev
 * tests fill an UmockdevBed first and then list through UdevInterfaces(). The last test goes
 * through Interfaces() instead, which hands out a fixed listing for as long as one exists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/devices/DeviceInterfaces.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "platform_devices_testing/UmockdevBed.h"

using devices::DeviceInterface;
using devices::test::DescribeCameras;
using devices::test::UmockdevBed;

namespace {

// Lists one class through udev. A failed listing marks the test as failed but does not stop it;
// the caller goes on with whatever is in the vector, so callers assert the size before they index.
std::vector<DeviceInterface> List(const devices::ClassGuid& cls) {
    std::vector<DeviceInterface> out;
    EXPECT_TRUE(devices::UdevInterfaces().List(cls, &out));
    return out;
}

}  // namespace

TEST(DeviceInterfaces, GuidText) {
    EXPECT_EQ(devices::ClassGuidText(devices::kCaptureClass), "{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
    EXPECT_EQ(devices::ClassGuidText(devices::kUsbDeviceClass), "{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
}

TEST(DeviceInterfaces, UsbDevicesWithPathsAndHardwareIds) {
    UmockdevBed bed;
    const std::string hub = bed.AddUsb("usb1", "1d6b", "0002", "0601", "0000:00:14.0");
    // The ids are given in capitals here and in small letters below, yet both come out alike:
    // small in the path, capitals in the hardware id.
    bed.AddUsb("1-1", "0E2D", "1042", "0000", "", hub);
    bed.AddUsb("1-2", "3c5a", "002c", "0102", "AB12", hub);

    const auto list = List(devices::kUsbDeviceClass);
    ASSERT_EQ(list.size(), 3u);
    const DeviceInterface* bulk = nullptr;
    const DeviceInterface* control = nullptr;
    // The devices are found by hardware id, so the test does not depend on the order of the
    // listing.
    for (const auto& d : list) {
        if (d.hardwareId == "USB\\VID_0E2D&PID_1042&REV_0000")
            bulk = &d;
        if (d.hardwareId == "USB\\VID_3C5A&PID_002C&REV_0102")
            control = &d;
    }
    // Both pointers are dereferenced below, so a device that was not found has to end the test
    // here.
    ASSERT_NE(bulk, nullptr);
    ASSERT_NE(control, nullptr);
    // Without a serial the port names the instance.
    EXPECT_EQ(bulk->path, "\\\\?\\usb#vid_0e2d&pid_1042#1-1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    // The serial AB12 takes the place of the port name and is put in small letters like the rest
    // of the path.
    EXPECT_EQ(control->path, "\\\\?\\usb#vid_3c5a&pid_002c#ab12#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    // The parent's own serial ends its instance id; it happens to look like a PCI address.
    EXPECT_EQ(control->parentInstanceId, "USB\\VID_1D6B&PID_0002\\0000:00:14.0");
    EXPECT_EQ(control->kind, DeviceInterface::kUsbDevice);
}

TEST(DeviceInterfaces, CaptureNodesOfUsbCameras) {
    UmockdevBed bed;
    const std::string camera = bed.AddUsb("2-1", "3c5a", "003d", "0602", "SN0001");
    const std::string video = bed.AddInterface(camera, "2-1:1.0", "00");
    // Number 03 differs from the video interface's 00, so the mi_ part of the paths below shows
    // which interface a node hangs on.
    const std::string audio = bed.AddInterface(camera, "2-1:1.3", "03");
    bed.AddVideo(video, "video0", ":capture:");
    bed.AddVideo(video, "video1", ":");   // metadata node
    const std::string card = bed.AddCard(audio, "card1", "Camera");
    bed.AddSound(card, "pcmC1D0c");
    bed.AddSound(card, "pcmC1D0p");      // playback
    bed.AddSound(card, "controlC1");
    // A video node without a USB parent is listed by its own name, without USB texts; a sound
    // node without one is not listed.
    g_free(umockdev_testbed_add_device(bed.Get(), "video4linux", "video9", nullptr, "name", "Built-in", nullptr,
                                       "DEVNAME", "/dev/video9", "ID_V4L_CAPABILITIES", ":capture:", nullptr));
    g_free(umockdev_testbed_add_device(bed.Get(), "sound", "pcmC5D0c", nullptr, nullptr, "DEVNAME", "/dev/snd/pcmC5D0c",
                                       nullptr));

    auto list = List(devices::kCaptureClass);
    // Left of the seven nodes are video0, pcmC1D0c and video9. The metadata node, the playback and
    // control nodes and the sound node without a USB parent drop out.
    ASSERT_EQ(list.size(), 3u);
    // Looked up by node because its place among the others is not part of the test.
    const auto builtIn = std::find_if(list.begin(), list.end(), [](const DeviceInterface& d) { return d.node == "/dev/video9"; });
    ASSERT_NE(builtIn, list.end());
    EXPECT_EQ(builtIn->kind, DeviceInterface::kVideoCapture);
    EXPECT_EQ(builtIn->friendlyName, "Built-in");
    EXPECT_TRUE(builtIn->path.empty());
    EXPECT_TRUE(builtIn->hardwareId.empty());
    EXPECT_TRUE(builtIn->parentInstanceId.empty());
    EXPECT_EQ(builtIn->removalPolicy, devices::kRemovalPolicyNone);
    // Erasing invalidates the iterator, so the checks on it come first. The two USB nodes are then
    // at 0 and 1, video before sound.
    list.erase(builtIn);
    EXPECT_EQ(list[0].kind, DeviceInterface::kVideoCapture);
    // Made of vendor and product, the interface number, the device's serial, the class GUID and
    // the node name. The last part tells apart nodes that share an interface.
    EXPECT_EQ(list[0].path, "\\\\?\\usb#vid_3c5a&pid_003d&mi_00#sn0001#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video0");
    EXPECT_EQ(list[0].hardwareId, "USB\\VID_3C5A&PID_003D&REV_0602&MI_00");
    // The parent is the USB device and not the interface, so there is no MI part.
    EXPECT_EQ(list[0].parentInstanceId, "USB\\VID_3C5A&PID_003D\\SN0001");
    EXPECT_EQ(list[0].node, "/dev/video0");
    EXPECT_EQ(list[1].kind, DeviceInterface::kSoundCapture);
    EXPECT_EQ(list[1].path, "\\\\?\\usb#vid_3c5a&pid_003d&mi_03#sn0001#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\pcmc1d0c");
    // Card and device are the numbers in the node name: pcmC1D0c is card 1, device 0. The card's
    // id comes from the parent sound card.
    EXPECT_EQ(list[1].card, 1);
    EXPECT_EQ(list[1].device, 0);
    EXPECT_EQ(list[1].cardId, "Camera");
}

TEST(DeviceInterfaces, CaptureNodesTakeTheProductOfTheirUsbParent) {
    UmockdevBed bed;
    ASSERT_TRUE(bed.AddFromText(DescribeCameras(
        {{"Front Cam", "fixed"}, {"USB Cam", "removable"}, {"Hub", "removable", "05e3", "0608", false}})));
    std::vector<DeviceInterface> cameras;
    // The capture class also covers sound nodes, so the video ones are picked out before they are
    // counted.
    for (const DeviceInterface& d : List(devices::kCaptureClass))
        if (d.kind == DeviceInterface::kVideoCapture)
            cameras.push_back(d);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].node, "/dev/video0");
    EXPECT_EQ(cameras[0].friendlyName, "Front Cam");
    EXPECT_EQ(cameras[0].removalPolicy, devices::kRemovalPolicyExpectNoRemoval);
    EXPECT_EQ(cameras[1].node, "/dev/video1");
    EXPECT_EQ(cameras[1].friendlyName, "USB Cam");
    EXPECT_EQ(cameras[1].removalPolicy, devices::kRemovalPolicySurpriseRemoval);

    // Interfaces are not listed; the root hub is.
    const auto usb = List(devices::kUsbDeviceClass);
    // Three described devices and the root hub above them.
    ASSERT_EQ(usb.size(), 4u);
    EXPECT_EQ(usb[0].friendlyName, "xHCI Host Controller");
    EXPECT_EQ(usb[0].removalPolicy, devices::kRemovalPolicyNone);
    EXPECT_EQ(usb[1].friendlyName, "Front Cam");
    EXPECT_EQ(usb[1].instanceId, "USB\\VID_046D&PID_0825\\1-01");
    // This root hub has no serial, so its device name usb1 ends the id, where the hub of the
    // earlier test ended in 0000:00:14.0.
    EXPECT_EQ(usb[1].parentInstanceId, "USB\\VID_1D6B&PID_0002\\usb1");
    EXPECT_EQ(usb[3].friendlyName, "Hub");
    EXPECT_EQ(usb[3].removalPolicy, devices::kRemovalPolicySurpriseRemoval);
}

TEST(DeviceInterfaces, UsbDeviceWithoutProductHasNoNameAndWithoutIdsNoTexts) {
    UmockdevBed bed;
    ASSERT_TRUE(bed.AddFromText(DescribeCameras({{"", "removable"}})));
    // A device whose release cannot be read keeps its instance id; one without ids keeps nothing.
    bed.AddFromText("P: /devices/pci0000:00/0000:00:14.0/usb1/1-09\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
                    "A: idVendor=0bda\nA: idProduct=5520\n\n"
                    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-10\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n");
    const auto usb = List(devices::kUsbDeviceClass);
    // The root hub, the described camera and the two devices added as text, in the order of their
    // names.
    ASSERT_EQ(usb.size(), 4u);
    // An empty product text counts as no name, which hasName tells without a look at the string.
    EXPECT_FALSE(usb[1].hasName);
    EXPECT_TRUE(usb[1].friendlyName.empty());
    // The description names no ids, so these are the ones it fills in itself.
    EXPECT_EQ(usb[1].hardwareId, "USB\\VID_046D&PID_0825&REV_0100");
    EXPECT_EQ(usb[2].instanceId, "USB\\VID_0BDA&PID_5520\\1-09");
    // The release is part of the hardware id (REV_), so without bcdDevice there is none, and the
    // path stays empty as well.
    EXPECT_TRUE(usb[2].hardwareId.empty());
    EXPECT_TRUE(usb[2].path.empty());
    EXPECT_TRUE(usb[3].instanceId.empty());
    EXPECT_TRUE(usb[3].hardwareId.empty());
}

TEST(RemovalPolicy, KernelWords) {
    // The numbers are spelled out so that a changed constant is noticed. A word other than these
    // two, or a missing attribute, gives 0.
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("removable"), 3u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("fixed"), 1u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute("unknown"), 0u);
    EXPECT_EQ(devices::RemovalPolicyFromAttribute(nullptr), 0u);
}

TEST(DeviceInterfaces, FixedListingStandsInWhileItLives) {
    std::vector<DeviceInterface> out;
    {
        // Creating the object is enough for Interfaces() to return it; the inner scope decides
        // when that ends.
        devices::FixedDeviceInterfaces fixed;
        fixed.AddCapture(0x3C5A, 0x003D, "0602", "SN1");
        fixed.AddUsb("USB\\VID_3C5A&PID_0099&REV_0100", "usb-path");
        EXPECT_TRUE(devices::Interfaces().List(devices::kCaptureClass, &out));
        // The USB entry added above belongs to the other class and must not show up here.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].path, "\\\\?\\usb#vid_3c5a&pid_003d&mi_00#sn1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\video0");
        EXPECT_EQ(out[0].hardwareId, "USB\\VID_3C5A&PID_003D&REV_0602&MI_00");
        // With fail set a listing returns false, but it is still counted: one call above and this
        // one make 2.
        fixed.fail = true;
        EXPECT_FALSE(devices::Interfaces().List(devices::kUsbDeviceClass, &out));
        EXPECT_EQ(fixed.calls, 2);
    }
    // Compared by address: once the fixed listing is gone, the very same udev object is handed out
    // again.
    EXPECT_EQ(&devices::Interfaces(), &devices::UdevInterfaces());
}
