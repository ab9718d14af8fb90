/*
 * Wraps one device index buffer, filled through a pointer that is meaningful only between Lock and
 * Unlock. SetIndexCount just stores a number and does not resize a buffer that already exists.
 */
#pragma once
// A 32-bit index buffer in the managed pool.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "platform/gfx/Resources.h"

namespace brisko {

class CIndexBuffer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CIndexBuffer, CBaseClass)
public:
    CIndexBuffer() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    gfx::HRESULT Lock();
    Result Unlock();

    int32_t GetIndexCount() const { return m_indexCount; }
    void SetIndexCount(int32_t n) { m_indexCount = n; }
    // Null while nothing is locked. Elements are four bytes wide, so index 3 starts at byte 12.
    uint32_t* GetLockedData() const { return static_cast<uint32_t*>(m_locked); }
    int32_t GetLockedCount() const { return m_lockedCount; }
    gfx::IndexBuffer* GetD3DBuffer() const { return m_buffer.get(); }

private:
    gfx::Ref<gfx::IndexBuffer> m_buffer;
    int32_t m_indexCount = 0;
    void* m_locked = nullptr;
    // Starts at -1, so the initial state differs from a count of zero.
    int32_t m_lockedCount = -1;
};

}  // namespace brisko
