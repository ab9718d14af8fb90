// Exported start and end of the driver, versions, handler registration and array release.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "CDriverConfig.h"
#include "CDriverLog.h"
#include "CDriverThread.h"
#include "ExportSupport.h"

using namespace celdra;
using namespace celdra::exports;

namespace {

std::atomic<bool> g_colourEvents{false};
std::atomic<bool> g_initLog{false};
// Start and end of the driver, one at a time: the handler lists, the configuration and the log
// they set up and tear down are process-wide.
std::mutex g_startEndLock;

// Queues a request on the running manager; without one nothing is registered.
int Queue(bool add, int32_t deviceClass, celdra_handler handler, int32_t kind) {
    return Mapped([&]() -> int32_t {
        if (auto manager = CDeviceManager::Instance())
            manager->QueueHandlerRequest(add, deviceClass, handler, kind);
        return CELDRA_OK;
    });
}

// With colour events off a colour new-frame handler goes straight to the current colour
// camera's dispatcher, without the camera's lock: the dispatcher holds its own lock while it
// releases a frame through the manager and the camera.
int DirectRgb(bool add, celdra_handler handler) {
    return Mapped([&]() -> int32_t {
        std::shared_ptr<CDeviceManager> manager = CDeviceManager::Instance();
        const int32_t handle = manager ? manager->CurrentColour() : -1;
        if (handle < 0 || !manager->SetFrameHandler(handle >> 16, handler, add))
            return CELDRA_ERR_NO_DEVICE;
        return CELDRA_OK;
    });
}

int ColourConnectHandler(bool add, celdra_handler handler, int32_t kind) {
    if (handler == nullptr)
        return CELDRA_OK;
    if (!ColourEvents())
        return CELDRA_ERR_NOT_ENABLED;
    return Queue(add, CDeviceManager::kColour, handler, kind);
}

void OpenInitLog(CDriverConfig& config) {
    const int32_t level = config.GetInt(ConfigKey::LogLevel);
    if (level == 0)
        return;
    std::vector<char> path(32);
    uint32_t length = 0;
    int32_t r = config.GetByName("ENABLE_LOG", path.data(), static_cast<uint32_t>(path.size()), &length);
    if (r == CELDRA_ERR_BUFFER_TOO_SMALL && length > path.size()) {
        path.assign(length, '\0');
        r = config.GetByName("ENABLE_LOG", path.data(), length, &length);
    }
    if (r != CELDRA_OK || path[0] == '\0')
        return;
    g_initLog = true;
    if (level >= 1 && level <= 4)
        CDriverLog::OpenForDriverStart(level, path.data());
}

}  // namespace

namespace celdra::exports {
bool ColourEvents() { return g_colourEvents.load(); }
void SetColourEvents(bool on) { g_colourEvents.store(on); }
}  // namespace celdra::exports

extern "C" CELDRA_API void celdra_init(void) {
    std::unique_lock<std::mutex> serial(g_startEndLock, std::defer_lock);
    // A handler (on a driver thread) must not wait for an exit that waits for it; the driver
    // is then running or on its way out, and a start from there changes nothing.
    if (CDriverThread::Current() != nullptr) {
        if (!serial.try_lock())
            return;
    } else {
        serial.lock();
    }
    Mapped([]() -> int32_t {
        std::shared_ptr<CDriverConfig> config = CDriverConfig::Acquire();
        SetColourEvents(config->GetInt(ConfigKey::EnableRgbEventHandlers) != 0);
        OpenInitLog(*config);
        LogInfo("celdra_init: RGB events: %s\n", ColourEvents() ? "enabled" : "disabled");
        CDeviceManager::Create();
        return 0;
    });
}

