#include "acquisition/CImageAcquisitionFileReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/PixelRoutines.h"
#include "infra/CConfig.h"
#include "infra/CConfigWriter.h"
#include "infra/WideText.h"
#include "osutils/CPerformanceLogger.h"
#include "platform/os/Clock.h"
#include "platform/video/Path.h"

ILoggerPointer CImageAcquisitionFileReader::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CImageAcquisitionFileReader");

namespace {

constexpr wchar_t kSourceFileKey[] = L"/Manager/ImageAcquisition/SourceFile";

std::string Narrow(const wchar_t* text) {
    return WideToUtf8(text != nullptr ? std::wstring(text) : std::wstring());
}

// Strict UTF-8 to wide characters: false when the text is not valid UTF-8 (the conversion
// replaces what it cannot decode, so only valid text converts back unchanged).
bool DecodeUtf8(const char* text, std::wstring* out) {
    *out = Utf8ToWide(text);
    return WideToUtf8(*out) == text;
}

// The first second of a paced replay waits for a late client instead of skipping frames (an
// engine's first frames take longer than the rest); 100 ns units.
constexpr int64_t kStartUpSpan = 10000000;

// A paced replay keeps up with a recording down to half its rate: steps of up to two intervals,
// plus this for whole-millisecond time words and a camera's jitter of a few ms (100 ns units).
constexpr int64_t kStepAllowance = 50000;

uint32_t TimeCodeOf(const SImageHeader* frame) {
    uint32_t code = 0;
    if (frame->m_imageData != nullptr && frame->m_sizeImage >= 4) {
        std::memcpy(&code, frame->m_imageData, 4);   // little-endian milliseconds
    }
    return code;
}

}  // namespace

CImageAcquisitionFileReader::CImageAcquisitionFileReader()
    : CImageAcquisitionBase(IMAGE_ACQUISITION_TYPE_FILE, false),
      m_threadId(0),
      m_sourceFileName{},
      m_useFixedFrameRate(false),
      m_firstFrame(true),
      m_endOfFile(false),
      m_playbackFrameRate(0),
      m_firstTimeCode(0),
      m_nextFrameTime(0),
      m_playbackStartTick(0),
      m_nextFrameTick(0),
      m_frameSkip(1),
      m_frames{new SImageHeader{}, new SImageHeader{}},
      m_currentFrame(m_frames[0]),
      m_previousFrame(m_frames[1]),
      m_performanceLogger(new CPerformanceLogger("T0: (Image Acquisition to Manager) ")) {}

CImageAcquisitionFileReader::~CImageAcquisitionFileReader() {
    if (GetImageAcquisitionState() != IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        Close();
    }
    ReleaseRun();
    m_readerThread.reset();
    m_wmfReader.reset();
    delete m_performanceLogger;
    FreePixelBuffers();
    delete m_frames[0];
    delete m_frames[1];
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Init() {
    VYR_DEBUG(s_logger, "initializing");
    if (CImageAcquisitionBase::Init() != VYR3D_SUCCESS) {
        return VYR3D_ERROR_GENERAL;
    }
    if (m_eventDone != nullptr && GetImageAcquisitionState() != IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        return VYR3D_SUCCESS;
    }
    // The platform reader needs no per-thread or library start-up.
    ReplaceReader(std::make_shared<CWMFReader>());
    CConfig& config = CConfig::GetInstance();
    const std::wstring fileName = config.GetWstring(kSourceFileKey);
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading IMAGE_ACQUISITION_SOURCE_FILE");
        return VYR3D_ERROR_GENERAL;
    }
    SetSourceFileName(fileName.c_str());
    m_useFixedFrameRate = false;
    m_playbackFrameRate = -1;
    VYR_INFO(s_logger, "initialized successfully");
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_INITIALIZED);
    return VYR3D_SUCCESS;
}

void CImageAcquisitionFileReader::ReplaceReader(std::shared_ptr<CWMFReader> reader) {
    m_readerThread.reset();   // a call that never returns keeps the old reader on its own thread
    m_wmfReader = std::move(reader);
    if (m_wmfReader) m_readerThread = std::make_unique<CReaderThread>(m_wmfReader);
}

