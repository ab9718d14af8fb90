#pragma once
// Whole-buffer lock and unlock shared by the vertex and index buffer objects.
#include <cstdint>

#include "core/ResultCodes.h"
#include "platform/gfx/Resources.h"

namespace brisko {

// On success the locked pointer and count are set; on failure both stay as they were.
inline gfx::HRESULT LockWholeBuffer(gfx::Buffer* buffer, void*& locked, int32_t& lockedCount, int32_t count) {
    if (!buffer) return kGenericFailure;
    void* data = nullptr;
    gfx::HRESULT hr = buffer->Lock(0, 0, &data, 0);
    if (Failed(hr)) return hr;
    locked = data;
    lockedCount = count;
    return hr;
}

// A refused unlock leaves the locked state as it was.
inline Result UnlockWholeBuffer(gfx::Buffer* buffer, void*& locked, int32_t& lockedCount) {
    if (!buffer || Failed(buffer->Unlock())) return kGenericFailure;
    locked = nullptr;
    lockedCount = -1;
    return kOk;
}

}  // namespace brisko
