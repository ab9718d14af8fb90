#include "platform/devices/UdevDevices.h"

#include <libudev.h>

#include <cstring>
#include <functional>
#include <memory>

namespace devices {
namespace {

using UdevPtr = std::unique_ptr<udev, decltype(&udev_unref)>;
using DevicePtr = std::unique_ptr<udev_device, decltype(&udev_device_unref)>;

std::string Text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// Calls `visit` for each device of the subsystem, in the database's order.
void ForEachDevice(const char* subsystem, const std::function<void(udev_device*)>& visit) {
    UdevPtr context(udev_new(), &udev_unref);
    if (!context) return;
    std::unique_ptr<udev_enumerate, decltype(&udev_enumerate_unref)> enumeration(udev_enumerate_new(context.get()),
                                                                                 &udev_enumerate_unref);
    if (!enumeration) return;
    udev_enumerate_add_match_subsystem(enumeration.get(), subsystem);
    if (udev_enumerate_scan_devices(enumeration.get()) < 0) return;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        DevicePtr device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)),
                         &udev_device_unref);
        if (device) visit(device.get());
    }
}

std::string UpperHex(const char* text) {
    std::string out = Text(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

uint32_t RemovalPolicyFromAttribute(const char* removable) {
    if (removable == nullptr) return kRemovalPolicyNone;
    if (std::strcmp(removable, "removable") == 0) return kRemovalPolicySurpriseRemoval;
    if (std::strcmp(removable, "fixed") == 0) return kRemovalPolicyExpectNoRemoval;
    return kRemovalPolicyNone;
}

std::vector<UsbDevice> ListUsbDevices() {
    std::vector<UsbDevice> list;
    ForEachDevice("usb", [&list](udev_device* device) {
        if (Text(udev_device_get_devtype(device)) != "usb_device") return;
        UsbDevice entry;
        const char* vendor = udev_device_get_sysattr_value(device, "idVendor");
        const char* product = udev_device_get_sysattr_value(device, "idProduct");
        if (vendor != nullptr && product != nullptr) {
            const char* serial = udev_device_get_sysattr_value(device, "serial");
            entry.instanceId = "USB\\VID_" + UpperHex(vendor) + "&PID_" + UpperHex(product) + "\\" +
                               (serial != nullptr ? Text(serial) : Text(udev_device_get_sysname(device)));
        }
        const char* name = udev_device_get_sysattr_value(device, "product");
        entry.hasName = name != nullptr;
        entry.friendlyName = Text(name);
        entry.removalPolicy = RemovalPolicyFromAttribute(udev_device_get_sysattr_value(device, "removable"));
        list.push_back(std::move(entry));
    });
    return list;
}

std::vector<VideoCaptureDevice> ListVideoCaptureDevices() {
    std::vector<VideoCaptureDevice> list;
    ForEachDevice("video4linux", [&list](udev_device* device) {
        // Metadata nodes of the same camera list no ":capture:".
        const std::string capabilities = Text(udev_device_get_property_value(device, "ID_V4L_CAPABILITIES"));
        const char* node = udev_device_get_devnode(device);
        if (capabilities.find(":capture:") == std::string::npos || node == nullptr) return;
        VideoCaptureDevice entry;
        entry.node = node;
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        const char* product = usb != nullptr ? udev_device_get_sysattr_value(usb, "product") : nullptr;
        entry.friendlyName = product != nullptr ? Text(product) : Text(udev_device_get_sysattr_value(device, "name"));
        if (usb != nullptr) {
            entry.removalPolicy = RemovalPolicyFromAttribute(udev_device_get_sysattr_value(usb, "removable"));
        }
        list.push_back(std::move(entry));
    });
    return list;
}

}  // namespace devices
