/*
 * Animates a skeleton in layers, each holding a pose per bone, a blend weight and an optional
 * fade. The clip controller fills its poses from an animation file, and the blender updates its
 * children, mixes their poses bone by bone and passes the result to ApplyBonePose. That method
 * either moves the bone nodes or stores the pose for a parent blender to read, so blenders can be
 * nested. Initialize needs a mesh instance with a skeleton and has to succeed before a file is
 * set, because channels are matched to bones at that moment.
 */
#include "animation/CSkeletalAnimationController.h"

#include <algorithm>

#include "animation/CSkeletalAnimationClip.h"
#include "animation/CAnimationData.h"
#include "animation/SkeletalAnimationLoading.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkeletonInfo.h"

namespace brisko {

// A relative name is handed on as it is, so it is not turned into a full path here.
std::string StoredPathOf(const CFilename& name) {
    return name.IsRelative() ? name.GetRelativePath() : name.GetFullPath();
}

// ---- Controller base

BRISKO_IMPLEMENT_CLASS(CSkeletalAnimationController, CBaseClass, false)

void CSkeletalAnimationController::RegisterProperties(CClassInfo* ci) {
    using C = CSkeletalAnimationController;
    using GB = bool (C::*)() const;
    using SB = void (C::*)(bool);
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    RegisterPointerProperty<CMeshInstance, C>(ci, "MeshInstance", "CMeshInstance", &C::m_meshInstance,
                                              &C::GetMeshInstance, &C::SetMeshInstance, nullptr);
    RegisterPointerProperty<CBaseClass, C>(ci, "BoneFilter", "CSkeletalBoneFilter", &C::m_boneFilter,
                                           &C::GetBoneFilter, nullptr, &C::SetBoneFilter);
    RegisterValueProperty<bool, C>(ci, "IsAppliedToSkeleton", GB(&C::GetIsAppliedToSkeleton), nullptr,
                                   SB(&C::SetIsAppliedToSkeleton), false);
    RegisterValueProperty<bool, C>(ci, "StoreLocalTransforms", GB(&C::GetStoreLocalTransforms), nullptr,
                                   SB(&C::SetStoreLocalTransforms), false);
    RegisterValueProperty<float, C>(ci, "BlendFactor", GF(&C::GetBlendFactor), nullptr, SF(&C::SetBlendFactor), 1.0f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "FadeBlendFactor", GF(&C::GetFadeBlendFactor), nullptr,
                                    SF(&C::SetFadeBlendFactor), 1.0f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "FadeDuration", GF(&C::GetFadeDuration), nullptr, SF(&C::SetFadeDuration),
                                    0.0f)
        ->SetRange(0.0f, 2.0f, 0.05f);
    RegisterValueProperty<bool, C>(ci, "IsAdditive", GB(&C::GetIsAdditive), nullptr, SB(&C::SetIsAdditive), false);
    RegisterValueProperty<bool, C>(ci, "IsRemovedAutomatically", GB(&C::GetIsRemovedAutomatically), nullptr,
                                   SB(&C::SetIsRemovedAutomatically), false);
    RegisterValueProperty<bool, C>(ci, "IsDeletedAutomatically", GB(&C::GetIsDeletedAutomatically), nullptr,
                                   SB(&C::SetIsDeletedAutomatically), false);
    RegisterValueProperty<bool, C>(ci, "MustBeRemoved", GB(&C::GetMustBeRemoved), nullptr, SB(&C::SetMustBeRemoved),
                                   false);
    RegisterValueProperty<int32_t, C>(ci, "Group", &C::GetGroup, nullptr, &C::SetGroup, 0);
}

CSkeletalAnimationController::CSkeletalAnimationController() { BRISKO_CONSTRUCT_CLASS(); }

CSkeletalAnimationController::~CSkeletalAnimationController() {
    m_meshInstance.Reset();
    m_boneFilter.Reset();
}

CMeshInstance* CSkeletalAnimationController::GetMeshInstance() const {
    return static_cast<CMeshInstance*>(m_meshInstance.Get());
}
// Sets just the link. The skeleton and the arrays sized by it are read in Initialize, so a layer
// must be initialized again to follow a new instance.
void CSkeletalAnimationController::SetMeshInstance(CMeshInstance* instance) { m_meshInstance.Set(instance); }

void CSkeletalAnimationController::SetBlendFactor(float v) {
    // Setting current and target weight together and ending the fade keeps RunFade from pulling
    // the weight back to an older target.
    m_blendFactor = m_fadeBlendFactor = v;
    m_fadeDuration = 0.0f;
}

void CSkeletalAnimationController::SetBoneFilter(CBaseClass* filter) {
    const std::vector<uint32_t>* bits = nullptr;
    if (filter)
        if (auto* f = static_cast<ISkeletalBoneBits*>(filter->QueryInterface(ISkeletalBoneBits::kInterfaceName)))
            bits = &f->GetBoneBits();
    // The filter's bits are copied into the bone entries, so a later change to them takes effect
    // when the filter is set again. A null filter, or one without the bit interface, excludes no
    // bone.
    for (size_t i = 0; i < m_bones.size(); ++i) {
        // Bits past the filter's length include their bones.
        const size_t word = i / 32;
        // A set bit excludes the bone. Bone 37 is bit 5 of word 1, as 37 / 32 is 1 with remainder
        // 5.
        m_bones[i].excluded = bits && word < bits->size() && (((*bits)[word] >> (i % 32)) & 1u) != 0;
    }
    m_boneFilter.Set(filter);
}

Result CSkeletalAnimationController::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_playedClip = nullptr;
    CMeshInstance* instance = GetMeshInstance();
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    m_skeleton = mesh ? mesh->GetSkeletonInfo() : nullptr;
    // With the arrays empty, the update loops of a layer without a skeleton have no bones to
    // visit. The warning names the first missing link in the chain from instance through mesh to
    // skeleton.
    if (!m_skeleton) {
        m_bones.clear();
        m_poses.clear();
        const std::string who = GetName().empty() ? GetClassName() : GetName();
        Warn(("Skeletal animation " + who + " has no " +
              (!instance ? "mesh instance" : !mesh ? "mesh" : "skeleton") + " to animate")
                 .c_str());
        return kGenericFailure;
    }
    m_bones.resize(static_cast<size_t>(m_skeleton->GetBoneCount()));
    // The pose array is made even for a layer applied to the skeleton, so that
    // StoreLocalTransforms has somewhere to write.
    m_poses.assign(m_bones.size(), CPosRotScaleValue());
    // Bone entries added by the resize have not seen the filter yet, so it is applied once more.
    if (CBaseClass* filter = GetBoneFilter()) SetBoneFilter(filter);
    return kOk;
}

