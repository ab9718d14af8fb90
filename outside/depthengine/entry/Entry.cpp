// The engine library's single entry.
#include <cstring>
#include <exception>
#include <memory>

#include "EngineCore.h"
#include "LocalHandle.h"
#include "SceneDevice.h"
#include "mv/Context.h"
#include "mv/MvErrorRecord.h"

namespace {

MvErrorRecord record(unsigned int code, unsigned int moduleId, const char* text) {
    MvErrorRecord r {};
    r.code = code;
    r.moduleId = moduleId;
    std::strncpy(r.message, text != nullptr ? text : "", sizeof r.message - 1);
    return r;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) MvErrorRecord createLocalHandle(
    const MV::UlvoHandle::Configuration& configuration, MV::System* system, MV::UlvoHandle** handle) {
    // No exception may leave the library: every failure becomes the record.
    try {
        if (handle == nullptr) {
            return record(256, 0, "createLocalHandle: no handle pointer");
        }
        *handle = nullptr;
        if (!configuration.isLocal) {
            return record(769, 0, "createLocalHandle: the configuration is not a local one");
        }
        std::shared_ptr<depthengine::EngineCore> core;
        MV::Return<void> created = depthengine::EngineCore::create(configuration, system, core);
        if (created.failed()) {
            return record(created.getErrorCode(), created.getModuleID(), created.getDescription().ptr());
        }
        *handle = new depthengine::LocalHandle(core);
        return record(0, 0, "");
    } catch (const std::exception& e) {
        return record(256, 0, e.what());
    } catch (...) {
        return record(256, 0, "createLocalHandle: unknown failure");
    }
}

// The device's request counters (all requests, or those given an empty path), for tests that
// prove a caller asked nothing of the device.
extern "C" __attribute__((visibility("default"))) uint64_t engineRequestCount(int emptyPathsOnly) {
    return depthengine::SceneDevice::requestCount(emptyPathsOnly != 0);
}