video::Result CImageAcquisitionFileReader::OpenSource() {
    // A read given up on by the last stop may still be under way: it has the open limit to end,
    // or its thread and reader are left behind. The open then has a limit of its own.
    if (!m_readerThread->WaitIdle(m_openLimitMs)) {
        VYR_WARNING(s_logger, "A read of the previous run has not returned: leaving it behind");
        ReplaceReader(std::make_shared<CWMFReader>());
    }
    video::Result r = video::kFail;
    if (!m_readerThread->Open(m_sourceFileName, m_openLimitMs, &r)) {
        VYR_ERROR(s_logger, "Opening " << Narrow(m_sourceFileName) << " did not end within " << m_openLimitMs
                                       << " ms (a stalled folder?): left behind");
        ReplaceReader(std::make_shared<CWMFReader>());
        return video::kFail;
    }
    return r;
}

void CImageAcquisitionFileReader::SetPlaybackClock(PlaybackClock clock) {
    m_clock = std::move(clock);
}

void CImageAcquisitionFileReader::FreePixelBuffers() {
    for (SImageHeader* frame : m_frames) {
        delete[] frame->m_imageData;
        frame->m_imageData = nullptr;
    }
}

void CImageAcquisitionFileReader::ReleaseRun() {
    if (m_hThread != nullptr) {
        if (m_hThread->Id() == os::CurrentThreadId()) {
            return;   // called from a callback on the worker: it still uses all of this
        }
        m_hThread->Join(os::kInfinite);
        m_hThread.reset();
    }
    m_eventDone.reset();
    m_eventResume.reset();
    m_eventReadSample.reset();
    FreePixelBuffers();
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Start() {
    VYR_DEBUG(s_logger, "starting");
    const EImageAcquisitionState state = GetImageAcquisitionState();
    if (state == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Start() called without Init()");
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    if (state == IMAGE_ACQUISITION_STATE_STARTED || state == IMAGE_ACQUISITION_STATE_PAUSED) {
        return VYR3D_SUCCESS;
    }
    if (m_newImageCallback == nullptr) {
        VYR_ERROR(s_logger, "Callback is NULL. Check if Start() was called before setCallback()");
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    if (m_wmfReader == nullptr) {
        VYR_ERROR(s_logger, "wmf_reader is NULL. Check if Start() was called before Init()");
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    // A start from a callback on the worker would have to join the thread it runs on: refused.
    if (m_hThread != nullptr && m_hThread->Id() == os::CurrentThreadId()) {
        VYR_ERROR(s_logger, "Start() called from a playback callback; start again from another thread");
        return VYR3D_ERROR_GENERAL;
    }
    // A run that ended by itself still holds its worker, events and buffers.
    ReleaseRun();

    video::Result r = OpenSource();
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "CreateSourceReader failed  - " << r);
        return r == video::kFileNotFound ? VYR3D_ERROR_FILE_NOT_FOUND : VYR3D_ERROR_GENERAL;
    }
    r = m_wmfReader->CreateFormatInfo(m_videoFormat);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "CreateFormatInfo failed  - " << r);
        return VYR3D_ERROR_GENERAL;
    }
    m_videoFormat->m_frameId = 0;
    m_videoFormat->m_headerSize = kImageHeaderSize;
    // Each frame is copied whole into the client's buffer, which holds the requested image.
    const uint64_t clientBytes = static_cast<uint64_t>(m_imageParameters.height) *
                                 static_cast<uint64_t>(std::abs(m_imageParameters.stride));
    if (m_videoFormat->m_sizeImage > clientBytes) {
        VYR_ERROR(s_logger, "file frames of " << m_videoFormat->m_sizeImage << " bytes exceed the requested image of "
                                              << clientBytes << " bytes");
        return VYR3D_ERROR_GENERAL;
    }
    for (SImageHeader* frame : m_frames) {
        *frame = *m_videoFormat;
        frame->m_frameId = 0;
        frame->m_headerSize = kImageHeaderSize;
        frame->m_imageData = new uint8_t[m_videoFormat->m_sizeImage]();
    }
    m_currentFrame = m_frames[0];
    m_previousFrame = m_frames[1];
    m_firstFrame = true;
    m_endOfFile = false;
    m_firstTimeCode = 0;
    m_nextFrameTime = 0;
    m_playbackStartTick = 0;
    m_nextFrameTick = 0;
    m_lastDeliveredTime = -1;
    m_lastSample.reset();
    m_lastFrameStep = 0;
    m_stepBeforeLast = 0;
    m_holdEndOfFile = false;
    m_endOfFilePending = false;

    video::MediaTypePtr type;
    if (video::Failed(m_wmfReader->GetSourceMediaType(&type))) {
        VYR_ERROR(s_logger, "Error getting source media type");
        return VYR3D_ERROR_GENERAL;
    }
    video::Guid subtype;
    if (video::Failed(type->GetGUID(video::kMtSubtype, &subtype))) {
        VYR_ERROR(s_logger, "Error getting source format");
        return VYR3D_ERROR_GENERAL;
    }
    ConvertGUID2FOURCC(subtype, &m_videoFormat->m_fourCC);

    m_eventDone = std::make_unique<os::Event>(true, false);
    m_eventResume = std::make_unique<os::Event>(true, true);
    m_eventReadSample = std::make_unique<os::Event>(false, false);
    m_hThread = std::make_unique<os::Thread>();
    if (!m_hThread->Start([this] { WorkerThread(); }, "FileReader")) {
        VYR_ERROR(s_logger, "Failed to create thread");
        m_hThread.reset();
        return VYR3D_ERROR_GENERAL;
    }
    m_threadId = m_hThread->Id();
    m_canReadSample = true;
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_STARTED);
    VYR_INFO(s_logger, "started successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::ReadASample(SImageHeader* imageHeader) {
    m_userBuffer = imageHeader;
    if (imageHeader == nullptr) {
        VYR_TRACE(s_logger, "Completed - Called with NULL imageHeader. Doing nothing");
        return VYR3D_SUCCESS;
    }
    if (m_eventReadSample != nullptr) {
        m_eventReadSample->Set();
    }
    return VYR3D_SUCCESS;
}

