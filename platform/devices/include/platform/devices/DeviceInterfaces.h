#pragma once
// Present device interfaces listed by interface class, each with a Windows-style interface path,
// the USB hardware id of its device and the instance id of its USB parent, so code written
// against those texts reads Linux devices unchanged; with them the name and removal policy the
// device database gives. The udev listing is the default; tests put a fake in its place.
#include <cstdint>
#include <string>
#include <vector>

namespace devices {

// Removal policies, numbered as the callers compare them.
constexpr uint32_t kRemovalPolicyNone = 0;              // not known
constexpr uint32_t kRemovalPolicyExpectNoRemoval = 1;   // built in ("fixed")
constexpr uint32_t kRemovalPolicySurpriseRemoval = 3;   // plugged in ("removable")

// "removable" and "fixed" as the kernel writes them; anything else is not known.
uint32_t RemovalPolicyFromAttribute(const char* removable);

struct ClassGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const ClassGuid&, const ClassGuid&) = default;
};

// USB devices: {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
inline constexpr ClassGuid kUsbDeviceClass{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// Capture devices (video and sound): {65E8773D-8F56-11D0-A3B9-00A0C9223196}.
inline constexpr ClassGuid kCaptureClass{0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower case.
std::string ClassGuidText(const ClassGuid& guid);

struct DeviceInterface {
    enum Kind { kUsbDevice, kVideoCapture, kSoundCapture };
    Kind kind = kUsbDevice;
    // The texts below are empty for a device whose USB ids cannot be read, and for a capture
    // node that is not on USB (a built-in camera on the platform bus).
    // "\\?\usb#vid_xxxx&pid_xxxx[&mi_nn]#<instance>#{class guid}[\<node name>]", lower case.
    std::string path;
    // "USB\VID_xxxx&PID_xxxx&REV_xxxx[&MI_nn]".
    std::string hardwareId;
    // Instance id of the USB device the interface belongs to (for a USB device, its hub):
    // "USB\VID_xxxx&PID_xxxx\<serial or port path>".
    std::string parentInstanceId;
    // A USB device's own instance id, in the form above.
    std::string instanceId;
    // A USB device: its product string. A video capture node: the product of its USB device,
    // else the node's own name.
    bool hasName = false;
    std::string friendlyName;
    // Of the USB device (for a capture node, of the one it belongs to).
    uint32_t removalPolicy = kRemovalPolicyNone;
    // Device file (/dev/video0, /dev/snd/pcmC1D0c, /dev/bus/usb/001/004); empty when none.
    std::string node;
    // Sound capture: card and device numbers (-1 otherwise) and the card's id text.
    int32_t card = -1;
    int32_t device = -1;
    std::string cardId;
};

class IDeviceInterfaceList {
public:
    virtual ~IDeviceInterfaceList() = default;
    // The present interfaces of the class in the device database's order; false when the
    // system cannot be asked.
    virtual bool List(const ClassGuid& cls, std::vector<DeviceInterface>* out) = 0;
};

// The process-wide listing: the udev one unless a test put another in place.
IDeviceInterfaceList& Interfaces();
// Replaces the process-wide listing (not owned); null restores the udev one.
void SetInterfaces(IDeviceInterfaceList* list);

// The udev listing, for callers that want it directly.
IDeviceInterfaceList& UdevInterfaces();

}  // namespace devices
