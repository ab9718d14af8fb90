// The udev listing: USB devices, video4linux capture nodes and sound capture PCMs of USB devices.
#include <libudev.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/devices/DeviceInterfaces.h"
#include "UdevDescribe.h"

namespace devices {

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Attribute(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    if (value == nullptr)
        return {};
    std::string text(value);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// A four-digit hexadecimal sysfs attribute (idVendor, idProduct, bcdDevice); -1 when missing.
int32_t HexAttribute(udev_device* device, const char* name) {
    const std::string text = Attribute(device, name);
    if (text.empty() || text.size() > 4)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 16);
    return *end == '\0' ? static_cast<int32_t>(value) : -1;
}

// What the listing needs of a USB device node.
struct UsbIdentity {
    int32_t vendor = -1, product = -1, release = -1;
    std::string instance;   // serial number, else the port path

    bool HasIds() const { return vendor >= 0 && product >= 0; }
    // True when every id is readable.
    bool Read(udev_device* usbDevice) {
        vendor = HexAttribute(usbDevice, "idVendor");
        product = HexAttribute(usbDevice, "idProduct");
        release = HexAttribute(usbDevice, "bcdDevice");
        instance = Attribute(usbDevice, "serial");
        if (instance.empty())
            instance = udev_device_get_sysname(usbDevice);
        return vendor >= 0 && product >= 0 && release >= 0;
    }
    std::string InstanceId() const {
        char text[64];
        std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X\\", vendor, product);
        return text + instance;
    }
    // The hardware id with an interface suffix when `interfaceNumber` is 0 or more.
    std::string HardwareId(int32_t interfaceNumber) const {
        char text[64];
        std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X&REV_%04X", vendor, product, release);
        std::string id(text);
        if (interfaceNumber >= 0) {
            std::snprintf(text, sizeof text, "&MI_%02X", interfaceNumber);
            id += text;
        }
        return id;
    }
    std::string Path(int32_t interfaceNumber, const ClassGuid& cls, const char* nodeName) const {
        char text[64];
        std::snprintf(text, sizeof text, "\\\\?\\usb#vid_%04x&pid_%04x", vendor, product);
        std::string path(text);
        if (interfaceNumber >= 0) {
            std::snprintf(text, sizeof text, "&mi_%02x", interfaceNumber);
            path += text;
        }
        path += "#" + instance + "#" + ClassGuidText(cls);
        if (nodeName != nullptr)
            path += std::string("\\") + nodeName;
        return Lower(path);
    }
};

class UdevInterfaceList : public IDeviceInterfaceList {
public:
    bool List(const ClassGuid& cls, std::vector<DeviceInterface>* out) override {
        out->clear();
        UdevPtr<udev> context(udev_new());
        if (!context)
            return false;
        if (cls == kUsbDeviceClass)
            return Walk(context.get(), "usb", [&](udev_device* d) { AddUsbDevice(d, out); });
        if (cls == kCaptureClass)
            return Walk(context.get(), "video4linux", [&](udev_device* d) { AddVideo(d, out); }) &&
                   Walk(context.get(), "sound", [&](udev_device* d) { AddSound(d, out); });
        return true;   // a class with no devices here
    }

    // The interface one device gives, as the listing of its class would list it.
    static void AddAny(udev_device* device, std::vector<DeviceInterface>* out) {
        const char* subsystem = udev_device_get_subsystem(device);
        if (subsystem == nullptr)
            return;
        if (std::strcmp(subsystem, "usb") == 0)
            AddUsbDevice(device, out);
        else if (std::strcmp(subsystem, "video4linux") == 0)
            AddVideo(device, out);
        else if (std::strcmp(subsystem, "sound") == 0)
            AddSound(device, out);
    }

    template <class F>
    static bool Walk(udev* context, const char* subsystem, F&& add) {
        UdevPtr<udev_enumerate> e(udev_enumerate_new(context));
        if (!e || udev_enumerate_add_match_subsystem(e.get(), subsystem) < 0 || udev_enumerate_scan_devices(e.get()) < 0)
            return false;
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
            UdevPtr<udev_device> device(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
            if (device)
                add(device.get());
        }
        return true;
    }

private:
    // The device's product string and removal policy.
    static void Describe(udev_device* usbDevice, DeviceInterface* item) {
        const char* name = udev_device_get_sysattr_value(usbDevice, "product");
        item->hasName = name != nullptr;
        item->friendlyName = name != nullptr ? name : "";
        item->removalPolicy = RemovalPolicyFromAttribute(udev_device_get_sysattr_value(usbDevice, "removable"));
    }

