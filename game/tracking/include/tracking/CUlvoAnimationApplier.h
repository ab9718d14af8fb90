/*
 * Declares the object that carries a skeleton animation's result onto the bones of a mesh. It
 * builds its own CBone list from the linked asset's skeleton, takes key-point frames from the
 * source animation, and converts them bone by bone into local matrices that callers read through
 * GetBones. The asset has to be loaded before there is a skeleton to build from, and the bones
 * depend on that asset, so a new link calls for a new list.
 */
#pragma once
// Poses a private bone hierarchy, built from the skeleton of a linked mesh asset, from the
// key-point frames of a skeleton animation. Bones are recognised by 22 configurable names; a
// bone no rule names stays at its rest matrix.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CBone;
class CMeshAsset;
class CMeshSkeletonInfo;
class CUlvoAnimation;

// Property name and default bone name, in rule order of the names table.
#define BRISKO_ULVO_BONE_NAMES(X)                     \
    X(GroundName, "Ground")                           \
    X(PelvisName, "Pelvis")                           \
    X(SpineName, "Spine")                             \
    X(SternumName, "Sternum")                         \
    X(SkullBaseName, "SkullBase")                     \
    X(HeadName, "Head")                               \
    X(LeftClavicleName, "LeftClavicle")               \
    X(LeftShoulderName, "LeftShoulder")               \
    X(LeftShoulderTwistName, "LeftShoulderTwist")     \
    X(LeftElbowName, "LeftElbow")                     \
    X(LeftHandName, "LeftHand")                       \
    X(RightClavicleName, "RightClavicle")             \
    X(RightShoulderName, "RightShoulder")             \
    X(RightShoulderTwistName, "RightShoulderTwist")   \
    X(RightElbowName, "RightElbow")                   \
    X(RightHandName, "RightHand")                     \
    X(LeftHipName, "LeftHip")                         \
    X(LeftKneeName, "LeftKnee")                       \
    X(LeftFootName, "LeftFoot")                       \
    X(RightHipName, "RightHip")                       \
    X(RightKneeName, "RightKnee")                     \
    X(RightFootName, "RightFoot")

class CUlvoAnimationApplier : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoAnimationApplier, CBaseClass)
public:
    CUlvoAnimationApplier();
    ~CUlvoAnimationApplier() override;

    Result Initialize() override;
    Result Uninitialize() override;

    virtual float GetPelvisHeight();
    virtual void Update(float elapsedSeconds);
    // The index selects a bone in the private list, and ToBoneLocal and Orientation take the same
    // kind of index. Being virtual, it lets a subclass pose single bones differently while keeping
    // the rest of the update.
    virtual void ApplyBone(uint32_t index);
    virtual void StoreKeyPointFrame(int32_t index, const CMatrix& source, CMatrix& destination);

    CMeshAsset* GetMeshAsset() const;
    void LinkMeshAsset(CMeshAsset* asset);
    void SetMeshAsset(CMeshAsset* asset);
    // Stores a plain pointer and takes no ownership. The animation links to this applier in turn,
    // so the pointer must be reset before the animation goes away.
    void SetSourceAnimation(CUlvoAnimation* animation) { m_source = animation; }
    CUlvoAnimation* GetSourceAnimation() const { return m_source; }
    // The bones belong to the applier. Do not keep these pointers across a change of mesh asset or
    // Uninitialize, since the list can be released or rebuilt.
    const std::vector<CBone*>& GetBones() const { return m_bones; }

    // Returns a copy, so later renaming does not affect a string already fetched.
    template <std::string CUlvoAnimationApplier::*Member>
    std::string GetBoneName() const { return this->*Member; }
    // Only stores the new name; this call does not match existing bones again.
    template <std::string CUlvoAnimationApplier::*Member>
    void SetBoneName(std::string name) { this->*Member = std::move(name); }
    template <typename T, T CUlvoAnimationApplier::*Member>
    T GetMember() const { return this->*Member; }
    template <typename T, T CUlvoAnimationApplier::*Member>
    void SetMember(T value) { this->*Member = value; }

// Turns each table row into a string member with its default, so the first row becomes GroundName
// = "Ground". Names and defaults are edited in the table alone.
#define BRISKO_ULVO_BONE_NAME_MEMBER(name, value) std::string name = value;
    BRISKO_ULVO_BONE_NAMES(BRISKO_ULVO_BONE_NAME_MEMBER)
#undef BRISKO_ULVO_BONE_NAME_MEMBER
    bool ApplyPelvisPosition = true;
    float GroundForwardScale = 1.0f;
    float GroundSideScale = 1.0f;
    bool SplitTwistBones = false;
    float ClaviclesRotationFactor = 0.3f;

private:
    void InitMeshAssetLink();
    void RebuildBones();
    // Counterpart of RebuildBones: the list holds plain pointers, so clearing the vector by itself
    // would not release the bones.
    void ReleaseBones();
    // The linked asset's skeleton; null when the mesh is not loaded or has none.
    CMeshSkeletonInfo* Skeleton() const;
    CMatrix ToBoneLocal(uint32_t index, const CMatrix& frame) const;
    CMatrix Orientation(uint32_t index, const CMatrix& frame, const CMatrix& rest) const;
    void ApplyClavicle(CBone* bone, const CMatrix& rest, bool left);

    CObjectRef m_meshAsset;
    CUlvoAnimation* m_source = nullptr;
    std::vector<CBone*> m_bones;
    // Kept by value next to the twist-free frames, so posing a bone reads the applier's own copies
    // and not the animation's key points.
    std::vector<CMatrix> m_keyPointFrames;
    std::vector<CMatrix> m_twistFreeFrames;
};

}  // namespace brisko
