/*
 * Plays one or more V4L2 cameras in memory: Open hands out made-up file numbers, Ioctl answers the
 * capture requests, Poll produces frames and Dequeue hands them out. A buffer goes from queued
 * (QBUF) to filled (RenderNext inside Poll, or PushFrame) to an index in the rendered or pushed
 * list, and leaves that list on DQBUF. One mutex guards the state of every camera and is released
 * only while a frame is rendered or a poll waits or sleeps. The run counter tells a render that
 * comes back late whether its stream and buffers still exist. Failures come back as negative errno
 * values, not through errno.
 */
#include "platform_video_testing/ScriptedUvcDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace video_testing {
namespace {

// The offset serves only to carry the buffer index: QUERYBUF reports 0x2000000 for buffer 2, and
// Map divides by the stride to get 2 back. The reported offset is 32 bits wide, so indexes up to
// 255 fit.
constexpr off_t kMapStride = 0x1000000;   // offset of buffer i is i times this

// Bytes in a row without padding. Formats not named here count as two bytes per pixel, as YUYV
// has: 640 pixels give 1280 bytes, against 1920 for BGR24.
uint32_t PackedRow(uint32_t pixelFormat, uint32_t width) {
    switch (pixelFormat) {
    case V4L2_PIX_FMT_BGR24: return width * 3;
    case V4L2_PIX_FMT_XBGR32: return width * 4;
    default: return width * 2;
    }
}

uint8_t Clamp(double v) {
    // The bounds are long because lround returns long and std::clamp needs a single type. Rounding
    // comes first, so 142.5 becomes 143.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// Each row gives id, minimum, maximum, step, default and current value; both refusal flags stay
// false. The power-line control starts at 2, the value Render matches with 60 Hz, so by default a
// 50 Hz scene shows bands and a 60 Hz one does not.
std::vector<ScriptedControl> UvcControls() {
    return {
        {V4L2_CID_EXPOSURE_AUTO, 0, 3, 1, V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_APERTURE_PRIORITY},
        {V4L2_CID_EXPOSURE_ABSOLUTE, 3, 2047, 1, 156, 156},
        {V4L2_CID_FOCUS_AUTO, 0, 1, 1, 1, 1},
        {V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 5, 0, 0},
        {V4L2_CID_SHARPNESS, 0, 255, 1, 128, 128},
        {V4L2_CID_AUTO_WHITE_BALANCE, 0, 1, 1, 1, 1},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 2000, 6500, 1, 4000, 4000},
        {V4L2_CID_POWER_LINE_FREQUENCY, 0, 2, 1, 2, 2},
    };
}

// Adding a path a second time replaces its script but keeps its open count, its call records and
// its frame counters.
void ScriptedUvcDevice::Add(const std::string& path, ScriptedCamera camera) {
    std::lock_guard lock(m_mutex);
    Camera& added = m_cameras[path];
    added.script = std::move(camera);
    // A device starts in its first mode, as drivers keep a current format.
    if (!added.script.modes.empty()) {
        v4l2_format format{};
        format.fmt.pix.pixelformat = added.script.modes.front().pixelFormat;
        format.fmt.pix.width = added.script.modes.front().width;
        format.fmt.pix.height = added.script.modes.front().height;
        SetFormat(added, &format);
    }
}

// The flags are ignored, so blocking and non-blocking opens behave alike. A refused open leaves no
// "open" entry and does not raise the count.
int ScriptedUvcDevice::Open(const std::string& path, int) {
    std::lock_guard lock(m_mutex);
    auto it = m_cameras.find(path);
    if (it == m_cameras.end()) return -ENOENT;
    if (it->second.script.failOpen) return -EBUSY;
    ++it->second.openFiles;
    it->second.calls.push_back("open");
    // Numbers are never reused, so a closed descriptor keeps failing with -EBADF even after later
    // opens.
    const int fd = m_nextFd++;
    m_files[fd] = path;
    return fd;
}

int ScriptedUvcDevice::Close(int fd) {
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(fd);
    if (it == m_files.end()) return -EBADF;
    Camera& camera = m_cameras[it->second];
    --camera.openFiles;
    camera.streaming = false;
    // A render under way compares this number when it takes the lock again, and drops its frame
    // instead of touching the cleared buffers.
    ++camera.run;
    camera.buffers.clear();
    camera.pushed.clear();
    camera.rendered.clear();
    camera.calls.push_back("close");
    m_files.erase(it);
    // A poll waiting for a pushed frame of this file, or of the stream it stopped, returns.
    m_pushed.notify_all();
    return 0;
}

// The caller must hold the mutex. The pointer outlasts a release of the lock, since map entries do
// not move and no method erases a camera; RenderNext relies on this.
ScriptedUvcDevice::Camera* ScriptedUvcDevice::CameraOf(int fd) {
    auto it = m_files.find(fd);
    return it == m_files.end() ? nullptr : &m_cameras[it->second];
}

ScriptedControl* ScriptedUvcDevice::ControlOf(Camera& camera, uint32_t id) {
    for (ScriptedControl& c : camera.script.controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

int ScriptedUvcDevice::SetFormat(Camera& camera, v4l2_format* format) {
    // Buffers are sized from the format when they are requested, so it may not change under a
    // running stream.
    if (camera.streaming) return -EBUSY;
    const auto& modes = camera.script.modes;
    if (modes.empty()) return -EINVAL;
    auto it = std::find_if(modes.begin(), modes.end(), [&](const ScriptedMode& m) {
        return m.pixelFormat == format->fmt.pix.pixelformat && m.width == format->fmt.pix.width &&
               m.height == format->fmt.pix.height;
    });
    // The caller must read the result back: asking for a size that no mode has still returns 0,
    // with the first mode written into the request. Format, width and height must all match for
    // another mode to be chosen.
    const ScriptedMode& mode = it != modes.end() ? *it : modes.front();   // drivers adjust, not refuse
    v4l2_pix_format& pix = format->fmt.pix;
    pix.pixelformat = mode.pixelFormat;
    pix.width = mode.width;
    pix.height = mode.height;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = PackedRow(mode.pixelFormat, mode.width);
    // For BGR24 at 640x480 this is 1920 * 480 = 921600 bytes, which becomes the size of each
    // buffer and of each rendered frame.
    pix.sizeimage = pix.bytesperline * mode.height;
    camera.format = pix;
    return 0;
}

// Static and fed by a copied Look, so it reads no camera state and can run without the lock. The
// same look and sequence number give the same bytes each time, noise included.
void ScriptedUvcDevice::Render(const Look& look, uint8_t* frame, uint32_t sequence) {
    const v4l2_pix_format& f = look.format;
    const bool yuy2 = f.pixelformat == V4L2_PIX_FMT_YUYV;
    if (look.scene == Scene::Sequence) {
        const size_t words = static_cast<size_t>(f.sizeimage) / sizeof sequence;
        for (size_t i = 0; i < words; ++i) std::memcpy(frame + i * sizeof sequence, &sequence, sizeof sequence);
        return;
    }
    if (look.scene == Scene::Pattern) {
        for (uint32_t y = 0; y < f.height; ++y) {
            uint8_t* row = frame + static_cast<size_t>(f.bytesperline) * y;
            for (uint32_t x = 0; x < f.width; ++x) {
                if (yuy2) {
                    // The sum wraps at 256: x = 200, y = 100 gives 44. The second byte of each
                    // pixel holds chroma, where 128 is neutral grey.
                    row[2 * x] = static_cast<uint8_t>(x + y);
                    row[2 * x + 1] = 128;
                } else {
                    row[3 * x] = static_cast<uint8_t>(x);
                    row[3 * x + 1] = static_cast<uint8_t>(y);
                    // Holds what the low bytes of x and y lose. For x = 600, y = 300, blue is 88,
                    // green is 44, and this byte is (2 << 4) | 1 = 33, so the place can be
                    // recovered for coordinates below 4096.
                    row[3 * x + 2] = static_cast<uint8_t>(((x >> 8) << 4) | (y >> 8));
                }
            }
        }
        return;
    }
    // Bands drift between frames unless the camera's anti-flicker setting matches the mains.
    const bool banded = (look.mainsHz == 50 && look.powerLine != 1) || (look.mainsHz == 60 && look.powerLine != 2);
    const double cycles = look.mainsHz == 50 ? 2.0 : 3.0;
    // Each frame shifts the bands by 1.3 radians, about a fifth of a cycle, so consecutive frames
    // differ by more than the noise.
    const double phase = 1.3 * sequence;
    const double kPi = 3.14159265358979323846;
    for (uint32_t y = 0; y < f.height; ++y) {
        const double band = banded ? 2.5 * std::sin(2.0 * kPi * cycles * y / f.height + phase) : 0.0;
        uint8_t* row = frame + static_cast<size_t>(f.bytesperline) * y;
        for (uint32_t x = 0; x < f.width; ++x) {
            int noise = 0;
            if (look.noise) {
                // A hash of frame and place stands in for a random generator, which keeps the
                // noise repeatable and needs no shared state. Unsigned overflow wraps here by
                // definition; the remainder of 3 less 1 gives -1, 0 or 1.
                const uint32_t h = (sequence * 73856093u) ^ (x * 19349663u) ^ (y * 83492791u);
                noise = static_cast<int>(((h * 2654435761u) >> 13) % 3) - 1;
            }
            // The still part runs from 100 to 139, so with a band of up to 2.5 and noise of 1 the
            // value stays between 96.5 and 142.5 and never saturates.
            const uint8_t v = Clamp(100.0 + (x * 7 + y * 3) % 40 + band + noise);
            if (yuy2) {
                row[2 * x] = v;
                row[2 * x + 1] = 128;
            } else {
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            }
        }
    }
}

// Called with the lock held and returns with it held, but gives it up in between, so the caller
// must check again whatever it read before. It picks the lowest queued index, not the buffer
// queued longest.
bool ScriptedUvcDevice::RenderNext(std::unique_lock<std::mutex>& lock, Camera& camera) {
    const auto queued = std::find_if(camera.buffers.begin(), camera.buffers.end(), [](const Buffer& b) { return b.queued; });
    if (queued == camera.buffers.end()) return false;
    const size_t i = static_cast<size_t>(queued - camera.buffers.begin());
    // Cleared before the lock goes, so that a second poll or PushFrame cannot pick the same
    // buffer.
    queued->queued = false;   // being filled
    // The number is used up even if the frame is dropped later, which leaves a gap in the
    // sequence. Restarting the stream does not set it back to 0.
    const uint32_t sequence = camera.sequence++;
    const uint64_t run = camera.run;
    int32_t powerLine = 0;
    if (const ScriptedControl* c = ControlOf(camera, V4L2_CID_POWER_LINE_FREQUENCY)) powerLine = c->value;
    const Look look{camera.format, camera.script.scene, camera.script.mainsHz, camera.script.noise, powerLine};
    // Copied so that the hook can be called after the unlock even if the script is replaced
    // meanwhile. As no lock is held then, the hook may call back into this device, for instance to
    // stop the stream.
    const std::function<void(uint32_t)> rendering = camera.script.rendering;
    // Rendered without the lock, so that a stream-off, a dequeue or a control never waits for
    // it; the frame reaches its buffer only if the buffers are still this run's.
    thread_local std::vector<uint8_t> frame;
    frame.resize(look.format.sizeimage);
    lock.unlock();
    Render(look, frame.data(), sequence);
    if (rendering) rendering(sequence);
    lock.lock();
    // The iterator found above may dangle by now, so the buffer is looked up again by index, and
    // only when no stream start, stop, close or new buffer request came in between.
    if (camera.run != run || i >= camera.buffers.size()) return false;
    Buffer& b = camera.buffers[i];
    std::copy_n(frame.begin(), std::min(frame.size(), b.bytes.size()), b.bytes.begin());
    b.sequence = sequence;
    camera.rendered.push_back(static_cast<uint32_t>(i));
    return true;
}

// Needs the lock held and never waits: with nothing ready it returns -EAGAIN. The order of the
// tests matters, since a camera both stalled and lost reports the stall.
int ScriptedUvcDevice::Dequeue(Camera& camera, v4l2_buffer* buffer) {
    if (!camera.streaming) return -EINVAL;
    if (camera.script.stall) return -EAGAIN;
    if (camera.script.loseDevice) return -ENODEV;
    if (camera.script.pushedFrames) {
        if (camera.pushed.empty()) return -EAGAIN;
        const uint32_t index = camera.pushed.front();
        camera.pushed.pop_front();
        *buffer = v4l2_buffer{};
        buffer->index = index;
        buffer->bytesused = camera.buffers[index].pushedBytes;
        // Pushed frames are numbered as they are dequeued, not as they are pushed.
        buffer->sequence = camera.sequence++;
        ++camera.served;
        buffer->length = static_cast<uint32_t>(camera.buffers[index].bytes.size());
        buffer->m.offset = static_cast<uint32_t>(index * kMapStride);
        return 0;
    }
    if (camera.rendered.empty()) return -EAGAIN;
    const uint32_t i = camera.rendered.front();
    camera.rendered.pop_front();
    const Buffer& b = camera.buffers[i];
    const uint32_t sequence = b.sequence;
    ++camera.served;
    buffer->index = i;
    // The min keeps the unsigned subtraction from wrapping: a shortfall larger than the frame
    // gives 0 bytes used. Only the reported size shrinks; the buffer still holds the full frame.
    buffer->bytesused = camera.format.sizeimage - std::min(camera.script.shortBy, camera.format.sizeimage);
    buffer->sequence = sequence;
    buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    // With damagedEvery at 3, sequences 2, 5, 8 and so on carry the flag. They still count as
    // served.
    if (camera.script.damagedEvery != 0 && (sequence + 1) % camera.script.damagedEvery == 0) {
        buffer->flags |= V4L2_BUF_FLAG_ERROR;
    }
    // Multiplying before dividing keeps rounding errors from adding up. Frame 3 at 1/30 s is 3 *
    // 10,000,000 / 30 = 1,000,000 units, or 0 s and 100,000 us. The time follows the sequence
    // number, so a dropped frame shows as a jump.
    const int64_t time = camera.script.firstTime + static_cast<int64_t>(sequence) * 10'000'000 *
                                                       camera.interval.numerator / camera.interval.denominator;
    buffer->timestamp.tv_sec = time / 10'000'000;
    buffer->timestamp.tv_usec = (time % 10'000'000) / 10;
    buffer->length = static_cast<uint32_t>(b.bytes.size());
    buffer->m.offset = static_cast<uint32_t>(i * kMapStride);
    return 0;
}

// The whole request runs under the lock.
int ScriptedUvcDevice::Ioctl(int fd, unsigned long request, void* argument) {
    std::lock_guard lock(m_mutex);
    Camera* camera = CameraOf(fd);
    if (camera == nullptr) return -EBADF;
    const ScriptedCamera& s = camera->script;
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(argument);
        *caps = {};
        std::strcpy(reinterpret_cast<char*>(caps->driver), "uvcvideo");
        caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        caps->capabilities = caps->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(argument);
        // Modes that share a pixel format are listed once, in order of first appearance. An index
        // past the end returns -EINVAL, which is how V4L2 callers know the list is over.
        std::vector<uint32_t> formats;
        for (const ScriptedMode& m : s.modes) {
            if (std::find(formats.begin(), formats.end(), m.pixelFormat) == formats.end()) formats.push_back(m.pixelFormat);
        }
        if (desc->index >= formats.size()) return -EINVAL;
        desc->pixelformat = formats[desc->index];
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        for (const ScriptedMode& m : s.modes) {
            const std::pair<uint32_t, uint32_t> wh{m.width, m.height};
            if (m.pixelFormat == size->pixel_format && std::find(sizes.begin(), sizes.end(), wh) == sizes.end()) {
                sizes.push_back(wh);
            }
        }
        if (size->index >= sizes.size()) return -EINVAL;
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = sizes[size->index].first;
        size->discrete.height = sizes[size->index].second;
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(argument);
        // The first mode with this format and size answers for all its intervals; a later
        // duplicate would never be reached.
        for (const ScriptedMode& m : s.modes) {
            if (m.pixelFormat != interval->pixel_format || m.width != interval->width || m.height != interval->height) {
                continue;
            }
            if (interval->index >= m.intervals.size()) return -EINVAL;
            interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            interval->discrete.numerator = m.intervals[interval->index].first;
            interval->discrete.denominator = m.intervals[interval->index].second;
            return 0;
        }
        return -EINVAL;
    }
    case VIDIOC_S_FMT: return SetFormat(*camera, static_cast<v4l2_format*>(argument));
    case VIDIOC_G_FMT: static_cast<v4l2_format*>(argument)->fmt.pix = camera->format; return 0;
    case VIDIOC_S_PARM: {
        auto* parm = static_cast<v4l2_streamparm*>(argument);
        camera->interval = parm->parm.capture.timeperframe;
        // A zero in either part falls back to 1/30, which also keeps Dequeue from dividing by
        // zero.
        if (camera->interval.numerator == 0 || camera->interval.denominator == 0) camera->interval = {1, 30};
        return 0;
    }
    case VIDIOC_QUERYCTRL: {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        const ScriptedControl* c = ControlOf(*camera, query->id);
        if (c == nullptr) return -EINVAL;
        query->minimum = c->minimum;
        query->maximum = c->maximum;
        query->step = c->step;
        query->default_value = c->defaultValue;
        query->flags = 0;
        return 0;
    }
    case VIDIOC_G_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        const ScriptedControl* c = ControlOf(*camera, control->id);
        if (c == nullptr) return -EINVAL;
        if (c->refuseGet) return -EIO;
        control->value = c->value;
        return 0;
    }
    case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        ScriptedControl* c = ControlOf(*camera, control->id);
        if (c == nullptr) return -EINVAL;
        // Recorded before the refusal and range checks, so a test also sees attempts that failed.
        // An id the camera lacks is not recorded.
        camera->setCalls.push_back(control->id);
        camera->calls.push_back("s_ctrl " + std::to_string(control->value));
        if (c->refuseSet) return -EIO;
        if (control->value < c->minimum || control->value > c->maximum) return -ERANGE;
        c->value = control->value;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* request = static_cast<v4l2_requestbuffers*>(argument);
        // A count of 0 frees the buffers and is accepted even while streaming; any other count
        // must wait for stream-off.
        if (camera->streaming && request->count != 0) return -EBUSY;
        camera->buffers.clear();
        camera->pushed.clear();
        camera->rendered.clear();
        ++camera->run;
        for (uint32_t i = 0; i < request->count; ++i) {
            // New buffers start out not queued, so nothing is filled until the backend hands each
            // one in with QBUF.
            camera->buffers.push_back({std::vector<uint8_t>(camera->format.sizeimage), false});
        }
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= camera->buffers.size()) return -EINVAL;
        buffer->length = static_cast<uint32_t>(camera->buffers[buffer->index].bytes.size());
        buffer->m.offset = static_cast<uint32_t>(buffer->index * kMapStride);
        return 0;
    }
    case VIDIOC_QBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= camera->buffers.size()) return -EINVAL;
        Buffer& queued = camera->buffers[buffer->index];
        // A buffer given back is the sensor's again: a reader still on it sees its words go.
        if (camera->script.scene == Scene::Sequence) std::fill(queued.bytes.begin(), queued.bytes.end(), uint8_t{0xFF});
        queued.queued = true;
        return 0;
    }
    case VIDIOC_DQBUF: return Dequeue(*camera, static_cast<v4l2_buffer*>(argument));
    case VIDIOC_STREAMON:
        // Logged before the checks, so a refused start appears in Calls as well.
        camera->calls.push_back("streamon");
        if (camera->buffers.empty()) return -EINVAL;
        if (s.refuseStreamOn) return -EIO;
        camera->streaming = true;
        ++camera->run;
        return 0;
    case VIDIOC_STREAMOFF:
        camera->calls.push_back("streamoff");
        camera->streaming = false;
        ++camera->run;
        // As in V4L2, stopping takes every buffer back from the queue; the backend must queue them
        // again before the next start yields frames.
        for (Buffer& b : camera->buffers) b.queued = false;
        camera->pushed.clear();
        camera->rendered.clear();
        m_pushed.notify_all();
        return 0;
    case UVCIOC_CTRL_QUERY: {
        // The handler runs with the mutex held, so it must not call back into this device, or it
        // would deadlock. It returns a positive errno value, negated below; 0 stays success.
        const int error = s.extension ? s.extension(*static_cast<uvc_xu_control_query*>(argument)) : ENOENT;
        return -error;
    }
    default: return -ENOTTY;
    }
}

