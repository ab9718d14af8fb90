#pragma once
// The record the hot-plug monitor and the exported interface queue for the manager thread: a
// kind, then the fields of its variant.
#include <cstdint>

namespace celdra {

struct ManagerMessage {
    enum Kind : int32_t { kDeviceEvent = 0, kHandlerRequest = 1, kStop = 2 };
    static constexpr int32_t kNameSize = 128;   // 127 characters and the terminator

    int32_t kind = kDeviceEvent;
    struct DeviceEvent {
        int32_t arrival = 0;      // 1 arrival, 0 removal
        int32_t backendId = -1;   // -1 on removal
        int32_t vendorId = 0;
        int32_t productId = 0;
        int32_t revision = 0;
        char name[kNameSize] = {};   // the device path, lower case
    } device;
    struct HandlerRequest {
        int32_t add = 0;   // 1 add, 0 remove
        int32_t deviceClass = 0;
        void* handler = nullptr;
        int32_t eventKind = 0;
    } request;
};

}  // namespace celdra
