/*
 * Holds one frame as read from a source: a Sample with its time stamps owns a MediaBuffer, and the
 * bytes are reached through Lock and given back with Unlock.
 */
#pragma once
// A read sample: its time, duration and one buffer of bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/Result.h"

namespace video {

class MediaBuffer {
public:
    // Takes the vector over by move, so the frame's bytes are not copied again here.
    explicit MediaBuffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // The bytes stay valid until Unlock.
    Result Lock(uint8_t** data, uint32_t* maxLength, uint32_t* currentLength);
    Result Unlock();
    uint32_t GetCurrentLength() const { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
};

using MediaBufferPtr = std::shared_ptr<MediaBuffer>;

class Sample {
public:
    Sample(int64_t time, int64_t duration, std::vector<uint8_t> bytes);

    Result GetBufferByIndex(uint32_t index, MediaBufferPtr* buffer) const;
    // 1 for each sample, since the constructor adds one buffer and nothing adds more.
    uint32_t GetBufferCount() const { return static_cast<uint32_t>(m_buffers.size()); }
    Result GetSampleTime(int64_t* time) const;
    Result GetSampleDuration(int64_t* duration) const;

private:
    int64_t m_time;       // 100 ns
    int64_t m_duration;   // 100 ns
    std::vector<MediaBufferPtr> m_buffers;
};

using SamplePtr = std::shared_ptr<Sample>;

}  // namespace video