unsigned CImageAcquisitionFileReader::WorkerThread() {
    VYR_INFO(s_logger, "Worker thread started");
    const int32_t r = ReadSamples();
    if (r != 0) {
        VYR_ERROR(s_logger, "ReadSamples failed - " << r);
        return 1;
    }
    VYR_INFO(s_logger, "Worker thread completed successfully");
    return 0;
}

int32_t CImageAcquisitionFileReader::ReadSamples() {
    VYR_DEBUG(s_logger, "started");
    os::Event* events[] = {m_eventDone.get(), m_eventReadSample.get(), m_eventResume.get()};
    int32_t result = 0;
    bool running = true;
    while (running) {
        const uint32_t wait = os::WaitForAny(events, 3, os::kInfinite);
        if (wait == os::kWaitObject0) {
            running = false;
        } else if (wait == os::kWaitObject0 + 1) {
            if (m_userBuffer.load() == nullptr) {
                VYR_WARNING(s_logger, "m_userBuffer is NULL. Waiting 100 milliseconds");
                os::SleepMs(100);
                continue;
            }
            const int32_t r = ReadASampleAndCallback();
            if (r != 0) {
                VYR_ERROR(s_logger, "ReadASampleAndCallback failed with error " << r);
                result = r;
                running = false;
            }
        } else if (wait == os::kWaitObject0 + 2) {
            m_eventResume->Reset();   // a wake-up only
        } else if (wait == os::kWaitFailed) {
            VYR_ERROR(s_logger, "WaitForMultipleObjects returned WAIT_FAILED. System Error code=" << errno);
            running = false;
        } else {
            VYR_INFO(s_logger, "WaitForMultipleObjects returned an unhandled code:" << wait);
        }
    }
    VYR_INFO(s_logger, "ended");
    return result;
}

// The reading and pacing helpers are steps of ReadASampleAndCallback and log under its name.
constexpr const char* kReadWhere = "CImageAcquisitionFileReader::ReadASampleAndCallback";

void CImageAcquisitionFileReader::CallCompletion(int32_t status, Request* request) {
    const PlaybackCompletionCallback completion = m_completionCallback;
    if (completion == nullptr) return;
    SetDone();
    VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "Calling completion callback");
    SPlaybackCompletionParams params{m_sourceFileName, m_videoFormat->m_frameId, status};
    const int32_t r = completion(&params);
    VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "completion callback finished with error code " << r);
    request->status = r;
}

void CImageAcquisitionFileReader::EndOfFile(Request* request) {
    m_endOfFilePending = false;
    if (m_endOfFileHook) m_endOfFileHook([this] { return IsDone(); });
    SetDone();
    CallCompletion(0, request);
    VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "No more samples.");
}

