/*
 * Holds named morph targets, each a weight with a list of vertex offsets, and adds the weighted
 * offsets to an instance's private vertex copy. Targets are added first, then their deltas by
 * target index, and CreateWeightProperties comes after that because it makes one property per
 * target present at the time. All these properties share one getter and setter, which find their
 * target through the name of the property being accessed.
 */
#include "sceneobjects/CMeshMorphingInfo.h"

#include <algorithm>
#include <cmath>

#include "core/Converters.h"
#include "core/PropertyAccessors.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "render/CVertexBuffer.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMeshMorphingInfo, CBaseClass, false)

void CMeshMorphingInfo::RegisterProperties(CClassInfo*) {}

Result CMeshMorphingInfo::Uninitialize() {
    m_targets.clear();
    return CBaseClass::Uninitialize();
}

void CMeshMorphingInfo::AddTarget(const std::string& name) {
    MorphTarget target;
    target.Name = name;
    m_targets.push_back(std::move(target));
}

void CMeshMorphingInfo::AddDelta(int32_t target, const CVector3& offset, int32_t vertex) {
    // Deltas for a target that was not added are dropped without notice.
    if (target < 0 || static_cast<size_t>(target) >= m_targets.size()) return;
    m_targets[static_cast<size_t>(target)].deltas.push_back({offset, vertex});
}

float CMeshMorphingInfo::GetTargetWeight(const std::string& name) const {
    for (const MorphTarget& t : m_targets)
        if (t.Name == name) return t.weight;
    // An unknown name reads as zero, just like a target that is switched off; setting one does
    // nothing.
    return 0.0f;
}

void CMeshMorphingInfo::SetTargetWeight(const std::string& name, float value) {
    for (MorphTarget& t : m_targets) {
        if (t.Name == name) {
            // Weights stay within the range the properties offer, so 1.5 is stored as 1. Where
            // names repeat, only the first target is reached.
            t.weight = std::clamp(value, -1.0f, 1.0f);
            return;
        }
    }
}

float CMeshMorphingInfo::GetTargetWeight() const {
    // Outside a property access there is no current property, and so no target to name: the getter
    // then gives 0 and the setter does nothing.
    const CPropertyInfo* p = CPropertyInfo::Current();
    return p ? GetTargetWeight(p->GetName()) : 0.0f;
}

void CMeshMorphingInfo::SetTargetWeight(float value) {
    if (const CPropertyInfo* p = CPropertyInfo::Current()) SetTargetWeight(p->GetName(), value);
}

void CMeshMorphingInfo::CreateWeightProperties() {
    using C = CMeshMorphingInfo;
    using Getter = float (C::*)() const;
    using Setter = void (C::*)(float);
    using Accessor = CPropertyValueAccessor<C, float, Getter, std::nullptr_t, Setter>;
    for (const MorphTarget& t : m_targets) {
        CPropertyInfo* p = AddObjectProperty(
            kTypeFloat, "Float", t.Name,
            std::make_unique<Accessor>(static_cast<Getter>(&C::GetTargetWeight), nullptr,
                                       static_cast<Setter>(&C::SetTargetWeight), 0.0f),
            FloatConverter(), FloatSerializer());
        // The weights are left out of saving.
        p->SetSaved(false);
        p->SetRange(-1.0f, 1.0f, 0.01f);
    }
}

Result CMeshMorphingInfo::ApplyMorphTargets(CMeshInstance* instance) {
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    CVertexBuffer* copy = instance ? instance->GetVertexBufferCopy() : nullptr;
    if (!mesh || !copy) return kGenericFailure;
    gfx::HRESULT hr = copy->Lock();
    if (Failed(hr)) return hr;
    auto* bytes = static_cast<uint8_t*>(copy->GetLockedData());
    const int32_t stride = copy->GetVertexSize();
    const int32_t count = copy->GetVertexCount();
    const int32_t position = mesh->GetPositionOffset();
    // The offsets are added to what the copy holds, so targets sharing a vertex sum up: weights
    // 0.5 and -0.25 with x offsets 2 and 4 cancel out. A second call without a refresh adds
    // everything again, and skinning must come first because it overwrites positions.
    for (const MorphTarget& t : m_targets) {
        if (t.deltas.empty() || std::fabs(t.weight) <= 1.02e-6f) continue;
        for (const MorphDelta& d : t.deltas) {
            // Vertex indices come from data: one outside the copy is skipped.
            if (d.vertex < 0 || d.vertex >= count) continue;
            auto* p = reinterpret_cast<float*>(bytes + static_cast<size_t>(d.vertex) * stride + position);
            p[0] += t.weight * d.offset.x;
            p[1] += t.weight * d.offset.y;
            p[2] += t.weight * d.offset.z;
        }
    }
    return copy->Unlock();
}

}  // namespace brisko
