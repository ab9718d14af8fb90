/*
 * Builds the vertex declarations and buffers for textured quads and draws one such quad through an
 * effect. The create functions write what stays constant (w, texture corners, sprite depth) once,
 * so later code has only the changing fields to fill in. Indices simply count upwards, so vertices
 * are used in buffer order. The slots passed by reference own their objects: a replacement
 * releases both the vertex and the index buffer before new ones are stored, which keeps their
 * sizes equal.
 */
#include "wallavatar/AvatarQuad.h"

#include <cstdint>
#include <limits>

#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/RenderDevice.h"

namespace brisko {

namespace {

// Each row holds byte offset, type, usage and usage index, in that order. The offsets must follow
// the vertex struct: in the avatar layout the second texture coordinate starts at 24, after 16
// bytes of position and 8 of the first coordinate.
CVertexDeclaration* MakeDeclaration(const int32_t (*elements)[4], int32_t count) {
    auto* declaration = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    declaration->SetElementCount(count);
    for (int32_t i = 0; i < count; ++i)
        declaration->SetElement(i, static_cast<uint16_t>(elements[i][0]), elements[i][1], elements[i][2],
                                static_cast<uint8_t>(elements[i][3]));
    declaration->Initialize();
    return declaration;
}

// Indices 0..n-1; a failed lock writes nothing.
void FillIndices(CIndexBuffer* indices, int32_t n) {
    if (Failed(indices->Lock()) || !indices->GetLockedData()) return;
    uint32_t* out = indices->GetLockedData();
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(i);
    indices->Unlock();
}

}  // namespace

CVertexDeclaration* CreateAvatarQuadDeclaration() {
    static const int32_t elements[3][4] = {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0},
                                           {16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0},
                                           {24, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 1}};
    return MakeDeclaration(elements, 3);
}

CVertexDeclaration* CreateSpriteDeclaration() {
    static const int32_t elements[2][4] = {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0},
                                           {16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0}};
    return MakeDeclaration(elements, 2);
}

void CreateAvatarQuadBuffers(CVertexBuffer*& vertices, CIndexBuffer*& indices) {
    // Only the vertex buffer is tested, so the two slots have to be filled and released together.
    if (vertices && vertices->GetVertexCount() >= 6) return;
    ReleaseSlot(vertices);
    ReleaseSlot(indices);
    vertices = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vertices->SetVertexSize(static_cast<int32_t>(sizeof(SAvatarQuadVertex)));
    vertices->SetVertexCount(kAvatarQuadVertices);
    vertices->Initialize();
    indices = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    indices->SetIndexCount(kAvatarQuadVertices);
    indices->Initialize();
    // A failed lock must not be written through.
    if (!Failed(vertices->Lock()) && vertices->GetLockedData()) {
        auto* v = static_cast<SAvatarQuadVertex*>(vertices->GetLockedData());
        for (int32_t i = 0; i < kAvatarQuadVertices; ++i) {
            v[i].w = 1.0f;
            // The six corners repeat for each quad: vertex 7 takes corner 1, which is (0, 1).
            // Position and mask coordinates are left for the code that places the quad.
            v[i].u = kQuadCornerUv[i % 6][0];
            v[i].v = kQuadCornerUv[i % 6][1];
        }
        vertices->Unlock();
    }
    FillIndices(indices, kAvatarQuadVertices);
}

void DrawEffectQuad(CShaderEffect* effect, CVertexBuffer* vertices, CVertexDeclaration* declaration,
                    CIndexBuffer* indices) {
    gfx::Device* device = GetD3DDevice();
    CRenderer* renderer = CRenderer::Get();
    // The index buffer is the one optional argument; a missing one skips only SetIndices.
    if (!effect || !vertices || !declaration || !device || !renderer) return;
    device->SetStreamSource(0, vertices->GetD3DBuffer(), 0, static_cast<uint32_t>(vertices->GetVertexSize()));
    device->SetVertexDeclaration(declaration->GetD3DDeclaration());
    if (indices) device->SetIndices(indices->GetD3DBuffer());
    // The vertices are already in world metres, so a matrix left by an earlier draw would move the
    // quad.
    renderer->SetWorldMatrix(CMatrix::Identity());
    effect->Begin();
    effect->BeginPass(0);
    renderer->DrawPrimitive(kPrimitiveTriangleList, 0, 2);
    effect->EndPass();
    effect->End();
}

bool CreateSpriteBuffers(int32_t n, CVertexBuffer*& vertices, CIndexBuffer*& indices) {
    if (n <= 0) return false;
    if (vertices && vertices->GetVertexCount() >= n) return true;
    // Doubling in 64 bits keeps a large n from wrapping before the limit is tested. At six
    // vertices each, 357913941 sprites is the largest total that passes. The test comes before the
    // releases, so a refused size leaves the old buffers in place.
    const int64_t sprites = vertices ? 2 * static_cast<int64_t>(n) : n;
    // Vertex and index counts are 32-bit, and so are the index values.
    if (sprites * 6 > std::numeric_limits<int32_t>::max()) return false;
    const int32_t m = static_cast<int32_t>(sprites);
    ReleaseSlot(vertices);
    ReleaseSlot(indices);
    vertices = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vertices->SetVertexSize(static_cast<int32_t>(sizeof(SSpriteVertex)));
    vertices->SetVertexCount(6 * m);
    vertices->Initialize();
    indices = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    indices->SetIndexCount(6 * m);
    indices->Initialize();
    if (!Failed(vertices->Lock()) && vertices->GetLockedData()) {
        auto* v = static_cast<SSpriteVertex*>(vertices->GetLockedData());
        for (int32_t i = 0; i < m; ++i) {
            for (int32_t k = 0; k < 6; ++k) {
                SSpriteVertex& out = v[6 * i + k];
                // Each sprite lies 0.0001 further down the z axis than the one before, so sprite
                // 100 is at -0.01 and no two start at the same depth. x and y are not written
                // here.
                out.z = static_cast<float>(i) * -0.0001f;
                out.w = 1.0f;
                out.u = kQuadCornerUv[k][0];
                out.v = kQuadCornerUv[k][1];
            }
        }
        vertices->Unlock();
    }
    FillIndices(indices, 6 * m);
    return true;
}

}  // namespace brisko
