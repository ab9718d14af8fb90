// A V4L2 capture device as a capture source: its format/size/interval enumerations become media
// types, its controls the two property interfaces, and mmap streaming feeds a capture thread
// that answers each requested read once.
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>

#include "platform/video/Camera.h"
#include "platform/video/DeviceFile.h"
#include "platform/video/SourceReader.h"
#include "V4l2Streaming.h"

namespace video {
namespace {

// TakeFrame copies each frame out and its buffer is queued again at once, so readers may keep
// samples without using these up.
constexpr uint32_t kSourceBufferCount = 4;
constexpr int kStopPollMs = 50;   // how often the capture thread looks at the stop flag

// One combination that can be selected; Probe adds a row per format, size and interval. An
// interval of 1/30 here is the frame rate 30/1 in the media type.
struct Mode {
    uint32_t pixelFormat;
    uint32_t width;
    uint32_t height;
    uint32_t intervalNumerator;   // seconds per frame
    uint32_t intervalDenominator;
};

// How a device format is shown: YUYV as YUY2 top-down, BGR24 and XBGR32 as RGB24 and RGB32
// bottom-up.
Guid SubtypeOf(uint32_t pixelFormat) {
    // SetCurrentMediaType searches by the mapped subtype, so two device formats mapped to the same
    // one would be told apart just by their order in m_modes.
    switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV: return kVideoFormatYUY2;
    case V4L2_PIX_FMT_BGR24: return kVideoFormatRGB24;
    case V4L2_PIX_FMT_XBGR32: return kVideoFormatRGB32;
    default: return VideoSubtype(pixelFormat);
    }
}

// Bytes per packed row, and whether rows are handed over bottom-up; 0 for a compressed format.
int32_t PackedRow(uint32_t pixelFormat, uint32_t width) {
    // A row of 640 pixels takes 1280 bytes as YUYV, 1920 as BGR24 and 2560 as XBGR32. On 0,
    // Describe leaves out stride and sample size and TakeFrame copies the bytes as they came.
    switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV: return static_cast<int32_t>(width * 2);
    case V4L2_PIX_FMT_BGR24: return static_cast<int32_t>(width * 3);
    case V4L2_PIX_FMT_XBGR32: return static_cast<int32_t>(width * 4);
    default: return 0;
    }
}

// Describe takes the sign of the stride from this and TakeFrame the order of the rows, so the two
// stay in agreement. A format added here needs its row size in PackedRow as well.
bool BottomUp(uint32_t pixelFormat) {
    return pixelFormat == V4L2_PIX_FMT_BGR24 || pixelFormat == V4L2_PIX_FMT_XBGR32;
}

// One V4L2 control behind a property: the value control and, where the device has one, its
// automatic-mode control.
struct ControlMap {
    uint32_t value;
    uint32_t automatic;   // 0 when there is none
    bool log2Exposure;
};

// Property numbers are read within one of two sets, chosen by procAmp, as the same number may mean
// different things in each. On false the map is left untouched.
bool MapProperty(bool procAmp, long property, ControlMap* map) {
    if (!procAmp) {
        if (property == kCameraControlExposure) {
            *map = {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, true};
            return true;
        }
        if (property == kCameraControlFocus) {
            *map = {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, false};
            return true;
        }
        return false;
    }
    switch (property) {
    case kProcAmpSharpness: *map = {V4L2_CID_SHARPNESS, 0, false}; return true;
    case kProcAmpWhiteBalance: *map = {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE, false}; return true;
    case kProcAmpPowerLineFrequency: *map = {V4L2_CID_POWER_LINE_FREQUENCY, 0, false}; return true;
    default: return false;
    }
}

// Shared by the source, its readers, its property controls and the capture thread. Reads are
// queued by Read, served in order by CaptureLoop and finished by Answer. The thread holds a
// reference of its own, so the object lives on until Shutdown ends the loop; it must be created
// through a shared_ptr for shared_from_this to work.
class V4l2Device final : public std::enable_shared_from_this<V4l2Device> {
public:
    V4l2Device(DeviceFilePtr files, int fd) : m_files(std::move(files)), m_fd(fd) {}
    ~V4l2Device() { Close(); }

    Result Probe();
    bool HasControl(uint32_t id);

