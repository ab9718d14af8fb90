#include "CFramePointersTracker.h"

#include <string>

#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"

ILoggerPointer CFramePointersTracker::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Kavora.CFramePointersTracker");

namespace {
// One logger per map instance, all of the same name.
template <typename T>
ILoggerPointer& MapLogger() {
    static ILoggerPointer logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.CPointerToSharedPointerMap");
    return logger;
}
template <typename T>
const char* MapName();
template <>
const char* MapName<_SRawImageFrame>() { return "CPointerToSharedPointerMap<struct _SRawImageFrame>"; }
template <>
const char* MapName<_SSkeletonFrame>() { return "CPointerToSharedPointerMap<struct _SSkeletonFrame>"; }
template <>
const char* MapName<_SWarningsFrame>() { return "CPointerToSharedPointerMap<struct _SWarningsFrame>"; }
template <>
const char* MapName<_SGesturesFrame>() { return "CPointerToSharedPointerMap<struct _SGesturesFrame>"; }
}  // namespace

template <typename T>
void CPointerToSharedPointerMap<T>::AddToMap(std::shared_ptr<T> frame) {
    const std::string where = std::string(MapName<T>()) + "::AddToMap";
    VYR_LOG_AS(MapLogger<T>(), LogLevel::Trace, where, "started");
    if (frame) {
        VYR_LOG_AS(MapLogger<T>(), LogLevel::Trace, where,
                   " adding " << static_cast<const void*>(frame.get()) << " to map");
        std::lock_guard lock(m_lock);
        m_map.emplace(frame.get(), std::move(frame));
    }
    VYR_LOG_AS(MapLogger<T>(), LogLevel::Trace, where, "ended");
}

template <typename T>
bool CPointerToSharedPointerMap<T>::RemoveFromMap(const void* address) {
    const std::string where = std::string(MapName<T>()) + "::RemoveFromMap";
    VYR_LOG_AS(MapLogger<T>(), LogLevel::Trace, where, "started");
    if (address == nullptr) {
        VYR_LOG_AS(MapLogger<T>(), LogLevel::Error, where, " element is null, returning false");
        return false;
    }
    std::shared_ptr<T> dropped;   // the record's deleter runs after the lock is released
    {
        std::lock_guard lock(m_lock);
        const auto found = m_map.find(address);
        if (found == m_map.end()) {
            VYR_LOG_AS(MapLogger<T>(), LogLevel::Error, where, " did not find " << address << " in map");
            return false;
        }
        dropped = std::move(found->second);
        m_map.erase(found);
    }
    VYR_LOG_AS(MapLogger<T>(), LogLevel::Trace, where, "ended");
    return true;
}

template <typename T>
void CPointerToSharedPointerMap<T>::Clear() {
    std::multimap<const void*, std::shared_ptr<T>> dropped;
    std::lock_guard lock(m_lock);
    dropped.swap(m_map);
}

template <typename T>
size_t CPointerToSharedPointerMap<T>::Size() {
    std::lock_guard lock(m_lock);
    return m_map.size();
}

template class CPointerToSharedPointerMap<_SRawImageFrame>;
template class CPointerToSharedPointerMap<_SSkeletonFrame>;
template class CPointerToSharedPointerMap<_SWarningsFrame>;
template class CPointerToSharedPointerMap<_SGesturesFrame>;

_EKvStatus CFramePointersTracker::AddReference(const IFrame* frame) {
    VYR_TRACE(s_logger, "started");
    if (frame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "frame" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    const uint32_t mask = frame->GetBitmaskStream();
    auto add = [&](auto part, auto& map, const char* kind) {
        if (!part) return;
        VYR_LOG_AS(s_logger, LogLevel::Debug, "CFramePointersTracker::AddReference",
                   "adding a reference to " << kind << part->frameId);
        map.AddToMap(std::move(part));
    };
    if (mask & KV_STREAM_RAW_IMAGE) add(frame->GetRawImageFrame(), m_rawImageMap, "raw image ");
    if (mask & KV_STREAM_SKELETON) add(frame->GetSkeletonFrame(), m_skeletonMap, "skeleton ");
    if (mask & KV_STREAM_WARNINGS) add(frame->GetWarningsFrame(), m_warningsMap, "warnings ");
    if (mask & KV_STREAM_GESTURES) add(frame->GetGesturesFrame(), m_gesturesMap, "gestures ");
    VYR_TRACE(s_logger, "ended");
    return KV_OK;
}

_EKvStatus CFramePointersTracker::RemoveReference(uint32_t streamFlags, void** frameAddresses) {
    VYR_TRACE(s_logger, "started");
    if (frameAddresses == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "frameAddresses" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    if (streamFlags < 1 || streamFlags > 15) {
        VYR_ERROR(s_logger, "stream flags " << streamFlags << " are invalid");
        return KV_INVALID_ARGUMENT;
    }
    size_t next = 0;
    auto remove = [&](uint32_t bit, auto& map, const char* failure) {
        if (!(streamFlags & bit)) return true;
        void* address = frameAddresses[next++];
        if (map.RemoveFromMap(address)) return true;
        VYR_LOG_AS(s_logger, LogLevel::Error, "CFramePointersTracker::RemoveReference", failure << address);
        return false;
    };
    if (!remove(KV_STREAM_RAW_IMAGE, m_rawImageMap, "Remove raw image from map failed ") ||
        !remove(KV_STREAM_SKELETON, m_skeletonMap, "Remove skeleton from map failed ") ||
        !remove(KV_STREAM_WARNINGS, m_warningsMap, "Remove warning from map failed ") ||
        !remove(KV_STREAM_GESTURES, m_gesturesMap, "Remove gesture from map failed ")) {
        return KV_INVALID_ARGUMENT;
    }
    VYR_TRACE(s_logger, "ended");
    return KV_OK;
}

_EKvStatus CFramePointersTracker::Shutdown() {
    m_rawImageMap.Clear();
    m_skeletonMap.Clear();
    m_warningsMap.Clear();
    m_gesturesMap.Clear();
    return KV_OK;
}

size_t CFramePointersTracker::Count() {
    return m_rawImageMap.Size() + m_skeletonMap.Size() + m_warningsMap.Size() + m_gesturesMap.Size();
}
