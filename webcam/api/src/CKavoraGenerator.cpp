#include "CKavoraGenerator.h"

#include <string>
#include <type_traits>

#include "COldApiMediator.h"
#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "infra/CConfig.h"
#include "webcam/AccessValue.h"

ILoggerPointer CKavoraGenerator::s_logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.CKavoraGenerator");

namespace {
using kavora::Vyr3DSyncCloseEvent;
using kavora::Vyr3DSyncCreateEvent;
using kavora::Vyr3DSyncResetEvent;
using kavora::Vyr3DSyncSetEvent;

// The configured access value, or the built-in default the engine also falls back to.
uint32_t ReadAccessValue() {
    CConfig& config = CConfig::GetInstance();
    const int32_t value = config.GetInteger(VYR3D_ACCESS_VALUE_KEY);
    if (config.GetLastRequestError() != CConfig::STATUS_OK) return VYR3D_ACCESS_VALUE_DEFAULT;
    return static_cast<uint32_t>(value);
}

constexpr const char* kStreamNames[4] = {"raw image", "skeleton", "warning", "gestures"};
constexpr const char* kStreamErrorNames[4] = {"raw image", "skeleton", "warnings", "gestures"};
}  // namespace

CKavoraGenerator::CKavoraGenerator() : CKavoraGenerator(std::make_unique<COldApiMediator>()) {}

CKavoraGenerator::CKavoraGenerator(std::unique_ptr<IOldApiMediator> mediator) {
    VYR_TRACE(s_logger, "started");
    m_oldApiMediator = std::move(mediator);
    VYR_INFO(s_logger, "completed successfully");
}

CKavoraGenerator::~CKavoraGenerator() = default;

bool CKavoraGenerator::ThereIsOnlyOneStream(unsigned long streamFlags) {
    return streamFlags >= 1 && streamFlags <= 15 && (streamFlags & (streamFlags - 1)) == 0;
}

bool CKavoraGenerator::CheckMask(unsigned long streamFlags) {
    if (streamFlags < 1 || streamFlags > 15) {
        VYR_ERROR(s_logger, "stream flags " << streamFlags << " are invalid");
        return false;
    }
    return true;
}

_EKvStatus CKavoraGenerator::Initialize(const _SImageDescriptor* imageDescriptor, unsigned long streamFlags,
                                        void* environment) {
    VYR_TRACE(s_logger, "started. streams: " << streamFlags);
    if (m_initialized) {
        VYR_ERROR(s_logger, "Already initialized");
        return KV_WRONG_STATE;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    const _EKvStatus result = m_oldApiMediator->Initialize(ReadAccessValue(), imageDescriptor,
                                                           CMetadataHandler::OnMetadataReceived, &m_metadataHandler,
                                                           environment);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "Error " << result << " when initializing old API adapter");
        return result;
    }
    m_metadataHandler.SetFrameReceivers(this, this, this, this);
    m_metadataHandler.SetOldApiMediator(m_oldApiMediator.get());
    auto init = [&](auto& stream, int bit) {
        if (!(streamFlags & (1ul << bit))) return KV_OK;
        VYR_TRACE(s_logger, "Initializing " << kStreamNames[bit] << " stream");
        const _EKvStatus r = stream.Init();
        if (r != KV_OK) VYR_LOG_AS(s_logger, LogLevel::Error, "CKavoraGenerator::Initialize",
                                   "Error initializing " << kStreamErrorNames[bit] << " stream");
        return r;
    };
    _EKvStatus streams = init(m_rawImageStream, 0);
    if (streams == KV_OK) streams = init(m_skeletonStream, 1);
    if (streams == KV_OK) streams = init(m_warningsStream, 2);
    if (streams == KV_OK) streams = init(m_gesturesStream, 3);
    if (streams != KV_OK) return streams;
    m_frameMatchFound = Vyr3DSyncCreateEvent(nullptr, false, false, nullptr);
    m_streamsStoppedEvent = Vyr3DSyncCreateEvent(nullptr, true, true, nullptr);
    if (m_frameMatchFound == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "m_frameMatchFound" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    m_initialized = true;
    VYR_INFO(s_logger, "completed successfully");
    return KV_OK;
}

