#pragma once
// A vertex buffer in the managed pool (it survives device resets untouched). The owner sets the
// vertex count and size, initialises, then fills it between Lock and Unlock.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "platform/gfx/Resources.h"

namespace brisko {

class CVertexBuffer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CVertexBuffer, CBaseClass)
public:
    CVertexBuffer() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    gfx::HRESULT Lock();
    Result Unlock();

    int32_t GetVertexCount() const { return m_vertexCount; }
    void SetVertexCount(int32_t n) { m_vertexCount = n; }
    int32_t GetVertexSize() const { return m_vertexSize; }
    void SetVertexSize(int32_t n) { m_vertexSize = n; }
    void* GetLockedData() const { return m_locked; }
    int32_t GetLockedCount() const { return m_lockedCount; }
    gfx::VertexBuffer* GetD3DBuffer() const { return m_buffer.get(); }

private:
    gfx::Ref<gfx::VertexBuffer> m_buffer;
    int32_t m_vertexCount = 0;
    int32_t m_vertexSize = 0;
    void* m_locked = nullptr;
    int32_t m_lockedCount = -1;
};

}  // namespace brisko
