/*
 * Wraps one umockdev testbed and builds a device tree in it from the top down. The path returned
 * by one Add call is the parent for the next: a USB device first, then its interfaces, then the
 * video or sound nodes on them. The testbed lives as long as the object.
 */
#pragma once
// A mocked /sys for one test: USB devices, their interfaces and the video and sound nodes on them.
#include <umockdev.h>

#include <string>

namespace devices::test {

class UmockdevBed {
public:
    UmockdevBed() : m_bed(umockdev_testbed_new()) {}
    ~UmockdevBed() { g_object_unref(m_bed); }
    // A copy would hold the same pointer without a reference of its own, and the testbed would be
    // released twice.
    UmockdevBed(const UmockdevBed&) = delete;
    UmockdevBed& operator=(const UmockdevBed&) = delete;

    UMockdevTestbed* Get() { return m_bed; }

    // A USB device; `serial` may be empty. Returns its sysfs path.
    std::string AddUsb(const char* name, const char* vendor, const char* product, const char* release,
                       const std::string& serial, const std::string& parent = {}) {
        // The variable arguments are two null-terminated lists, sysfs attributes and then udev
        // properties. A null serial in the middle would end the first list early, so a device
        // without one needs a call of its own, which leaves the attribute out.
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
        // The name "video0" gives the node /dev/video0.
        const std::string node = std::string("/dev/") + name;
        return Take(umockdev_testbed_add_device(m_bed, "video4linux", name, parent.c_str(), "index", "0", nullptr,
                                                "DEVNAME", node.c_str(), "ID_V4L_CAPABILITIES", caps, nullptr));
    }
    std::string AddCard(const std::string& parent, const char* name, const char* id) {
        // The first null ends the attributes after id, the second stands for an empty property
        // list.
        return Take(umockdev_testbed_add_device(m_bed, "sound", name, parent.c_str(), "id", id, nullptr, nullptr));
    }
    std::string AddSound(const std::string& parent, const char* name) {
        const std::string node = std::string("/dev/snd/") + name;
        // The null right after the parent is the empty attribute list; DEVNAME is a property.
        return Take(umockdev_testbed_add_device(m_bed, "sound", name, parent.c_str(), nullptr, "DEVNAME", node.c_str(),
                                                nullptr));
    }
    void Remove(const std::string& syspath) { umockdev_testbed_remove_device(m_bed, syspath.c_str()); }

private:
    // Takes ownership of a path allocated by the library and returns a copy. A null path, from a
    // device that could not be added, becomes an empty string.
    static std::string Take(gchar* path) {
        std::string out = path ? path : "";
        g_free(path);
        return out;
    }
    UMockdevTestbed* m_bed;
};

}  // namespace devices::test