// Returns the buffer's own storage, not a copy. The pointer holds until the next REQBUFS or a
// Close clears the buffers. Failure is a null pointer, not MAP_FAILED.
void* ScriptedUvcDevice::Map(int fd, size_t length, off_t offset) {
    std::lock_guard lock(m_mutex);
    Camera* camera = CameraOf(fd);
    if (camera == nullptr) return nullptr;
    const size_t index = static_cast<size_t>(offset / kMapStride);
    if (index >= camera->buffers.size() || length > camera->buffers[index].bytes.size()) return nullptr;
    return camera->buffers[index].bytes.data();
}

int ScriptedUvcDevice::Unmap(void*, size_t) {
    // Nothing to release: the memory belongs to the camera's buffers.
    return 0;
}

int ScriptedUvcDevice::Poll(int fd, int timeoutMs) {
    bool stalled;
    {
        std::unique_lock lock(m_mutex);
        Camera* camera = CameraOf(fd);
        if (camera == nullptr) return -EBADF;
        if (camera->script.pushedFrames) {
            // Ready while a pushed frame waits; a real wait until one comes or the time is up.
            const auto ready = [&] {
                // Looked up on each wake-up, because the file may have been closed during the
                // wait. A stopped stream also ends the wait, and the poll then returns 0 as no
                // frame is left.
                Camera* c = CameraOf(fd);
                return c == nullptr || !c->pushed.empty() || !c->streaming;
            };
            if (timeoutMs < 0)
                m_pushed.wait(lock, ready);
            else
                m_pushed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
            Camera* c = CameraOf(fd);
            return c != nullptr && !c->pushed.empty() ? 1 : 0;
        }
        stalled = camera->script.stall || !camera->streaming;
        // A frame is ready, or the sensor fills the next queued buffer now.
        if (!stalled && !camera->script.loseDevice && camera->rendered.empty()) {
            RenderNext(lock, *camera);
            stalled = camera->script.stall || !camera->streaming;   // stopped meanwhile
        }
    }
    if (!stalled) return 1;
    // Sleeps outside the lock and for 2 ms at most, so a poll with a 500 ms timeout on a stalled
    // camera reports its timeout early.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 2)));
    return 0;
}