Result CSkeletalAnimationController::Uninitialize() {
    m_poses.clear();
    m_bones.clear();
    return CBaseClass::Uninitialize();
}

// Moves the weight in a straight line towards its target over the time that remains. Without a
// running fade the duration is 0, and the first branch just copies the target weight.
void CSkeletalAnimationController::RunFade(float dt) {
    if (dt >= m_fadeDuration) {
        // Marks the layer when a fade to 0 ends. A layer simply set to weight 0 has no duration
        // left and stays in place.
        if (m_fadeDuration > 0.0f && m_fadeBlendFactor == 0.0f && m_isRemovedAutomatically) m_mustBeRemoved = true;
        m_blendFactor = m_fadeBlendFactor;
        m_fadeDuration = 0.0f;
    } else {
        // Dividing by the remaining time keeps the rate constant. From 0 to 1 in 0.5 with dt 0.1,
        // the first step adds 1 / 0.5 * 0.1 = 0.2 and leaves 0.4; the second adds 0.8 / 0.4 * 0.1
        // = 0.2 again.
        m_blendFactor += (m_fadeBlendFactor - m_blendFactor) / m_fadeDuration * dt;
        m_fadeDuration -= dt;
    }
}

void CSkeletalAnimationController::Update(float dt) { RunFade(dt); }

void CSkeletalAnimationController::Pause() {
    // Pausing stops the clip's time but not the layer: Update still runs the fade and writes the
    // held pose.
    if (m_playedClip) m_playedClip->SetPaused(true);
    m_paused = true;
}

void CSkeletalAnimationController::Resume() {
    if (m_playedClip) m_playedClip->SetPaused(false);
    m_paused = false;
}

// Sends one pose to its destination. A parent blender reads m_poses, so a layer that is applied to
// the skeleton feeds it only if StoreLocalTransforms is set too. Negative bone indices are
// ignored.
void CSkeletalAnimationController::ApplyBonePose(int32_t bone, const CPosRotScaleValue& p) {
    const size_t i = static_cast<size_t>(bone);
    if (bone < 0) return;
    if (m_isAppliedToSkeleton) {
        CMeshInstance* instance = GetMeshInstance();
        if (CBone* node = instance ? instance->GetBoneNode(bone) : nullptr) {
            CMatrix m, r;
            // Scale goes in first and rotation is multiplied onto it. The position is written into
            // row 3 last, so neither of them alters it.
            m.SetScale(p.scale.x, p.scale.y, p.scale.z);
            r.SetRotationQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
            m *= r;
            m.m[3][0] = p.position.x, m.m[3][1] = p.position.y, m.m[3][2] = p.position.z;
            node->SetLocalMatrix(m);
            node->InvalidateTransform();
        }
        if (m_storeLocalTransforms && i < m_poses.size()) {
            m_poses[i].position = p.position, m_poses[i].rotation = p.rotation, m_poses[i].scale = p.scale;
        }
    } else if (i < m_poses.size()) {
        m_poses[i].position = p.position, m_poses[i].rotation = p.rotation, m_poses[i].scale = p.scale;
    }
}

