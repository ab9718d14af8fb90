#pragma once
// The layout of one kind of vertex in the engine's usage and type numbers, and the device
// declaration made from it.
#include <array>
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "platform/gfx/Resources.h"

namespace brisko {

// Engine vertex usages.
enum EVertexUsage : int32_t {
    VERTEX_USAGE_Position = 0,
    VERTEX_USAGE_PositionT = 1,
    VERTEX_USAGE_Normal = 2,
    VERTEX_USAGE_Color = 3,
    VERTEX_USAGE_BlendIndices = 4,
    VERTEX_USAGE_TexCoord = 5,
    VERTEX_USAGE_PointSize = 6,
    VERTEX_USAGE_BlendWeight = 7,
    VERTEX_USAGE_Tangent = 8,
    VERTEX_USAGE_Binormal = 9,
    VERTEX_USAGE_TessFactor = 10,
    VERTEX_USAGE_Fog = 11,
    VERTEX_USAGE_Depth = 12,
    VERTEX_USAGE_Sample = 13,
};
constexpr int32_t kVertexUsageCount = 14;
constexpr int32_t kVertexUsageIndices = 4;

// Engine element types.
enum EVertexType : int32_t {
    VERTEX_TYPE_Float1 = 0,
    VERTEX_TYPE_Float2 = 1,
    VERTEX_TYPE_Float3 = 2,
    VERTEX_TYPE_Float4 = 3,
    VERTEX_TYPE_Color = 4,
    VERTEX_TYPE_Unused = 5,
    VERTEX_TYPE_UByte4 = 6,
    VERTEX_TYPE_Short2 = 7,
    VERTEX_TYPE_Short4 = 8,
    VERTEX_TYPE_UByte4N = 9,
    VERTEX_TYPE_Short2N = 10,
    VERTEX_TYPE_Short4N = 11,
    VERTEX_TYPE_UShort2N = 12,
    VERTEX_TYPE_UShort4N = 13,
    VERTEX_TYPE_UDec3 = 14,
    VERTEX_TYPE_Dec3N = 15,
    VERTEX_TYPE_Float16_2 = 16,
    VERTEX_TYPE_Float16_4 = 17,
};
constexpr int32_t kVertexTypeCount = 18;

class CVertexDeclaration : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CVertexDeclaration, CBaseClass)
public:
    CVertexDeclaration() { BRISKO_CONSTRUCT_CLASS(); }

    // Computes the stride when it is 0, writes the end marker and creates the device declaration.
    Result Initialize() override;
    Result Uninitialize() override;

    static uint8_t ToD3DDeclUsage(int32_t usage);
    static uint8_t ToD3DDeclType(int32_t type);
    // Bytes of a device declaration type (UNUSED 0).
    static int32_t D3DDeclTypeSize(uint8_t type);

    // Sizes the element array for `count` elements plus the end marker.
    void SetElementCount(int32_t count);
    int32_t GetElementCount() const { return m_elementCount; }
    // Fills element `index` from engine values and records its offset in the offset table.
    void SetElement(int32_t index, uint16_t offset, int32_t type, int32_t usage, uint8_t usageIndex);
    const std::vector<gfx::D3DVERTEXELEMENT9>& GetElements() const { return m_elements; }
    std::vector<gfx::D3DVERTEXELEMENT9>& Elements() { return m_elements; }
    // The offset of the element with this usage and usage index (0 when none was recorded).
    int32_t GetOffset(int32_t usage, int32_t usageIndex) const;
    void SetOffset(int32_t usage, int32_t usageIndex, int32_t offset);

    int32_t GetStride() const { return m_stride; }
    void SetStride(int32_t stride) { m_stride = stride; }
    int32_t GetComputedStride() const { return m_computedStride; }
    gfx::VertexDeclaration* GetD3DDeclaration() const { return m_declaration.get(); }

private:
    int32_t m_elementCount = 0;
    int32_t m_computedStride = 0;
    gfx::Ref<gfx::VertexDeclaration> m_declaration;
    std::vector<gfx::D3DVERTEXELEMENT9> m_elements;
    std::array<int32_t, kVertexUsageCount * kVertexUsageIndices> m_offsets{};
    int32_t m_stride = 0;
};

}  // namespace brisko
