/*
 * Holds the textures that a render pipeline draws into for one viewport, with their depth texture
 * and size. The position in the list ties a texture to a pipeline target, so a texture that goes
 * away leaves an empty entry and the later ones do not move up. Uninitialize shuts all of the
 * textures down through ReleaseTextures.
 */
#include "pipeline/CRenderPipelineViewport.h"

#include "core/PropertyRegistration.h"
#include "render/CTexture.h"

namespace brisko {

// One listener serves the whole class; its handler ignores owner and index, so it need not know
// which viewport is concerned.
CRenderPipelineViewport::EntryListener CRenderPipelineViewport::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CRenderPipelineViewport, CBaseClass, false)

void CRenderPipelineViewport::RegisterProperties(CClassInfo* ci) {
    using C = CRenderPipelineViewport;
    ArrayOperations<C, CTexture*> ops;
    ops.add = &C::AddTexture;
    ops.clear = &C::ClearTextures;
    ops.getCount = &C::GetTextureCount;
    ops.getAt = &C::GetTextureAt;
    ops.insert = &C::InsertTexture;
    ops.removeAt = &C::RemoveTextureAt;
    ops.setAt = &C::SetTextureAt;
    RegisterArrayProperty<CTexture*>(ci, "RenderTargetTextures", ops, "CTexture");
    RegisterPointerProperty<CTexture, C>(ci, "DepthStencilTexture", "CTexture", &C::m_depthStencil,
                                         &C::GetDepthStencilTexture, nullptr, &C::SetDepthStencilTexture);
    RegisterValueProperty<int32_t, C>(ci, "Width", &C::GetWidth, nullptr, &C::SetWidth, 0);
    RegisterValueProperty<int32_t, C>(ci, "Height", &C::GetHeight, nullptr, &C::SetHeight, 0);
}

void CRenderPipelineViewport::EntryListener::OnReferenceCleared(CBaseClass* /*owner*/, int32_t /*index*/) {
    // The entry clears itself; the index correspondence with the pipeline's targets stays.
}

CTexture* CRenderPipelineViewport::GetTextureAt(int32_t index) const {
    // An entry within range can be null too, once its texture has gone, so callers test the result
    // in either case.
    if (index < 0 || index >= GetTextureCount()) return nullptr;
    return static_cast<CTexture*>(m_textures[static_cast<size_t>(index)]);
}

void CRenderPipelineViewport::AddTexture(CTexture* texture) { m_textures.Add(texture); }

void CRenderPipelineViewport::SetTextureAt(int32_t index, CTexture* texture) {
    if (index >= 0 && index < GetTextureCount()) m_textures.At(static_cast<size_t>(index)).Set(texture);
}

void CRenderPipelineViewport::InsertTexture(int32_t index, CTexture* texture) {
    // An index out of range becomes an append: with 3 entries, both -1 and 7 insert at 3.
    if (index < 0 || index > GetTextureCount()) index = GetTextureCount();
    m_textures.Insert(static_cast<size_t>(index), texture);
}

void CRenderPipelineViewport::RemoveTextureAt(int32_t index) {
    if (index >= 0 && index < GetTextureCount()) m_textures.RemoveAt(static_cast<size_t>(index));
}

CTexture* CRenderPipelineViewport::GetDepthStencilTexture() const {
    return static_cast<CTexture*>(m_depthStencil.Get());
}

void CRenderPipelineViewport::SetDepthStencilTexture(CTexture* texture) { m_depthStencil.Set(texture); }

void CRenderPipelineViewport::ReleaseTextures() {
    if (CBaseClass* depth = m_depthStencil.Get()) {
        depth->Uninitialize();
        m_depthStencil.Reset();
    }
    for (size_t i = 0; i < m_textures.Count(); ++i) {
        if (CBaseClass* texture = m_textures[i]) {
            // The entry is reset straight afterwards, so no link to a shut-down texture remains
            // while the later ones are released.
            texture->Uninitialize();
            m_textures.At(i).Reset();
        }
    }
    m_textures.Clear();
}

Result CRenderPipelineViewport::Uninitialize() {
    // The textures go first, before the base class shuts down.
    ReleaseTextures();
    return CBaseClass::Uninitialize();
}

}  // namespace brisko
