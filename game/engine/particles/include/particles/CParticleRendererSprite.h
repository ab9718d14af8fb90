#pragma once
// Draws every running particle of an emitter as one point sprite.
#include <cstdint>

#include "particles/CParticleRenderer.h"

namespace brisko {

class CVertexBuffer;

class CParticleRendererSprite : public CParticleRenderer {
    BRISKO_REFLECTED_CLASS(CParticleRendererSprite, CParticleRenderer)
public:
    // The field of view used when no viewport is being rendered.
    static constexpr float kFallbackFieldOfView = 0.78539819f;

    CParticleRendererSprite() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;
    Result Render(const ParticleSlots& slots, CShader* shader, CTexture* texture, float maximumScale) override;
    Result SetParticleCapacity(int32_t count) override;

    int32_t GetMaximumParticleCount() const { return m_maximumParticleCount; }
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    // Vertices written by the last Render.
    int32_t GetWrittenCount() const { return m_writtenCount; }
    // Writes the sprite vertices of the running particles into `out` (at most `capacity`); the count.
    static int32_t FillVertices(const ParticleSlots& slots, float sizeScale, void* out, int32_t capacity);

private:
    void SetCapacityProperty(int32_t count) { SetParticleCapacity(count); }
    void ReleaseBuffer();

    int32_t m_maximumParticleCount = 100;
    CVertexBuffer* m_vertexBuffer = nullptr;
    int32_t m_writtenCount = 0;
};

}  // namespace brisko