void CKavoraGenerator::Shutdown() {
    VYR_TRACE(s_logger, "started. ");
    _EKvStatus result = m_oldApiMediator->Shutdown();
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "condition " << "Error " << result << " when shutting down old API adapter" << " is false");
    }
    result = m_metadataHandler.Shutdown();
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "condition " << "Error " << result << " when shutting down metadata handler" << " is false");
    }
    VYR_TRACE(s_logger, "Shutting down raw image stream");
    m_rawImageStream.Shutdown();
    VYR_TRACE(s_logger, "Shutting down skeleton stream");
    m_skeletonStream.Shutdown();
    VYR_TRACE(s_logger, "Shutting down warnings stream");
    m_warningsStream.Shutdown();
    VYR_TRACE(s_logger, "Shutting down gestures stream");
    m_gesturesStream.Shutdown();
    if (!Vyr3DSyncCloseEvent(m_frameMatchFound)) {
        VYR_ERROR(s_logger, "condition " << "Vyr3DSyncCloseEvent on m_frameMatchFound returned false" << " is false");
    }
    m_frameMatchFound = nullptr;
    if (!Vyr3DSyncCloseEvent(m_streamsStoppedEvent)) {
        VYR_ERROR(s_logger, "condition " << "Vyr3DSyncCloseEvent on m_streamsStoppedEvent returned false"
                                         << " is false");
    }
    m_streamsStoppedEvent = nullptr;
    {
        std::lock_guard lock(m_matchedFrameLock);
        m_matchedFrame.Reset();
        m_waitingContexts = 0;
    }
    {
        std::lock_guard lock(m_frameIdToFrameMapLock);
        m_frameIdToFrameMap.clear();
    }
    m_initialized = false;
    VYR_INFO(s_logger, "completed");
}

_EKvStatus CKavoraGenerator::StartStreams(unsigned long streamFlags) {
    VYR_TRACE(s_logger, "started. streams: " << streamFlags);
    if (!m_initialized) {
        VYR_ERROR(s_logger, "Generator was not initialized");
        return KV_WRONG_STATE;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    _EKvStatus result = m_oldApiMediator->StartStreams(static_cast<uint32_t>(streamFlags));
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "Error " << result << " in m_oldApiMediator starting streams");
        return result;
    }
    if (streamFlags & KV_STREAM_RAW_IMAGE) {
        VYR_TRACE(s_logger, "Starting raw image stream");
        if ((result = m_rawImageStream.Start()) != KV_OK) {
            VYR_ERROR(s_logger, "Error starting raw image stream");
            return result;
        }
    }
    if (streamFlags & KV_STREAM_SKELETON) {
        VYR_TRACE(s_logger, "Starting skeleton stream");
        // Tracking starts afresh with every new start of the skeleton stream.
        if (!m_skeletonStream.IsStarted()) {
            if ((result = m_oldApiMediator->ResetEngine()) != KV_OK) {
                VYR_ERROR(s_logger, "Error resetting engine");
                return result;
            }
        }
        if ((result = m_skeletonStream.Start()) != KV_OK) {
            VYR_ERROR(s_logger, "Error starting skeleton stream");
            return result;
        }
    }
    if (streamFlags & KV_STREAM_WARNINGS) {
        VYR_TRACE(s_logger, "Starting warning stream");
        if ((result = m_warningsStream.Start()) != KV_OK) {
            VYR_ERROR(s_logger, "Error starting warnings stream");
            return result;
        }
    }
    if (streamFlags & KV_STREAM_GESTURES) {
        if ((result = m_gesturesStream.Start()) != KV_OK) {
            VYR_ERROR(s_logger, "Error starting gestures stream");
            return result;
        }
    }
    if (!Vyr3DSyncResetEvent(m_streamsStoppedEvent)) {
        VYR_ERROR(s_logger, "Vyr3DSyncResetEvent on m_streamsStoppedEvent returned false.");
        return KV_FAILED;
    }
    VYR_INFO(s_logger, "completed successfully");
    return KV_OK;
}