    Result GetMediaTypeCount(uint32_t* count);
    Result GetMediaTypeByIndex(uint32_t index, MediaTypePtr* type);
    Result SetCurrentMediaType(const MediaType& type);
    Result GetCurrentMediaType(MediaTypePtr* type);

    Result StartReader(ReaderCallback* callback);
    Result Read(bool synchronous, uint32_t* actualStream, uint32_t* streamFlags, int64_t* timeStamp,
                SamplePtr* sample);
    Result Shutdown();

    Result ControlRange(const ControlMap& map, long* minimum, long* maximum, long* step, long* defaultValue,
                        long* capsFlags);
    Result ControlGet(const ControlMap& map, long* value, long* flags);
    Result ControlSet(const ControlMap& map, long value, long flags);

private:
    // One call of Read. It is shared between the queue and a waiting reader; for a synchronous
    // read Answer fills in the result under m_mutex and sets done, which the reader waits for.
    struct Request {
        bool synchronous = false;
        bool done = false;
        Result status = kOk;
        uint32_t flags = 0;
        int64_t time = 0;
        SamplePtr sample;
    };

    MediaTypePtr Describe(size_t index) const;
    Result StartStreamingLocked();
    void StopStreamingLocked();
    void CaptureLoop();
    void Answer(const std::shared_ptr<Request>& request, Result status, uint32_t flags, int64_t time, SamplePtr sample);
    SamplePtr TakeFrame(const v4l2_buffer& buffer);
    void Close();
    int Ioctl(unsigned long request, void* argument) { return m_files->Ioctl(m_fd, request, argument); }

    DeviceFilePtr m_files;
    int m_fd;
    // Filled by Probe before the device is handed to anyone and not changed later, which is why it
    // is read without m_mutex.
    std::vector<Mode> m_modes;
    int m_current = -1;   // index into m_modes
    uint32_t m_bytesPerLine = 0;

    // Guards the current mode, the request queue, the stop flags and the stream. Methods ending in
    // Locked expect it to be held.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Request>> m_requests;
    ReaderCallback* m_callback = nullptr;
    // Shutdown sets both flags and nothing clears them: m_stop ends the capture loop, and
    // m_shutDown turns away later calls.
    bool m_stop = false;
    bool m_shutDown = false;
    StreamBuffers m_stream;
    std::thread m_thread;
    // Kept apart from m_mutex so that control calls do not wait for capture work. Shutdown takes
    // it inside m_mutex, through Close; code holding it must not take m_mutex.
    std::mutex m_controlMutex;
};

// Walks formats, then sizes, then intervals. V4L2 enumerations have no count, so each loop raises
// the index until the driver refuses it. Finding no mode is still kOk and leaves an empty list.
Result V4l2Device::Probe() {
    int error = 0;
    if (!CapturesByStreaming(*m_files, m_fd, &error)) return error < 0 ? FromErrno(-error) : kInvalidType;

    for (uint32_t f = 0;; ++f) {
        v4l2_fmtdesc format{};
        format.index = f;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(VIDIOC_ENUM_FMT, &format) < 0) break;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        for (uint32_t s = 0;; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = format.pixelformat;
            if (Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                sizes.emplace_back(size.discrete.width, size.discrete.height);
            } else {   // a range: its two ends
                // Index 0 describes the whole range, so there is nothing further to ask for. The
                // largest size is listed first.
                sizes.emplace_back(size.stepwise.max_width, size.stepwise.max_height);
                sizes.emplace_back(size.stepwise.min_width, size.stepwise.min_height);
                break;
            }
        }
        for (const auto& [width, height] : sizes) {
            std::vector<std::pair<uint32_t, uint32_t>> intervals;
            for (uint32_t i = 0;; ++i) {
                v4l2_frmivalenum interval{};
                interval.index = i;
                interval.pixel_format = format.pixelformat;
                interval.width = width;
                interval.height = height;
                if (Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0) break;
                if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                    intervals.emplace_back(interval.discrete.numerator, interval.discrete.denominator);
                } else {
                    // The shortest interval is the highest rate: a range from 1/60 to 1/5 gives
                    // the modes 60 and 5 frames per second, and none in between.
                    intervals.emplace_back(interval.stepwise.min.numerator, interval.stepwise.min.denominator);
                    intervals.emplace_back(interval.stepwise.max.numerator, interval.stepwise.max.denominator);
                    break;
                }
            }
            // A driver that lists no intervals still gets a usable mode, taken as 30 frames per
            // second.
            if (intervals.empty()) intervals.emplace_back(1, 30);
            for (const auto& [numerator, denominator] : intervals) {
                // Dropping zeros here lets Describe and TakeFrame divide by either part without a
                // check.
                if (numerator == 0 || denominator == 0) continue;
                m_modes.push_back({format.pixelformat, width, height, numerator, denominator});
            }
        }
    }
    return kOk;
}

