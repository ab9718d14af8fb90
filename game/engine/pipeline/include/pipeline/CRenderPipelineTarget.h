#pragma once
// One named intermediate image of a render pipeline: its size relative to the viewport (or a fixed
// size), its format and whether it is a depth-stencil texture.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "render/TextureEnums.h"

namespace brisko {

class CRenderPipelineTarget : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderPipelineTarget, CBaseClass)
public:
    CRenderPipelineTarget() { BRISKO_CONSTRUCT_CLASS(); }

    float GetScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float v) { m_scaleFactor = v; }
    bool GetUseFixedSize() const { return m_useFixedSize; }
    void SetUseFixedSize(bool v) { m_useFixedSize = v; }
    int32_t GetFixedWidth() const { return m_fixedWidth; }
    void SetFixedWidth(int32_t v) { m_fixedWidth = v; }
    int32_t GetFixedHeight() const { return m_fixedHeight; }
    void SetFixedHeight(int32_t v) { m_fixedHeight = v; }
    ETextureFormat GetFormat() const { return m_format; }
    void SetFormat(ETextureFormat v) { m_format = v; }
    bool GetDepthStencil() const { return m_depthStencil; }
    void SetDepthStencil(bool v) { m_depthStencil = v; }

    // The texture size for a viewport of width x height, before clamping.
    void ComputeSize(int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight) const;

private:
    float m_scaleFactor = 1.0f;
    bool m_useFixedSize = false;
    int32_t m_fixedWidth = 256;
    int32_t m_fixedHeight = 256;
    ETextureFormat m_format = TEXTURE_FORMAT_A8R8G8B8;
    bool m_depthStencil = false;
};

}  // namespace brisko
