#pragma once
// What both capture front ends do on a V4L2 node: check that it captures, and map, queue and
// release its streaming buffers, all through the device-file seam.
#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video/DeviceFile.h"

namespace video {

// True when the open node captures video by streaming; false also when it cannot be asked
// (`*error` is then the negative errno).
bool CapturesByStreaming(DeviceFile& files, int fd, int* error);

class StreamBuffers {
public:
    struct Mapping {
        void* address;
        size_t length;
    };

    // Requests, maps and queues `count` buffers and starts streaming: 0, or a negative errno
    // after undoing what was done (-ENOMEM when the driver grants none).
    int Start(DeviceFile& files, int fd, uint32_t count);
    // Stops streaming; the buffers stay mapped for samples still held.
    void StreamOff(DeviceFile& files, int fd);
    // Unmaps the buffers and gives them back to the driver.
    void Release(DeviceFile& files, int fd);
    // Takes the next filled buffer: 0, or a negative errno (-EAGAIN when none is ready).
    int Dequeue(DeviceFile& files, int fd, v4l2_buffer* buffer) const;
    int Queue(DeviceFile& files, int fd, uint32_t index) const;

    bool Streaming() const { return m_streaming; }
    const std::vector<Mapping>& Buffers() const { return m_buffers; }

private:
    std::vector<Mapping> m_buffers;
    bool m_streaming = false;
};

}  // namespace video