// Takes no lock itself: ControlRange and ControlSet call it with m_controlMutex held, and that
// mutex is not recursive.
bool V4l2Device::HasControl(uint32_t id) {
    v4l2_queryctrl query{};
    query.id = id;
    return Ioctl(VIDIOC_QUERYCTRL, &query) == 0 && (query.flags & V4L2_CTRL_FLAG_DISABLED) == 0;
}

// Builds a new media type on each call, so a caller changing the one it got does not affect the
// device.
MediaTypePtr V4l2Device::Describe(size_t index) const {
    const Mode& mode = m_modes[index];
    MediaTypePtr type = CreateMediaType();
    type->SetGUID(kMtMajorType, kMediaTypeVideo);
    type->SetGUID(kMtSubtype, SubtypeOf(mode.pixelFormat));
    type->SetPair(kMtFrameSize, mode.width, mode.height);
    // The interval is turned over to make a rate: 1/30 seconds per frame becomes 30/1.
    type->SetPair(kMtFrameRate, mode.intervalDenominator, mode.intervalNumerator);
    // The rate range over the intervals listed for this format and size.
    double slowest = 1e300, fastest = 0;
    std::pair<uint32_t, uint32_t> minimum{0, 1}, maximum{0, 1};
    for (const Mode& m : m_modes) {
        if (m.pixelFormat != mode.pixelFormat || m.width != mode.width || m.height != mode.height) continue;
        // The described mode matches itself, so both ends get a value. With intervals 1/30, 1/15
        // and 1/5 the range is 5/1 to 30/1.
        const double rate = static_cast<double>(m.intervalDenominator) / m.intervalNumerator;
        if (rate < slowest) slowest = rate, minimum = {m.intervalDenominator, m.intervalNumerator};
        if (rate > fastest) fastest = rate, maximum = {m.intervalDenominator, m.intervalNumerator};
    }
    type->SetPair(kMtFrameRateRangeMin, minimum.first, minimum.second);
    type->SetPair(kMtFrameRateRangeMax, maximum.first, maximum.second);
    const int32_t row = PackedRow(mode.pixelFormat, mode.width);
    if (row != 0) {
        // A negative stride tells the reader that the first row in memory is the bottom one. 640
        // pixels of RGB24 give -1920, stored in the unsigned attribute as 4294965376 and to be
        // cast back on reading.
        const int32_t stride = BottomUp(mode.pixelFormat) ? -row : row;
        type->SetUINT32(kMtDefaultStride, static_cast<uint32_t>(stride));
        type->SetUINT32(kMtSampleSize, static_cast<uint32_t>(row) * mode.height);
        type->SetUINT32(kMtFixedSizeSamples, 1);
    }
    type->SetUINT32(kMtAllSamplesIndependent, 1);
    type->SetUINT32(kMtInterlaceMode, 2);
    return type;
}

Result V4l2Device::GetMediaTypeCount(uint32_t* count) {
    if (count == nullptr) return kPointer;
    *count = static_cast<uint32_t>(m_modes.size());
    return kOk;
}

Result V4l2Device::GetMediaTypeByIndex(uint32_t index, MediaTypePtr* type) {
    if (type == nullptr) return kPointer;
    if (index >= m_modes.size()) return kInvalidIndex;
    *type = Describe(index);
    return kOk;
}

