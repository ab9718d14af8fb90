/*
 * Answers queries about a loaded sound and changes its loop settings under the owning System's
 * mutex, the lock that mixing takes too. The System owns the object: Release has it destroyed
 * there, and the pointer must not be used afterwards.
 */
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cstring>

#include "StreamDecoder.h"
#include "platform/sound/System.h"

namespace sound {

Sound::Sound(System& system, uint32_t id) : m_system(system), m_id(id) {}

Sound::~Sound() = default;

Result Sound::Release() {
    System& system = m_system;
    // The guard locks a mutex that belongs to the System, so it can still unlock after the sound
    // is gone.
    std::lock_guard lock(system.m_mutex);
    system.Record("Sound.release S%u", m_id);
    system.ReleaseSoundLocked(this);   // destroys this object
    return kOk;
}

Result Sound::GetName(char* name, int32_t size) const {
    if (name == nullptr || size <= 0) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    // One byte is kept for the terminator, so a long name is cut: size 4 stores three bytes of it,
    // and size 1 gives an empty string.
    const size_t n = std::min(m_name.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, m_name.data(), n);
    name[n] = '\0';
    return kOk;
}

Result Sound::GetLength(uint32_t* length, TimeUnit unit) const {
    if (length == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    int64_t value;
    switch (unit) {
    // Multiplying before dividing keeps the part below a second: 66150 frames at 44100 Hz give
    // 1500 ms, not 1000.
    case TimeUnit::Ms: value = m_frames * 1000 / m_rate; break;
    case TimeUnit::Pcm: value = m_frames; break;
    default: return kErrInvalidParam;
    }
    *length = static_cast<uint32_t>(std::min<int64_t>(value, UINT32_MAX));
    return kOk;
}

Result Sound::GetDefaults(float* frequency, float* volume, float* pan, int32_t* priority) const {
    std::lock_guard lock(m_system.m_mutex);
    if (frequency != nullptr) *frequency = static_cast<float>(m_rate);
    if (volume != nullptr) *volume = 1.0f;
    if (pan != nullptr) *pan = 0.0f;
    if (priority != nullptr) *priority = kPriorityDefault;
    return kOk;
}

Result Sound::SetMode(Mode mode) {
    std::lock_guard lock(m_system.m_mutex);
    m_system.Record("Sound.setMode S%u 0x%X", m_id, mode);
    constexpr Mode kLoopBits = kLoopOff | kLoopNormal;
    // The argument must equal one of the two loop modes; a combination with other flags is
    // refused. The remaining bits of m_mode, such as the stream flag, are kept.
    if (mode != kLoopOff && mode != kLoopNormal) return kErrInvalidParam;
    m_mode = (m_mode & ~kLoopBits) | mode;
    return kOk;
}

Result Sound::GetMode(Mode* mode) const {
    if (mode == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *mode = m_mode;
    return kOk;
}

Result Sound::SetLoopCount(int32_t count) {
    std::lock_guard lock(m_system.m_mutex);
    m_system.Record("Sound.setLoopCount S%u %d", m_id, count);
    // The call is recorded before this check, so refused counts show up in the record as well.
    if (count < -1) return kErrInvalidParam;
    m_loopCount = count;
    return kOk;
}

Result Sound::GetLoopCount(int32_t* count) const {
    if (count == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *count = m_loopCount;
    return kOk;
}

}  // namespace sound
