// Capture from a V4L2 node as events: memory-mapped buffers, each handed out as a sample and
// queued again when its owner is released.
#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "V4l2Streaming.h"
#include "platform/video/CaptureDevice.h"

namespace video {

namespace {

// Buffers are lent to the caller with the samples, so a caller holding all of them leaves the
// driver none to fill until one is released.
constexpr uint32_t kBufferCount = 4;
constexpr int kPollSliceMs = 10;   // how often a waiter looks for posted events while streaming

// The open node and its buffers; lives while the device or any sample does.
struct NodeState {
    NodeState(DeviceFilePtr f, int d) : files(std::move(f)), fd(d) {}
    // Runs when the last reference goes, be it the device's or a sample's. The buffers are
    // released while the descriptor is still open.
    ~NodeState() {
        stream.Release(*files, fd);
        files->Close(fd);
    }
    // Called from the deleter of a sample's owner, on whatever thread drops it. After a stop the
    // buffer is not queued again, so a late release does nothing to the device.
    void Requeue(uint32_t index) {
        std::unique_lock<std::mutex> guard = Lock();
        if (stream.Streaming())
            stream.Queue(*files, fd, index);
    }

    // The mutex for a sample's return, a start or a stop: counted while it waits, so that the
    // reader, which takes the mutex again at once sample after sample, lets it go first.
    std::unique_lock<std::mutex> Lock() {
        // The uncontended case takes the mutex without touching the counter, so the reader is held
        // back just when someone is really blocked.
        std::unique_lock<std::mutex> guard(mutex, std::try_to_lock);
        if (!guard.owns_lock()) {
            ++waiting;
            guard.lock();
            --waiting;
        }
        return guard;
    }
    // The reader's: after the other threads waiting for the mutex.
    std::unique_lock<std::mutex> ReaderLock() {
        // std::mutex promises no fairness, so a reader that relocks at once could starve the
        // others. It yields 64 times for a short wait, then sleeps in 100 microsecond steps to
        // spare the processor.
        for (int spins = 0; waiting.load() > 0; ++spins) {
            if (spins < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return std::unique_lock<std::mutex>(mutex);
    }

    DeviceFilePtr files;
    const int fd;
    std::mutex mutex;
    std::atomic<int> waiting{0};   // threads other than the reader blocked on the mutex
    bool started = false;   // streaming starts once per open
    StreamBuffers stream;
};

// Control calls go straight to the descriptor, while starting, stopping and dequeuing share the
// node's mutex. Start and Stop post an event that WaitEvent delivers ahead of samples.
class V4l2Capture : public ICaptureDevice {
public:
    V4l2Capture(DeviceFilePtr files, int fd) : m_node(std::make_shared<NodeState>(std::move(files), fd)) {}
    // Ends streaming even if samples are still out; they hold the node, so its descriptor and
    // buffers outlive this object.
    ~V4l2Capture() override { Stop(); }

    bool Start() override {
        {
            // The scope ends before Post is called. WaitEvent takes m_postedMutex first and the
            // node's mutex inside it, so holding the node's mutex while posting could deadlock.
            std::unique_lock<std::mutex> guard = m_node->Lock();
            if (m_node->started || m_node->stream.Start(*m_node->files, m_node->fd, kBufferCount) < 0)
                return false;
            m_node->started = true;
        }
        Post(CaptureEvent::kStarted);
        return true;
    }

    bool Stop() override {
        {
            std::unique_lock<std::mutex> guard = m_node->Lock();
            if (!m_node->stream.Streaming())
                return false;
            // The buffers are left for ~NodeState to release, as samples handed out earlier may
            // still point into them. Since started stays true, a later Start returns false.
            m_node->stream.StreamOff(*m_node->files, m_node->fd);
        }
        Post(CaptureEvent::kStopped);
        return true;
    }

    // Returns 0 with an event, 1 when the time ran out and -1 on failure. A negative timeout waits
    // without limit, and 0 looks once.
    int32_t WaitEvent(CaptureEvent* event, int32_t timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            int wait = kPollSliceMs;
            if (timeoutMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
                // A timeout of 25 ms is polled in slices of about 10, 10 and 5 ms, so that an
                // event posted during a poll is seen soon.
                wait = static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs));
            }
            bool streaming;
            {
                std::unique_lock<std::mutex> guard(m_postedMutex);
                if (TakePostedLocked(event))
                    return 0;
                // Checked with m_postedMutex held: a Start that comes after this check cannot post
                // before the wait below releases the mutex, so its wakeup is not lost.
                streaming = Streaming();
                if (!streaming) {
                    // Only a posted event can come: sleep until one is or the time runs out.
                    const auto posted = [&] { return !m_posted.empty(); };
                    if (timeoutMs < 0)
                        m_postedChanged.wait(guard, posted);
                    else
                        m_postedChanged.wait_until(guard, end, posted);
                    if (TakePostedLocked(event))
                        return 0;
                    return 1;
                }
            }
            const int ready = m_node->files->Poll(m_node->fd, wait);
            if (ready > 0) {
                const int32_t got = Dequeue(event);
                // 1 means the frame was gone after all, for example through a stop on another
                // thread, and the wait goes on.
                if (got != 1)
                    return got;
            } else if (ready < 0 && Streaming()) {
                return -1;   // the device is gone
            }
            if (timeoutMs >= 0 && Clock::now() >= end) {
                // An event posted during the last poll still counts before the timeout is
                // reported.
                std::lock_guard<std::mutex> guard(m_postedMutex);
                return TakePostedLocked(event) ? 0 : 1;
            }
        }
    }

