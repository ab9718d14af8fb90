/*
 * Implements the buffer and sample accessors, which check their output pointer first and report a
 * null one as kPointer.
 */
#include "platform/video/Sample.h"

namespace video {

// The pointer goes straight into the buffer's own vector, without a copy. Both lengths are the
// vector's size, and either may be left out with null.
Result MediaBuffer::Lock(uint8_t** data, uint32_t* maxLength, uint32_t* currentLength) {
    if (data == nullptr) return kPointer;
    *data = m_bytes.data();
    if (maxLength != nullptr) *maxLength = static_cast<uint32_t>(m_bytes.size());
    if (currentLength != nullptr) *currentLength = static_cast<uint32_t>(m_bytes.size());
    m_locked = true;
    return kOk;
}

Result MediaBuffer::Unlock() {
    // The lock is a flag, not a count: after two Locks the first Unlock succeeds and the second
    // gives kFail.
    if (!m_locked) return kFail;
    m_locked = false;
    return kOk;
}

Sample::Sample(int64_t time, int64_t duration, std::vector<uint8_t> bytes) : m_time(time), m_duration(duration) {
    m_buffers.push_back(std::make_shared<MediaBuffer>(std::move(bytes)));
}

Result Sample::GetBufferByIndex(uint32_t index, MediaBufferPtr* buffer) const {
    if (buffer == nullptr) return kPointer;
    if (index >= m_buffers.size()) return kInvalidArgument;
    *buffer = m_buffers[index];
    return kOk;
}

Result Sample::GetSampleTime(int64_t* time) const {
    if (time == nullptr) return kPointer;
    *time = m_time;
    return kOk;
}

Result Sample::GetSampleDuration(int64_t* duration) const {
    if (duration == nullptr) return kPointer;
    *duration = m_duration;
    return kOk;
}

}  // namespace video