_EKvStatus CKavoraGenerator::StopStreams(unsigned long streamFlags) {
    VYR_TRACE(s_logger, "started. streams: " << streamFlags);
    if (!m_initialized) {
        VYR_ERROR(s_logger, "Generator was not initialized");
        return KV_WRONG_STATE;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    _EKvStatus result = m_oldApiMediator->StopStreams(static_cast<uint32_t>(streamFlags));
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "Error " << result << " stopping streams");
        return result;
    }
    auto stop = [&](auto& stream, int bit) {
        if (!(streamFlags & (1ul << bit))) return KV_OK;
        VYR_LOG_AS(s_logger, LogLevel::Trace, "CKavoraGenerator::StopStreams", "Stopping " << kStreamNames[bit] << " stream");
        const _EKvStatus r = stream.Stop();
        if (r != KV_OK) VYR_LOG_AS(s_logger, LogLevel::Error, "CKavoraGenerator::StopStreams",
                                   "Error stopping " << kStreamErrorNames[bit] << " stream");
        return r;
    };
    result = stop(m_rawImageStream, 0);
    if (result == KV_OK) result = stop(m_skeletonStream, 1);
    if (result == KV_OK) result = stop(m_warningsStream, 2);
    if (result == KV_OK) result = stop(m_gesturesStream, 3);
    if (result != KV_OK) return result;
    if (!Vyr3DSyncSetEvent(m_streamsStoppedEvent)) {
        VYR_ERROR(s_logger, "Vyr3DSyncSetEvent on m_streamsStoppedEvent returned false.");
        return KV_FAILED;
    }
    VYR_INFO(s_logger, "completed successfully");
    return KV_OK;
}

namespace {
std::string NarrowForLog(const wchar_t* text) {
    if (text == nullptr) return "(null)";
    std::string out;
    for (const wchar_t* c = text; *c != 0; ++c) out.push_back(*c < 128 ? static_cast<char>(*c) : '?');
    return out;
}
}  // namespace

_EKvStatus CKavoraGenerator::SetStreamParam(unsigned long streamFlags, const wchar_t* paramName,
                                            const wchar_t* paramValue) {
    VYR_TRACE(s_logger, "started. streamFlags: " << streamFlags << ", paramName: " << NarrowForLog(paramName)
                                                 << ", paramValue: " << NarrowForLog(paramValue));
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    _EKvStatus result = AreStreamsInitialized(streamFlags);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "cannot set stream param " << NarrowForLog(paramName) << " with stream flags " << streamFlags
                                                       << " because not all relevant streams initialized");
        return result;
    }
    result = m_oldApiMediator->SetStreamParam(static_cast<uint32_t>(streamFlags), paramName, paramValue);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "Error " << result << " when calling SetStreamParam with " << "streamFlag: " << streamFlags
                                     << "paramName: " << NarrowForLog(paramName) << "paramValue: " << NarrowForLog(paramValue));
        return result;
    }
    VYR_TRACE(s_logger, "ended successfully");
    return KV_OK;
}

_EKvStatus CKavoraGenerator::AreStreamsInitialized(unsigned long streamFlags) {
    const char* missing = nullptr;
    if ((streamFlags & KV_STREAM_SKELETON) && !m_skeletonStream.IsInitialized()) {
        missing = "skeleton stream is not initialized";
    } else if ((streamFlags & KV_STREAM_RAW_IMAGE) && !m_rawImageStream.IsInitialized()) {
        missing = "raw image stream is not initialized";
    } else if ((streamFlags & KV_STREAM_WARNINGS) && !m_warningsStream.IsInitialized()) {
        missing = "warning stream is not initialized";
    } else if ((streamFlags & KV_STREAM_GESTURES) && !m_gesturesStream.IsInitialized()) {
        missing = "gestures stream is not initialized";
    }
    if (missing == nullptr) return KV_OK;
    VYR_ERROR(s_logger, missing);
    return KV_WRONG_STATE;
}

_EKvStatus CKavoraGenerator::SetGesturesFile(const char* gesturesFileName) {
    return m_metadataHandler.LoadVornex(gesturesFileName);
}

_EKvStatus CKavoraGenerator::GetCurrentFrame(unsigned long streamFlags, CFrame* outputFrame) {
    VYR_TRACE(s_logger, " started. stream flags: " << streamFlags);
    if (!m_initialized) {
        VYR_ERROR(s_logger, "Generator was not initialized");
        return KV_WRONG_STATE;
    }
    if (outputFrame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "outputFrame" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    const _EKvStatus result = SetFrameByFlags(outputFrame, streamFlags);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "Error setting frame by flags " << streamFlags);
        return result;
    }
    VYR_TRACE(s_logger, " ended");
    return KV_OK;
}

