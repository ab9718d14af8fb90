/*
 * Runs memory-mapped capture on a V4L2 node: the driver fills buffers that this process maps, so
 * frames arrive without a copy through read(). Start maps and queues the buffers, then Dequeue and
 * Queue pass them back and forth by index, and that index is also the position in m_buffers.
 * StreamOff ends the flow but keeps the mappings, which Release drops.
 */
#include "V4l2Streaming.h"

#include <cerrno>

namespace video {

bool CapturesByStreaming(DeviceFile& files, int fd, int* error) {
    v4l2_capability caps{};
    *error = files.Ioctl(fd, VIDIOC_QUERYCAP, &caps);
    if (*error < 0)
        return false;
    // `capabilities` covers the whole physical device, `device_caps` just this node. Without the
    // choice, a metadata node beside a camera's capture node could pass as capturing.
    const uint32_t deviceCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    return (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (deviceCaps & V4L2_CAP_STREAMING) != 0;
}

int StreamBuffers::Start(DeviceFile& files, int fd, uint32_t count) {
    v4l2_requestbuffers request{};
    request.count = count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    int rc = files.Ioctl(fd, VIDIOC_REQBUFS, &request);
    if (rc < 0)
        return rc;
    if (request.count == 0)
        return -ENOMEM;
    // The driver writes back the count it granted, which may differ from `count`: ask for 4, get
    // 2, and two are mapped.
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.index = i;
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        rc = files.Ioctl(fd, VIDIOC_QUERYBUF, &buffer);
        void* address = rc == 0 ? files.Map(fd, buffer.length, buffer.m.offset) : nullptr;
        // Recorded before queueing, so that Release also unmaps this buffer if VIDIOC_QBUF fails.
        if (address != nullptr)
            m_buffers.push_back({address, buffer.length});
        if (rc == 0)
            rc = address == nullptr ? -ENOMEM : files.Ioctl(fd, VIDIOC_QBUF, &buffer);
        if (rc < 0) {
            Release(files, fd);
            return rc;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    rc = files.Ioctl(fd, VIDIOC_STREAMON, &type);
    if (rc < 0) {
        Release(files, fd);
        return rc;
    }
    m_streaming = true;
    return 0;
}

void StreamBuffers::StreamOff(DeviceFile& files, int fd) {
    // Lets Release run from Start's failure paths, where streaming has not begun.
    if (!m_streaming)
        return;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    files.Ioctl(fd, VIDIOC_STREAMOFF, &type);
    m_streaming = false;
}

void StreamBuffers::Release(DeviceFile& files, int fd) {
    StreamOff(files, fd);
    for (const Mapping& m : m_buffers)
        files.Unmap(m.address, m.length);
    m_buffers.clear();
    // A count of zero, left by the initializer, frees the driver's buffers; it comes after
    // unmapping because drivers may refuse while mappings remain.
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    files.Ioctl(fd, VIDIOC_REQBUFS, &none);
}

int StreamBuffers::Dequeue(DeviceFile& files, int fd, v4l2_buffer* buffer) const {
    *buffer = v4l2_buffer{};
    buffer->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer->memory = V4L2_MEMORY_MMAP;
    const int rc = files.Ioctl(fd, VIDIOC_DQBUF, buffer);
    if (rc < 0)
        return rc;
    // Callers can index Buffers() with the result: with 4 mapped, index 3 passes and 4 gives -EIO.
    return buffer->index < m_buffers.size() ? 0 : -EIO;
}

int StreamBuffers::Queue(DeviceFile& files, int fd, uint32_t index) const {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return files.Ioctl(fd, VIDIOC_QBUF, &buffer);
}

}  // namespace video
