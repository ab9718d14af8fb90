#pragma once
// Named morph targets of a mesh, each a weighted list of position offsets added to an
// instance's vertex copy.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CMeshInstance;

struct MorphDelta {
    CVector3 offset;
    int32_t vertex = 0;
};

struct MorphTarget {
    float weight = 0.0f;
    std::string Name;
    std::vector<MorphDelta> deltas;
};

class CMeshMorphingInfo : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMeshMorphingInfo, CBaseClass)
public:
    CMeshMorphingInfo() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;

    void ReserveTargets(int32_t n) { m_targets.reserve(static_cast<size_t>(n > 0 ? n : 0)); }
    void AddTarget(const std::string& name);
    void AddDelta(int32_t target, const CVector3& offset, int32_t vertex);
    // Weight of the first target of that name (0 when none); the setter clamps to -1..1.
    float GetTargetWeight(const std::string& name) const;
    void SetTargetWeight(const std::string& name, float value);
    // The same through a weight property: the target is named by the descriptor being accessed.
    float GetTargetWeight() const;
    void SetTargetWeight(float value);

    // One unsaved Float property per target, named after it, range -1..1 step 0.01. Called once
    // after all targets exist.
    void CreateWeightProperties();

    // Adds the weighted deltas to the instance's vertex copy; the unlock's result.
    Result ApplyMorphTargets(CMeshInstance* instance);

    const std::vector<MorphTarget>& GetTargets() const { return m_targets; }
    std::vector<MorphTarget>& Targets() { return m_targets; }

private:
    std::vector<MorphTarget> m_targets;
};

}  // namespace brisko
