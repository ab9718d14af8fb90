#pragma once
// Draws a ribbon behind every particle: each trail keeps a ring of vertex pairs in a shared vertex
// buffer, a new pair whenever its particle moved one segment length, and an index list rebuilt at
// every simulation step.
#include <cstdint>
#include <vector>

#include "core/CVector3.h"
#include "particles/CParticleEngine.h"
#include "particles/CParticleRenderer.h"

namespace brisko {

class CIndexBuffer;
class CVertexBuffer;

// What one trail's operations share for a build of all trails.
struct ParticleTrailContext {
    ParticleTrailVertex* vertices = nullptr;
    uint32_t* indices = nullptr;
    uint32_t indexCount = 0;
    uint32_t ringSize = 0;       // V, vertices per trail
    float segmentLength = 0.0f;  // L; segments are added only when it is positive and finite
    float lateralSize = 0.0f;
    float normalRotation = 0.0f;
    float decreaseTime = 0.0f;
};

struct CParticleTrail {
    uint32_t vertexCounter = 0;   // the next vertex goes to counter mod V
    CVector3 anchor;              // the last segment point
    CVector3 side;                // (1, 0, 0) after a reset
    bool reset = false;
    int32_t particleIdentifier = 0;

    void Reset();
    void Extend(const CParticle& particle, uint32_t first, ParticleTrailContext& context);
    void AddSegmentPoint(const CVector3& segment, const CParticle& particle, uint32_t first,
                         ParticleTrailContext& context);
    void FadeVertices(float t, uint32_t n, uint32_t first, ParticleTrailContext& context) const;
    void BuildIndices(uint32_t n, uint32_t first, ParticleTrailContext& context) const;
};

class CParticleRendererTrails : public CParticleRenderer {
    BRISKO_REFLECTED_CLASS(CParticleRendererTrails, CParticleRenderer)
public:
    CParticleRendererTrails() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render(const ParticleSlots& slots, CShader* shader, CTexture* texture, float maximumScale) override;
    void Update(float dt, const ParticleSlots& slots) override;
    Result SetParticleCapacity(int32_t count) override;

    Result RebuildBuffers();
    // Number of indices written.
    uint32_t BuildTrails(const ParticleSlots& slots);

    float GetLateralSize() const { return m_lateralSize; }
    void SetLateralSize(float v) { m_lateralSize = v; }
    float GetTotalLength() const { return m_totalLength; }
    void SetTotalLength(float v) { m_totalLength = v; }
    int32_t GetMaxTriangleCount() const { return m_maxTriangleCount; }
    void StoreMaxTriangleCount(int32_t v) { m_maxTriangleCount = v; }
    void SetMaxTriangleCount(int32_t v);
    int32_t GetMaxParticleCount() const { return m_maxParticleCount; }
    void StoreMaxParticleCount(int32_t v) { m_maxParticleCount = v; }
    float GetTrailNormalRotation() const { return m_trailNormalRotation; }
    void SetTrailNormalRotation(float v) { m_trailNormalRotation = v; }
    float GetDecreaseTime() const { return m_decreaseTime; }
    void SetDecreaseTime(float v) { m_decreaseTime = v; }

    int32_t GetTriangleCount() const { return m_triangleCount; }
    const std::vector<CParticleTrail>& GetTrails() const { return m_trails; }
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    // 2 × P × T, or 0 when the sizes are not usable.
    uint32_t GetBufferVertexCount() const;

private:
    void SetCapacityProperty(int32_t count) { SetParticleCapacity(count); }
    void ReleaseBuffers();
    // One record per trail while the sizes give buffers, none otherwise.
    void ResizeRecords();

    int32_t m_maxTriangleCount = 10;
    int32_t m_maxParticleCount = 10;
    float m_lateralSize = 0.1f;
    float m_totalLength = 0.1f;
    float m_trailNormalRotation = 1.5708f;
    float m_decreaseTime = 0.5f;
    std::vector<CParticleTrail> m_trails;
    CVertexBuffer* m_vertexBuffer = nullptr;
    CIndexBuffer* m_indexBuffer = nullptr;
    int32_t m_triangleCount = 0;
};

}  // namespace brisko
