#pragma once
// Test aid: runs the current GoogleTest case again in a child process under umockdev-run,
// with a device database described in text. The child sees UMOCKDEV_DIR set and runs the
// case's body; the parent only checks the child's exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace umockdev_testbed {

inline bool InTestbed() {
    return std::getenv("UMOCKDEV_DIR") != nullptr;
}

inline bool Available() {
    return std::system("command -v umockdev-run >/dev/null 2>&1") == 0;
}

// One USB device with a video capture node below it. `removable` is the kernel's word
// ("removable", "fixed", "unknown"); an empty `product` leaves the attribute out.
struct UsbCamera {
    std::string product;
    std::string removable = "removable";
    std::string vendorId = "046d";
    std::string productId = "0825";
    bool captureNode = true;   // false: a USB device without a camera
    bool onUsb = true;         // false: a built-in capture node on the platform bus, no USB device
};

inline std::string Describe(const std::vector<UsbCamera>& cameras) {
    std::string text;
    int videoIndex = 0;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const UsbCamera& c = cameras[i];
        if (!c.onUsb) {
            const std::string node = "video" + std::to_string(videoIndex++);
            text += "P: /devices/platform/camera" + std::to_string(i) + "/video4linux/" + node + "\nN: " + node +
                    "\nE: DEVNAME=/dev/" + node + "\nE: SUBSYSTEM=video4linux\nE: ID_V4L_CAPABILITIES=:capture:\nA: name=" +
                    c.product + "\n\n";
            text += "P: /devices/platform/camera" + std::to_string(i) + "\nE: SUBSYSTEM=platform\n\n";
            continue;
        }
        // Zero-padded ports keep the database's path order equal to the list order.
        char port[32];
        std::snprintf(port, sizeof port, "1-%02zu", i + 1);
        const std::string usb = std::string("/devices/pci0000:00/0000:00:14.0/usb1/") + port;
        if (c.captureNode) {
            const std::string node = "video" + std::to_string(videoIndex++);
            text += "P: " + usb + "/" + port + ":1.0/video4linux/" + node + "\nN: " + node + "\nE: DEVNAME=/dev/" + node +
                    "\nE: SUBSYSTEM=video4linux\nE: ID_V4L_CAPABILITIES=:capture:\nA: name=" + c.product +
                    "\nA: index=0\n\n";
            text += "P: " + usb + "/" + port + ":1.0\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n\n";
        }
        text += "P: " + usb + "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nA: idVendor=" + c.vendorId +
                "\nA: idProduct=" + c.productId + "\nA: removable=" + c.removable + "\n";
        if (!c.product.empty()) text += "A: product=" + c.product + "\n";
        text += "\n";
    }
    text += "P: /devices/pci0000:00/0000:00:14.0/usb1\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
            "A: idVendor=1d6b\nA: idProduct=0002\nA: product=xHCI Host Controller\nA: removable=unknown\n\n";
    text += "P: /devices/pci0000:00/0000:00:14.0\nE: SUBSYSTEM=pci\n";
    return text;
}

// In the parent: runs the current case under umockdev-run and expects it to pass. Returns
// false in the child, where the caller goes on with the body.
inline bool RunInTestbed(const std::string& description) {
    if (InTestbed()) return false;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    char pattern[] = "/tmp/umockdev_desc_XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    if (fd < 0) return true;
    close(fd);
    std::ofstream(pattern) << description;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    EXPECT_GT(length, 0);
    if (length <= 0) return true;
    self[length] = 0;
    // The preload library is not first in the link order, which AddressSanitizer accepts
    // only when told to.
    const std::string command = std::string("ASAN_OPTIONS=verify_asan_link_order=0:${ASAN_OPTIONS} umockdev-run -d ") +
                                pattern + " -- '" + self + "' --gtest_filter='" + name + "' >/tmp/umockdev_out_" +
                                std::to_string(getpid()) + ".txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream output("/tmp/umockdev_out_" + std::to_string(getpid()) + ".txt");
    std::string log((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;   // the case really ran
    std::remove(pattern);
    std::remove(("/tmp/umockdev_out_" + std::to_string(getpid()) + ".txt").c_str());
    return true;
}

}  // namespace umockdev_testbed
