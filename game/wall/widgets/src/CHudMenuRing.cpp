/*
 * Draws a ring-shaped band of triangles around the parent rectangle through the custom effect, and
 * optionally its triangle edges in white. Initialize creates the vertex declaration and the
 * buffers, and Render2d refills them on each call from the parent's size and the band width before
 * drawing. The vertices are already in clip space, so the streams are bound together with identity
 * matrices. Uninitialize must run to give the three render objects back, as the destructor does
 * not.
 */
#include "widgets/CHudMenuRing.h"

#include <cmath>

#include "core/CMatrix.h"
#include "core/PropertyRegistration.h"
#include "hud/HudEffects.h"
#include "hud/HudMath.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudMenuRing, CHudCustomShaderBitmap, false)

void CHudMenuRing::RegisterProperties(CClassInfo* ci) {
    using C = CHudMenuRing;
    RegisterValueProperty<int32_t, C>(ci, "InterSpace", &C::GetInterSpace, nullptr, &C::SetInterSpace, 70);
    // The wireframe switch is not saved with the object.
    RegisterValueProperty<bool, C>(ci, "DrawWireframe", &C::GetDrawWireframe, nullptr, &C::SetDrawWireframe, false)
        ->SetSaved(false);
}

CHudMenuRing::~CHudMenuRing() = default;

Result CHudMenuRing::Initialize() {
    // The base comes first: when it fails, no buffers are created.
    if (Failed(CHudCustomShaderBitmap::Initialize())) return kGenericFailure;
    CreateGeometry();
    return kOk;
}

Result CHudMenuRing::Uninitialize() {
    // The geometry is released before the base shuts down, and whether or not the base then
    // reports a failure.
    ReleaseGeometry();
    return Failed(CHudCustomShaderBitmap::Uninitialize()) ? kGenericFailure : kOk;
}

// The pointers are nulled after release, so a second call does nothing and Render2d returns early
// until CreateGeometry has run again.
void CHudMenuRing::ReleaseGeometry() {
    if (m_declaration) m_declaration->Uninitialize();
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
    if (m_indexBuffer) m_indexBuffer->Uninitialize();
    m_declaration = nullptr;
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
}

