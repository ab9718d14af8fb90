/*
 * Keeps a flat list of bones whose parents are given by id, and turns those ids into list indices
 * once all bones are added.
 */
#include "sceneobjects/CMeshSkeletonInfo.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMeshSkeletonInfo, CBaseClass, false)

void CMeshSkeletonInfo::RegisterProperties(CClassInfo*) {}

void CMeshSkeletonInfo::AddBone(int32_t id, int32_t parentId, const std::string& name) {
    SkeletonBone bone;
    bone.ID = id;
    bone.ParentID = parentId;
    bone.Name = name;
    m_bones.push_back(std::move(bone));
}

int32_t CMeshSkeletonInfo::FindBoneById(int32_t id) const {
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].ID == id) return static_cast<int32_t>(i);
    // CreateBoneNodes makes a root of any bone whose parent index is -1.
    return -1;
}

void CMeshSkeletonInfo::ResolveParents() {
    for (SkeletonBone& bone : m_bones)
        if (bone.ParentID != -1) bone.parentIndex = FindBoneById(bone.ParentID);
}

}  // namespace brisko
