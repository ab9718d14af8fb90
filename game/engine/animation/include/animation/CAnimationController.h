#pragma once
// The animation controller of a free object: the base links back to its target; the
// controller plays one animation file on the bone nodes of the target's mesh instance.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CFilename.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CFreeObject;
class CSkeletalAnimationClip;
class CAnimationData;

class CAnimationControllerBase : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAnimationControllerBase, CBaseClass)
public:
    CAnimationControllerBase();
    ~CAnimationControllerBase() override;

    virtual void Update(float /*dt*/) {}
    virtual void OnTargetChanged() {}

    CFreeObject* GetTarget() const;
    // Points Target at the object, then OnTargetChanged.
    void SetTarget(CFreeObject* target);
    // The link itself, for the free object's side of the pairing.
    CObjectRef& TargetLink() { return m_target; }

private:
    CObjectRef m_target;
};

class CAnimationController : public CAnimationControllerBase {
    BRISKO_REFLECTED_CLASS(CAnimationController, CAnimationControllerBase)
public:
    static constexpr const char* kDuplicateBoneText = "Mesh %s has two bones with same name %s";
    static constexpr const char* kUnknownBoneText = "Animation %s refers to an unknown bone (%s)";
    static constexpr const char* kNoMeshInstanceText = "Animation %s has no mesh instance to animate";

    CAnimationController();
    ~CAnimationController() override;

    Result Uninitialize() override;
    void Update(float dt) override;
    void OnTargetChanged() override;

    const CFilename& GetAnimationFilename() const { return m_animationFilename; }
    void LoadAnimation(const CFilename& name);
    bool GetLoopAnimation() const { return m_loopAnimation; }
    void SetLoopAnimation(bool loop);
    float GetSpeedFactor() const { return m_speedFactor; }
    void SetSpeedFactor(float speed);
    void Rewind();
    // Every track at the fraction of the clip's length; nothing when the tracks differ in length.
    void SetProgress(float fraction);
    void MatchBones();
    void ApplyToBones();

    CSkeletalAnimationClip* GetClip() const { return m_clip.get(); }
    const std::vector<int32_t>& GetBoneMap() const { return m_boneMap; }

private:
    void DropAnimation();

    CFilename m_animationFilename;
    bool m_loopAnimation = true;
    float m_speedFactor = 1.0f;
    std::unique_ptr<CAnimationData> m_data;
    std::unique_ptr<CSkeletalAnimationClip> m_clip;
    std::vector<int32_t> m_boneMap;
};

}  // namespace brisko