CImageAcquisitionFileReader::Request CImageAcquisitionFileReader::ReadFrames(video::SamplePtr* sample,
                                                                             uint32_t* flags) {
    Request request;
    const int reads = m_firstFrame ? 1 : m_frameSkip;
    for (int i = 0; i < reads; ++i) {
        sample->reset();
        uint32_t stream = 0;
        int64_t reported = 0;
        video::Result r = video::kOk;
        if (!m_readerThread->Read(m_eventDone.get(), &stream, flags, &reported, sample, &r)) {
            // A stop is under way: the read that has not returned goes on alone.
            VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "Stopped while a read was under way");
            request.result = 1;
            return request;
        }
        if (video::Succeeded(r) && *sample == nullptr && (*flags & video::kReaderFlagEndOfStream) == 0) {
            r = video::kFail;   // neither a frame nor the end: nothing to go on with
        }
        if (video::Failed(r)) {
            VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "wmfReader->ReadSample failed - " << r);
            request.status = r;
            CallCompletion(1, &request);
            VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "Failed reading a sample.");
            request.result = 1;
            return request;
        }
        if (*sample == nullptr) {
            VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "End of file " << Narrow(m_sourceFileName) << " reached");
            m_endOfFile = true;
            if (m_holdEndOfFile) {
                m_endOfFilePending = true;
            } else {
                EndOfFile(&request);
            }
            return request;
        }
        if (i + 1 < reads) {
            OnCapturedImage(m_currentFrame);   // a skipped frame still uses up its number
            sample->reset();
            continue;
        }
        video::MediaBufferPtr buffer;
        r = (*sample)->GetBufferByIndex(0, &buffer);
        if (video::Failed(r)) {
            VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "GetBufferByIndex failed - " << r);
            request.result = 1;
            return request;
        }
        uint8_t* data = nullptr;
        uint32_t length = 0;
        r = buffer->Lock(&data, nullptr, &length);
        if (video::Failed(r)) {
            VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "lock failed - " << r);
            request.result = 1;
            return request;
        }
        // A short frame in the file must not be read past its end.
        const uint32_t copied = std::min(length, m_currentFrame->m_sizeImage);
        std::memcpy(m_currentFrame->m_imageData, data, copied);
        std::memset(m_currentFrame->m_imageData + copied, 0, m_currentFrame->m_sizeImage - copied);
        r = buffer->Unlock();
        if (video::Failed(r)) {
            VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "unlock failed - " << r);
            request.result = 1;
            return request;
        }
        const int64_t timeCode = TimeCodeOf(m_currentFrame);
        if (m_firstFrame) {
            m_firstTimeCode = timeCode;
            m_firstSampleTime = reported;
            m_timeWordChecked = false;
            m_presentationTimes = false;
            m_firstFrame = false;
        } else if (!m_timeWordChecked) {
            m_timeWordChecked = true;
            if (timeCode <= m_firstTimeCode) {
                m_presentationTimes = true;
                VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere,
                           "The frames carry no advancing time word: timed by their presentation times");
            }
        }
        m_currentFrame->m_timeStamp =
            m_presentationTimes ? reported - m_firstSampleTime : (timeCode - m_firstTimeCode) * 10000;
    }
    return request;
}

void CImageAcquisitionFileReader::CopyToClient(const SImageHeader* frame) {
    SImageHeader* client = m_userBuffer.load();
    if (client != nullptr && client->m_imageData != nullptr && frame->m_imageData != nullptr) {
        std::memcpy(client->m_imageData, frame->m_imageData, frame->m_sizeImage);
    }
}

CImageAcquisitionFileReader::Request CImageAcquisitionFileReader::ReadAtOwnPace(video::SamplePtr* sample,
                                                                                uint32_t* flags) {
    const Request request = ReadFrames(sample, flags);
    CopyToClient(m_currentFrame);
    return request;
}

bool CImageAcquisitionFileReader::PreviousFrameOwed(int64_t target, int64_t interval) const {
    return m_previousFrame->m_timeStamp > m_lastDeliveredTime && m_lastFrameStep >= interval - kStepAllowance &&
           target - m_previousFrame->m_timeStamp <= interval + kStepAllowance;
}

bool CImageAcquisitionFileReader::CatchUp(int64_t target, video::SamplePtr* sample, uint32_t* flags,
                                          Request* request, bool keepOwed) {
    const int64_t interval = 10000000 / m_playbackFrameRate;
    bool read = false;
    while (m_currentFrame->m_timeStamp < target && !m_endOfFile) {
        if (keepOwed && PreviousFrameOwed(target, interval)) break;
        sample->reset();
        std::swap(m_currentFrame, m_previousFrame);
        *request = ReadFrames(sample, flags);
        if (request->status < 0 || request->result != 0) {
            break;
        }
        read = true;
        if (!m_endOfFile) {
            m_stepBeforeLast = m_lastFrameStep;
            m_lastFrameStep = m_currentFrame->m_timeStamp - m_previousFrame->m_timeStamp;
        }
    }
    return read;
}

