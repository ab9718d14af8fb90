/*
 * Draws a ribbon behind each particle. Slot i owns trail record i and a fixed ring of vertices in
 * one shared vertex buffer. Update calls BuildTrails, which adds vertex pairs as particles move,
 * fades them and rewrites the index list from the start; Render then draws the triangle count that
 * Update left and ignores its slots. Vertices persist from one update to the next, so any change
 * of size rebuilds the buffers and restarts every trail.
 */
#include "particles/CParticleRendererTrails.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/PropertyRegistration.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "ScopedDeviceRenderState.h"

namespace brisko {

namespace {

// One step back in a ring of `size` entries; 0 wraps to size - 1.
inline uint32_t Back(uint32_t h, uint32_t size) { return h == 0 ? size - 1 : h - 1; }

// Largest 2 × P × T a renderer allocates (16M vertices: 600 MB of vertices, 200 MB of indices);
// well inside the 32-bit byte sizes of the buffers.
constexpr uint64_t kMaxTrailVertices = uint64_t(1) << 24;

}  // namespace

BRISKO_IMPLEMENT_CLASS(CParticleRendererTrails, CParticleRenderer, false)

void CParticleRendererTrails::RegisterProperties(CClassInfo* ci) {
    using C = CParticleRendererTrails;
    RegisterValueProperty<float, C>(ci, "LateralSize", &C::GetLateralSize, nullptr, &C::SetLateralSize, 0.1f)
        ->SetRange(0.1f, 1.5f, 0.1f);
    RegisterValueProperty<float, C>(ci, "TotalLength", &C::GetTotalLength, nullptr, &C::SetTotalLength, 0.1f)
        ->SetRange(0.25f, 5.0f, 0.1f);
    RegisterValueProperty<int32_t, C>(ci, "MaxTriangleCount", &C::GetMaxTriangleCount, &C::StoreMaxTriangleCount,
                                      &C::SetMaxTriangleCount, 10);
    RegisterValueProperty<int32_t, C>(ci, "MaxParticleCount", &C::GetMaxParticleCount, &C::StoreMaxParticleCount,
                                      &C::SetCapacityProperty, 10)
        ->SetEditorVisibility(0);
    RegisterValueProperty<float, C>(ci, "TrailNormalRotation", &C::GetTrailNormalRotation, nullptr,
                                    &C::SetTrailNormalRotation, 1.5708f)
        ->SetRange(0.0f, 6.283184f, 0.1f);
    RegisterValueProperty<float, C>(ci, "DecreaseTime", &C::GetDecreaseTime, nullptr, &C::SetDecreaseTime,
                                    0.5f)
        ->SetRange(0.0f, 100.0f, 1.0f);
}

// ---- One trail.

void CParticleTrail::Reset() {
    // With the counter at 0 the old vertices no longer count, and the flag makes the next Extend
    // start at the particle's current position. The identifier is left for BuildTrails to set.
    vertexCounter = 0;
    reset = true;
    side = CVector3(1.0f, 0.0f, 0.0f);
}

// Writes one pair of vertices, either side of anchor + s. It does not move the anchor; Extend does
// that after each call.
void CParticleTrail::AddSegmentPoint(const CVector3& s, const CParticle& particle, uint32_t first,
                                     ParticleTrailContext& c) {
    const CVector3 up(0.0f, 1.0f, 0.0f);
    if ((s - up).LengthSquared() > 0.01f) {
        // A zero segment (a trail's first point) or one along Y has no side of its own: keep the last.
        const float length = s.Length();
        if (length > 0.0f && std::isfinite(length)) {
            const CVector3 f = s / length;
            // A horizontal vector at right angles to the direction f. For f = (0, 0, 1), r is (1,
            // 0, 0) and u is (0, 1, 0): rotation 0 gives side (1, 0, 0), a flat ribbon, and 1.5708
            // gives about (0, -1, 0), an upright one.
            CVector3 r(f.z, 0.0f, -f.x);
            const float rLength = r.Length();
            if (rLength > 0.0f) {
                r = r / rLength;
                const CVector3 u = f.Cross(r).Normalized();
                const float cosine = std::cos(c.normalRotation), sine = std::sin(c.normalRotation);
                side = r * cosine - u * sine;
            }
        }
    }
    const CVector3 q = anchor + s;
    const CVector3 offset = side * c.lateralSize;
    for (int k = 0; k < 2; ++k) {
        const CVector3 p = k == 0 ? q - offset : q + offset;
        // The counter keeps growing and the remainder picks the slot, so the oldest vertices are
        // overwritten first: in a ring of 20, counter 23 writes slot 3.
        ParticleTrailVertex& v = c.vertices[first + vertexCounter % c.ringSize];
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.color[0] = particle.color.r;
        v.color[1] = particle.color.g;
        v.color[2] = particle.color.b;
        v.color[3] = particle.color.a;
        ++vertexCounter;
    }
    reset = false;
}

// Adds pairs at even spacing along the particle's path, then chooses how many of the newest
// vertices to show. The anchor is the point of the last pair, so movement shorter than a segment
// adds nothing now and counts towards a later update.
void CParticleTrail::Extend(const CParticle& particle, uint32_t first, ParticleTrailContext& c) {
    const CVector3 position = particle.position;
    const float t = particle.age / particle.lifetime;
    bool emitted = false;
    if (reset) {
        anchor = position;
        // Leaves a single pair, which is too few for a quad: nothing is drawn until the particle
        // has moved more than one segment.
        AddSegmentPoint(CVector3(), particle, first, c);
    } else if (c.segmentLength > 0.0f && std::isfinite(c.segmentLength)) {
        const float length = c.segmentLength;
        float d = (position - anchor).Length();
        if (d > length && d > 0.0f && std::isfinite(d)) {
            const CVector3 u = (position - anchor) / d;
            // Only the last V / 2 pairs stay in the ring: a far jump skips the ones it would overwrite.
            const float keep = static_cast<float>(c.ringSize / 2 + 1);
            if (d / length > keep + 1.0f) {
                // With a ring of 20, length 1 and d = 100: keep is 11, skipped is 89 and d drops
                // to 11. The loop below then adds 10 pairs, just filling the ring, instead of 99.
                const float skipped = std::floor(d / length) - keep;
                anchor += u * (length * skipped);
                d -= length * skipped;
            }
            // With length 0.5 and d = 1.2, pairs land at 0.5 and 1.0 and the remaining 0.2 waits
            // for further movement.
            do {
                AddSegmentPoint(u * length, particle, first, c);
                anchor += u * length;
                d -= length;
            } while (d > length);
            emitted = true;
        }
    }
    // Until the ring has filled once, only the vertices written so far may be used.
    uint32_t n = std::min(vertexCounter, c.ringSize);
    if (c.decreaseTime > 0.0f && particle.age > particle.lifetime - c.decreaseTime) {
        // The ribbon shortens from its old end as the particle dies. With lifetime 2, decreaseTime
        // 0.5, age 1.75 and n = 20, the share is 10, so the newest 5 pairs remain.
        const float share = (particle.lifetime - particle.age) / c.decreaseTime * static_cast<float>(n);
        // Toward zero; a share outside 0..n (non-finite ages) draws nothing.
        n = share >= 0.0f && share <= static_cast<float>(n) ? static_cast<uint32_t>(share) : 0u;
        // Runs on every update in this phase, since n changes even when the particle stands still.
        // Outside it, the vertices are rewritten only when a pair was added.
        FadeVertices(t, n, first, c);
    } else if (emitted) {
        FadeVertices(t, n, first, c);
    }
    BuildIndices(n, first, c);
}

// Walks back from the newest pair, writing texture coordinates and alpha over n vertices. With n =
// 4, the newest pair gets u = 0 and alpha t, the next u = 0.5 and alpha 0.5·t. This replaces the
// alpha that AddSegmentPoint took from the particle.
void CParticleTrail::FadeVertices(float t, uint32_t n, uint32_t first, ParticleTrailContext& c) const {
    if (n == 0) return;
    const uint32_t pairs = n / 2;
    const float step = 1.0f / static_cast<float>(n);
    // The slot the next vertex would take, so one step back is the newest vertex.
    uint32_t h = vertexCounter % c.ringSize;
    for (uint32_t i = 0; i < pairs; ++i) {
        const float u = 2.0f * static_cast<float>(i) * step;
        const float alpha = (1.0f - u) * t;
        for (int k = 0; k < 2; ++k) {
            h = Back(h, c.ringSize);
            ParticleTrailVertex& v = c.vertices[first + h];
            v.texCoord[0] = k == 0 ? 0.0f : 1.0f;
            v.texCoord[1] = u;
            v.color[3] = alpha;
        }
    }
}

// Joins neighbouring pairs into quads of two triangles, newest first. A quad needs two pairs, so n
// = 20 gives 9 quads and 54 indices, within the 60 that the index buffer holds for each ring of
// 20.
void CParticleTrail::BuildIndices(uint32_t n, uint32_t first, ParticleTrailContext& c) const {
    if (n < 4) return;
    const uint32_t quads = n / 2 - 1;
    const uint32_t size = c.ringSize;
    uint32_t h = vertexCounter % size;
    for (uint32_t q = 0; q < quads; ++q) {
        // With 4 vertices written in a ring of 20, a to d are slots 3, 2, 1, 0. The triangles are
        // 0, 1, 3 and 0, 2, 3, which share the edge 0–3 but wind in opposite directions, so face
        // culling would drop one of them.
        const uint32_t a = Back(h, size), b = Back(a, size), cc = Back(b, size), d = Back(cc, size);
        uint32_t* out = c.indices + c.indexCount;
        out[0] = first + d;
        out[1] = first + cc;
        out[2] = first + a;
        out[3] = first + d;
        out[4] = first + b;
        out[5] = first + a;
        c.indexCount += 6;
        // Steps back one pair, not two: the older pair of this quad becomes the newer pair of the
        // next, which leaves no gap in the ribbon.
        h = b;
    }
}

// ---- The renderer.

uint32_t CParticleRendererTrails::GetBufferVertexCount() const {
    // Zero is the sign for no buffers, returned for counts below 1 and for products over the
    // limit. P = 10 and T = 10 give 200.
    if (m_maxParticleCount <= 0 || m_maxTriangleCount <= 0) return 0;
    // In 64 bits: P × T can pass 2^31.
    const uint64_t vertices = 2ull * static_cast<uint64_t>(m_maxParticleCount) * static_cast<uint64_t>(m_maxTriangleCount);
    return vertices <= kMaxTrailVertices ? static_cast<uint32_t>(vertices) : 0u;
}

Result CParticleRendererTrails::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // The result is not passed on: a renderer whose sizes give no buffers still initialises, and
    // draws nothing.
    RebuildBuffers();
    return kOk;
}