void CHudMenuRing::CreateGeometry() {
    // Releasing first means that a repeated Initialize does not leave the earlier buffers behind.
    ReleaseGeometry();
    m_declaration = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    m_declaration->SetElementCount(2);
    // The position takes four floats, or 16 bytes, so the texture coordinate starts at offset 16.
    // Both must match the layout of SRingVertex, whose size is used as the stride.
    m_declaration->SetElement(0, 0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
    m_declaration->SetElement(1, 16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0);
    m_declaration->Initialize();
    m_vertexBuffer = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexBuffer->SetVertexSize(static_cast<int32_t>(sizeof(SRingVertex)));
    m_vertexBuffer->SetVertexCount(kVertexCount);
    m_vertexBuffer->Initialize();
    m_indexBuffer = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    // Triangles share no vertices, so there is one index for each vertex.
    m_indexBuffer->SetIndexCount(kVertexCount);
    m_indexBuffer->Initialize();
}

// Builds the band around a circle whose radius is half the parent's diagonal, so it passes through
// the corners. For 1280x720 the diagonal is about 1468.6, which gives clip-space radii of about
// 1.147 across and 2.040 down. Width and height must be above zero, and out must have room for six
// vertices per segment.
void CHudMenuRing::BuildBand(int32_t interSpace, float width, float height, SRingVertex* out) {
    const float d = std::sqrt(width * width + height * height) * 0.5f;
    const float rx = 2.0f * d / width, ry = 2.0f * d / height;
    // The offset is applied inward and outward. With an interSpace of 70 and a 1280-wide parent,
    // tx is about 0.055, or 35 pixels, so the band is 70 pixels thick and runs from about 1.093 to
    // 1.202 across. The divisors are fixed, so on other parent sizes the thickness scales with the
    // parent.
    const float tx = static_cast<float>(interSpace) / 1280.0f, ty = static_cast<float>(interSpace) / 720.0f;
    const float twoPi = 6.2831855f;
    // Writes one vertex and moves the caller's pointer on. Texture coordinates map -1..1 to 0..1,
    // so points beyond the parent's edge fall outside that range: x = 1.2 gives 1.1.
    auto put = [&](SRingVertex*& v, float radiusX, float radiusY, float a) {
        const float x = radiusX * std::cos(a), y = radiusY * std::sin(a);
        *v++ = SRingVertex{x, y, 0.9f, 1.0f, x * 0.5f + 0.5f, y * 0.5f + 0.5f};
    };
    SRingVertex* v = out;
    // Each segment is a quad split into two triangles along the line from the inner point at a0 to
    // the outer point at a1. The last segment ends at a full turn, which closes the ring.
    for (int32_t i = 0; i < kSegments; ++i) {
        const float a0 = static_cast<float>(i) / static_cast<float>(kSegments) * twoPi;
        const float a1 = static_cast<float>(i + 1) / static_cast<float>(kSegments) * twoPi;
        put(v, rx - tx, ry - ty, a0);
        put(v, rx + tx, ry + ty, a1);
        put(v, rx + tx, ry + ty, a0);
        put(v, rx - tx, ry - ty, a0);
        put(v, rx - tx, ry - ty, a1);
        put(v, rx + tx, ry + ty, a1);
    }
}

void CHudMenuRing::BindStreams() {
    if (CRenderer* renderer = CRenderer::Get()) {
        // BuildBand has already produced clip-space positions, so the transforms must leave them
        // unchanged.
        renderer->SetWorldMatrix(CMatrix::Identity());
        renderer->SetViewMatrix(CMatrix::Identity());
        renderer->SetProjectionMatrix(CMatrix::Identity());
    }
    gfx::Device* device = GetD3DDevice();
    if (!device) return;
    device->SetStreamSource(0, m_vertexBuffer->GetD3DBuffer(), 0, sizeof(SRingVertex));
    device->SetVertexDeclaration(m_declaration->GetD3DDeclaration());
    device->SetIndices(m_indexBuffer->GetD3DBuffer());
}

// Unbinds the buffers so that the device does not keep using them after this item's draw. The
// vertex declaration stays set.
void CHudMenuRing::ReleaseStreams() {
    if (gfx::Device* device = GetD3DDevice()) {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
    }
}

Result CHudMenuRing::Render2d() {
    if (!m_vertexBuffer || !m_indexBuffer || !m_declaration) return kOk;
    CIntRect parent;
    GetParentRect(parent);
    const int32_t w = SubInt(parent.right, parent.left), h = SubInt(parent.bottom, parent.top);
    // An empty parent has no band.
    if (w <= 0 || h <= 0) return kOk;
    // Nothing is written through a lock that gave no pointer.
    if (Failed(m_vertexBuffer->Lock()) || !m_vertexBuffer->GetLockedData()) return kOk;
    // The band is rebuilt on each draw, so a resized parent or a changed InterSpace takes effect
    // at once.
    BuildBand(m_interSpace, static_cast<float>(w), static_cast<float>(h),
              static_cast<SRingVertex*>(m_vertexBuffer->GetLockedData()));
    m_vertexBuffer->Unlock();
    if (Failed(m_indexBuffer->Lock()) || !m_indexBuffer->GetLockedData()) return kOk;
    uint32_t* indices = m_indexBuffer->GetLockedData();
    // Index i names vertex i, the same order in which the non-indexed DrawPrimitive calls below
    // read the vertex buffer.
    for (uint32_t i = 0; i < static_cast<uint32_t>(kVertexCount); ++i) indices[i] = i;
    m_indexBuffer->Unlock();

    gfx::Device* device = GetD3DDevice();
    CShaderEffect* shader = GetCustomShader();
    // A zero fade or a missing custom effect skips the textured band but not the wireframe, which
    // has its own conditions.
    if (DrawnFade != 0.0f && shader && device) {
        SetDiffuseMap(shader);
        SetEffectFloat(shader, "Opacity", GetOpacity() * DrawnFade);
        shader->Begin();
        shader->BeginPass(0);
        // Beginning the effect sets its own stream state: the band's streams come after it.
        BindStreams();
        device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, 0, kVertexCount / 3);
        shader->EndPass();
        shader->End();
        ReleaseStreams();
        SetEffectTexture(shader, "DiffuseMap", nullptr);
    }
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CShaderEffect* color = draw ? draw->GetShader(BASIC_SHADER_Solid) : nullptr;
    if (m_drawWireframe && color && device) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        color->SetVectorByName("Color", white);
        ReleaseStreams();
        // The triangles' edges only.
        device->SetRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_WIREFRAME);
        color->Begin();
        color->BeginPass(0);
        BindStreams();
        device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, 0, kVertexCount / 3);
        color->EndPass();
        color->End();
        // The fill mode is device-wide state, so it is set back to solid or later draws would come
        // out as wireframes too.
        device->SetRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_SOLID);
        ReleaseStreams();
    }
    return kOk;
}

}  // namespace brisko
