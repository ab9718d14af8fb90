/*
 * Plays one skeletal animation file on the bones of a target object's mesh instance. LoadAnimation
 * turns the file into track data, a clip built on that data and, through MatchBones, a map from
 * bone index to clip channel. Update then advances the clip, and ApplyToBones writes the sampled
 * poses into the bone nodes through that map. A new target or a new mesh arrives at
 * OnTargetChanged, which loads the same file again because both the scale and the map depend on
 * the mesh. Loop and speed settings live in the controller and are handed to each new clip.
 */
#include "animation/CAnimationController.h"

#include <map>
#include <string>

#include "animation/AnimationKinds.h"
#include "animation/CFreeObject.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "animation/CAnimationData.h"
#include "animation/SkeletalAnimationLoading.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "meshloading/CMeshAsset.h"
#include "render/FormatString.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

// ---- Base

BRISKO_IMPLEMENT_CLASS(CAnimationControllerBase, CBaseClass, false)

void CAnimationControllerBase::RegisterProperties(CClassInfo* ci) {
    using C = CAnimationControllerBase;
    CPropertyInfo* p = RegisterPointerProperty<CFreeObject, C>(ci, "Target", "CFreeObject", &C::m_target,
                                                               &C::GetTarget, nullptr, &C::SetTarget);
    // The link is not saved: CFreeObject::SetAnimationController sets it again when the controller
    // is attached to its object.
    p->SetSaved(false);
    p->SetEditorFlag(0);
}

CAnimationControllerBase::CAnimationControllerBase() { BRISKO_CONSTRUCT_CLASS(); }
CAnimationControllerBase::~CAnimationControllerBase() { m_target.Reset(); }

CFreeObject* CAnimationControllerBase::GetTarget() const { return static_cast<CFreeObject*>(m_target.Get()); }

void CAnimationControllerBase::SetTarget(CFreeObject* target) {
    // The link must be set before the hook runs, since OnTargetChanged reads it back through
    // GetTarget.
    m_target.Set(target);
    OnTargetChanged();
}

// ---- Controller

BRISKO_IMPLEMENT_CLASS(CAnimationController, CAnimationControllerBase, false)

void CAnimationController::RegisterProperties(CClassInfo* ci) {
    using C = CAnimationController;
    RegisterValueProperty<CFilename, C>(ci, "AnimationFilename", &C::GetAnimationFilename, nullptr,
                                        &C::LoadAnimation, CFilename());
    RegisterValueProperty<bool, C>(ci, "LoopAnimation", &C::GetLoopAnimation, nullptr, &C::SetLoopAnimation, true);
    RegisterValueProperty<float, C>(ci, "SpeedFactor", &C::GetSpeedFactor, nullptr, &C::SetSpeedFactor, 1.0f)
        ->SetRange(-1.0f, 3.0f, 0.05f);
}

CAnimationController::CAnimationController() {
    BRISKO_CONSTRUCT_CLASS();
    m_loopAnimation = true;
    m_speedFactor = 1.0f;
}

CAnimationController::~CAnimationController() { DropAnimation(); }

void CAnimationController::DropAnimation() {
    // The clip goes before the data, because it and its track players hold plain pointers into
    // that data.
    m_clip.reset();
    m_data.reset();
}

Result CAnimationController::Uninitialize() {
    DropAnimation();
    return CAnimationControllerBase::Uninitialize();
}

void CAnimationController::LoadAnimation(const CFilename& name) {
    // OnTargetChanged passes m_animationFilename itself, so copying is skipped when both are the
    // same object.
    if (&name != &m_animationFilename) m_animationFilename = name;
    DropAnimation();
    CFreeObject* target = GetTarget();
    const std::string path = StoredPathOf(m_animationFilename);
    // The name is already stored at this point. Without a target nothing is loaded yet, and
    // OnTargetChanged picks the name up once there is one.
    if (path.empty() || !target) return;
    if (!target->GetMeshInstance()) {
        std::string text;
        Warn(FormatString(text, kNoMeshInstanceText, m_animationFilename.GetFullPath().c_str()).c_str());
        return;
    }
    CMeshAsset* asset = target->GetMeshAsset();
    // The animation is loaded at the mesh asset's own scale, so an asset scale of 0.01 passes
    // (0.01, 0.01, 0.01) to the loader. A target without an asset uses 1.
    const float s = asset ? asset->GetScale() : 1.0f;
    m_data = LoadSkeletalAnimationFromFile(path, CVector3(s, s, s));
    if (!m_data) return;
    m_clip = std::make_unique<CSkeletalAnimationClip>(m_data.get());
    // A new clip starts unlooped at speed 1, so the stored settings are applied here; the clip
    // passes both on to its channels.
    m_clip->SetLooping(m_loopAnimation);
    m_clip->SetSpeed(m_speedFactor);
    MatchBones();
}

