#pragma once
// The bone hierarchy of a mesh with each bone's bind matrix. A bone's position in the list is
// its skeleton bone index everywhere else.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/ClassMacros.h"

namespace brisko {

struct SkeletonBone {
    int32_t ID = 0;
    int32_t ParentID = -1;
    std::string Name;
    // Relative to the parent in the bind pose.
    CMatrix bindMatrix{CMatrix::Identity()};
    // Position of the parent in the list, -1 for a root.
    int32_t parentIndex = -1;
};

class CMeshSkeletonInfo : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMeshSkeletonInfo, CBaseClass)
public:
    CMeshSkeletonInfo() { BRISKO_CONSTRUCT_CLASS(); }

    void AddBone(int32_t id, int32_t parentId, const std::string& name);
    int32_t FindBoneById(int32_t id) const;
    void ResolveParents();

    const std::vector<SkeletonBone>& GetBones() const { return m_bones; }
    std::vector<SkeletonBone>& Bones() { return m_bones; }
    int32_t GetBoneCount() const { return static_cast<int32_t>(m_bones.size()); }

private:
    std::vector<SkeletonBone> m_bones;
};

}  // namespace brisko