// Subtype and frame size are required and must match a listed mode exactly. A type without a frame
// rate takes the first mode that fits, in the order of the device's own listing.
Result V4l2Device::SetCurrentMediaType(const MediaType& type) {
    Guid subtype;
    uint32_t width = 0, height = 0, rateNumerator = 0, rateDenominator = 0;
    if (Failed(type.GetGUID(kMtSubtype, &subtype)) || Failed(type.GetPair(kMtFrameSize, &width, &height))) {
        return kInvalidType;
    }
    const bool anyRate = Failed(type.GetPair(kMtFrameRate, &rateNumerator, &rateDenominator));
    int chosen = -1;
    for (size_t i = 0; i < m_modes.size() && chosen < 0; ++i) {
        const Mode& m = m_modes[i];
        if (SubtypeOf(m.pixelFormat) != subtype || m.width != width || m.height != height) continue;
        // Equal rates as fractions: den/num of the interval against the asked numerator/denominator.
        if (anyRate || static_cast<uint64_t>(m.intervalDenominator) * rateDenominator ==
                           static_cast<uint64_t>(rateNumerator) * m.intervalNumerator) {
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) return kInvalidType;

    std::lock_guard lock(m_mutex);
    if (m_shutDown) return kNotInitialized;
    // V4L2 drivers refuse a new format while buffers are in use, so the stream has to go first.
    if (m_stream.Streaming()) StopStreamingLocked();   // the next read starts it in the new mode
    const Mode& mode = m_modes[static_cast<size_t>(chosen)];
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = mode.width;
    format.fmt.pix.height = mode.height;
    format.fmt.pix.pixelformat = mode.pixelFormat;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    int rc = Ioctl(VIDIOC_S_FMT, &format);
    if (rc < 0) return FromErrno(-rc);
    // VIDIOC_S_FMT may succeed with values the driver adjusted to its liking, so what came back is
    // compared with what was asked.
    if (format.fmt.pix.pixelformat != mode.pixelFormat || format.fmt.pix.width != mode.width ||
        format.fmt.pix.height != mode.height) {
        return kInvalidType;
    }
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parameters.parm.capture.timeperframe = {mode.intervalNumerator, mode.intervalDenominator};
    Ioctl(VIDIOC_S_PARM, &parameters);   // not every device sets its rate
    const uint32_t packed = static_cast<uint32_t>(PackedRow(mode.pixelFormat, mode.width));
    // Drivers may pad rows. With 1280 packed bytes and a reported 1344, TakeFrame steps by 1344
    // and copies 1280. Taking the larger value also covers a driver that reports 0.
    m_bytesPerLine = std::max(format.fmt.pix.bytesperline, packed);
    m_current = chosen;
    return kOk;
}

Result V4l2Device::GetCurrentMediaType(MediaTypePtr* type) {
    if (type == nullptr) return kPointer;
    std::lock_guard lock(m_mutex);
    // There is no default mode: this fails until SetCurrentMediaType has succeeded once.
    if (m_current < 0) return kNotInitialized;
    *type = Describe(static_cast<size_t>(m_current));
    return kOk;
}

// The thread is started once; a further call replaces the callback that asynchronous reads answer
// to. Streaming does not begin here but with the first read.
Result V4l2Device::StartReader(ReaderCallback* callback) {
    std::lock_guard lock(m_mutex);
    if (m_shutDown) return kNotInitialized;
    m_callback = callback;
    if (!m_thread.joinable()) {
        // The captured reference keeps the device alive while the loop runs, even if its other
        // owners are gone.
        m_thread = std::thread([self = shared_from_this()] { self->CaptureLoop(); });
    }
    return kOk;
}

// Queues one request. An asynchronous read returns at once and its result goes to the callback; a
// synchronous one blocks until Answer or the end of the loop sets done. It needs a started reader
// and a chosen mode.
Result V4l2Device::Read(bool synchronous, uint32_t* actualStream, uint32_t* streamFlags, int64_t* timeStamp,
                        SamplePtr* sample) {
    auto request = std::make_shared<Request>();
    request->synchronous = synchronous;
    std::unique_lock lock(m_mutex);
    if (m_shutDown || !m_thread.joinable()) return kNotInitialized;
    if (m_current < 0) return kInvalidType;
    // From inside the callback a synchronous read would wait for the very thread it blocks.
    if (synchronous && m_thread.get_id() == std::this_thread::get_id()) return kInvalidArgument;
    m_requests.push_back(request);
    m_changed.notify_all();
    if (!synchronous) return kOk;
    // The condition variable also signals new requests and the stop, so each waiter checks its own
    // request.
    m_changed.wait(lock, [&] { return request->done; });
    if (actualStream != nullptr) *actualStream = 0;
    if (streamFlags != nullptr) *streamFlags = request->flags;
    if (timeStamp != nullptr) *timeStamp = request->time;
    if (sample != nullptr) *sample = request->sample;
    return request->status;
}

// Called with m_mutex held, on the capture thread, when a request finds no stream running. That is
// the case for the first read and for the first one after a change of mode.
Result V4l2Device::StartStreamingLocked() {
    const int rc = m_stream.Start(*m_files, m_fd, kSourceBufferCount);
    if (rc == -ENOMEM) return kOutOfMemory;
    return rc < 0 ? FromErrno(-rc) : kOk;
}

void V4l2Device::StopStreamingLocked() {
    // Gives the buffers back as well, unlike a mere stream-off, so that a new format can be set
    // afterwards.
    m_stream.Release(*m_files, m_fd);
}

// Copies a dequeued buffer into a sample, with m_mutex held so that the mode cannot change
// meanwhile. m_current is valid here, as Read accepts no request before a mode is set.
SamplePtr V4l2Device::TakeFrame(const v4l2_buffer& buffer) {
    const Mode& mode = m_modes[static_cast<size_t>(m_current)];
    const auto* data = static_cast<const uint8_t*>(m_stream.Buffers()[buffer.index].address);
    const size_t used = std::min<size_t>(buffer.bytesused, m_stream.Buffers()[buffer.index].length);
    const size_t packed = static_cast<size_t>(PackedRow(mode.pixelFormat, mode.width));
    std::vector<uint8_t> bytes;
    // A frame shorter than its rows need would make the copy below read past the received data.
    if (packed != 0 && used >= static_cast<size_t>(m_bytesPerLine) * mode.height) {
        // Rows packed without padding, bottom-up where the type says so.
        bytes.resize(packed * mode.height);
        for (uint32_t y = 0; y < mode.height; ++y) {
            // For a height of 480 the first row written is row 479 of the device and the last is
            // row 0.
            const uint32_t from = BottomUp(mode.pixelFormat) ? mode.height - 1 - y : y;
            std::memcpy(bytes.data() + packed * y, data + static_cast<size_t>(m_bytesPerLine) * from, packed);
        }
    } else {
        bytes.assign(data, data + used);   // compressed, or short: handed over as it came
    }
    // Seconds and microseconds become 100 ns units: 12 s and 345678 us give 123456780.
    const int64_t time = static_cast<int64_t>(buffer.timestamp.tv_sec) * 10'000'000 +
                         static_cast<int64_t>(buffer.timestamp.tv_usec) * 10;
    // The nominal length of a frame in the selected mode, not a measured one: 1/30 gives 333333.
    const int64_t duration = static_cast<int64_t>(10'000'000) * mode.intervalNumerator / mode.intervalDenominator;
    return std::make_shared<Sample>(time, duration, std::move(bytes));
}

// Must be called without m_mutex, which the synchronous branch takes itself.
void V4l2Device::Answer(const std::shared_ptr<Request>& request, Result status, uint32_t flags, int64_t time,
                        SamplePtr sample) {
    if (request->synchronous) {
        std::lock_guard lock(m_mutex);
        request->status = status;
        request->flags = flags;
        request->time = time;
        request->sample = std::move(sample);
        request->done = true;
        m_changed.notify_all();
        return;
    }
    // Runs on the capture thread with no lock held, so the callback may ask for the next sample or
    // shut the device down.
    if (m_callback != nullptr) m_callback->OnReadSample(status, 0, flags, time, std::move(sample));
}

// Works through the requests one by one and holds m_mutex except while polling and answering.
// Whatever was true before such a gap is checked again after it.
void V4l2Device::CaptureLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Without a request the thread sleeps here and takes no frames from the device.
        m_changed.wait(lock, [this] { return m_stop || !m_requests.empty(); });
        if (m_stop) break;
        if (!m_stream.Streaming()) {
            const Result started = StartStreamingLocked();
            if (Failed(started)) {
                // A failed start uses up this one request; the next one tries to start again.
                auto request = m_requests.front();
                m_requests.pop_front();
                lock.unlock();
                Answer(request, started, 0, 0, nullptr);
                lock.lock();
                continue;
            }
        }
        // Released for the poll so that Read, SetCurrentMediaType and Shutdown need not wait for a
        // frame.
        lock.unlock();
        const int ready = m_files->Poll(m_fd, kStopPollMs);
        lock.lock();
        if (m_stop) break;
        // After a timeout the request stays queued and is polled for again. The stream may also
        // have been stopped by a change of mode during the poll; the next round then starts it
        // anew.
        if (ready == 0 || !m_stream.Streaming() || m_requests.empty()) continue;
        Result status = kOk;
        uint32_t flags = 0;
        SamplePtr sample;
        int64_t time = 0;
        if (ready < 0) {
            status = FromErrno(-ready);
        } else {
            v4l2_buffer buffer{};
            const int rc = m_stream.Dequeue(*m_files, m_fd, &buffer);
            // The request was not taken off the queue yet, so it simply waits for the next frame.
            if (rc == -EAGAIN) continue;
            if (rc < 0) {
                status = rc == -EIO ? kFail : FromErrno(-rc);   // the device is gone or broken
            } else {
                sample = TakeFrame(buffer);
                sample->GetSampleTime(&time);
                // A frame the driver marks as damaged is still delivered, with the flag telling
                // the reader.
                if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0) flags |= kReaderFlagStreamError;
                // Comes after TakeFrame, because the driver may overwrite the buffer as soon as it
                // is queued.
                m_stream.Queue(*m_files, m_fd, buffer.index);
            }
        }
        auto request = m_requests.front();
        m_requests.pop_front();
        lock.unlock();
        Answer(request, status, flags, time, std::move(sample));
        lock.lock();
    }
    // Waiting synchronous readers learn that capture ended.
    for (auto& request : m_requests) {
        // m_mutex is still held here. Requests without a waiting reader are dropped and their
        // callback is not called.
        request->status = kNotInitialized;
        request->done = true;
    }
    m_requests.clear();
    m_changed.notify_all();
}