int64_t CImageAcquisitionFileReader::DueTick(int64_t target) const {
    // Each target from the start, to the nearest millisecond: whole-millisecond steps would drift.
    return m_playbackStartTick + (target + 5000) / 10000;
}

CImageAcquisitionFileReader::Request CImageAcquisitionFileReader::ReadPaced(video::SamplePtr* sample,
                                                                            uint32_t* flags) {
    const int64_t interval = 10000000 / m_playbackFrameRate;
    Request request;
    bool read = false;
    const SImageHeader* chosen = m_currentFrame;
    int64_t target = 0;
    bool skipping = false;   // late past the start-up: the frames it is late for are skipped
    if (m_firstFrame) {
        request = ReadFrames(sample, flags);
        if (request.result != 0) {
            return request;
        }
        read = request.status >= 0;
        m_playbackStartTick = static_cast<int64_t>(m_clock.now());
        m_nextFrameTime = interval;
        m_nextFrameTick = DueTick(m_nextFrameTime);
    } else {
        m_holdEndOfFile = true;
        read = CatchUp(m_nextFrameTime, sample, flags, &request, true);
        m_holdEndOfFile = false;
        if (request.result != 0) {
            return request;   // the failed read has ended playback and called the completion
        }
        if (m_endOfFile) return EndPaced(sample, flags, request, interval);
        const int64_t now = static_cast<int64_t>(m_clock.now());
        if (now < m_nextFrameTick) {
            m_clock.sleep(static_cast<uint32_t>(m_nextFrameTick - now));
        } else {
            const int64_t late = static_cast<int64_t>(static_cast<double>(now - m_nextFrameTick) /
                                                      (static_cast<double>(interval) / 10000.0));
            if (late > 0 && m_nextFrameTime <= kStartUpSpan) {
                // Late at the start: the replay's clock waits for the client, no frame is lost.
                m_playbackStartTick += now - m_nextFrameTick;
                m_nextFrameTick = now;
            } else if (late > 0) {
                skipping = true;
                m_nextFrameTime += late * interval;
                m_nextFrameTick = DueTick(m_nextFrameTime);
                // The first catch-up may already have reached the new target: its frame and
                // sample then stay the ones delivered, and the request still counts as read.
                m_holdEndOfFile = true;
                read = CatchUp(m_nextFrameTime, sample, flags, &request, false) || read;
                m_holdEndOfFile = false;
                if (request.result != 0) {
                    return request;
                }
                if (m_endOfFile) return EndPaced(sample, flags, request, interval);
            }
        }
        target = m_nextFrameTime;
        m_nextFrameTime += interval;
        m_nextFrameTick = DueTick(m_nextFrameTime);
        // The nearer of the two frames read last; the newer one on a tie.
        chosen = (target - m_previousFrame->m_timeStamp) < (m_currentFrame->m_timeStamp - target) ? m_previousFrame
                                                                                                   : m_currentFrame;
        // At or above the recording's rate no frame is skipped: jitter can make two frames
        // nearest one target, and the older is then handed over first, an interval late at most.
        if (!skipping && PreviousFrameOwed(target, interval)) chosen = m_previousFrame;
    }
    if (m_endOfFile) {
        return request;
    }
    if (*sample) m_lastSample = *sample;
    // Time stamps in whole milliseconds put some frames just past a target: the newer frame read
    // earlier is then still one not handed over, and is the one due now (within half an interval;
    // a frame further ahead belongs to a later target).
    if (chosen->m_timeStamp <= m_lastDeliveredTime && m_currentFrame->m_timeStamp > m_lastDeliveredTime &&
        m_currentFrame->m_timeStamp - target <= interval / 2) {
        chosen = m_currentFrame;
    }
    // A step longer than the replay keeps up with, right after one within it and longer than that
    // one by more than jitter makes two steps differ, is a pause (a recording that got no images
    // for a while): the frame before it is handed over again until the next is due. Any other such
    // step, the first one included, is a recording too slow for the pace.
    const int64_t keptUp = 2 * interval + kStepAllowance;
    const bool slowStep = m_lastFrameStep > keptUp;
    const bool pausable = slowStep && m_stepBeforeLast > 0 && m_stepBeforeLast <= keptUp &&
                          m_lastFrameStep - m_stepBeforeLast > 2 * kStepAllowance;
    if (pausable && m_currentFrame->m_timeStamp - target > interval / 2) {
        chosen = m_previousFrame;
    }
    const bool fresh = chosen->m_timeStamp > m_lastDeliveredTime;
    if (!read && !fresh && slowStep && !pausable) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kReadWhere, "Required frame rate exceeds movie frame rate");
        CPerformanceLogger::LogError("Required frame rate exceeds movie frame rate");
        CallCompletion(1, &request);
        request.result = 1;
        return request;
    }
    if (!*sample) *sample = m_lastSample;
    CopyToClient(chosen);
    m_heldFrame = chosen;
    m_lastDeliveredTime = std::max(m_lastDeliveredTime, chosen->m_timeStamp);
    return request;
}