_EKvStatus CKavoraGenerator::SetFrameByFlags(CFrame* frame, unsigned long streamFlags) {
    VYR_TRACE(s_logger, " started. stream flags: " << streamFlags);
    if (frame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "outputFrame" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    static constexpr const char* kCaught[4] = {"New raw image event was caught", "New skeleton event was caught",
                                               "New warning event was caught", "New gesture event was caught"};
    static constexpr const char* kFailed[4] = {
        "Error getting raw image frame from stream", "Error getting skeleton frame from stream",
        "Error getting warning frame from stream", "Error getting gestures frame from stream"};
    auto take = [&](auto& stream, int bit, auto set) {
        if (!(streamFlags & (1ul << bit))) return KV_OK;
        VYR_LOG_AS(s_logger, LogLevel::Trace, "CKavoraGenerator::SetFrameByFlags", kCaught[bit]);
        typename std::remove_reference_t<decltype(stream)>::FramePtr part;
        const _EKvStatus r = stream.GetCurrentFrame(part);
        if (r != KV_OK) {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CKavoraGenerator::SetFrameByFlags", kFailed[bit]);
            return r;
        }
        (frame->*set)(std::move(part));
        return KV_OK;
    };
    _EKvStatus result = take(m_rawImageStream, 0, &CFrame::SetRawImageFrame);
    if (result == KV_OK) result = take(m_skeletonStream, 1, &CFrame::SetSkeletonFrame);
    if (result == KV_OK) result = take(m_warningsStream, 2, &CFrame::SetWarningsFrame);
    if (result == KV_OK) result = take(m_gesturesStream, 3, &CFrame::SetGesturesFrame);
    if (result != KV_OK) return result;
    VYR_TRACE(s_logger, " ended");
    return (streamFlags & 15) != 0 ? KV_OK : KV_FAILED;
}

bool CKavoraGenerator::AnyRequestedStarted(unsigned long streamFlags) {
    return (m_oldApiMediator->GetStartedStreams() & streamFlags) != 0;
}

bool CKavoraGenerator::AllRequestedStarted(unsigned long streamFlags) {
    return (m_oldApiMediator->GetStartedStreams() & streamFlags) == streamFlags;
}

_EKvStatus CKavoraGenerator::WaitRestarting(const kavora::EventHandle* events, uint32_t count,
                                            unsigned long streamFlags, unsigned long timeout,
                                            bool (CKavoraGenerator::*stillRunning)(unsigned long),
                                            const char* stoppedMessage, uint32_t* index) {
    uint32_t remaining = static_cast<uint32_t>(timeout);
    for (;;) {
        const uint32_t begin = kavora::TickCount();
        const int32_t waited = kavora::Vyr3DSyncWaitForMultipleObjects(count, events, false, remaining, index);
        if (waited == kavora::WAIT_TIMEOUT) {
            VYR_LOG_AS(s_logger, LogLevel::Debug, "CKavoraGenerator::Wait", "Timeout received " << timeout);
            return KV_TIMEOUT;
        }
        if (waited != kavora::WAIT_SIGNALED) {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CKavoraGenerator::Wait",
                       "Failed waiting for streams " << streamFlags << " with a timeout of " << timeout);
            return KV_FAILED;
        }
        if (*index + 1 < count) return KV_OK;
        if (!(this->*stillRunning)(streamFlags)) {
            VYR_LOG_AS(s_logger, LogLevel::Debug, "CKavoraGenerator::Wait", stoppedMessage);
            return KV_WRONG_STATE;
        }
        if (!Vyr3DSyncResetEvent(events[count - 1])) {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CKavoraGenerator::Wait",
                       "Vyr3DSyncResetEvent on m_streamsStoppedEvent returned false.");
            return KV_FAILED;
        }
        // An unlimited wait stays unlimited after a restart.
        if (remaining != kavora::kInfinite) {
            const uint32_t elapsed = kavora::TickCount() - begin;
            remaining = elapsed >= remaining ? 0 : remaining - elapsed;
        }
        VYR_LOG_AS(s_logger, LogLevel::Debug, "CKavoraGenerator::Wait", "streams still running, waiting again");
    }
}

