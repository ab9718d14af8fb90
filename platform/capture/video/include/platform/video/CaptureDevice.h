#pragma once
// A video capture device in the shape a capture graph with a sample sink has: start and stop
// post "started" and "stopped" events, each captured buffer arrives as a sample event and goes
// back to the device when its owner is released. Controls are V4L2 control ids; extension-unit
// queries reach the camera's UVC extension unit.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/DeviceFile.h"

namespace video {

struct CaptureEvent {
    enum Kind { kSample, kStarted, kStopped };
    Kind kind = kSample;
    // A sample: its bytes, held until `owner` is released.
    void* data = nullptr;
    int32_t size = 0;
    std::shared_ptr<void> owner;
};

class ICaptureDevice {
public:
    virtual ~ICaptureDevice() = default;
    // Streams with the device's own format; false when streaming cannot start.
    virtual bool Start() = 0;
    // Ends streaming; the "stopped" event follows.
    virtual bool Stop() = 0;
    // 0 with an event, 1 when the time ran out, -1 on failure. A negative time-out waits
    // without limit.
    virtual int32_t WaitEvent(CaptureEvent* event, int32_t timeoutMs) = 0;
    virtual bool GetFormat(int32_t* width, int32_t* height) = 0;
    virtual bool GetControl(uint32_t id, int32_t* value) = 0;
    virtual bool SetControl(uint32_t id, int32_t value) = 0;
    // A UVC request (UVC_SET_CUR 0x01, UVC_GET_CUR 0x81, UVC_GET_LEN 0x85, ...) on a control of
    // an extension unit; 0 or a negative errno.
    virtual int32_t QueryExtension(uint8_t unit, uint8_t selector, uint8_t query, uint16_t size, uint8_t* data) = 0;
};

// Opens a V4L2 capture node through `files` (null: the current device files); null when it
// cannot be opened or does not capture.
std::unique_ptr<ICaptureDevice> OpenV4l2Capture(const std::string& node, DeviceFilePtr files = nullptr);

}  // namespace video