CImageAcquisitionFileReader::Request CImageAcquisitionFileReader::EndPaced(video::SamplePtr* sample, uint32_t* flags,
                                                                            Request request, int64_t interval) {
    // The catch-up went past the last frame, its time just below the target (or owed), to the
    // end: that frame is handed over now, and the end comes at the next request.
    if (m_endOfFilePending && m_previousFrame->m_timeStamp > m_lastDeliveredTime &&
        (m_nextFrameTime - m_previousFrame->m_timeStamp <= interval / 2 ||
         PreviousFrameOwed(m_nextFrameTime, interval))) {
        const int64_t now = static_cast<int64_t>(m_clock.now());
        if (now < m_nextFrameTick) m_clock.sleep(static_cast<uint32_t>(m_nextFrameTick - now));
        m_nextFrameTime += interval;
        m_nextFrameTick = DueTick(m_nextFrameTime);
        *sample = m_lastSample;
        *flags = 0;   // the end of the stream is the next request's
        CopyToClient(m_previousFrame);
        m_heldFrame = m_previousFrame;
        m_lastDeliveredTime = m_previousFrame->m_timeStamp;
        return request;
    }
    if (m_endOfFilePending) EndOfFile(&request);
    VYR_LOG_AS(s_logger, LogLevel::Info, kReadWhere, "End of file reached. Returning");
    return request;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::OnReceivedNewImage(SImageHeader* client, const video::SamplePtr& sample,
                                                         uint32_t flags, int64_t* duration) {
    if (client->m_imageData == nullptr) {
        VYR_ERROR(s_logger, "OnReceivedNewImage called with NULL user buffer!!!");
        return VYR3D_ERROR_ACQUISITION;
    }
    if (sample == nullptr) {
        VYR_INFO(s_logger, "OnReceivedNewImage called with spSample NULL");
        return VYR3D_ERROR_ACQUISITION;
    }
    if (flags != 0) {
        VYR_ERROR(s_logger, "ReadOne returned flag " << flags);
        return VYR3D_ERROR_ACQUISITION;
    }
    const video::Result r = sample->GetSampleDuration(duration);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetSampleDuration failed - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

void CImageAcquisitionFileReader::OnReadSample(const SImageHeader* frame, const video::SamplePtr& sample, uint32_t flags) {
    VYR_DEBUG(s_logger, "OnReadSample()");
    SImageHeader* client = m_userBuffer.load();
    if (client == nullptr) {
        VYR_INFO(s_logger, "m_userBuffer is NULL. Ignoring...");
        return;
    }
    m_isReadingSample = true;
    if (!m_canReadSample) {
        VYR_INFO(s_logger, "Not serving. Quitting callback.");
        m_isReadingSample = false;
        return;
    }
    int64_t duration = 0;
    const VYR3D_ERROR_e check = OnReceivedNewImage(client, sample, flags, &duration);
    if (check != VYR3D_SUCCESS) {
        if (sample == nullptr && m_endOfFile) {
            // The end of the file: nothing to hand over, playback ends as it should.
            VYR_INFO(s_logger, "OnReceivedNewImage failed. Error code: " << check);
        } else {
            VYR_ERROR(s_logger, "OnReceivedNewImage failed. Error code: " << check);
        }
        SetDone();
        m_isReadingSample = false;
        return;
    }
    if (m_videoFormat->m_bitsPerPixel == 32) {
        // Four-byte pixels: the same rules, the fourth byte kept in place.
        const bool upsideDown = m_videoFormat->m_stride < 0;
        if (upsideDown || m_mirrorInputImage) {
            FlipPixels32(client->m_imageData, m_videoFormat->m_width, m_videoFormat->m_height, upsideDown,
                         m_mirrorInputImage, upsideDown && !m_OutputBGRImg);
        }
    } else if (m_videoFormat->m_bitsPerPixel == 24) {
        if (m_videoFormat->m_stride < 0) {
            if (m_OutputBGRImg) {
                FlipImage(client->m_imageData, m_videoFormat->m_width, m_videoFormat->m_height, m_mirrorInputImage);
            } else {
                FlipAndConvertRGBToBGR(client->m_imageData, m_videoFormat->m_width, m_videoFormat->m_height,
                                       m_mirrorInputImage);
            }
        } else if (m_mirrorInputImage) {
            MirrorImage(client->m_imageData, m_videoFormat->m_width, m_videoFormat->m_height);
        }
    }
    m_videoFormat->m_timeStamp = frame->m_timeStamp;
    m_videoFormat->m_duration = duration;
    SetImageHeader(client);
    OnCapturedImage(client);
    if (m_newImageCallback == nullptr) {
        VYR_FATAL(s_logger, " OnReadSample called without a user callback - shouldn't happen!");
        SetDone();
    } else if (!IsDone()) {
        m_performanceLogger->LogTimeStamp(static_cast<int32_t>(client->m_frameId));
        const int32_t r = m_newImageCallback(client, m_userData);
        if (r < 0) {
            VYR_ERROR(s_logger, "callback failed - " << r);
            SetDone();
        }
    }
    m_isReadingSample = false;
}

int32_t CImageAcquisitionFileReader::ReadASampleAndCallback() {
    video::SamplePtr sample;
    uint32_t flags = 0;
    m_heldFrame = m_currentFrame;
    const Request request = m_useFixedFrameRate ? ReadPaced(&sample, &flags) : ReadAtOwnPace(&sample, &flags);
    if (request.status < 0) {
        VYR_ERROR(s_logger, "OnReadSample failed - " << request.status);
        SetDone();
        return 1;
    }
    if (request.result == 0) {
        OnReadSample(m_heldFrame, sample, flags);
    }
    return 0;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Stop() {
    VYR_DEBUG(s_logger, "stopping");
    if (GetImageAcquisitionState() == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Not yet initialized. Check whether Stop() was called before Init()");
        return VYR3D_ERROR_GENERAL;
    }
    if (IsDone()) {
        // Ended by itself, or being ended from inside a callback on the worker.
        SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_INITIALIZED);
        VYR_INFO(s_logger, "Already stopped.");
        return VYR3D_SUCCESS;
    }
    m_canReadSample = false;
    SetDone();
    ReleaseRun();
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_INITIALIZED);
    m_userBuffer = nullptr;
    VYR_INFO(s_logger, "stopped successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Close() {
    VYR_DEBUG(s_logger, "Close()");
    Stop();
    ReleaseRun();   // a worker that ended by itself is joined before its reader goes
    m_threadId = 0;
    m_newImageCallback = nullptr;
    m_completionCallback = nullptr;
    ReplaceReader(nullptr);
    VYR_INFO(s_logger, "Close complete successfully");
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_NOT_INITIALIZED);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Pause() {
    if (GetImageAcquisitionState() != IMAGE_ACQUISITION_STATE_STARTED) {
        VYR_ERROR(s_logger, "Pause failed, ImageAquisitionFileReader not in running mode");
        return VYR3D_ERROR_GENERAL;
    }
    m_eventResume->Reset();
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_PAUSED);
    VYR_INFO(s_logger, "Playback paused");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::Resume() {
    if (GetImageAcquisitionState() != IMAGE_ACQUISITION_STATE_PAUSED) {
        VYR_ERROR(s_logger, "Resume failed, ImageAquisitionFileReader not in paused mode");
        return VYR3D_ERROR_GENERAL;
    }
    m_eventResume->Set();
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_STARTED);
    VYR_INFO(s_logger, "Playback resumed");
    return VYR3D_SUCCESS;
}

void CImageAcquisitionFileReader::SetWMFReader(CWMFReader* reader) { ReplaceReader(std::shared_ptr<CWMFReader>(reader)); }

int CImageAcquisitionFileReader::GetHeight() { return m_videoFormat->m_height; }
int CImageAcquisitionFileReader::GetWidth() { return m_videoFormat->m_width; }
int CImageAcquisitionFileReader::GetBitsPerPixel() { return m_videoFormat->m_bitsPerPixel; }
uint32_t CImageAcquisitionFileReader::GetFourCC() { return m_videoFormat->m_fourCC; }

int CImageAcquisitionFileReader::GetImageSize() {
    return m_videoFormat->m_bitsPerPixel * m_videoFormat->m_height * m_videoFormat->m_width / 8;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::SetSourceFileName(const wchar_t* fileName) {
    const EImageAcquisitionState state = GetImageAcquisitionState();
    if (state == IMAGE_ACQUISITION_STATE_STARTED || state == IMAGE_ACQUISITION_STATE_PAUSED) {
        VYR_ERROR(s_logger, "SetSourceFileName - Acquisition already running. Can't update source filename ");
        return VYR3D_ERROR_GENERAL;
    }
    if (fileName == nullptr) {
        VYR_ERROR(s_logger, "SetSourceFileName - src is NULL");
        return VYR3D_ERROR_GENERAL;
    }
    VYR_DEBUG(s_logger, "Setting source file " << Narrow(fileName));
    // Refused before the configuration is touched, so a name that cannot be played is
    // never stored.
    const size_t length = std::wcslen(fileName);
    if (length >= kMaxFileName) {
        VYR_ERROR(s_logger, "Error copying source file name: " << Narrow(fileName));
        return VYR3D_ERROR_GENERAL;
    }
    // Only a regular file can be played: anything else (a FIFO, a device, a folder) would hang
    // or fail every later start, so the name in use stays.
    struct stat info {};
    if (::stat(video::WidePathToNative(fileName).c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        VYR_ERROR(s_logger, "SetSourceFileName - " << Narrow(fileName) << " is not a regular file");
        return VYR3D_ERROR_GENERAL;
    }
    CConfigWriter* writer = CConfigWriter::GetInstance();
    if (writer == nullptr || !writer->WriteToConfig(kSourceFileKey, fileName)) {
        VYR_ERROR(s_logger, "WriteToConfig failed");
    }
    std::wmemcpy(m_sourceFileName, fileName, length + 1);
    VYR_INFO(s_logger, "Source file name was successfully set to " << Narrow(fileName));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::SetSourceFileName(const char* fileName) {
    VYR_DEBUG(s_logger, "Setting source file " << (fileName != nullptr ? fileName : ""));
    if (fileName == nullptr) {
        VYR_ERROR(s_logger, "SetSourceFileName - src is NULL");
        return VYR3D_ERROR_GENERAL;
    }
    std::wstring wide;
    if (!DecodeUtf8(fileName, &wide)) {
        VYR_ERROR(s_logger, "SetSourceFileName - Error converting char* " << fileName << " to wchar_t*");
        return VYR3D_ERROR_GENERAL;
    }
    const VYR3D_ERROR_e r = SetSourceFileName(wide.c_str());
    if (r == VYR3D_SUCCESS) {
        VYR_INFO(s_logger, "Successfully set source file " << fileName);
    }
    return r;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::SetPlaybackFrameRate(int framesPerSecond) {
    VYR_DEBUG(s_logger, "Setting playback frame rate " << framesPerSecond);
    const EImageAcquisitionState state = GetImageAcquisitionState();
    if (state == IMAGE_ACQUISITION_STATE_STARTED || state == IMAGE_ACQUISITION_STATE_PAUSED) {
        VYR_ERROR(s_logger, "SetPlaybackFrameRate - Acquisition already running. Can't update frame rate ");
        return VYR3D_ERROR_GENERAL;
    }
    if (framesPerSecond > kMaxPlaybackFrameRate) {
        // The interval (10,000,000 / rate, in 100 ns units) would be 0.
        VYR_ERROR(s_logger, "SetPlaybackFrameRate - Frame rate above " << kMaxPlaybackFrameRate << " cannot be paced");
        return VYR3D_ERROR_GENERAL;
    }
    if (framesPerSecond > 0) {
        m_playbackFrameRate = framesPerSecond;
        m_useFixedFrameRate = true;
        VYR_INFO(s_logger, "Playback frame rate was successfully set to " << framesPerSecond);
    } else {
        m_useFixedFrameRate = false;
        VYR_WARNING(s_logger, "SetPlaybackFrameRate - Input frame rate zero or negative. No fixed frame rate is set");
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileReader::SetPlaybackFrameSkip(int skipFactor) {
    VYR_DEBUG(s_logger, "Setting frame skip factor to " << skipFactor);
    const EImageAcquisitionState state = GetImageAcquisitionState();
    if (state == IMAGE_ACQUISITION_STATE_STARTED || state == IMAGE_ACQUISITION_STATE_PAUSED) {
        VYR_ERROR(s_logger, "SetPlaybackFrameSkip - Acquisition already running. Skipping frame skip update.");
        return VYR3D_ERROR_GENERAL;
    }
    if (skipFactor > 0) {
        m_frameSkip = skipFactor;
        VYR_INFO(s_logger, "Playback frame skip factor was successfully set to " << skipFactor);
    } else {
        m_frameSkip = 1;
        VYR_WARNING(s_logger, "SetPlaybackFrameSkip - Input frame skip factor zero or negative. No frame skip is set");
    }
    return VYR3D_SUCCESS;
}
