#include "render/CVertexDeclaration.h"

#include "render/RenderDevice.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CVertexDeclaration, CBaseClass, false)
void CVertexDeclaration::RegisterProperties(CClassInfo*) {}

namespace {
// Engine usage -> device usage, engine type -> device type.
constexpr uint8_t kUsages[kVertexUsageCount] = {0, 9, 3, 10, 2, 5, 4, 1, 6, 7, 8, 11, 12, 13};
constexpr uint8_t kTypes[kVertexTypeCount] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Bytes per device type, indexed by its code (17 UNUSED).
constexpr int32_t kTypeSizes[18] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
}  // namespace

uint8_t CVertexDeclaration::ToD3DDeclUsage(int32_t usage) {
    return usage >= 0 && usage < kVertexUsageCount ? kUsages[usage] : uint8_t{0};
}

uint8_t CVertexDeclaration::ToD3DDeclType(int32_t type) {
    return type >= 0 && type < kVertexTypeCount ? kTypes[type] : static_cast<uint8_t>(gfx::D3DDECLTYPE_UNUSED);
}

int32_t CVertexDeclaration::D3DDeclTypeSize(uint8_t type) { return type < 18 ? kTypeSizes[type] : 0; }

void CVertexDeclaration::SetElementCount(int32_t count) {
    m_elementCount = count < 0 ? 0 : count;
    m_elements.assign(static_cast<size_t>(m_elementCount) + 1, gfx::D3DDECL_END());
}

void CVertexDeclaration::SetElement(int32_t index, uint16_t offset, int32_t type, int32_t usage, uint8_t usageIndex) {
    if (index < 0 || index >= m_elementCount) return;
    m_elements[static_cast<size_t>(index)] =
        gfx::D3DVERTEXELEMENT9{0, offset, ToD3DDeclType(type), 0, ToD3DDeclUsage(usage), usageIndex};
    SetOffset(usage, usageIndex, offset);
}

int32_t CVertexDeclaration::GetOffset(int32_t usage, int32_t usageIndex) const {
    if (usage < 0 || usage >= kVertexUsageCount || usageIndex < 0 || usageIndex >= kVertexUsageIndices) return 0;
    return m_offsets[static_cast<size_t>(usageIndex * kVertexUsageCount + usage)];
}

void CVertexDeclaration::SetOffset(int32_t usage, int32_t usageIndex, int32_t offset) {
    if (usage < 0 || usage >= kVertexUsageCount || usageIndex < 0 || usageIndex >= kVertexUsageIndices) return;
    m_offsets[static_cast<size_t>(usageIndex * kVertexUsageCount + usage)] = offset;
}

Result CVertexDeclaration::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    if (m_elements.size() != static_cast<size_t>(m_elementCount) + 1) SetElementCount(m_elementCount);
    if (m_stride == 0) {
        for (int32_t i = 0; i < m_elementCount; ++i)
            m_computedStride += D3DDeclTypeSize(m_elements[static_cast<size_t>(i)].Type);
        m_stride = m_computedStride;
    }
    m_elements[static_cast<size_t>(m_elementCount)] = gfx::D3DDECL_END();
    gfx::Device* device = GetD3DDevice();
    if (!device || Failed(device->CreateVertexDeclaration(m_elements.data(), m_declaration.put())))
        return kGenericFailure;
    return kOk;
}

Result CVertexDeclaration::Uninitialize() {
    m_elements.clear();
    m_declaration.reset();
    return CBaseClass::Uninitialize();
}

}  // namespace brisko
