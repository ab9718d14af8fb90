#include "render/CVertexBuffer.h"

#include "BufferLocking.h"
#include "render/RenderDevice.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CVertexBuffer, CBaseClass, false)
void CVertexBuffer::RegisterProperties(CClassInfo*) {}

Result CVertexBuffer::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    gfx::Device* device = GetD3DDevice();
    if (!device || m_vertexCount <= 0 || m_vertexSize <= 0) return kGenericFailure;
    const uint64_t bytes = static_cast<uint64_t>(m_vertexCount) * static_cast<uint64_t>(m_vertexSize);
    if (bytes > UINT32_MAX) return kGenericFailure;
    if (Failed(device->CreateVertexBuffer(static_cast<uint32_t>(bytes), 0, 0, gfx::D3DPOOL_MANAGED, m_buffer.put())))
        return kGenericFailure;
    return kOk;
}

// Shared with CIndexBuffer: release the buffer, then the object teardown.
Result CVertexBuffer::Uninitialize() {
    m_buffer.reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

gfx::HRESULT CVertexBuffer::Lock() { return LockWholeBuffer(m_buffer.get(), m_locked, m_lockedCount, m_vertexCount); }

Result CVertexBuffer::Unlock() { return UnlockWholeBuffer(m_buffer.get(), m_locked, m_lockedCount); }

}  // namespace brisko
