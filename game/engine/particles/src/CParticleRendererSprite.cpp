/*
 * Draws particles as point sprites, one vertex per live particle. SetParticleCapacity sizes a
 * vertex buffer, and Render refills it from the slots on each call, then draws it with the given
 * shader or the engine's sprite shader. No particle state is kept between frames, so a replaced
 * buffer loses nothing that the next Render does not write again.
 */
#include "particles/CParticleRendererSprite.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "particles/CParticleEngine.h"
#include "pipeline/CViewport.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"
#include "ScopedDeviceRenderState.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CParticleRendererSprite, CParticleRenderer, false)

void CParticleRendererSprite::RegisterProperties(CClassInfo* ci) {
    using C = CParticleRendererSprite;
    // Applied through the setter at initialisation; the emitter sets it, so the editor hides it.
    RegisterValueProperty<int32_t, C>(ci, "MaximumParticleCount", &C::GetMaximumParticleCount, nullptr,
                                      &C::SetCapacityProperty, 100)
        ->SetEditorVisibility(0);
}

void CParticleRendererSprite::ReleaseBuffer() {
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
    m_vertexBuffer = nullptr;
}

// Replaces the buffer even if the count is unchanged. The count is stored first, and Render takes
// the smaller of it and the buffer's own vertex count as its limit.
Result CParticleRendererSprite::SetParticleCapacity(int32_t count) {
    m_maximumParticleCount = count;
    ReleaseBuffer();
    m_vertexBuffer = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexBuffer->SetVertexSize(static_cast<int32_t>(sizeof(ParticleSpriteVertex)));
    m_vertexBuffer->SetVertexCount(count);
    return m_vertexBuffer->Initialize();
}

Result CParticleRendererSprite::Uninitialize() {
    ReleaseBuffer();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Packs the live particles to the front of the buffer and returns how many were written: slots of
// live, free, null, live give 2 vertices at indices 0 and 1. The draw can then cover one unbroken
// range.
int32_t CParticleRendererSprite::FillVertices(const ParticleSlots& slots, float sizeScale, void* out, int32_t capacity) {
    auto* v = static_cast<ParticleSpriteVertex*>(out);
    int32_t count = 0;
    for (const CParticle* p : slots) {
        if (!p || p->free) continue;
        // A renderer shared by a larger emitter stops at its own capacity.
        if (count >= capacity) break;
        ParticleSpriteVertex& o = v[count++];
        o.position[0] = p->position.x;
        o.position[1] = p->position.y;
        o.position[2] = p->position.z;
        o.size = p->size * sizeScale;
        o.color[0] = p->color.r;
        o.color[1] = p->color.g;
        o.color[2] = p->color.b;
        o.color[3] = p->color.a;
    }
    return count;
}

Result CParticleRendererSprite::Render(const ParticleSlots& slots, CShader* shader, CTexture* texture,
                                       float maximumScale) {
    m_writtenCount = 0;
    // The tests run in order, so Lock is reached only with a device buffer present. With nothing
    // to write to, the frame is skipped and still reported as success.
    if (!m_vertexBuffer || !m_vertexBuffer->GetD3DBuffer() || Failed(m_vertexBuffer->Lock())) return kOk;
    // Particle size counts in texture heights: size 0.5 with a texture 64 high gives a point size
    // of 32. Without a texture the size passes unscaled.
    const float sizeScale = texture ? static_cast<float>(texture->GetSurfaceHeight()) : 1.0f;
    const int32_t capacity = std::min(m_maximumParticleCount, m_vertexBuffer->GetVertexCount());
    const int32_t count = FillVertices(slots, sizeScale, m_vertexBuffer->GetLockedData(), capacity);
    m_vertexBuffer->Unlock();
    // Set before the device is tested, so it counts vertices written, not vertices drawn.
    m_writtenCount = count;
    if (count == 0) return kOk;

    gfx::Device* device = GetD3DDevice();
    CParticleEngine* engine = CParticleEngine::Get();
    CRenderer* renderer = CRenderer::Get();
    if (!device || !renderer) return kOk;
    if (engine && engine->GetSpriteDeclaration())
        device->SetVertexDeclaration(engine->GetSpriteDeclaration()->GetD3DDeclaration());
    device->SetStreamSource(0, m_vertexBuffer->GetD3DBuffer(), 0, static_cast<uint32_t>(m_vertexBuffer->GetVertexSize()));

    // A shader passed by the caller wins over the engine's. If neither exists nothing is drawn,
    // but EndInstancedDraw below still runs.
    CShader* use = shader;
    if (!use && engine) use = engine->GetSpriteShader();
    if (use) {
        float fov = kFallbackFieldOfView;
        if (CViewport* viewport = CViewport::GetCurrent())
            if (CCamera* camera = viewport->GetCamera()) fov = camera->GetFOV();
        // Direct3D point scaling divides the size by the square root of A + B·D + C·D² at distance
        // D. With C as the squared tangent of half the field of view, sprites shrink with distance
        // as other geometry does. A field of view of 1.5708 radians gives half = 1 and C = 1.
        const float half = std::tan(fov / 2.0f);
        // Sprites leave the depth buffer alone, so one drawn early does not hide a later one
        // behind it.
        ScopedDeviceRenderState zWrite(gfx::D3DRS_ZWRITEENABLE, 0);
        ScopedDeviceRenderState sprites(gfx::D3DRS_POINTSPRITEENABLE, 1);
        ScopedDeviceRenderState scale(gfx::D3DRS_POINTSCALE_C, FloatStateValue(half * half));
        ScopedDeviceRenderState sizeMax(gfx::D3DRS_POINTSIZE_MAX, FloatStateValue(maximumScale));
        const uint32_t passes = use->GetPassCount();
        if (texture && use->IsKindOf(CShaderEffect::kClassName)) {
            auto* effect = static_cast<CShaderEffect*>(use);
            // An effect without this parameter is drawn with its own inputs; the texture is
            // applied before Begin so that the passes see it.
            if (effect->HasParameter("Texture")) {
                effect->SetTextureByName("Texture", texture);
                effect->ApplyParameters();
            }
        }
        use->Begin();
        for (uint32_t i = 0; i < passes; ++i) {
            use->BeginPass(i);
            renderer->DrawPrimitive(kPrimitivePointList, 0, static_cast<uint32_t>(count));
            use->EndPass();
        }
        use->End();
        // Restored in the reverse order of setting, once the last pass has ended.
        sizeMax.Restore();
        scale.Restore();
        sprites.Restore();
        zWrite.Restore();
    }
    renderer->EndInstancedDraw();
    return kOk;
}

}  // namespace brisko
