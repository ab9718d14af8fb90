/*
 * Owns a device index buffer of 32-bit indices, created by Initialize from the index count, which
 * must therefore be set beforehand.
 */
#include "render/CIndexBuffer.h"

#include "BufferLocking.h"
#include "render/RenderDevice.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CIndexBuffer, CBaseClass, false)
void CIndexBuffer::RegisterProperties(CClassInfo*) {}

Result CIndexBuffer::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    gfx::Device* device = GetD3DDevice();
    if (!device || m_indexCount <= 0) return kGenericFailure;
    // Multiplied in 64 bits because the product can pass 32: 1073741824 indices need 4294967296
    // bytes, one more than UINT32_MAX, and are refused rather than wrapped to 0.
    const uint64_t bytes = static_cast<uint64_t>(m_indexCount) * 4u;
    if (bytes > UINT32_MAX) return kGenericFailure;
    if (Failed(device->CreateIndexBuffer(static_cast<uint32_t>(bytes), 0, gfx::D3DFMT_INDEX32, gfx::D3DPOOL_MANAGED,
                                         m_buffer.put())))
        return kGenericFailure;
    return kOk;
}

Result CIndexBuffer::Uninitialize() {
    m_buffer.reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

gfx::HRESULT CIndexBuffer::Lock() { return LockWholeBuffer(m_buffer.get(), m_locked, m_lockedCount, m_indexCount); }

Result CIndexBuffer::Unlock() { return UnlockWholeBuffer(m_buffer.get(), m_locked, m_lockedCount); }

}  // namespace brisko