// Fills m_boneMap, which is indexed by bone and holds a channel index, or -1 for a bone the clip
// does not move. With bones root, arm and channels arm, root the map becomes 1, 0.
void CAnimationController::MatchBones() {
    m_boneMap.clear();
    CFreeObject* target = GetTarget();
    CMeshInstance* instance = target ? target->GetMeshInstance() : nullptr;
    if (!instance || !m_clip) return;
    CMeshAsset* asset = target->GetMeshAsset();
    const std::vector<CBone*>& bones = instance->GetBoneNodes();
    std::map<std::string, int32_t> byName;
    std::string text;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i] || bones[i]->GetName().empty()) continue;
        const std::string& name = bones[i]->GetName();
        if (byName.count(name)) {
            const std::string file = asset ? asset->GetAssetFilename().GetFullPath() : std::string();
            Warn(FormatString(text, kDuplicateBoneText, file.c_str(), name.c_str()).c_str());
        }
        // The last bone with a name wins: if bones 2 and 5 share one, the entry holds 5, and bone
        // 2 stays at -1 and is not animated.
        byName[name] = static_cast<int32_t>(i);
    }
    m_boneMap.assign(bones.size(), -1);
    for (size_t e = 0; e < m_clip->channels.size(); ++e) {
        const std::string& name = m_clip->channels[e]->name;
        if (name.empty()) continue;
        auto it = byName.find(name);
        if (it != byName.end()) {
            m_boneMap[static_cast<size_t>(it->second)] = static_cast<int32_t>(e);
        } else {
            Warn(
                FormatString(text, kUnknownBoneText, m_animationFilename.GetFullPath().c_str(), name.c_str()).c_str());
        }
    }
}

void CAnimationController::Update(float dt) {
    // Advancing refreshes the channels' pose values, so it has to come before the bones are
    // written or they would lag one update behind.
    if (m_clip) m_clip->Advance(dt);
    ApplyToBones();
}

void CAnimationController::ApplyToBones() {
    CFreeObject* target = GetTarget();
    CMeshInstance* instance = target ? target->GetMeshInstance() : nullptr;
    if (!instance || !m_clip) return;
    const std::vector<CBone*>& bones = instance->GetBoneNodes();
    // The map belongs to the bones it was built on; never past either list.
    const size_t count = std::min(bones.size(), m_boneMap.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t e = m_boneMap[i];
        if (e == -1 || !bones[i]) continue;
        const CPosRotScaleValue* p = m_clip->GetPose(static_cast<size_t>(e));
        // GetPose gives null for a channel whose value is not a position, rotation and scale; the
        // bone then keeps its transform.
        if (!p) continue;
        CMatrix m;
        m.SetRotationQuaternion(p->rotation.x, p->rotation.y, p->rotation.z, p->rotation.w);
        // Row 3 of the matrix holds the translation. Scale is left out of the matrix and goes to
        // the bone through SetScale.
        m.m[3][0] = p->position.x, m.m[3][1] = p->position.y, m.m[3][2] = p->position.z;
        bones[i]->SetLocalMatrix(m);
        bones[i]->SetScale(CVector3(p->scale.x, p->scale.y, p->scale.z));
        bones[i]->InvalidateTransform();
    }
}

void CAnimationController::SetLoopAnimation(bool loop) {
    // Kept even without a clip, so that the next LoadAnimation can apply it.
    m_loopAnimation = loop;
    if (m_clip) m_clip->SetLooping(loop);
}

void CAnimationController::SetSpeedFactor(float speed) {
    m_speedFactor = speed;
    if (m_clip) m_clip->SetSpeed(speed);
}

void CAnimationController::Rewind() {
    // Passing false clears the reached flags and reports the move as a jump. The bones follow at
    // the next ApplyToBones.
    if (m_clip) m_clip->SetTime(0.0f, false);
}

// Scrubs by rewinding each channel to 0 and advancing it once. With a length of 4 and a fraction
// of 0.25 each channel advances by 1. A fraction of 1 stays on the end even when looping, since a
// time equal to the length does not wrap.
void CAnimationController::SetProgress(float fraction) {
    if (!m_clip) return;
    // A clip whose channels differ in length has length 0, so there is no common span to take a
    // fraction of and the call does nothing.
    const float d = m_clip->HasFixedLength() ? m_clip->length : 0.0f;
    if (!(d > 0.0f)) return;
    for (auto& entry : m_clip->channels) {
        CAnimationCursor* player = entry->cursor.get();
        player->SetTime(0.0f, false);
        // A paused cursor turns its step into 0, so the pause has to be lifted before Advance.
        player->paused = false;
        player->OnResume();
        // Played forwards whatever the speed, so a held clip (speed 0) can still be scrubbed.
        const float speed = player->speed;
        player->speed = 1.0f;
        player->Advance(fraction * d);
        player->speed = speed;
    }
}

void CAnimationController::OnTargetChanged() {
    // Losing the target loads nothing; ApplyToBones finds no target and leaves the bones alone.
    if (GetTarget()) LoadAnimation(m_animationFilename);
}

}  // namespace brisko
