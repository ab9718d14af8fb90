#pragma once
// Present devices as the system's device database lists them.
#include <cstdint>
#include <string>
#include <vector>

namespace devices {

// Removal policies, numbered as the callers compare them.
constexpr uint32_t kRemovalPolicyNone = 0;            // not known
constexpr uint32_t kRemovalPolicyExpectNoRemoval = 1;   // built in ("fixed")
constexpr uint32_t kRemovalPolicySurpriseRemoval = 3;   // plugged in ("removable")

// A USB device (not its interfaces).
struct UsbDevice {
    std::string instanceId;     // "USB\VID_xxxx&PID_xxxx\<serial or port path>"; empty when unreadable
    bool hasName = false;
    std::string friendlyName;   // the device's product string
    uint32_t removalPolicy = kRemovalPolicyNone;
};

// A video4linux node that captures video.
struct VideoCaptureDevice {
    std::string node;           // device file, e.g. /dev/video0
    std::string friendlyName;   // product of the USB parent, else the node's own name
    uint32_t removalPolicy = kRemovalPolicyNone;   // of the USB parent
};

// In the database's order. Empty when the database cannot be read.
std::vector<UsbDevice> ListUsbDevices();
std::vector<VideoCaptureDevice> ListVideoCaptureDevices();

// "removable" and "fixed" as the kernel writes them; anything else is not known.
uint32_t RemovalPolicyFromAttribute(const char* removable);

}  // namespace devices