    static void AddUsbDevice(udev_device* device, std::vector<DeviceInterface>* out) {
        const char* type = udev_device_get_devtype(device);
        if (type == nullptr || std::strcmp(type, "usb_device") != 0)
            return;
        DeviceInterface item;
        item.kind = DeviceInterface::kUsbDevice;
        UsbIdentity id;
        if (id.Read(device)) {
            item.path = id.Path(-1, kUsbDeviceClass, nullptr);
            item.hardwareId = id.HardwareId(-1);
        }
        if (id.HasIds())
            item.instanceId = id.InstanceId();
        udev_device* hub = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        UsbIdentity hubId;
        if (hub != nullptr) {
            hubId.Read(hub);
            if (hubId.HasIds())
                item.parentInstanceId = hubId.InstanceId();
        }
        Describe(device, &item);
        if (const char* node = udev_device_get_devnode(device))
            item.node = node;
        out->push_back(std::move(item));
    }

    // The USB interface number and device above a node; false for nodes not on USB.
    static bool UsbParent(udev_device* node, int32_t* interfaceNumber, UsbIdentity* id) {
        udev_device* intf = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_interface");
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device");
        if (intf == nullptr || usb == nullptr || !id->Read(usb))
            return false;
        *interfaceNumber = HexAttribute(intf, "bInterfaceNumber");
        return *interfaceNumber >= 0;
    }

    // Capture nodes off USB are listed only when `offUsb` (built-in video), without USB texts.
    static void AddCapture(udev_device* node, DeviceInterface::Kind kind, std::vector<DeviceInterface>* out,
                           int32_t card, int32_t pcm, bool offUsb) {
        int32_t number;
        UsbIdentity id;
        DeviceInterface item;
        if (UsbParent(node, &number, &id)) {
            item.path = id.Path(number, kCaptureClass, udev_device_get_sysname(node));
            item.hardwareId = id.HardwareId(number);
            item.parentInstanceId = id.InstanceId();
        } else if (!offUsb) {
            return;
        }
        item.kind = kind;
        if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device"))
            Describe(usb, &item);
        if (!item.hasName) {
            const char* name = udev_device_get_sysattr_value(node, "name");
            item.hasName = name != nullptr;
            item.friendlyName = name != nullptr ? name : "";
        }
        if (const char* devnode = udev_device_get_devnode(node))
            item.node = devnode;
        item.card = card;
        item.device = pcm;
        if (kind == DeviceInterface::kSoundCapture)
            if (udev_device* cardNode = udev_device_get_parent_with_subsystem_devtype(node, "sound", nullptr))
                item.cardId = Attribute(cardNode, "id");
        out->push_back(std::move(item));
    }

    static void AddVideo(udev_device* node, std::vector<DeviceInterface>* out) {
        // A UVC camera has a metadata node beside its capture node; only capture nodes count.
        const char* caps = udev_device_get_property_value(node, "ID_V4L_CAPABILITIES");
        if (caps == nullptr || std::strstr(caps, ":capture:") == nullptr || udev_device_get_devnode(node) == nullptr)
            return;
        AddCapture(node, DeviceInterface::kVideoCapture, out, -1, -1, true);
    }

    static void AddSound(udev_device* node, std::vector<DeviceInterface>* out) {
        int card, pcm;
        char direction;
        int used = 0;
        const char* name = udev_device_get_sysname(node);
        if (std::sscanf(name, "pcmC%dD%d%c%n", &card, &pcm, &direction, &used) != 3 || direction != 'c' ||
            name[used] != '\0')
            return;
        AddCapture(node, DeviceInterface::kSoundCapture, out, card, pcm, false);
    }
};

}  // namespace

bool DescribeUdevDevice(udev_device* device, DeviceInterface* out) {
    std::vector<DeviceInterface> found;
    UdevInterfaceList::AddAny(device, &found);
    if (found.empty() || found.front().path.empty())
        return false;
    *out = std::move(found.front());
    return true;
}

IDeviceInterfaceList& UdevInterfaces() {
    static UdevInterfaceList list;
    return list;
}

}  // namespace devices