// Ends the loop first, then releases the buffers, then closes the descriptor, so the thread does
// not use either after it is gone. Repeated calls return kOk.
Result V4l2Device::Shutdown() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown) return kOk;
        m_shutDown = true;
        m_stop = true;
        m_changed.notify_all();
        // Moved out to be joined without m_mutex, which the loop needs in order to see m_stop. The
        // member is no longer joinable afterwards.
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();   // called from a callback: the loop ends when it returns
        } else {
            // Usually waits for no more than one poll slice, plus a callback that is still
            // running.
            thread.join();
        }
    }
    std::lock_guard lock(m_mutex);
    StopStreamingLocked();
    Close();
    return kOk;
}

void V4l2Device::Close() {
    // Control calls run under their own lock and must not reach a closed (or reused) descriptor.
    std::lock_guard lock(m_controlMutex);
    // Reached from both Shutdown and the destructor; -1 marks the descriptor as closed and makes
    // the second call do nothing.
    if (m_fd >= 0) {
        m_files->Close(m_fd);
        m_fd = -1;
    }
}

// For exposure the limits are converted to log2 seconds: a device range of 3 to 2047 with default
// 250 becomes -12 to -2 with default -5, in steps of 1.
Result V4l2Device::ControlRange(const ControlMap& map, long* minimum, long* maximum, long* step, long* defaultValue,
                                long* capsFlags) {
    if (minimum == nullptr || maximum == nullptr || step == nullptr || defaultValue == nullptr || capsFlags == nullptr) {
        return kPointer;
    }
    std::lock_guard lock(m_controlMutex);
    v4l2_queryctrl query{};
    query.id = map.value;
    const int rc = Ioctl(VIDIOC_QUERYCTRL, &query);
    // Drivers answer -EINVAL for a control they do not have; other errors are passed on as such.
    if (rc < 0) return rc == -EINVAL ? kPropertyUnsupported : FromErrno(-rc);
    if (map.log2Exposure) {
        *minimum = ExposureUnitsToLog2(query.minimum);
        *maximum = ExposureUnitsToLog2(query.maximum);
        *step = 1;
        *defaultValue = ExposureUnitsToLog2(query.default_value);
    } else {
        *minimum = query.minimum;
        *maximum = query.maximum;
        *step = query.step;
        *defaultValue = query.default_value;
    }
    *capsFlags = kControlFlagsManual | (map.automatic != 0 && HasControl(map.automatic) ? kControlFlagsAuto : 0);
    return kOk;
}

