/*
 * Bends an instance's vertex copy on the processor and keeps the bone palettes for each mesh part.
 * Each run first works out one matrix per skin bone from the instance's bone nodes, then blends
 * the stored bind positions and directions with them and writes the results into the copy. The
 * bind data itself is never changed, so a run does not build on the one before it.
 */
#include "sceneobjects/CMeshSkinningInfo.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMeshSkinningInfo, CBaseClass, false)

void CMeshSkinningInfo::RegisterProperties(CClassInfo* ci) {
    using C = CMeshSkinningInfo;
    RegisterValueProperty<bool, C>(ci, "HasHardwareSkinningInfo", &C::GetHasHardwareSkinningInfo,
                                   &C::SetHasHardwareSkinningInfo, nullptr);
    RegisterValueProperty<bool, C>(ci, "HasSoftwareSkinningInfo", &C::GetHasSoftwareSkinningInfo,
                                   &C::SetHasSoftwareSkinningInfo, nullptr);
}

Result CMeshSkinningInfo::Uninitialize() {
    m_skinVertices.clear();
    m_bindNormals.clear();
    m_bindTangents.clear();
    m_bindBinormals.clear();
    m_skinBones.clear();
    m_palettes.clear();
    return CBaseClass::Uninitialize();
}

bool CMeshSkinningInfo::SetPalette(int32_t part, const std::vector<int32_t>& skinBones) {
    if (part < 0 || static_cast<size_t>(part) >= m_palettes.size()) return false;
    // A list that is too long is refused whole and the old palette stays in place, so a false
    // result means nothing has changed.
    if (skinBones.size() > static_cast<size_t>(kMaxPaletteBones)) return false;
    m_palettes[static_cast<size_t>(part)].skinBones = skinBones;
    return true;
}

const BonePalette* CMeshSkinningInfo::GetPalette(int32_t part) const {
    if (part < 0 || static_cast<size_t>(part) >= m_palettes.size()) return nullptr;
    // This points into the list itself, so it must not be held while palettes are reallocated or
    // cleared.
    return &m_palettes[static_cast<size_t>(part)];
}

namespace {

// Weighted sum of a bind vector turned by each influence's bone, normalised.
CVector3 SkinVector(const CVector3& bind, const std::vector<SkinInfluence>& influences,
                    const std::vector<SkinBone>& bones) {
    CVector3 sum(0, 0, 0);
    for (const SkinInfluence& inf : influences) {
        if (inf.skinBone < 0 || static_cast<size_t>(inf.skinBone) >= bones.size()) continue;
        CVector3 turned;
        // A direction is turned but not moved, so the bone's translation has no effect on normals
        // and tangents.
        bones[static_cast<size_t>(inf.skinBone)].skinningMatrix.TransformDirection(bind, turned);
        sum = sum + turned * inf.weight;
    }
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    // Blending shortens vectors: two unit vectors at right angles, each weighted 0.5, sum to a
    // length of about 0.71 and are stretched back to 1. A zero sum is returned as it is, to avoid
    // dividing by zero.
    return length > 0.0f ? sum * (1.0f / length) : sum;
}

void WriteVector(uint8_t* vertex, int32_t offset, const CVector3& v) {
    auto* p = reinterpret_cast<float*>(vertex + offset);
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

}  // namespace

Result CMeshSkinningInfo::ApplySoftwareSkinning(CMeshInstance* instance) {
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    CVertexBuffer* copy = instance ? instance->GetVertexBufferCopy() : nullptr;
    if (!mesh || !copy) return kGenericFailure;

    // The instance's scaled world matrix with the plain world matrix's scale taken out,
    // inverted as a rigid transform.
    if (instance->IsTransformDirty()) instance->UpdateWorldTransform();
    CMatrix scaled;
    instance->GetScaledWorldMatrix(scaled);
    const CMatrix& world = instance->GetWorldMatrix();
    for (int row = 0; row < 3; ++row) {
        const CVector3 axis = world.GetAxis(row);
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (length > 0.0f) scaled.SetAxis(row, scaled.GetAxis(row) * (1.0f / length));
    }
    CMatrix inverse;
    scaled.RigidInverse(inverse);

    for (SkinBone& bone : m_skinBones) {
        CBone* node = instance->GetBoneNode(bone.skeletonBone);
        // A skin bone without a node keeps the matrix it had.
        if (!node) continue;
        CMatrix boneWorld;
        node->GetScaledWorldMatrix(boneWorld);
        // The factors apply from left to right: the bone's offset, the bone's place in the world,
        // then the way back into the instance's space. The result is stored in this object, which
        // instances of the same mesh share, so it has to be worked out anew for each instance
        // before its vertices are written.
        bone.skinningMatrix = bone.offsetMatrix * boneWorld * inverse;
    }

    gfx::HRESULT hr = copy->Lock();
    if (Failed(hr)) return hr;
    auto* bytes = static_cast<uint8_t*>(copy->GetLockedData());
    const int32_t stride = copy->GetVertexSize();
    const int32_t count = copy->GetVertexCount();
    CVertexDeclaration* decl = mesh->GetVertexDeclaration();
    const int32_t positionOffset = mesh->GetPositionOffset();
    const int32_t normalOffset = decl ? decl->GetOffset(VERTEX_USAGE_Normal, 0) : 0;
    const int32_t tangentOffset = decl ? decl->GetOffset(VERTEX_USAGE_Tangent, 0) : 0;
    const int32_t binormalOffset = decl ? decl->GetOffset(VERTEX_USAGE_Binormal, 0) : 0;
    const bool normals = mesh->GetHasNormals();
    const bool tangents = mesh->GetHasTangentSpace();

    for (const SkinVertex& sv : m_skinVertices) {
        // One skin vertex can feed several buffer vertices, listed in its uses. The blended
        // position is worked out once for all of them, while normals and tangents are looked up
        // per buffer vertex, since those may differ where the position is the same.
        if (sv.uses.empty()) continue;
        CVector3 position(0, 0, 0);
        for (const SkinInfluence& inf : sv.influences) {
            if (inf.skinBone < 0 || static_cast<size_t>(inf.skinBone) >= m_skinBones.size()) continue;
            CVector3 moved;
            m_skinBones[static_cast<size_t>(inf.skinBone)].skinningMatrix.TransformPoint(sv.bindPosition, moved);
            // The sum is not divided by the total weight, so the weights should add up to 1: x
            // values 1 and 3 at 0.5 each give 2, but weights adding up to only 0.8 would pull the
            // vertex towards the origin.
            position = position + moved * inf.weight;
        }
        for (int32_t use : sv.uses) {
            // Vertex indices come from data: one outside the copy is skipped.
            if (use < 0 || use >= count) continue;
            uint8_t* vertex = bytes + static_cast<size_t>(use) * stride;
            WriteVector(vertex, positionOffset, position);
            const size_t k = static_cast<size_t>(use);
            if (normals && k < m_bindNormals.size())
                WriteVector(vertex, normalOffset, SkinVector(m_bindNormals[k], sv.influences, m_skinBones));
            if (tangents && k < m_bindTangents.size())
                WriteVector(vertex, tangentOffset, SkinVector(m_bindTangents[k], sv.influences, m_skinBones));
            if (tangents && k < m_bindBinormals.size())
                WriteVector(vertex, binormalOffset, SkinVector(m_bindBinormals[k], sv.influences, m_skinBones));
        }
    }
    return copy->Unlock();
}

}  // namespace brisko
