/*
 * Connects the shell's asset interface to the mesh and animation loaders. InstallAssetServices
 * puts one static object into the shell's services, and the shell then loads mesh instances, clips
 * and bones through it. Clips leave as raw pointers that the caller hands back to
 * DeleteAnimationClip, and each owns the animation data it plays.
 */
#include "AssetServices.h"

#include <memory>

#include "animation/AnimationKinds.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CAnimationData.h"
#include "animation/SkeletalAnimationLoading.h"
#include "shell/ShellServices.h"
#include "core/CPackageManager.h"
#include "meshloading/MeshLoading.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

namespace {

// A missing pose gives a default-constructed key, so callers need no null check of their own.
AnimationKey KeyOf(const CPosRotScaleValue* pose) {
    AnimationKey key;
    if (!pose) return key;
    key.rotation[0] = pose->rotation.x, key.rotation[1] = pose->rotation.y;
    key.rotation[2] = pose->rotation.z, key.rotation[3] = pose->rotation.w;
    key.translation = CVector3(pose->position.x, pose->position.y, pose->position.z);
    key.scale = CVector3(pose->scale.x, pose->scale.y, pose->scale.z);
    return key;
}

// A clip over its own copy of an animation file.
class AnimationClip final : public IAnimationClip {
public:
    explicit AnimationClip(std::unique_ptr<CAnimationData> data)
        : m_data(std::move(data)), m_clip(m_data.get()) {}

    void SetSpeed(float speed) override { m_clip.SetSpeed(speed); }
    void SetLooping(bool looping) override { m_clip.SetLooping(looping); }
    void Advance(float seconds) override { m_clip.Advance(seconds); }
    int32_t GetChannelCount() const override { return static_cast<int32_t>(m_clip.channels.size()); }
    AnimationKey GetKey(int32_t channel) const override { return KeyOf(Pose(channel)); }
    // Blends only when both clips have a pose for the channel. With a pose in just one, that pose
    // is returned unweighted; with neither, the default key. A clip of another implementation
    // counts as having no pose.
    AnimationKey Interpolate(int32_t channel, const IAnimationClip& other, float weight) const override {
        const auto* o = dynamic_cast<const AnimationClip*>(&other);
        const CPosRotScaleValue* a = Pose(channel);
        const CPosRotScaleValue* b = o ? o->Pose(channel) : nullptr;
        if (!a || !b) return KeyOf(a ? a : b);
        CPosRotScaleValue out;
        LerpPosRotScale(out, *a, *b, weight);
        return KeyOf(&out);
    }

private:
    const CPosRotScaleValue* Pose(int32_t channel) const {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        return channel < 0 ? nullptr : m_clip.GetPose(static_cast<size_t>(channel));
    }

    // Must stay declared before m_clip: the clip is built from this pointer, and members are
    // destroyed in reverse, so the data outlives the clip.
    std::unique_ptr<CAnimationData> m_data;
    CSkeletalAnimationClip m_clip;
};

class AssetServices final : public IAssetServices {
public:
    // Returns null when the mesh cannot be loaded. The package may be null if there is no package
    // manager.
    CBaseClass* LoadMeshInstance(const std::string& path, float scale) override {
        CPackageManager* packages = CPackageManager::Get();
        CPackage* package = packages ? packages->GetDefaultPackage() : nullptr;
        CMesh* mesh = LoadMeshFromFile(path, package, CVector3(scale, scale, scale), false);
        if (!mesh) return nullptr;
        CMeshInstance* instance = CreateMeshInstance(mesh, package);
        // The instance starts from the mesh's own transform.
        instance->SetLocalMatrix(mesh->GetMeshTransform());
        return instance;
    }
    IAnimationClip* LoadAnimationClip(const std::string& path, float scale) override {
        std::unique_ptr<CAnimationData> data = LoadSkeletalAnimationFromFile(path, CVector3(scale, scale, scale));
        return data ? new AnimationClip(std::move(data)) : nullptr;
    }
    void DeleteAnimationClip(IAnimationClip* clip) override { delete clip; }
    CBaseClass* GetBone(CBaseClass* meshInstance, int32_t index) override {
        // The kind check makes the static_cast below valid; null or any other class yields null.
        if (!meshInstance || !meshInstance->IsKindOf("CMeshInstance")) return nullptr;
        return static_cast<CMeshInstance*>(meshInstance)->GetBoneNode(index);
    }
};

}  // namespace

void InstallAssetServices() {
    // The static object lives until the program exits, so the stored pointer stays valid, and a
    // repeated call stores the same address.
    static AssetServices services;
    GetShellServices().assets = &services;
}

}  // namespace brisko