// Reports the value along with its mode. If the automatic control cannot be read, the property
// counts as manual.
Result V4l2Device::ControlGet(const ControlMap& map, long* value, long* flags) {
    if (value == nullptr || flags == nullptr) return kPointer;
    std::lock_guard lock(m_controlMutex);
    *flags = kControlFlagsManual;
    if (map.automatic != 0) {
        v4l2_control automatic{map.automatic, 0};
        if (Ioctl(VIDIOC_G_CTRL, &automatic) == 0) {
            // The exposure control is a menu in which manual is 1 and full automatic is 0, so the
            // test for nonzero used for the on/off controls would give the wrong answer.
            const bool isAuto = map.automatic == V4L2_CID_EXPOSURE_AUTO ? automatic.value != V4L2_EXPOSURE_MANUAL
                                                                         : automatic.value != 0;
            if (isAuto) *flags = kControlFlagsAuto;
        }
    }
    v4l2_control control{map.value, 0};
    const int rc = Ioctl(VIDIOC_G_CTRL, &control);
    if (rc < 0) return rc == -EINVAL ? kPropertyUnsupported : FromErrno(-rc);
    *value = map.log2Exposure ? ExposureUnitsToLog2(control.value) : control.value;
    return kOk;
}

// With exactly kControlFlagsAuto the value is ignored and just the automatic mode is switched on;
// other flags set the value by hand.
Result V4l2Device::ControlSet(const ControlMap& map, long value, long flags) {
    std::lock_guard lock(m_controlMutex);
    if (flags == kControlFlagsAuto) {
        if (map.automatic == 0) return kPropertyUnsupported;
        int rc;
        if (map.automatic == V4L2_CID_EXPOSURE_AUTO) {
            // Webcams mostly offer aperture priority rather than full auto.
            v4l2_control automatic{map.automatic, V4L2_EXPOSURE_APERTURE_PRIORITY};
            rc = Ioctl(VIDIOC_S_CTRL, &automatic);
            // A camera without aperture priority refuses that entry, and full automatic is tried
            // in its place.
            if (rc < 0) {
                automatic.value = V4L2_EXPOSURE_AUTO;
                rc = Ioctl(VIDIOC_S_CTRL, &automatic);
            }
        } else {
            v4l2_control automatic{map.automatic, 1};
            rc = Ioctl(VIDIOC_S_CTRL, &automatic);
        }
        return rc < 0 ? FromErrno(-rc) : kOk;
    }
    // Automatic mode goes off before the value is written, as drivers tend to refuse or override a
    // manual value while it is on.
    if (map.automatic != 0 && HasControl(map.automatic)) {
        v4l2_control manual{map.automatic, map.automatic == V4L2_CID_EXPOSURE_AUTO ? V4L2_EXPOSURE_MANUAL : 0};
        const int rc = Ioctl(VIDIOC_S_CTRL, &manual);
        if (rc < 0) return FromErrno(-rc);
    }
    // An exposure of -5 is 312.5 units and is written as 313, about 31 ms.
    v4l2_control control{map.value, map.log2Exposure ? ExposureLog2ToUnits(value) : static_cast<int32_t>(value)};
    const int rc = Ioctl(VIDIOC_S_CTRL, &control);
    if (rc < 0) return rc == -EINVAL ? kPropertyUnsupported : FromErrno(-rc);
    return kOk;
}

