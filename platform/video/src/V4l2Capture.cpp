// Capture from a V4L2 node: memory-mapped buffers, each handed out as a sample and queued
// again when its owner is released.
#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/video/CaptureDevice.h"

namespace video {

namespace {

constexpr uint32_t kBufferCount = 4;

// The open node and its buffers; lives while the device or any sample does.
struct NodeState {
    NodeState(IDeviceFiles& f, int d) : files(f), fd(d) {}
    ~NodeState() {
        for (const auto& b : buffers)
            files.Munmap(b.first, b.second);
        files.Close(fd);
    }
    void Requeue(uint32_t index) {
        std::lock_guard<std::mutex> guard(mutex);
        if (!streaming)
            return;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = index;
        files.Ioctl(fd, VIDIOC_QBUF, &b);
    }

    IDeviceFiles& files;
    const int fd;
    std::mutex mutex;
    bool streaming = false;
    std::vector<std::pair<void*, size_t>> buffers;
};

class V4l2Capture : public ICaptureDevice {
public:
    V4l2Capture(IDeviceFiles& files, int fd) : m_node(std::make_shared<NodeState>(files, fd)) {
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~V4l2Capture() override {
        Stop();
        ::close(m_wake);
    }

    bool Start() override {
        std::lock_guard<std::mutex> guard(m_node->mutex);
        if (m_node->streaming || !m_node->buffers.empty())
            return false;   // once per open
        IDeviceFiles& f = m_node->files;
        v4l2_requestbuffers request{};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (f.Ioctl(m_node->fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
            return false;
        for (uint32_t i = 0; i < request.count; ++i) {
            v4l2_buffer b{};
            b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            b.memory = V4L2_MEMORY_MMAP;
            b.index = i;
            if (f.Ioctl(m_node->fd, VIDIOC_QUERYBUF, &b) < 0)
                return false;
            void* at = f.Mmap(b.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_node->fd, b.m.offset);
            if (at == MAP_FAILED)
                return false;
            m_node->buffers.emplace_back(at, b.length);
            if (f.Ioctl(m_node->fd, VIDIOC_QBUF, &b) < 0)
                return false;
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (f.Ioctl(m_node->fd, VIDIOC_STREAMON, &type) < 0)
            return false;
        m_node->streaming = true;
        Post(CaptureEvent::kStarted);
        return true;
    }

    bool Stop() override {
        {
            std::lock_guard<std::mutex> guard(m_node->mutex);
            if (!m_node->streaming)
                return false;
            m_node->streaming = false;
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            m_node->files.Ioctl(m_node->fd, VIDIOC_STREAMOFF, &type);
        }
        Post(CaptureEvent::kStopped);
        return true;
    }

    int32_t WaitEvent(CaptureEvent* event, int32_t timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            if (TakePosted(event))
                return 0;
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
                wait = left > 0 ? static_cast<int>(left) : 0;
            }
            bool streaming;
            {
                std::lock_guard<std::mutex> guard(m_node->mutex);
                streaming = m_node->streaming;
            }
            pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_node->fd, POLLIN, 0}};
            const int r = m_node->files.Poll(fds, streaming ? 2 : 1, wait);
            if (r < 0 && errno != EINTR)
                return -1;
            if (r == 0)
                return 1;
            if (fds[0].revents & POLLIN) {
                uint64_t count;
                (void)!::read(m_wake, &count, sizeof count);
                continue;
            }
            if (streaming && (fds[1].revents & (POLLIN | POLLERR))) {
                const int32_t got = Dequeue(event);
                if (got != 1)
                    return got;
            }
        }
    }

    bool GetFormat(int32_t* width, int32_t* height) override {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_node->files.Ioctl(m_node->fd, VIDIOC_G_FMT, &format) < 0)
            return false;
        *width = static_cast<int32_t>(format.fmt.pix.width);
        *height = static_cast<int32_t>(format.fmt.pix.height);
        return true;
    }

    bool GetControl(uint32_t id, int32_t* value) override {
        v4l2_control control{id, 0};
        if (m_node->files.Ioctl(m_node->fd, VIDIOC_G_CTRL, &control) < 0)
            return false;
        *value = control.value;
        return true;
    }

    bool SetControl(uint32_t id, int32_t value) override {
        v4l2_control control{id, value};
        return m_node->files.Ioctl(m_node->fd, VIDIOC_S_CTRL, &control) == 0;
    }

    int32_t QueryExtension(uint8_t unit, uint8_t selector, uint8_t query, uint16_t size, uint8_t* data) override {
        uvc_xu_control_query q{unit, selector, query, size, data};
        return m_node->files.Ioctl(m_node->fd, UVCIOC_CTRL_QUERY, &q) == 0 ? 0 : -errno;
    }

private:
    void Post(CaptureEvent::Kind kind) {
        {
            std::lock_guard<std::mutex> guard(m_postedMutex);
            m_posted.push_back(kind);
        }
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }

    bool TakePosted(CaptureEvent* event) {
        std::lock_guard<std::mutex> guard(m_postedMutex);
        if (m_posted.empty())
            return false;
        *event = CaptureEvent{};
        event->kind = m_posted.front();
        m_posted.pop_front();
        return true;
    }

    // 0 with a sample, 1 when nothing was ready after all, -1 on failure.
    int32_t Dequeue(CaptureEvent* event) {
        std::lock_guard<std::mutex> guard(m_node->mutex);
        if (!m_node->streaming)
            return 1;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (m_node->files.Ioctl(m_node->fd, VIDIOC_DQBUF, &b) < 0)
            return errno == EAGAIN ? 1 : -1;
        if (b.index >= m_node->buffers.size())
            return -1;
        *event = CaptureEvent{};
        event->kind = CaptureEvent::kSample;
        event->data = m_node->buffers[b.index].first;
        event->size = static_cast<int32_t>(std::min<size_t>(b.bytesused, m_node->buffers[b.index].second));
        std::shared_ptr<NodeState> node = m_node;
        const uint32_t index = b.index;
        event->owner = std::shared_ptr<void>(nullptr, [node, index](void*) { node->Requeue(index); });
        return 0;
    }

    std::shared_ptr<NodeState> m_node;
    int m_wake = -1;
    std::mutex m_postedMutex;
    std::deque<CaptureEvent::Kind> m_posted;
};

}  // namespace

std::unique_ptr<ICaptureDevice> OpenV4l2Capture(const std::string& node, IDeviceFiles& files) {
    const int fd = files.Open(node.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    v4l2_capability caps{};
    const bool ok = files.Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    const uint32_t c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!ok || !(c & V4L2_CAP_VIDEO_CAPTURE) || !(c & V4L2_CAP_STREAMING)) {
        files.Close(fd);
        return nullptr;
    }
    return std::make_unique<V4l2Capture>(files, fd);
}

}  // namespace video
