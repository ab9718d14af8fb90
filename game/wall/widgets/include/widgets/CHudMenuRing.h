#pragma once
// An elliptical band of 50 triangles around the centre of the screen, drawn through the custom
// effect from the ring's own vertex and index buffers.
#include <cstdint>

#include "core/ClassMacros.h"
#include "widgets/CHudCustomShaderBitmap.h"

namespace brisko {

class CIndexBuffer;
class CVertexBuffer;
class CVertexDeclaration;

struct SRingVertex {
    float x, y, z, w;
    float u, v;
};
static_assert(sizeof(SRingVertex) == 24, "the ring's stream has 24-byte vertices");

class CHudMenuRing : public CHudCustomShaderBitmap {
    BRISKO_REFLECTED_CLASS(CHudMenuRing, CHudCustomShaderBitmap)
public:
    static constexpr int32_t kSegments = 25;
    static constexpr int32_t kVertexCount = kSegments * 6;

    CHudMenuRing() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHudMenuRing() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render2d() override;

    void CreateGeometry();
    void ReleaseGeometry();
    // The band's 150 vertices for a parent of W x H pixels.
    static void BuildBand(int32_t interSpace, float width, float height, SRingVertex* out);

    int32_t GetInterSpace() const { return m_interSpace; }
    void SetInterSpace(int32_t v) { m_interSpace = v; }
    bool GetDrawWireframe() const { return m_drawWireframe; }
    void SetDrawWireframe(bool v) { m_drawWireframe = v; }

private:
    void BindStreams();
    void ReleaseStreams();

    int32_t m_interSpace = 70;
    bool m_drawWireframe = false;
    CVertexBuffer* m_vertexBuffer = nullptr;
    CIndexBuffer* m_indexBuffer = nullptr;
    CVertexDeclaration* m_declaration = nullptr;
};

}  // namespace brisko