// Serves both property interfaces; m_procAmp picks the set of property numbers. A property outside
// the set is refused without asking the device.
class V4l2PropertyControl final : public PropertyControl {
public:
    V4l2PropertyControl(std::shared_ptr<V4l2Device> device, bool procAmp) : m_device(std::move(device)), m_procAmp(procAmp) {}
    Result GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                    long* capsFlags) override {
        ControlMap map{};
        if (!MapProperty(m_procAmp, property, &map)) return kPropertyUnsupported;
        return m_device->ControlRange(map, minimum, maximum, step, defaultValue, capsFlags);
    }
    Result Get(long property, long* value, long* flags) override {
        ControlMap map{};
        if (!MapProperty(m_procAmp, property, &map)) return kPropertyUnsupported;
        return m_device->ControlGet(map, value, flags);
    }
    Result Set(long property, long value, long flags) override {
        ControlMap map{};
        if (!MapProperty(m_procAmp, property, &map)) return kPropertyUnsupported;
        return m_device->ControlSet(map, value, flags);
    }

private:
    std::shared_ptr<V4l2Device> m_device;
    bool m_procAmp;
};

// A thin front to the shared device, holding no state of its own. Once the source is shut down the
// reader still exists, but its reads give kNotInitialized.
class V4l2Reader final : public CaptureReader {
public:
    explicit V4l2Reader(std::shared_ptr<V4l2Device> device) : m_device(std::move(device)) {}
    Result ReadSample(uint32_t stream, uint32_t, uint32_t* actualStream, uint32_t* streamFlags, int64_t* timeStamp,
                      SamplePtr* sample) override {
        if (stream != 0 && stream != kFirstVideoStream) return kInvalidStream;
        // One output pointer is enough to make the read synchronous; with all of them null the
        // result goes to the callback given to CreateReader.
        const bool synchronous = actualStream != nullptr || streamFlags != nullptr || timeStamp != nullptr || sample != nullptr;
        return m_device->Read(synchronous, actualStream, streamFlags, timeStamp, sample);
    }
    Result GetNativeMediaType(uint32_t stream, uint32_t typeIndex, MediaTypePtr* type) override {
        if (stream != 0 && stream != kFirstVideoStream) return kInvalidStream;
        return m_device->GetMediaTypeByIndex(typeIndex, type);
    }
    Result GetCurrentMediaType(uint32_t stream, MediaTypePtr* type) override {
        if (stream != 0 && stream != kFirstVideoStream) return kInvalidStream;
        return m_device->GetCurrentMediaType(type);
    }

private:
    std::shared_ptr<V4l2Device> m_device;
};

