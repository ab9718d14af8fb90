#include "CLockedBuffer.h"

#include <algorithm>
#include <cstring>

namespace celdra {

void CLockedBuffer::Set(void* data, int32_t length, std::shared_ptr<void> sample) {
    CLockGuard guard(m_lock);
    m_data = data;
    m_length = length;
    m_sample = std::move(sample);
}

void CLockedBuffer::Get(void** data, int32_t* length) {
    CLockGuard guard(m_lock);
    if (data)
        *data = m_data;
    if (length)
        *length = m_length;
}

int32_t CLockedBuffer::CopyIn(const void* source, int32_t length) {
    CLockGuard guard(m_lock);
    if (source == nullptr || m_data == nullptr)
        return -1;
    const int32_t n = std::min(length, m_length);
    if (n > 0)
        std::memcpy(m_data, source, static_cast<size_t>(n));
    return 0;
}

int32_t CLockedBuffer::CopyOut(void* destination, int32_t length) {
    CLockGuard guard(m_lock);
    if (destination == nullptr || m_data == nullptr)
        return -1;
    const int32_t n = std::min(length, m_length);
    if (n > 0)
        std::memcpy(destination, m_data, static_cast<size_t>(n));
    return 0;
}

void CLockedBuffer::Clear() { Take(); }

std::shared_ptr<void> CLockedBuffer::Take() {
    std::shared_ptr<void> sample;
    CLockGuard guard(m_lock);
    m_data = nullptr;
    m_length = 0;
    sample.swap(m_sample);
    return sample;
}

}  // namespace celdra
