#pragma once
// The textures one viewport draws a render pipeline into: one per pipeline target, in the
// pipeline's order, and the viewport's own depth-stencil texture.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CTexture;

class CRenderPipelineViewport : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderPipelineViewport, CBaseClass)
public:
    CRenderPipelineViewport() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;

    // Uninitialises and forgets every texture.
    void ReleaseTextures();

    int32_t GetTextureCount() const { return static_cast<int32_t>(m_textures.Count()); }
    CTexture* GetTextureAt(int32_t index) const;
    void AddTexture(CTexture* texture);
    void SetTextureAt(int32_t index, CTexture* texture);
    void InsertTexture(int32_t index, CTexture* texture);
    void RemoveTextureAt(int32_t index);
    void ClearTextures() { m_textures.Clear(); }

    CTexture* GetDepthStencilTexture() const;
    void SetDepthStencilTexture(CTexture* texture);
    int32_t GetWidth() const { return m_width; }
    void SetWidth(int32_t v) { m_width = v; }
    int32_t GetHeight() const { return m_height; }
    void SetHeight(int32_t v) { m_height = v; }

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static EntryListener s_entryListener;

    CObjectRefArray m_textures{this, &s_entryListener};
    CObjectRef m_depthStencil;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

}  // namespace brisko
