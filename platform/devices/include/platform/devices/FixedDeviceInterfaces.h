#pragma once
// A fixed device listing in place of the system's, for tests: installed while it lives; counts
// the listings asked for.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/DeviceInterfaces.h"

namespace devices {

class FixedDeviceInterfaces : public IDeviceInterfaceList {
public:
    FixedDeviceInterfaces() {
        items.reserve(64);   // references handed out stay valid
        SetInterfaces(this);
    }
    ~FixedDeviceInterfaces() override { SetInterfaces(nullptr); }

    bool List(const ClassGuid& cls, std::vector<DeviceInterface>* out) override {
        ++calls;
        out->clear();
        if (fail)
            return false;
        for (const auto& [c, item] : items)
            if (c == cls)
                out->push_back(item);
        return true;
    }

    // A capture interface of a USB device with the given ids; the path in the listing's form.
    DeviceInterface& AddCapture(int vendor, int product, const char* revision, const char* instance,
                                         DeviceInterface::Kind kind = DeviceInterface::kVideoCapture,
                                         const char* node = "video0") {
        char path[256], hw[128], parent[128];
        std::snprintf(path, sizeof path, "\\\\?\\usb#vid_%04x&pid_%04x&mi_00#%s#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\%s",
                      vendor, product, instance, node);
        std::snprintf(hw, sizeof hw, "USB\\VID_%04X&PID_%04X&REV_%s&MI_00", vendor, product, revision);
        std::snprintf(parent, sizeof parent, "USB\\VID_%04X&PID_%04X\\%s", vendor, product, instance);
        DeviceInterface d;
        d.kind = kind;
        d.path = path;
        for (char& c : d.path)   // interface paths are lower case, as the system lists them
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        d.hardwareId = hw;
        d.parentInstanceId = parent;
        items.emplace_back(kCaptureClass, d);
        return items.back().second;
    }
    DeviceInterface& AddUsb(const char* hardwareId, const char* path) {
        DeviceInterface d;
        d.path = path;
        d.hardwareId = hardwareId;
        items.emplace_back(kUsbDeviceClass, d);
        return items.back().second;
    }

    std::vector<std::pair<ClassGuid, DeviceInterface>> items;
    bool fail = false;
    int calls = 0;
};

}  // namespace devices