// ---- Blender

BRISKO_IMPLEMENT_CLASS(CSkeletalAnimationBlender, CSkeletalAnimationController, false)
void CSkeletalAnimationBlender::RegisterProperties(CClassInfo*) {}

Result CSkeletalAnimationBlender::Initialize() {
    const Result r = CSkeletalAnimationController::Initialize();
    // A channel of -1 tells a parent blender to skip the bone. A blender has no channels, so it
    // enters the bone's own index to mark its poses as usable.
    for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i].channel = static_cast<int32_t>(i);
    return r;
}

Result CSkeletalAnimationBlender::Uninitialize() {
    RemoveAllControllers();
    return CSkeletalAnimationController::Uninitialize();
}

void CSkeletalAnimationBlender::AddController(CSkeletalAnimationController* child) {
    if (!child) return;
    // Keeps the list in ascending group order, with equal groups in the order they were added.
    // Into groups 0, 0, 2 a child of group 1 goes before the 2, and one of group 0 becomes the
    // third. The order matters because Update mixes children in list order.
    auto it = m_children.begin();
    while (it != m_children.end()) {
        auto* c = static_cast<CSkeletalAnimationController*>(it->Get());
        if (c && c->GetGroup() > child->GetGroup()) break;
        ++it;
    }
    m_children.emplace(it, child);
}

std::vector<CSkeletalAnimationController*> CSkeletalAnimationBlender::GetControllers() const {
    // Hands out a copy without dead references, so callers can change m_children while they walk
    // the result.
    std::vector<CSkeletalAnimationController*> out;
    for (const CObjectRef& r : m_children)
        if (r.Get()) out.push_back(static_cast<CSkeletalAnimationController*>(r.Get()));
    return out;
}

void CSkeletalAnimationBlender::RemoveAllControllers() {
    // Each distinct child once, however often it was added.
    std::vector<CSkeletalAnimationController*> distinct;
    for (CSkeletalAnimationController* c : GetControllers())
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    // The list is emptied before children are uninitialized, so it holds no reference to one that
    // is being deleted. Children that live on get their removal flag cleared; otherwise the next
    // blender they join would drop them after one update.
    m_children.clear();
    for (CSkeletalAnimationController* c : distinct) {
        if (c->GetIsDeletedAutomatically()) c->Uninitialize();
        else c->SetMustBeRemoved(false);
    }
}

void CSkeletalAnimationBlender::Pause() {
    for (CSkeletalAnimationController* c : GetControllers()) c->Pause();
}

void CSkeletalAnimationBlender::Resume() {
    for (CSkeletalAnimationController* c : GetControllers()) c->Resume();
}

void CSkeletalAnimationBlender::Update(float dt) {
    RunFade(dt);
    // Children that died elsewhere leave the list.
    m_children.remove_if([](const CObjectRef& r) { return !r.Get(); });
    const std::vector<CSkeletalAnimationController*> children = GetControllers();
    // The children update before any bone is mixed, as the mixing reads this frame's weights and
    // poses from them.
    for (CSkeletalAnimationController* c : children) c->Update(dt);
    for (size_t i = 0; i < m_bones.size(); ++i) {
        if (m_bones[i].excluded) continue;
        // The running result and weight sum start afresh for each bone, since children can cover
        // different bones.
        CPosRotScaleValue q, next;
        float sum = 0.0f;
        bool haveBase = false;
        for (CSkeletalAnimationController* c : children) {
            const auto& bones = c->GetBoneEntries();
            const auto& poses = c->GetPoses();
            // A child without a pose or a bone entry for this bone is skipped.
            if (i >= bones.size() || i >= poses.size() || bones[i].channel == -1 || bones[i].excluded) continue;
            const float w = c->GetBlendFactor();
            const CPosRotScaleValue& p = poses[i];
            if (c->GetIsAdditive()) {
                // An additive child is laid over what has been mixed so far and does not count in
                // the weight sum, so it leaves the shares of the others unchanged. Normal children
                // later in the list blend over its contribution, which is why its group matters.
                if (w != 0.0f) {
                    next.AddScaled(q, p, w);
                    q.position = next.position, q.rotation = next.rotation, q.scale = next.scale;
                }
                continue;
            }
            sum += w;
            if (haveBase) {
                // Keeps a running weighted mean. Weights 0.5, 0.25 and 0.25 blend the second pose
                // in by 0.25 / 0.75 = 1/3 and the third by 0.25 / 1, which leaves shares of 0.5,
                // 0.25 and 0.25. The result goes to next first, because q is also an input.
                LerpPosRotScale(next, q, p, w / sum);
                q.position = next.position, q.rotation = next.rotation, q.scale = next.scale;
            } else if (w != 0.0f) {
                // The first child with weight replaces the start value entirely, so a lone child
                // at weight 0.3 shows in full. Skipping leading children of weight 0 avoids
                // dividing by a sum of 0.
                q.position = p.position, q.rotation = p.rotation, q.scale = p.scale;
                haveBase = true;
            }
        }
        // Runs even when no child covered the bone, which then gets a default-constructed pose; an
        // excluded bone is not written at all.
        ApplyBonePose(static_cast<int32_t>(i), q);
    }
    // Removal: a child in the list several times leaves every place and is deleted once.
    std::vector<CSkeletalAnimationController*> leaving;
    for (CSkeletalAnimationController* c : GetControllers())
        if (c->GetMustBeRemoved() && std::find(leaving.begin(), leaving.end(), c) == leaving.end())
            leaving.push_back(c);
    for (CSkeletalAnimationController* c : leaving) {
        // Taken out of the list before Uninitialize, so the list does not refer to a child that is
        // going away.
        m_children.remove_if([c](const CObjectRef& r) { return r.Get() == c; });
        if (c->GetIsDeletedAutomatically()) c->Uninitialize();
        else c->SetMustBeRemoved(false);
    }
}

