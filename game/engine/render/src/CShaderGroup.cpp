/*
 * Holds an ordered list of shaders and exposes it as an editable array property. The index-based
 * methods check their range and quietly ignore a bad index, while GetShader answers it with
 * nullptr.
 */
#include "render/CShaderGroup.h"

#include "core/PropertyRegistration.h"
#include "render/CShader.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CShaderGroup, CBaseClass, false)

void CShaderGroup::RegisterProperties(CClassInfo* ci) {
    using C = CShaderGroup;
    ArrayOperations<C, CShader*> ops;
    ops.add = &C::AddShader;
    ops.clear = &C::ClearShaders;
    ops.getCount = &C::GetShaderCount;
    ops.getAt = &C::GetShaderAt;
    ops.insert = &C::InsertShader;
    ops.removeAt = &C::RemoveShaderAt;
    ops.setAt = &C::SetShaderAt;
    RegisterArrayProperty<CShader*>(ci, "Shaders", ops, "CShader");
}

CShader* CShaderGroup::GetShader(int32_t index) const {
    // Null shaders are not filtered on insertion or replacement, so nullptr can mean an empty slot
    // as well as a bad index.
    return index >= 0 && static_cast<size_t>(index) < m_shaders.size() ? m_shaders[static_cast<size_t>(index)]
                                                                         : nullptr;
}

void CShaderGroup::InsertShader(int32_t index, CShader* shader) {
    // The index may equal the size, which appends: with 3 shaders, 0 to 3 are accepted here but
    // only 0 to 2 by RemoveShaderAt and SetShaderAt.
    if (index < 0 || static_cast<size_t>(index) > m_shaders.size()) return;
    m_shaders.insert(m_shaders.begin() + index, shader);
}

void CShaderGroup::RemoveShaderAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_shaders.size()) return;
    // Later shaders move down by one, so indices held by callers shift.
    m_shaders.erase(m_shaders.begin() + index);
}

void CShaderGroup::SetShaderAt(int32_t index, CShader* shader) {
    if (index < 0 || static_cast<size_t>(index) >= m_shaders.size()) return;
    m_shaders[static_cast<size_t>(index)] = shader;
}

}  // namespace brisko
