/*
 * Plays the part of a camera driver in memory, so that capture code can run its usual open, map,
 * queue, poll and dequeue sequence against it. Buffers requested by ioctl live in the node and are
 * mapped by handing out pointers to them. A queued buffer index waits until a test pushes a frame,
 * then moves to the filled list until it is dequeued. The eventfd's count follows the length of
 * that filled list. One mutex guards this state, as the test and the capture code may run on
 * different threads.
 */
#pragma once
// A scripted UVC camera node for tests, in place of the system's device files: it answers the
// V4L2 capture ioctls, serves the frames a test pushes, keeps a power-line control and hands
// extension-unit queries to a handler. Its file descriptor is a real eventfd that is readable
// while a filled buffer waits, so poll works as on a device.
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/DeviceFiles.h"

namespace video {

class ScriptedCameraNode : public IDeviceFiles {
public:
    // Answers a UVC query into `data`; returns 0 or an errno value.
    using ExtensionHandler = std::function<int(const uvc_xu_control_query&)>;

    std::string path = "/dev/video0";
    uint32_t width = 160, height = 120;
    // Two bytes per pixel, as YUYV needs: 38400 for 160 x 120. It isn't derived from width and
    // height, so change the three together, and before buffers are requested, since offsets and
    // mapping lengths are computed from it.
    uint32_t bufferSize = 160 * 120 * 2;
    int32_t powerLine = 1;            // V4L2_CID_POWER_LINE_FREQUENCY: 1 = 50 Hz, 2 = 60 Hz
    bool refuseControls = false;
    bool refuseStreamOn = false;
    ExtensionHandler extension;
    std::vector<std::string> calls;   // "open", "streamon", "streamoff", "s_ctrl N", "close"
    int openCount = 0;

    ~ScriptedCameraNode() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Fills the next queued buffer; false when the driver holds them all.
    bool PushFrame(const std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> g(m_mutex);
        // Buffers may be queued before streaming starts, but no frame is taken until it has.
        if (!m_streaming || m_queued.empty())
            return false;
        const uint32_t index = m_queued.front();
        m_queued.pop_front();
        // A longer frame is cut to the buffer; the length kept here is what dequeuing reports as
        // bytesused.
        const size_t n = std::min<size_t>(bytes.size(), bufferSize);
        std::memcpy(m_memory[index].data(), bytes.data(), n);
        m_filled.push_back({index, static_cast<uint32_t>(n)});
        // Adds one to the eventfd's count, matched by the single read when this buffer is dequeued
        // or dropped.
        const uint64_t one = 1;
        (void)!::write(m_fd, &one, sizeof one);
        return true;
    }
    size_t QueuedBuffers() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_queued.size();
    }

    int Open(const char* p, int) override {
        std::lock_guard<std::mutex> g(m_mutex);
        // One open at a time: a second one gets EBUSY whatever its path.
        if (path != p || m_fd >= 0) {
            errno = m_fd >= 0 ? EBUSY : ENOENT;
            return -1;
        }
        // In semaphore mode a read takes one from the count; otherwise the first of two waiting
        // frames would clear it and poll would miss the second. Non-blocking, so that a read can't
        // hang while the mutex is held.
        m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
        ++openCount;
        calls.push_back("open");
        return m_fd;
    }
    int Close(int fd) override {
        std::lock_guard<std::mutex> g(m_mutex);
        if (fd != m_fd)
            return -1;
        ::close(m_fd);
        m_fd = -1;
        m_streaming = false;
        m_queued.clear();
        m_filled.clear();
        // Frees the buffers, so pointers handed out by Mmap end here.
        m_memory.clear();
        calls.push_back("close");
        return 0;
    }
    void* Mmap(size_t length, int, int, int fd, off_t offset) override {
        std::lock_guard<std::mutex> g(m_mutex);
        // Reverses the offset given by VIDIOC_QUERYBUF: 76800 / 38400 is buffer 2.
        const size_t index = static_cast<size_t>(offset) / bufferSize;
        if (fd != m_fd || index >= m_memory.size() || length != bufferSize) {
            errno = EINVAL;
            return MAP_FAILED;
        }
        return m_memory[index].data();
    }
    // Nothing to undo, as m_memory owns the mapped bytes.
    int Munmap(void*, size_t) override { return 0; }
    // Waits without the mutex; holding it would keep PushFrame from delivering the frame being
    // waited for.
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }

    int Ioctl(int fd, unsigned long request, void* arg) override {
        std::lock_guard<std::mutex> g(m_mutex);
        if (fd != m_fd)
            return Fail(EBADF);
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(arg);
            *caps = {};
            caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            return 0;
        }
        case VIDIOC_G_FMT: {
            auto* f = static_cast<v4l2_format*>(arg);
            f->fmt.pix.width = width;
            f->fmt.pix.height = height;
            f->fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // Grants exactly the count asked for, zero-filled; earlier buffers and pointers into
            // them are gone, and a count of 0 frees them all.
            m_memory.assign(r->count, std::vector<uint8_t>(bufferSize));
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= m_memory.size())
                return Fail(EINVAL);
            b->length = bufferSize;
            b->m.offset = b->index * bufferSize;
            return 0;
        }
        case VIDIOC_QBUF:
            m_queued.push_back(static_cast<v4l2_buffer*>(arg)->index);
            return 0;
        case VIDIOC_DQBUF: {
            if (m_filled.empty())
                return Fail(EAGAIN);
            uint64_t one;
            (void)!::read(m_fd, &one, sizeof one);
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->index = m_filled.front().first;
            b->bytesused = m_filled.front().second;
            m_filled.pop_front();
            return 0;
        }
        case VIDIOC_STREAMON:
            // Recorded before the refusal, so a test also sees failed attempts.
            calls.push_back("streamon");
            if (refuseStreamOn)
                return Fail(EIO);
            m_streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            calls.push_back("streamoff");
            m_streaming = false;
            // Buffers queued before the stop must be queued again for the next start.
            m_queued.clear();
            // The count is drained along with the list, or poll would report frames that no longer
            // exist.
            while (!m_filled.empty()) {
                uint64_t one;
                (void)!::read(m_fd, &one, sizeof one);
                m_filled.pop_front();
            }
            return 0;
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* c = static_cast<v4l2_control*>(arg);
            if (refuseControls || c->id != V4L2_CID_POWER_LINE_FREQUENCY)
                return Fail(EINVAL);
            if (request == VIDIOC_G_CTRL) {
                c->value = powerLine;
            } else {
                calls.push_back("s_ctrl " + std::to_string(c->value));
                powerLine = c->value;
            }
            return 0;
        }
        case UVCIOC_CTRL_QUERY: {
            // The handler runs with the mutex held, so it must not call back into this node.
            const int e = extension ? extension(*static_cast<uvc_xu_control_query*>(arg)) : ENOENT;
            return e == 0 ? 0 : Fail(e);
        }
        default:
            return Fail(ENOTTY);
        }
    }

private:
    static int Fail(int e) {
        errno = e;
        return -1;
    }

    std::mutex m_mutex;
    int m_fd = -1;
    bool m_streaming = false;
    std::vector<std::vector<uint8_t>> m_memory;
    std::deque<uint32_t> m_queued;
    // Buffer index and bytes stored, oldest first.
    std::deque<std::pair<uint32_t, uint32_t>> m_filled;
};

}  // namespace video