class V4l2CaptureSource final : public CaptureSource {
public:
    explicit V4l2CaptureSource(std::shared_ptr<V4l2Device> device) : m_device(std::move(device)) {
        // An interface exists when the device has at least one of its controls; otherwise its
        // pointer stays null and callers must test for that. Single properties can still be
        // unsupported.
        const bool cameraControl = m_device->HasControl(V4L2_CID_EXPOSURE_ABSOLUTE) ||
                                   m_device->HasControl(V4L2_CID_FOCUS_ABSOLUTE);
        const bool procAmp = m_device->HasControl(V4L2_CID_SHARPNESS) ||
                             m_device->HasControl(V4L2_CID_WHITE_BALANCE_TEMPERATURE) ||
                             m_device->HasControl(V4L2_CID_POWER_LINE_FREQUENCY);
        if (cameraControl) m_cameraControl = std::make_shared<V4l2PropertyControl>(m_device, false);
        if (procAmp) m_procAmp = std::make_shared<V4l2PropertyControl>(m_device, true);
    }
    // Needed to end the capture thread, whose own reference would otherwise keep the device open.
    ~V4l2CaptureSource() override { m_device->Shutdown(); }

    PropertyControlPtr CameraControl() override { return m_cameraControl; }
    PropertyControlPtr VideoProcAmp() override { return m_procAmp; }
    Result GetMediaTypeCount(uint32_t* count) override { return m_device->GetMediaTypeCount(count); }
    Result GetMediaTypeByIndex(uint32_t index, MediaTypePtr* type) override {
        return m_device->GetMediaTypeByIndex(index, type);
    }
    Result SetCurrentMediaType(const MediaType& type) override { return m_device->SetCurrentMediaType(type); }
    Result GetCurrentMediaType(MediaTypePtr* type) override { return m_device->GetCurrentMediaType(type); }
    Result CreateReader(ReaderCallback* callback, CaptureReaderPtr* reader) override {
        if (reader == nullptr) return kPointer;
        // The reader is handed out just after the thread is running, as Read refuses requests
        // without it.
        const Result r = m_device->StartReader(callback);
        if (Failed(r)) return r;
        *reader = std::make_shared<V4l2Reader>(m_device);
        return kOk;
    }
    Result Shutdown() override { return m_device->Shutdown(); }

private:
    std::shared_ptr<V4l2Device> m_device;
    PropertyControlPtr m_cameraControl;
    PropertyControlPtr m_procAmp;
};

}  // namespace

// Opens the node and keeps it if it can stream video. On failure the source pointer is not
// written.
Result CreateCaptureSource(const std::string& link, CaptureSourcePtr* source) {
    if (source == nullptr) return kPointer;
    DeviceFilePtr files = CurrentDeviceFile();
    const int fd = files->Open(link, O_RDWR | O_NONBLOCK);
    if (fd < 0) return FromErrno(-fd);
    // The device owns the descriptor from here on, so the early return below needs no close of its
    // own.
    auto device = std::make_shared<V4l2Device>(files, fd);
    const Result probed = device->Probe();
    if (Failed(probed)) return probed;   // the device closes its file
    *source = std::make_shared<V4l2CaptureSource>(device);
    return kOk;
}

}  // namespace video