    bool GetFormat(int32_t* width, int32_t* height) override {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_node->files->Ioctl(m_node->fd, VIDIOC_G_FMT, &format) < 0)
            return false;
        *width = static_cast<int32_t>(format.fmt.pix.width);
        *height = static_cast<int32_t>(format.fmt.pix.height);
        return true;
    }

    bool GetControl(uint32_t id, int32_t* value) override {
        v4l2_control control{id, 0};
        if (m_node->files->Ioctl(m_node->fd, VIDIOC_G_CTRL, &control) < 0)
            return false;
        *value = control.value;
        return true;
    }

    bool SetControl(uint32_t id, int32_t value) override {
        v4l2_control control{id, value};
        return m_node->files->Ioctl(m_node->fd, VIDIOC_S_CTRL, &control) == 0;
    }

    int32_t QueryExtension(uint8_t unit, uint8_t selector, uint8_t query, uint16_t size, uint8_t* data) override {
        uvc_xu_control_query q{unit, selector, query, size, data};
        return m_node->files->Ioctl(m_node->fd, UVCIOC_CTRL_QUERY, &q);
    }

private:
    bool Streaming() {
        std::unique_lock<std::mutex> guard = m_node->ReaderLock();
        return m_node->stream.Streaming();
    }

    void Post(CaptureEvent::Kind kind) {
        std::lock_guard<std::mutex> guard(m_postedMutex);
        m_posted.push_back(kind);
        m_postedChanged.notify_all();
    }

    bool TakePostedLocked(CaptureEvent* event) {
        if (m_posted.empty())
            return false;
        *event = CaptureEvent{};
        event->kind = m_posted.front();
        m_posted.pop_front();
        return true;
    }

    // 0 with a sample, 1 when nothing was ready after all, -1 on failure.
    int32_t Dequeue(CaptureEvent* event) {
        std::unique_lock<std::mutex> guard = m_node->ReaderLock();
        // A stop can slip in between the poll and this lock.
        if (!m_node->stream.Streaming())
            return 1;
        v4l2_buffer b{};
        const int rc = m_node->stream.Dequeue(*m_node->files, m_node->fd, &b);
        // The node is opened non-blocking, so an empty queue shows as -EAGAIN and not as a
        // failure.
        if (rc < 0)
            return rc == -EAGAIN ? 1 : -1;
        const StreamBuffers::Mapping& mapping = m_node->stream.Buffers()[b.index];
        *event = CaptureEvent{};
        event->kind = CaptureEvent::kSample;
        event->data = mapping.address;
        // The byte count from the driver is limited to the mapping's length.
        event->size = static_cast<int32_t>(std::min<size_t>(b.bytesused, mapping.length));
        std::shared_ptr<NodeState> node = m_node;
        const uint32_t index = b.index;
        // The pointer itself is null and just the deleter matters: it runs when the last copy
        // goes, and queues the buffer again. Testing owner as a bool therefore gives false even
        // for a sample. The captured node keeps the mapping alive as long as the sample is held.
        event->owner = std::shared_ptr<void>(nullptr, [node, index](void*) { node->Requeue(index); });
        return 0;
    }

    std::shared_ptr<NodeState> m_node;
    std::mutex m_postedMutex;
    std::condition_variable m_postedChanged;
    std::deque<CaptureEvent::Kind> m_posted;
};

}  // namespace

std::unique_ptr<ICaptureDevice> OpenV4l2Capture(const std::string& node, DeviceFilePtr files) {
    if (!files)
        files = CurrentDeviceFile();
    // Non-blocking, so that a dequeue without a ready frame returns instead of hanging with the
    // mutex held.
    const int fd = files->Open(node, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    int error = 0;
    if (!CapturesByStreaming(*files, fd, &error)) {
        files->Close(fd);
        return nullptr;
    }
    // From here the descriptor belongs to NodeState, which closes it.
    return std::make_unique<V4l2Capture>(std::move(files), fd);
}

}  // namespace video