int32_t ScriptedUvcDevice::ControlValue(const std::string& path, uint32_t id) {
    std::lock_guard lock(m_mutex);
    const ScriptedControl* c = ControlOf(m_cameras[path], id);
    // A missing control gives -1, which lies outside the range of every control in UvcControls.
    return c != nullptr ? c->value : -1;
}

void ScriptedUvcDevice::SetControlRefusal(const std::string& path, uint32_t id, bool refuseSet, bool refuseGet) {
    std::lock_guard lock(m_mutex);
    ScriptedControl* c = ControlOf(m_cameras[path], id);
    if (c != nullptr) c->refuseSet = refuseSet, c->refuseGet = refuseGet;
}

void ScriptedUvcDevice::SetStall(const std::string& path, bool stall) {
    std::lock_guard lock(m_mutex);
    m_cameras[path].script.stall = stall;
}

uint32_t ScriptedUvcDevice::FramesServed(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_cameras[path].served;
}

int ScriptedUvcDevice::OpenFiles(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_cameras[path].openFiles;
}

uint32_t ScriptedUvcDevice::CurrentPixelFormat(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_cameras[path].format.pixelformat;
}

std::vector<uint32_t> ScriptedUvcDevice::SetCalls(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_cameras[path].setCalls;
}

// Returns a copy made under the lock, so a test can read it while the backend goes on.
std::vector<std::string> ScriptedUvcDevice::Calls(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return m_cameras[path].calls;
}

bool ScriptedUvcDevice::PushFrame(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(m_mutex);
    Camera& camera = m_cameras[path];
    if (!camera.streaming) return false;
    for (size_t i = 0; i < camera.buffers.size(); ++i) {
        Buffer& b = camera.buffers[i];
        if (!b.queued) continue;
        b.queued = false;
        // Longer input is cut to the buffer size. Shorter input leaves older bytes behind it, and
        // Dequeue reports this count as bytes used.
        b.pushedBytes = static_cast<uint32_t>(std::min(bytes.size(), b.bytes.size()));
        std::copy_n(bytes.begin(), b.pushedBytes, b.bytes.begin());
        camera.pushed.push_back(static_cast<uint32_t>(i));
        m_pushed.notify_all();
        return true;
    }
    return false;
}

size_t ScriptedUvcDevice::QueuedBuffers(const std::string& path) {
    std::lock_guard lock(m_mutex);
    const auto& buffers = m_cameras[path].buffers;
    // Buffers being rendered, filled or held by the backend are not counted.
    return static_cast<size_t>(std::count_if(buffers.begin(), buffers.end(), [](const Buffer& b) { return b.queued; }));
}

}  // namespace video_testing
