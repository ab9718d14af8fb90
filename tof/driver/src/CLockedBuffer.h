#pragma once
// A locked slot through which a capture callback hands one sample to a camera. The sample
// handle keeps the data alive until Clear.
#include <cstdint>
#include <memory>

#include "CLock.h"

namespace celdra {

class CLockedBuffer {
public:
    void Set(void* data, int32_t length, std::shared_ptr<void> sample);
    void Get(void** data, int32_t* length);
    // Copies min(length, stored length) bytes; -1 when either side is missing.
    int32_t CopyIn(const void* source, int32_t length);
    int32_t CopyOut(void* destination, int32_t length);
    // Forgets the data and releases the sample.
    void Clear();
    // Forgets the data and hands the sample to the caller.
    std::shared_ptr<void> Take();

private:
    CLock m_lock;
    void* m_data = nullptr;
    int32_t m_length = 0;
    std::shared_ptr<void> m_sample;
};

}  // namespace celdra