_EKvStatus CKavoraGenerator::WaitForAndLockAnyFrame(unsigned long streamFlags, unsigned long timeout,
                                                    unsigned long* outputStreamFlags, CFrame* outputFrame) {
    VYR_TRACE(s_logger, " started. stream flags: " << streamFlags << " timeout: " << timeout << " milliseconds");
    if (!m_initialized) {
        VYR_ERROR(s_logger, "Generator was not initialized");
        return KV_WRONG_STATE;
    }
    if (outputStreamFlags == nullptr || outputFrame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << (outputStreamFlags == nullptr ? "outputStreamFlags" : "outputFrame")
                                       << " is null");
        return KV_INVALID_ARGUMENT;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    if (!AnyRequestedStarted(streamFlags)) {
        VYR_ERROR(s_logger, "non of streams " << streamFlags
                                              << " were started. Need to start at least one of the streams to wait upon");
        return KV_WRONG_STATE;
    }
    kavora::EventHandle events[5];
    unsigned long bits[5];
    uint32_t count = 0;
    const kavora::EventHandle streamEvents[4] = {m_rawImageStream.NewFrameEvent(), m_skeletonStream.NewFrameEvent(),
                                                 m_warningsStream.NewFrameEvent(), m_gesturesStream.NewFrameEvent()};
    for (int bit = 0; bit < 4; ++bit) {
        if (!(streamFlags & (1ul << bit))) continue;
        Vyr3DSyncResetEvent(streamEvents[bit]);   // only frames after the call count
        events[count] = streamEvents[bit];
        bits[count++] = 1ul << bit;
    }
    events[count++] = m_streamsStoppedEvent;
    VYR_TRACE(s_logger, "Waiting for multiple events");
    uint32_t index = 0;
    _EKvStatus result = WaitRestarting(events, count, streamFlags, timeout, &CKavoraGenerator::AnyRequestedStarted,
                                       "Streams stopped event was signalled, exitting.", &index);
    if (result == KV_OK) {
        *outputStreamFlags = bits[index];
        result = SetFrameByFlags(outputFrame, bits[index]);
    }
    VYR_TRACE(s_logger, " ended ");
    return result;
}

_EKvStatus CKavoraGenerator::WaitForAndLockAllFrames(unsigned long streamFlags, unsigned long timeout,
                                                     CFrame* outputFrame) {
    VYR_TRACE(s_logger, " started. stream flags: " << streamFlags << " timeout: " << timeout << " milliseconds");
    if (!m_initialized) {
        VYR_ERROR(s_logger, "Generator was not initialized");
        return KV_WRONG_STATE;
    }
    if (!CheckMask(streamFlags)) return KV_INVALID_ARGUMENT;
    if (ThereIsOnlyOneStream(streamFlags)) {
        unsigned long answered = 0;
        const _EKvStatus result = WaitForAndLockAnyFrame(streamFlags, timeout, &answered, outputFrame);
        if (result != KV_OK) {
            VYR_ERROR(s_logger, "WaitForAndLockAnyFrame returned with error : " << result);
            return result;
        }
        VYR_TRACE(s_logger, "ended - single stream");
        return KV_OK;
    }
    if (outputFrame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "outputFrame" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    _EKvStatus result = AreStreamsInitialized(streamFlags);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "cannot WaitForAll with stream flags " << streamFlags
                                                                   << " because not all relevant streams initialized");
        return result;
    }
    if (!AllRequestedStarted(streamFlags)) {
        VYR_ERROR(s_logger, "at least one of streams " << streamFlags
                                                       << " was not started. Need to start all of the streams to wait upon");
        return KV_WRONG_STATE;
    }
    {
        // Announced under the match lock: a match between here and the wait is kept for this
        // waiter, and only the first waiter clears an earlier match's signal.
        std::lock_guard lock(m_matchedFrameLock);
        if (!kavora::Vyr3DSyncExpectWaiter(m_frameMatchFound, 1)) {
            VYR_ERROR(s_logger, "Vyr3DSyncExpectWaiter on m_frameMatchFound returned error");
            return KV_FAILED;
        }
        ++m_waitingContexts;
    }
    VYR_DEBUG(s_logger, "Waiting for m_frameMatchFound event or m_streamsStoppedEvent");
    const kavora::EventHandle events[2] = {m_frameMatchFound, m_streamsStoppedEvent};
    uint32_t index = 0;
    result = WaitRestarting(events, 2, streamFlags, timeout, &CKavoraGenerator::AllRequestedStarted,
                            "At least one of streams waited upon has stopped, exiting.", &index);
    kavora::Vyr3DSyncExpectWaiter(m_frameMatchFound, -1);
    if (result == KV_OK) {
        VYR_DEBUG(s_logger, "match found");
        CFrame matched;
        {
            // A match on a delivery thread may replace the frame while it is copied.
            std::lock_guard lock(m_matchedFrameLock);
            matched = m_matchedFrame;
        }
        if (streamFlags & KV_STREAM_RAW_IMAGE) outputFrame->SetRawImageFrame(matched.GetRawImageFrame());
        if (streamFlags & KV_STREAM_SKELETON) outputFrame->SetSkeletonFrame(matched.GetSkeletonFrame());
        if (streamFlags & KV_STREAM_WARNINGS) outputFrame->SetWarningsFrame(matched.GetWarningsFrame());
        if (streamFlags & KV_STREAM_GESTURES) outputFrame->SetGesturesFrame(matched.GetGesturesFrame());
    }
    VYR_TRACE(s_logger, " ended ");
    return result;
}