// ---- Clip controller

BRISKO_IMPLEMENT_CLASS(CSkeletalAnimationClipController, CSkeletalAnimationController, false)

void CSkeletalAnimationClipController::RegisterProperties(CClassInfo* ci) {
    using C = CSkeletalAnimationClipController;
    RegisterValueProperty<CFilename, C>(ci, "Filename", &C::GetFilename, nullptr, &C::SetFilename, CFilename());
    RegisterValueProperty<CVector3, C>(ci, "ImportScale", &C::GetImportScale, &C::SetImportScale, nullptr,
                                       CVector3(1, 1, 1));
}

CSkeletalAnimationClipController::CSkeletalAnimationClipController() { BRISKO_CONSTRUCT_CLASS(); }
CSkeletalAnimationClipController::~CSkeletalAnimationClipController() { DropAnimation(); }

void CSkeletalAnimationClipController::DropAnimation() {
    m_clip.reset();
    m_data.reset();
    // m_playedClip points to the clip just released, and Pause and Resume would use it if it were
    // not cleared.
    m_playedClip = nullptr;
}

Result CSkeletalAnimationClipController::Uninitialize() {
    DropAnimation();
    return CSkeletalAnimationController::Uninitialize();
}

void CSkeletalAnimationClipController::SetFilename(const CFilename& name) {
    // Old channel numbers mean nothing in another clip, so they are cleared first. If the load
    // fails, the bones stay unmatched, the old clip is dropped and the new name is still kept.
    for (BoneEntry& b : m_bones) b.channel = -1;
    std::unique_ptr<CAnimationData> data;
    const std::string path = StoredPathOf(name);
    // The import scale goes into the loaded data, so a clip keeps the scale it was loaded with.
    if (!path.empty()) data = LoadSkeletalAnimationFromFile(path, m_importScale);
    DropAnimation();
    m_filename = name;
    if (!data) return;
    m_data = std::move(data);
    m_clip = std::make_unique<CSkeletalAnimationClip>(m_data.get());
    m_playedClip = m_clip.get();
    MatchBones();
}

void CSkeletalAnimationClipController::MatchBones() {
    if (!m_clip || !m_skeleton) return;
    const std::vector<SkeletonBone>& bones = m_skeleton->GetBones();
    const size_t count = std::min(bones.size(), m_bones.size());
    for (size_t e = 0; e < m_clip->channels.size(); ++e) {
        const std::string& name = m_clip->channels[e]->name;
        // The first bone with the channel's name gets it and the search stops. A name that no bone
        // has is passed over without a warning, and if two channels share a name the later one
        // replaces the earlier.
        for (size_t j = 0; j < count; ++j) {
            if (bones[j].Name == name) {
                m_bones[j].channel = static_cast<int32_t>(e);
                break;
            }
        }
    }
}

void CSkeletalAnimationClipController::Update(float dt) {
    RunFade(dt);
    // The fade has already run by now, so a layer without a clip can still fade out and be
    // removed.
    if (!m_clip) return;
    m_clip->Advance(dt);
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const BoneEntry& b = m_bones[i];
        // A bone that is unmatched or excluded is not written, so its stored pose stays as it was.
        if (b.channel == -1 || b.excluded) continue;
        if (const CPosRotScaleValue* pose = m_clip->GetPose(static_cast<size_t>(b.channel)))
            ApplyBonePose(static_cast<int32_t>(i), *pose);
    }
}

}  // namespace brisko
