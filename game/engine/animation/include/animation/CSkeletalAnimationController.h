#pragma once
// Skeletal animation layers posing the bones of a skinned mesh instance: the controller base
// (bone binding, fading weight, output into the bone nodes or a pose array), the clip
// controller that plays one animation file, and the blender that averages and adds the poses
// of its child layers.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "animation/AnimationKinds.h"
#include "core/CFilename.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CMeshInstance;
class CMeshSkeletonInfo;
class CSkeletalAnimationClip;
class CAnimationData;

// What a bone filter object offers (through QueryInterface with kInterfaceName): one bit per
// skeleton bone, bit i in word i / 32 at position i % 32; a set bit excludes the bone.
class ISkeletalBoneBits {
public:
    static constexpr const char* kInterfaceName = "ISkeletalBoneBits";
    virtual const std::vector<uint32_t>& GetBoneBits() const = 0;

protected:
    ~ISkeletalBoneBits() = default;
};

class CSkeletalAnimationController : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSkeletalAnimationController, CBaseClass)
public:
    struct BoneEntry {
        int32_t channel = -1;   // clip entry (or child bone) feeding the bone; -1 for none
        bool excluded = false;
    };

    CSkeletalAnimationController();
    ~CSkeletalAnimationController() override;

    Result Initialize() override;
    Result Uninitialize() override;

    virtual void Update(float dt);
    virtual void Pause();
    virtual void Resume();
    void ApplyBonePose(int32_t bone, const CPosRotScaleValue& pose);

    CMeshInstance* GetMeshInstance() const;
    void SetMeshInstance(CMeshInstance* instance);
    CBaseClass* GetBoneFilter() const { return m_boneFilter.Get(); }
    void SetBoneFilter(CBaseClass* filter);
    bool GetIsAppliedToSkeleton() const { return m_isAppliedToSkeleton; }
    void SetIsAppliedToSkeleton(bool v) { m_isAppliedToSkeleton = v; }
    bool GetStoreLocalTransforms() const { return m_storeLocalTransforms; }
    void SetStoreLocalTransforms(bool v) { m_storeLocalTransforms = v; }
    float GetBlendFactor() const { return m_blendFactor; }
    // Sets both weights and stops any fade.
    void SetBlendFactor(float v);
    float GetFadeBlendFactor() const { return m_fadeBlendFactor; }
    void SetFadeBlendFactor(float v) { m_fadeBlendFactor = v; }
    float GetFadeDuration() const { return m_fadeDuration; }
    void SetFadeDuration(float v) { m_fadeDuration = v; }
    bool GetIsAdditive() const { return m_isAdditive; }
    void SetIsAdditive(bool v) { m_isAdditive = v; }
    bool GetIsRemovedAutomatically() const { return m_isRemovedAutomatically; }
    void SetIsRemovedAutomatically(bool v) { m_isRemovedAutomatically = v; }
    bool GetIsDeletedAutomatically() const { return m_isDeletedAutomatically; }
    void SetIsDeletedAutomatically(bool v) { m_isDeletedAutomatically = v; }
    bool GetMustBeRemoved() const { return m_mustBeRemoved; }
    void SetMustBeRemoved(bool v) { m_mustBeRemoved = v; }
    int32_t GetGroup() const { return m_group; }
    void SetGroup(int32_t v) { m_group = v; }

    const std::vector<BoneEntry>& GetBoneEntries() const { return m_bones; }
    // The pose array: one pose per bone entry, empty when Initialize failed.
    const std::vector<CPosRotScaleValue>& GetPoses() const { return m_poses; }
    CSkeletalAnimationClip* GetPlayedClip() const { return m_playedClip; }
    bool IsPaused() const { return m_paused; }

protected:
    // Weight fade, run first by every controller's update.
    void RunFade(float dt);

    std::vector<BoneEntry> m_bones;
    std::vector<CPosRotScaleValue> m_poses;
    CMeshSkeletonInfo* m_skeleton = nullptr;
    CSkeletalAnimationClip* m_playedClip = nullptr;
    bool m_paused = false;

private:
    CObjectRef m_meshInstance;
    CObjectRef m_boneFilter;
    bool m_isAppliedToSkeleton = false;
    bool m_storeLocalTransforms = false;
    float m_blendFactor = 1.0f;
    float m_fadeBlendFactor = 1.0f;
    float m_fadeDuration = 0.0f;
    bool m_isAdditive = false;
    bool m_isRemovedAutomatically = false;
    bool m_isDeletedAutomatically = false;
    bool m_mustBeRemoved = false;
    int32_t m_group = 0;
};

class CSkeletalAnimationBlender : public CSkeletalAnimationController {
    BRISKO_REFLECTED_CLASS(CSkeletalAnimationBlender, CSkeletalAnimationController)
public:
    CSkeletalAnimationBlender() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    void Pause() override;
    void Resume() override;

    // Inserted after the children of the same or a lower group.
    void AddController(CSkeletalAnimationController* child);
    void RemoveAllControllers();
    // The children in blending order (one entry per addition).
    std::vector<CSkeletalAnimationController*> GetControllers() const;
    int32_t GetControllerCount() const { return static_cast<int32_t>(m_children.size()); }

private:
    // Links that empty themselves when a child dies elsewhere.
    std::list<CObjectRef> m_children;
};

class CSkeletalAnimationClipController : public CSkeletalAnimationController {
    BRISKO_REFLECTED_CLASS(CSkeletalAnimationClipController, CSkeletalAnimationController)
public:
    CSkeletalAnimationClipController();
    ~CSkeletalAnimationClipController() override;

    Result Uninitialize() override;
    void Update(float dt) override;

    const CFilename& GetFilename() const { return m_filename; }
    void SetFilename(const CFilename& name);
    const CVector3& GetImportScale() const { return m_importScale; }
    void SetImportScale(const CVector3& v) { m_importScale = v; }
    void MatchBones();

    CSkeletalAnimationClip* GetClip() const { return m_clip.get(); }
    CAnimationData* GetAnimationData() const { return m_data.get(); }

private:
    void DropAnimation();

    CFilename m_filename;
    CVector3 m_importScale{1, 1, 1};
    std::unique_ptr<CAnimationData> m_data;
    std::unique_ptr<CSkeletalAnimationClip> m_clip;
};

// The path a file name is loaded by: relative to the data when it is relative.
std::string StoredPathOf(const CFilename& name);

}  // namespace brisko
