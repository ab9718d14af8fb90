/*
 * Passes records from a delivering thread to reading threads by keeping only the newest one:
 * SetCurrentFrame swaps it in and signals an event, and GetCurrentFrame hands out a shared pointer
 * to it. Init creates the event and has to precede Start and Stop, which refuse to work without
 * it. The started flag gates deliveries alone, so the last record stays readable after Stop until
 * Shutdown drops it.
 */
#pragma once
// The latest record of one stream and the event that announces each new one.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "KavoraSync.h"
#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "kavora/Kavora.h"

// Left undefined on purpose of the language rule: a record type without a specialisation below
// fails to compile where its name is needed for a log line.
template <typename T>
struct StreamName;
template <>
struct StreamName<_SRawImageFrame> {
    static constexpr const char* value = "CStream<struct _SRawImageFrame>";
};
template <>
struct StreamName<_SSkeletonFrame> {
    static constexpr const char* value = "CStream<struct _SSkeletonFrame>";
};
template <>
struct StreamName<_SWarningsFrame> {
    static constexpr const char* value = "CStream<struct _SWarningsFrame>";
};
template <>
struct StreamName<_SGesturesFrame> {
    static constexpr const char* value = "CStream<struct _SGesturesFrame>";
};

// Works only inside the class, where T and s_logger exist, and needs a literal as operation. For
// the raw image stream, "Init" is logged as "CStream<struct _SRawImageFrame>::Init".
#define KV_STREAM_ERROR(operation, expr) \
    VYR_LOG_AS(s_logger, LogLevel::Error, std::string(StreamName<T>::value) + "::" operation, expr)

template <typename T>
class CStream {
public:
    using FramePtr = std::shared_ptr<T>;

    CStream() = default;
    virtual ~CStream() { Shutdown(); }
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    _EKvStatus Init() {
        if (m_streamInitialized) {
            KV_STREAM_ERROR("Init", "Stream already initialized");
            return KV_WRONG_STATE;
        }
        m_newFrameEvent = kavora::Vyr3DSyncCreateEvent(nullptr, true, false, nullptr);
        if (m_newFrameEvent == nullptr) {
            KV_STREAM_ERROR("Init", "Cannot create new frame event");
            return KV_FAILED;
        }
        // Set only once the event exists, so an initialized stream has an event to signal.
        m_streamInitialized = true;
        return KV_OK;
    }

    // Must not overlap deliveries: the generator closes the service first.
    _EKvStatus Shutdown() {
        // Shutdown may be repeated, as the destructor calls it again: the event is closed only
        // while the handle is not null.
        if (m_streamInitialized) m_streamStarted = false;
        m_currentFrame.reset();
        if (m_newFrameEvent != nullptr) {
            if (!kavora::Vyr3DSyncCloseEvent(m_newFrameEvent)) KV_STREAM_ERROR("Shutdown", "Error closing m_newFrameEvent");
            m_newFrameEvent = nullptr;
        }
        m_streamInitialized = false;
        return KV_OK;
    }

    _EKvStatus Start() {
        if (!m_streamInitialized) {
            KV_STREAM_ERROR("Start", "Stream not initialized. Initialize stream before calling start");
            return KV_WRONG_STATE;
        }
        m_streamStarted = true;
        return KV_OK;
    }

    _EKvStatus Stop() {
        if (!m_streamInitialized) {
            KV_STREAM_ERROR("Stop", "Stream not initialized. Initialize stream before calling stop");
            return KV_WRONG_STATE;
        }
        m_streamStarted = false;
        return KV_OK;
    }

    _EKvStatus SetCurrentFrame(std::shared_ptr<T> frame) {
        // A record arriving for a stopped stream is turned away without a log line, and the stored
        // one stays.
        if (!m_streamStarted) return KV_FAILED;
        {
            std::lock_guard lock(m_lock);
            m_currentFrame.swap(frame);
        }
        // Signalled after the swap, so a thread woken by the event finds the new record already in
        // place.
        kavora::Vyr3DSyncSetEvent(m_newFrameEvent);
        return KV_OK;   // the previous frame is released here, outside the lock
    }

    _EKvStatus GetCurrentFrame(std::shared_ptr<T>& frame) {
        if (!m_streamInitialized) {
            KV_STREAM_ERROR("GetCurrentFrame", "Stream not initialized");
            return KV_WRONG_STATE;
        }
        std::lock_guard lock(m_lock);
        if (!m_currentFrame) {
            KV_STREAM_ERROR("GetCurrentFrame", "Current frame is NULL");
            return KV_FAILED;
        }
        // The caller shares ownership, so its record survives being replaced here. Reading does
        // not consume it: two calls without a delivery between them return the same record.
        frame = m_currentFrame;
        return KV_OK;
    }

    bool IsStarted() const { return m_streamStarted; }
    bool IsInitialized() const { return m_streamInitialized; }
    // Null before Init and after Shutdown; the stream keeps ownership of the handle.
    kavora::EventHandle NewFrameEvent() const { return m_newFrameEvent; }

private:
    std::mutex m_lock;
    std::shared_ptr<T> m_currentFrame;
    kavora::EventHandle m_newFrameEvent = nullptr;
    // Written by the controlling thread, read by delivery and waiting threads.
    std::atomic<bool> m_streamStarted{false};
    std::atomic<bool> m_streamInitialized{false};

    static inline ILoggerPointer s_logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.CStream");
};

#undef KV_STREAM_ERROR
