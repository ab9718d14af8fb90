#include "platform/devices/DeviceInterfaces.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace devices {

namespace {
std::atomic<IDeviceInterfaceList*> g_override{nullptr};
}

std::string ClassGuidText(const ClassGuid& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

uint32_t RemovalPolicyFromAttribute(const char* removable) {
    if (removable == nullptr)
        return kRemovalPolicyNone;
    if (std::strcmp(removable, "removable") == 0)
        return kRemovalPolicySurpriseRemoval;
    if (std::strcmp(removable, "fixed") == 0)
        return kRemovalPolicyExpectNoRemoval;
    return kRemovalPolicyNone;
}

IDeviceInterfaceList& Interfaces() {
    IDeviceInterfaceList* list = g_override.load();
    return list != nullptr ? *list : UdevInterfaces();
}

void SetInterfaces(IDeviceInterfaceList* list) { g_override.store(list); }

}  // namespace devices