template <typename T>
_EKvStatus CKavoraGenerator::Deliver(std::shared_ptr<T> frame, CStream<T>& stream, const char* nullName,
                                     const char* handling, const char* storeFailure) {
    static constexpr const char* kWhere = "CKavoraGenerator::HandleFrame";
    VYR_LOG_AS(s_logger, LogLevel::Trace, kWhere, "started");
    if (!frame) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kWhere, "pointer " << nullName << " is null");
        return KV_INVALID_ARGUMENT;
    }
    if (handling != nullptr) VYR_LOG_AS(s_logger, LogLevel::Debug, kWhere, handling << frame->frameId);
    CFrame single;
    if constexpr (std::is_same_v<T, _SRawImageFrame>) single.SetRawImageFrame(frame);
    if constexpr (std::is_same_v<T, _SSkeletonFrame>) single.SetSkeletonFrame(frame);
    if constexpr (std::is_same_v<T, _SWarningsFrame>) single.SetWarningsFrame(frame);
    if constexpr (std::is_same_v<T, _SGesturesFrame>) single.SetGesturesFrame(frame);
    _EKvStatus result = UpdateFrameIdToFrameMap(single);
    if (result != KV_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kWhere, "failed to update frames map");
        return result;
    }
    result = stream.SetCurrentFrame(frame);
    if (result != KV_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kWhere, storeFailure);
        return result;
    }
    uint32_t frameId = 0;
    result = single.GetFrameId(&frameId);
    if (result != KV_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kWhere, "cannot get frameId.");
        return result;
    }
    result = EraseHistoryUntilMatch(frameId);
    if (result != KV_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, kWhere, "failed to erase frames history");
        return result;
    }
    VYR_LOG_AS(s_logger, LogLevel::Trace, kWhere, "ended successfully");
    return KV_OK;
}

_EKvStatus CKavoraGenerator::HandleFrame(RawImageFramePtr frame) {
    return Deliver(std::move(frame), m_rawImageStream, "rawImageFrame.get()", nullptr, "failed to set current frame");
}
_EKvStatus CKavoraGenerator::HandleFrame(SkeletonFramePtr frame) {
    return Deliver(std::move(frame), m_skeletonStream, "skeletonFrame.get()", "handling skeleton frame ",
                   "failed to set current frame");
}
_EKvStatus CKavoraGenerator::HandleFrame(WarningsFramePtr frame) {
    return Deliver(std::move(frame), m_warningsStream, "warningsFrame.get()", "handling warnings frame ",
                   "failed to set current warnings frame");
}
_EKvStatus CKavoraGenerator::HandleFrame(GesturesFramePtr frame) {
    return Deliver(std::move(frame), m_gesturesStream, "gesturesFrame.get()", "handling gestures frame ",
                   "failed to set current gestures frame");
}

