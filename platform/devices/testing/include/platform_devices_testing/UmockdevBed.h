#pragma once
// A mocked /sys for one test: USB devices, their interfaces and the video and sound nodes on them,
// added one by one or from a text description. Test programs that use it link
// platform_devices_testing, which runs them under umockdev-wrapper.
#include <umockdev.h>

#include <cstdio>
#include <string>
#include <vector>

namespace devices::test {

class UmockdevBed {
public:
    UmockdevBed() : m_bed(umockdev_testbed_new()) {}
    ~UmockdevBed() { g_object_unref(m_bed); }
    UmockdevBed(const UmockdevBed&) = delete;
    UmockdevBed& operator=(const UmockdevBed&) = delete;

    UMockdevTestbed* Get() { return m_bed; }

    // A USB device; `serial` may be empty. Returns its sysfs path.
    std::string AddUsb(const char* name, const char* vendor, const char* product, const char* release,
                       const std::string& serial, const std::string& parent = {}) {
        gchar* path = serial.empty()
            ? umockdev_testbed_add_device(m_bed, "usb", name, parent.empty() ? nullptr : parent.c_str(), "idVendor", vendor,
                                          "idProduct", product, "bcdDevice", release, nullptr, "DEVTYPE", "usb_device",
                                          nullptr)
            : umockdev_testbed_add_device(m_bed, "usb", name, parent.empty() ? nullptr : parent.c_str(), "idVendor", vendor,
                                          "idProduct", product, "bcdDevice", release, "serial", serial.c_str(), nullptr,
                                          "DEVTYPE", "usb_device", nullptr);
        return Take(path);
    }
    std::string AddInterface(const std::string& usb, const char* name, const char* number) {
        return Take(umockdev_testbed_add_device(m_bed, "usb", name, usb.c_str(), "bInterfaceNumber", number, nullptr,
                                                "DEVTYPE", "usb_interface", nullptr));
    }
    std::string AddVideo(const std::string& parent, const char* name, const char* caps) {
        const std::string node = std::string("/dev/") + name;
        return Take(umockdev_testbed_add_device(m_bed, "video4linux", name, parent.c_str(), "index", "0", nullptr,
                                                "DEVNAME", node.c_str(), "ID_V4L_CAPABILITIES", caps, nullptr));
    }
    std::string AddCard(const std::string& parent, const char* name, const char* id) {
        return Take(umockdev_testbed_add_device(m_bed, "sound", name, parent.c_str(), "id", id, nullptr, nullptr));
    }
    std::string AddSound(const std::string& parent, const char* name) {
        const std::string node = std::string("/dev/snd/") + name;
        return Take(umockdev_testbed_add_device(m_bed, "sound", name, parent.c_str(), nullptr, "DEVNAME", node.c_str(),
                                                nullptr));
    }
    void Remove(const std::string& syspath) { umockdev_testbed_remove_device(m_bed, syspath.c_str()); }

    // Devices in the text form umockdev-record writes ("P:", "N:", "E:", "A:" lines).
    bool AddFromText(const std::string& description) {
        GError* error = nullptr;
        const bool ok = umockdev_testbed_add_from_string(m_bed, description.c_str(), &error);
        if (error != nullptr) {
            std::fprintf(stderr, "umockdev: %s\n", error->message);
            g_error_free(error);
        }
        return ok;
    }

private:
    static std::string Take(gchar* path) {
        std::string out = path ? path : "";
        g_free(path);
        return out;
    }
    UMockdevTestbed* m_bed;
};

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

// The cameras in the text form, behind an xHCI root hub, in the list's order.
inline std::string DescribeCameras(const std::vector<UsbCamera>& cameras) {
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
            text += "P: " + usb + "/" + port + ":1.0\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\nA: bInterfaceNumber=00\n\n";
        }
        text += "P: " + usb + "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nA: idVendor=" + c.vendorId +
                "\nA: idProduct=" + c.productId + "\nA: bcdDevice=0100\nA: removable=" + c.removable + "\n";
        if (!c.product.empty()) text += "A: product=" + c.product + "\n";
        text += "\n";
    }
    text += "P: /devices/pci0000:00/0000:00:14.0/usb1\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
            "A: idVendor=1d6b\nA: idProduct=0002\nA: bcdDevice=0601\nA: product=xHCI Host Controller\nA: removable=unknown\n\n";
    text += "P: /devices/pci0000:00/0000:00:14.0\nE: SUBSYSTEM=pci\n";
    return text;
}

}  // namespace devices::test