extern "C" CELDRA_API void celdra_exit(void) {
    std::lock_guard<std::mutex> serial(g_startEndLock);
    Mapped([]() -> int32_t {
        CDeviceManager::Destroy();
        ReleaseDepthMap();
        // The colour camera went with the manager; a later start has no frame of this run.
        ForgetColourStreaming();
        ReleaseColourCopy();
        CDriverConfig::Destroy();
        if (g_initLog)
            CDriverLog::CloseForDriverEnd();
        return 0;
    });
}

extern "C" CELDRA_API void celdra_get_api_version(int* major, int* minor, int* build) {
    if (major)
        *major = 2;
    if (minor)
        *minor = 3;
    if (build)
        *build = 11;
}

extern "C" CELDRA_API void celdra_get_patch_level(int* level) {
    if (level)
        *level = 1;
}

extern "C" CELDRA_API int celdra_addhandler_newframe(celdra_handler handler) {
    return handler ? Queue(true, CDeviceManager::kDepth, handler, CDeviceManager::kNewFrame) : CELDRA_ERR_NULL_ARGUMENT;
}

extern "C" CELDRA_API int celdra_removehandler_newframe(celdra_handler handler) {
    return handler ? Queue(false, CDeviceManager::kDepth, handler, CDeviceManager::kNewFrame) : CELDRA_ERR_NULL_ARGUMENT;
}

extern "C" CELDRA_API int celdra_addhandler_newframe_rgb(celdra_handler handler) {
    if (!handler)
        return CELDRA_ERR_NULL_ARGUMENT;
    return ColourEvents() ? Queue(true, CDeviceManager::kColour, handler, CDeviceManager::kNewFrame) : DirectRgb(true, handler);
}

extern "C" CELDRA_API int celdra_removehandler_newframe_rgb(celdra_handler handler) {
    if (!handler)
        return CELDRA_ERR_NULL_ARGUMENT;
    return ColourEvents() ? Queue(false, CDeviceManager::kColour, handler, CDeviceManager::kNewFrame) : DirectRgb(false, handler);
}

extern "C" CELDRA_API int celdra_addhandler_connect(celdra_handler handler) {
    return handler ? Queue(true, CDeviceManager::kDepth, handler, CDeviceManager::kDepthConnect) : CELDRA_OK;
}

extern "C" CELDRA_API int celdra_removehandler_connect(celdra_handler handler) {
    return handler ? Queue(false, CDeviceManager::kDepth, handler, CDeviceManager::kDepthConnect) : CELDRA_OK;
}

extern "C" CELDRA_API int celdra_addhandler_disconnect(celdra_handler handler) {
    return handler ? Queue(true, CDeviceManager::kDepth, handler, CDeviceManager::kDepthDisconnect) : CELDRA_OK;
}

extern "C" CELDRA_API int celdra_removehandler_disconnect(celdra_handler handler) {
    return handler ? Queue(false, CDeviceManager::kDepth, handler, CDeviceManager::kDepthDisconnect) : CELDRA_OK;
}

extern "C" CELDRA_API int celdra_addhandler_connect_rgb(celdra_handler handler) {
    return ColourConnectHandler(true, handler, CDeviceManager::kColourConnect);
}

extern "C" CELDRA_API int celdra_removehandler_connect_rgb(celdra_handler handler) {
    return ColourConnectHandler(false, handler, CDeviceManager::kColourConnect);
}

extern "C" CELDRA_API int celdra_addhandler_disconnect_rgb(celdra_handler handler) {
    return ColourConnectHandler(true, handler, CDeviceManager::kColourDisconnect);
}

extern "C" CELDRA_API int celdra_removehandler_disconnect_rgb(celdra_handler handler) {
    return ColourConnectHandler(false, handler, CDeviceManager::kColourDisconnect);
}

extern "C" CELDRA_API void celdra_delete_int_array(int* array) { std::free(array); }
extern "C" CELDRA_API void celdra_delete_char_array(char* array) { std::free(array); }
extern "C" CELDRA_API void celdra_delete_filter_array(int* array) { std::free(array); }