_EKvStatus CKavoraGenerator::UpdateFrameIdToFrameMap(const CFrame& frame) {
    uint32_t frameId = 0;
    const _EKvStatus result = frame.GetFrameId(&frameId);
    if (result != KV_OK) {
        VYR_ERROR(s_logger, "got invalid frame id");
        return result;
    }
    const uint32_t mask = frame.GetBitmaskStream();
    std::lock_guard lock(m_frameIdToFrameMapLock);
    CFrame& entry = m_frameIdToFrameMap[frameId];
    if (mask & KV_STREAM_RAW_IMAGE) {
        if (!frame.GetRawImageFrame()) return KV_INVALID_ARGUMENT;
        entry.SetRawImageFrame(frame.GetRawImageFrame());
        VYR_TRACE(s_logger, "Adding raw image frame to map at frame id " << frameId);
    }
    if (mask & KV_STREAM_SKELETON) {
        if (!frame.GetSkeletonFrame()) return KV_INVALID_ARGUMENT;
        entry.SetSkeletonFrame(frame.GetSkeletonFrame());
        VYR_TRACE(s_logger, "Adding skeleton frame to map at frame id " << frameId);
    }
    if (mask & KV_STREAM_WARNINGS) {
        if (!frame.GetWarningsFrame()) return KV_INVALID_ARGUMENT;
        entry.SetWarningsFrame(frame.GetWarningsFrame());
        VYR_TRACE(s_logger, "Adding warnings frame to map at frame id " << frameId);
    }
    if (mask & KV_STREAM_GESTURES) {
        if (!frame.GetGesturesFrame()) return KV_INVALID_ARGUMENT;
        entry.SetGesturesFrame(frame.GetGesturesFrame());
        VYR_TRACE(s_logger, "Adding gestures frame to map at frame id " << frameId);
    }
    // Bounded: ids that never complete go, oldest first.
    while (m_frameIdToFrameMap.size() > kMaxHistoryEntries) {
        auto oldest = m_frameIdToFrameMap.begin();
        if (oldest->first == frameId) ++oldest;   // a late part keeps its own entry
        m_frameIdToFrameMap.erase(oldest);
    }
    return KV_OK;
}

_EKvStatus CKavoraGenerator::EraseHistoryUntilMatch(uint32_t frameId) {
    std::lock_guard historyLock(m_frameIdToFrameMapLock);
    const auto found = m_frameIdToFrameMap.find(frameId);
    if (found == m_frameIdToFrameMap.end()) {
        VYR_ERROR(s_logger, "expected to find " << frameId << " im frames map");
        return KV_FAILED;
    }
    const uint32_t started = m_oldApiMediator->GetStartedStreams();
    if (started == 0 || (found->second.GetBitmaskStream() & started) != started) return KV_OK;
    std::lock_guard matchedLock(m_matchedFrameLock);
    const int32_t waiting = m_waitingContexts;
    m_waitingContexts = 0;
    m_matchedFrame = found->second;
    m_frameIdToFrameMap.erase(m_frameIdToFrameMap.begin(), std::next(found));
    VYR_DEBUG(s_logger, "Erased frames from m_frameIdToFrameMapLock up to frame id " << frameId);
    VYR_TRACE(s_logger, "About to signal " << waiting << " contexts waiting");
    int32_t signalled = 0;
    for (int32_t i = 0; i < waiting; ++i) signalled += Vyr3DSyncSetEvent(m_frameMatchFound) ? 1 : 0;
    VYR_TRACE(s_logger, "Signalled " << waiting << " contexts. Out of which " << signalled << " were successful");
    if (signalled != waiting) {
        VYR_ERROR(s_logger, "Vyr3DSyncSetEvent failed");
        return KV_FAILED;
    }
    return KV_OK;
}

std::vector<uint32_t> CKavoraGenerator::HistoryIds() {
    std::lock_guard lock(m_frameIdToFrameMapLock);
    std::vector<uint32_t> ids;
    for (const auto& entry : m_frameIdToFrameMap) ids.push_back(entry.first);
    return ids;
}

CFrame CKavoraGenerator::MatchedFrame() {
    std::lock_guard lock(m_matchedFrameLock);
    return m_matchedFrame;
}