void CParticleRendererTrails::ResizeRecords() {
    // Sizes that give no buffers draw nothing: no records are kept for them either.
    const size_t records = GetBufferVertexCount() > 0 ? static_cast<size_t>(m_maxParticleCount) : 0;
    if (m_trails.size() > records) m_trails.resize(records);
    while (m_trails.size() < records) {
        m_trails.push_back(CParticleTrail{});
        m_trails.back().Reset();
    }
}

void CParticleRendererTrails::ReleaseBuffers() {
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
    m_vertexBuffer = nullptr;
    if (m_indexBuffer) m_indexBuffer->Uninitialize();
    m_indexBuffer = nullptr;
}

// The triangle count keeps its last value here; the buffer tests in Render are what stop a draw
// afterwards.
Result CParticleRendererTrails::Uninitialize() {
    ReleaseBuffers();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// A new count changes the ring size and thereby where each trail starts in the buffer, so all
// trails begin again.
void CParticleRendererTrails::SetMaxTriangleCount(int32_t v) {
    m_maxTriangleCount = v;
    RebuildBuffers();
}

Result CParticleRendererTrails::SetParticleCapacity(int32_t count) {
    m_maxParticleCount = count;
    return RebuildBuffers();
}

Result CParticleRendererTrails::RebuildBuffers() {
    ResizeRecords();
    // Surviving records would otherwise count vertices that went with the old buffer.
    for (CParticleTrail& trail : m_trails) trail.Reset();
    ReleaseBuffers();
    m_triangleCount = 0;
    const uint32_t vertices = GetBufferVertexCount();
    if (vertices == 0) return kGenericFailure;
    m_vertexBuffer = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexBuffer->SetVertexSize(static_cast<int32_t>(sizeof(ParticleTrailVertex)));
    m_vertexBuffer->SetVertexCount(static_cast<int32_t>(vertices));
    m_vertexBuffer->Initialize();
    m_indexBuffer = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    // A ring of 2T vertices makes at most T - 1 quads, or 6T - 6 indices, so three per vertex is
    // always enough.
    m_indexBuffer->SetIndexCount(static_cast<int32_t>(vertices * 3));
    return m_indexBuffer->Initialize();
}

// Brings the trails up to date with the slots and returns the number of indices written, or 0 if
// there is nothing to build or a buffer cannot be locked.
uint32_t CParticleRendererTrails::BuildTrails(const ParticleSlots& slots) {
    if (slots.empty() || m_trails.empty()) return 0;
    const uint32_t bufferVertices = GetBufferVertexCount();
    if (bufferVertices == 0 || !m_vertexBuffer || !m_indexBuffer || !m_vertexBuffer->GetD3DBuffer() ||
        !m_indexBuffer->GetD3DBuffer())
        return 0;
    // The buffers were sized for P trails; a record count that no longer matches divides them anew.
    ParticleTrailContext c;
    c.ringSize = bufferVertices / static_cast<uint32_t>(m_trails.size());
    if (c.ringSize < 2) return 0;
    // A ring of 20 holds 10 pairs with 9 segments between them, so a total length of 0.9 gives
    // segments of 0.1. A ring of 2 has no segment; the infinite length then makes Extend skip all
    // growth.
    const uint32_t halfSegments = (c.ringSize - 2) / 2;
    c.segmentLength = halfSegments > 0 && m_totalLength > 0.0f ? m_totalLength / static_cast<float>(halfSegments)
                                                               : std::numeric_limits<float>::infinity();
    c.lateralSize = m_lateralSize;
    c.normalRotation = m_trailNormalRotation;
    c.decreaseTime = m_decreaseTime;
    // Older vertices are not written again, only their alpha and texture coordinates, so the
    // trails depend on the buffer keeping its contents across locks.
    if (Failed(m_vertexBuffer->Lock())) return 0;
    if (Failed(m_indexBuffer->Lock())) {
        // The vertex buffer is already locked at this point and must not stay so.
        m_vertexBuffer->Unlock();
        return 0;
    }
    c.vertices = static_cast<ParticleTrailVertex*>(m_vertexBuffer->GetLockedData());
    c.indices = m_indexBuffer->GetLockedData();
    // Only as many trails as both the records and the slots have.
    const size_t count = std::min(m_trails.size(), slots.size());
    for (size_t i = 0; i < count; ++i) {
        CParticleTrail& trail = m_trails[i];
        const CParticle* particle = slots[i];
        const uint32_t first = static_cast<uint32_t>(i) * c.ringSize;
        if (particle && !particle->free) {
            // A slot can pass to a new particle between updates. Without the restart, the ribbon
            // would stretch from the old particle's last point to the new one.
            if (trail.particleIdentifier != particle->identifier) {
                trail.Reset();
                trail.particleIdentifier = particle->identifier;
            }
            trail.Extend(*particle, first, c);
        } else {
            trail.Reset();
        }
    }
    m_indexBuffer->Unlock();
    m_vertexBuffer->Unlock();
    return c.indexCount;
}

void CParticleRendererTrails::Update(float, const ParticleSlots& slots) {
    // Three indices make a triangle: 54 become 18. A failed build gives 0, which makes Render
    // return early.
    m_triangleCount = static_cast<int32_t>(BuildTrails(slots) / 3);
}

Result CParticleRendererTrails::Render(const ParticleSlots&, CShader* shader, CTexture* texture, float) {
    if (m_triangleCount <= 0 || !m_vertexBuffer || !m_indexBuffer) return kOk;
    gfx::Device* device = GetD3DDevice();
    CRenderer* renderer = CRenderer::Get();
    if (!device || !renderer) return kOk;
    CParticleEngine* engine = CParticleEngine::Get();
    if (engine && engine->GetTrailDeclaration())
        device->SetVertexDeclaration(engine->GetTrailDeclaration()->GetD3DDeclaration());
    device->SetStreamSource(0, m_vertexBuffer->GetD3DBuffer(), 0, static_cast<uint32_t>(m_vertexBuffer->GetVertexSize()));
    device->SetIndices(m_indexBuffer->GetD3DBuffer());
    // The whole buffer is given as the vertex range, because the indices of different trails point
    // all over it.
    const uint32_t vertices = static_cast<uint32_t>(m_vertexBuffer->GetVertexCount());
    const uint32_t triangles = static_cast<uint32_t>(m_triangleCount);
    // A caller's shader runs all its passes with the states and texture it brings; only the
    // engine's effect gets them set here, and it draws pass 0 alone.
    if (shader) {
        const uint32_t passes = shader->GetPassCount();
        shader->Begin();
        for (uint32_t i = 0; i < passes; ++i) {
            shader->BeginPass(i);
            renderer->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, vertices, 0, triangles);
            shader->EndPass();
        }
        shader->End();
    } else {
        ScopedDeviceRenderState zWrite(gfx::D3DRS_ZWRITEENABLE, 0);
        // Needed because the two triangles of each quad wind in opposite directions, and so that
        // the ribbon shows from both sides.
        ScopedDeviceRenderState cull(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        if (CShaderEffect* effect = engine ? engine->GetTrailShader() : nullptr) {
            effect->SetTextureByName("Texture", texture);
            effect->Begin();
            effect->BeginPass(0);
            renderer->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, vertices, 0, triangles);
            effect->EndPass();
            effect->End();
        }
        cull.Restore();
        zWrite.Restore();
    }
    renderer->EndInstancedDraw();
    return kOk;
}

}  // namespace brisko
