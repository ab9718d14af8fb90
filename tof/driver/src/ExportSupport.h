#pragma once
// What the exported functions share: the one place where exceptions become result codes, the
// camera call pattern, the colour-event state of the last celdra_init and the colour copy.
#include <cstdint>
#include <exception>

#include "CDeviceManager.h"
#include "CTOFCamera.h"
#include "DriverExceptions.h"
#include "celdra/celdra.h"
#include "platform/os/ExportGuard.h"

namespace celdra::exports {

template <class F>
int32_t Mapped(F&& body) noexcept {
    return os::GuardedExport(int32_t{CELDRA_ERR_OTHER}, [&]() -> int32_t {
        try {
            return body();
        } catch (const CDriverException& e) {
            return e.ResultCode();
        }
    });
}

// The current depth (or colour) camera, locked for the call and unlocked on every way out.
template <class F>
int32_t WithCamera(bool colour, F&& body) noexcept {
    return Mapped([&]() -> int32_t {
        std::shared_ptr<CDeviceManager> manager = CDeviceManager::Instance();
        if (!manager)
            return CELDRA_ERR_NO_DEVICE;
        CameraRef camera = manager->AcquireCamera(colour ? manager->CurrentColour() : manager->CurrentDepth());
        if (!camera)
            return CELDRA_ERR_NO_DEVICE;
        return body(*camera.get());
    });
}

bool ColourEvents();
void SetColourEvents(bool on);

// Colour frames copied while colour events are off.
void ClearColourCopy();
void ColourCopyHandler();
// Release the depth-map buffer and the colour copy (driver end).
void ReleaseDepthMap();
void ReleaseColourCopy();

}  // namespace celdra::exports

namespace celdra::exports {
// Set by celdra_enable_camera_rgb, cleared by celdra_disable_camera_rgb. The enable outlives the
// driver; the streaming flag is cleared at the driver's end, when the camera goes.
bool EnableRequested();
bool ColourStreaming();
void ForgetColourStreaming();
}  // namespace celdra::exports
