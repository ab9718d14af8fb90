/*
 * Poses a mesh's bones from the key point frames of an animation source. RebuildBones creates one
 * bone per skeleton record in record order, so a single index picks both the bone and its rest
 * matrix. Update copies the source's frames first and then visits the bones by index, where
 * ApplyBone picks a frame by bone name and converts it to the parent's space. Initialize has to
 * run before Update because it sizes the frame arrays, and Uninitialize empties them again.
 */
#include "tracking/CUlvoAnimationApplier.h"

#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "tracking/CUlvoAnimation.h"

namespace brisko {

namespace {

// Clearing the asset from its side runs the setter with null.
struct ApplierAssetLink final : IRefListener {
    // The cast relies on the link being bound with an applier as its owner, which
    // InitMeshAssetLink does.
    void OnReferenceCleared(CBaseClass* owner, int32_t) override {
        static_cast<CUlvoAnimationApplier*>(owner)->SetMeshAsset(nullptr);
    }
    // The listener has no state and receives the owner as an argument, so one instance serves all
    // appliers.
    static ApplierAssetLink& Get() {
        static ApplierAssetLink link;
        return link;
    }
};

CMatrix WithTranslation(CMatrix m, const CVector3& t) {
    SetFramePosition(m, t);
    return m;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CUlvoAnimationApplier, CBaseClass, false)

void CUlvoAnimationApplier::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoAnimationApplier;
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", nullptr, &C::GetMeshAsset,
                                           &C::LinkMeshAsset, &C::SetMeshAsset);
// The member's name is also the property's name, so renaming a member renames the property.
#define BRISKO_ULVO_BONE_NAME_PROPERTY(name, value) \
    RegisterValueProperty<std::string, C>(ci, #name, &C::GetBoneName<&C::name>, nullptr, &C::SetBoneName<&C::name>, \
                                          std::string(value));
    BRISKO_ULVO_BONE_NAMES(BRISKO_ULVO_BONE_NAME_PROPERTY)
#undef BRISKO_ULVO_BONE_NAME_PROPERTY
    RegisterValueProperty<bool, C>(ci, "ApplyPelvisPosition", &C::GetMember<bool, &C::ApplyPelvisPosition>, nullptr,
                                   &C::SetMember<bool, &C::ApplyPelvisPosition>, true);
    RegisterValueProperty<float, C>(ci, "GroundForwardScale", &C::GetMember<float, &C::GroundForwardScale>, nullptr,
                                    &C::SetMember<float, &C::GroundForwardScale>, 1.0f)
        ->SetRange(0.0f, 5.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "GroundSideScale", &C::GetMember<float, &C::GroundSideScale>, nullptr,
                                    &C::SetMember<float, &C::GroundSideScale>, 1.0f)
        ->SetRange(0.0f, 5.0f, 0.1f);
    RegisterValueProperty<bool, C>(ci, "SplitTwistBones", &C::GetMember<bool, &C::SplitTwistBones>, nullptr,
                                   &C::SetMember<bool, &C::SplitTwistBones>, false);
    RegisterValueProperty<float, C>(ci, "ClaviclesRotationFactor", &C::GetMember<float, &C::ClaviclesRotationFactor>,
                                    nullptr, &C::SetMember<float, &C::ClaviclesRotationFactor>, 0.3f)
        ->SetRange(0.0f, 1.0f, 0.01f);
}

CUlvoAnimationApplier::CUlvoAnimationApplier() {
    InitMeshAssetLink();
    BRISKO_CONSTRUCT_CLASS();
}

CUlvoAnimationApplier::~CUlvoAnimationApplier() {
    // Unbinding comes first so that Reset has no listener through which to reach SetMeshAsset
    // during destruction.
    m_meshAsset.Bind(nullptr, nullptr);
    m_meshAsset.Reset();
}

void CUlvoAnimationApplier::InitMeshAssetLink() { m_meshAsset.Bind(this, &ApplierAssetLink::Get()); }

CMeshAsset* CUlvoAnimationApplier::GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }

// Stores the link but leaves the bones alone, unlike SetMeshAsset. The bones match the new asset
// only after RebuildBones has run.
void CUlvoAnimationApplier::LinkMeshAsset(CMeshAsset* asset) { m_meshAsset.Set(asset); }

void CUlvoAnimationApplier::SetMeshAsset(CMeshAsset* asset) {
    m_meshAsset.Set(asset);
    RebuildBones();
}

Result CUlvoAnimationApplier::Initialize() {
    if (CBaseClass::Initialize() < 0) return kGenericFailure;
    RebuildBones();
    m_keyPointFrames.resize(kUlvoKeyPointCount, CMatrix::Identity());
    m_twistFreeFrames.resize(kUlvoKeyPointCount, CMatrix::Identity());
    return kOk;
}

Result CUlvoAnimationApplier::Uninitialize() {
    ReleaseBones();
    m_keyPointFrames.clear();
    m_twistFreeFrames.clear();
    return CBaseClass::Uninitialize() < 0 ? kGenericFailure : kOk;
}

void CUlvoAnimationApplier::ReleaseBones() {
    for (CBone*& bone : m_bones) {
        if (bone) bone->Uninitialize();
        bone = nullptr;
    }
    m_bones.clear();
}

// Gives null if the asset, its mesh or the mesh's skeleton is absent, so callers need just one
// test.
CMeshSkeletonInfo* CUlvoAnimationApplier::Skeleton() const {
    CMeshAsset* asset = GetMeshAsset();
    CMesh* mesh = asset ? asset->GetMesh() : nullptr;
    return mesh ? mesh->GetSkeletonInfo() : nullptr;
}

// Works in two passes because a record may name a parent that comes later in the list: all bones
// must exist before they are linked.
void CUlvoAnimationApplier::RebuildBones() {
    // Without an asset the method returns before ReleaseBones, so clearing the asset keeps the
    // bones, and ApplyBone then skips them for lack of a skeleton.
    if (!GetMeshAsset()) return;
    ReleaseBones();
    CMeshSkeletonInfo* skeleton = Skeleton();
    if (!skeleton) return;
    const std::vector<SkeletonBone>& records = skeleton->GetBones();
    m_bones.reserve(records.size());
    for (const SkeletonBone& record : records) {
        auto* bone = static_cast<CBone*>(CBone::CreateInstance());
        bone->Initialize();
        bone->SetLocalMatrix(record.bindMatrix);
        bone->SetName(record.Name);
        m_bones.push_back(bone);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        CBone* bone = m_bones[i];
        const int32_t p = records[i].parentIndex;
        // A negative or too large parent index makes the bone a root. With 3 bones, both -1 and 3
        // do so.
        if (p < 0 || static_cast<size_t>(p) >= m_bones.size()) {
            if (CSceneNode* parent = bone->GetParent()) parent->RemoveChild(bone);
        } else if (bone->GetParent() != m_bones[static_cast<size_t>(p)]) {
            if (CSceneNode* parent = bone->GetParent()) parent->RemoveChild(bone);
            m_bones[static_cast<size_t>(p)]->AddChild(bone);
        }
    }
}

// Reads the y translation from the bind matrix and not from the current pose, so the result does
// not change while the player moves.
float CUlvoAnimationApplier::GetPelvisHeight() {
    CMeshSkeletonInfo* skeleton = Skeleton();
    if (!skeleton) return 0.0f;
    const std::vector<SkeletonBone>& records = skeleton->GetBones();
    for (size_t i = 0; i < m_bones.size() && i < records.size(); ++i)
        if (m_bones[i] && m_bones[i]->GetName() == PelvisName) return records[i].bindMatrix.m[3][1];
    return 0.0f;
}

void CUlvoAnimationApplier::StoreKeyPointFrame(int32_t, const CMatrix& source, CMatrix& destination) {
    destination = source;
}

void CUlvoAnimationApplier::Update(float) {
    // Nothing to pose before initialisation, after it or without a source.
    if (!m_source || m_keyPointFrames.size() != kUlvoKeyPointCount || m_twistFreeFrames.size() != kUlvoKeyPointCount)
        return;
    const size_t n = m_bones.size();
    const CUlvoAnimation::SKeyPoint* keyPoints = m_source->GetKeyPoints();
    for (int32_t k = 0; k < kUlvoKeyPointCount; ++k) {
        StoreKeyPointFrame(k, keyPoints[k].boneFrame, m_keyPointFrames[static_cast<size_t>(k)]);
        // When the split is off these frames keep older values, which does no harm because
        // ApplyBone reads them only when it is on.
        if (SplitTwistBones)
            StoreKeyPointFrame(k, keyPoints[k].twistFreeFrame, m_twistFreeFrames[static_cast<size_t>(k)]);
    }
    // A parent with a lower index has already been posed when its children are converted against
    // it.
    for (size_t i = 0; i < n; ++i) ApplyBone(static_cast<uint32_t>(i));
}

// Solves local * parentWorld = frame for the local matrix. With an unrotated parent at height 1.0,
// a frame at height 1.5 gives a local height of 0.5. The index must be valid, which ApplyBone
// checks first.
CMatrix CUlvoAnimationApplier::ToBoneLocal(uint32_t index, const CMatrix& frame) const {
    CSceneFrame* parent = m_bones[index]->GetParentFrame();
    if (!parent) return frame;
    if (parent->IsTransformDirty()) parent->UpdateWorldTransform();
    CMatrix inverse;
    parent->GetWorldMatrix().RigidInverse(inverse);
    return frame * inverse;
}

// Takes only the rotation from the key point. The rest translation stays, so the mesh keeps its
// own bone lengths whatever the player's proportions are.
CMatrix CUlvoAnimationApplier::Orientation(uint32_t index, const CMatrix& frame, const CMatrix& rest) const {
    return WithTranslation(ToBoneLocal(index, frame), rest.GetTranslation());
}

void CUlvoAnimationApplier::ApplyBone(uint32_t index) {
    CMeshSkeletonInfo* skeleton = Skeleton();
    if (index >= m_bones.size() || !m_bones[index] || !skeleton || m_keyPointFrames.size() != kUlvoKeyPointCount)
        return;
    const std::vector<SkeletonBone>& records = skeleton->GetBones();
    if (index >= records.size()) return;
    CBone* bone = m_bones[index];
    const CMatrix& rest = records[index].bindMatrix;
    const std::string& name = bone->GetName();
    const std::vector<CMatrix>& f = m_keyPointFrames;
    const std::vector<CMatrix>& t = m_twistFreeFrames;
    CMatrix result;
    // The ground bone follows key point 0 along the floor without turning. With a side scale of 2
    // and a forward scale of 1, (0.5, 0.9, 2.0) becomes (1.0, 0, 2.0) before conversion; the rest
    // rotation is then written back.
    if (ApplyPelvisPosition && name == GroundName) {
        CMatrix m = f[0];
        m.m[3][0] *= GroundSideScale;
        m.m[3][1] = 0.0f;
        m.m[3][2] *= GroundForwardScale;
        result = ToBoneLocal(index, m);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) result.m[r][c] = rest.m[r][c];
    } else if (name == PelvisName) {
        // Uses the same scales as the ground bone so that the two move together, but keeps the
        // height.
        CMatrix m = f[0];
        m.m[3][0] *= GroundSideScale;
        m.m[3][2] *= GroundForwardScale;
        result = ToBoneLocal(index, m);
        if (!ApplyPelvisPosition) SetFramePosition(result, rest.GetTranslation());
    } else if (name == SpineName) {
        result = Orientation(index, f[16], rest);
    } else if (name == HeadName) {
        result = Orientation(index, f[3], rest);
    } else if (name == LeftClavicleName) {
        ApplyClavicle(bone, rest, true);
        return;
    } else if (name == LeftShoulderName) {
        // With the split on, the shoulder takes the twist-free frame and the twist bone the full
        // one. If the twist bone is the shoulder's child, its local rotation is just the
        // difference between them.
        result = Orientation(index, SplitTwistBones ? t[4] : f[4], rest);
    } else if (SplitTwistBones && name == LeftShoulderTwistName) {
        result = Orientation(index, f[4], rest);
    } else if (name == LeftElbowName) {
        result = Orientation(index, f[5], rest);
    } else if (name == RightClavicleName) {
        ApplyClavicle(bone, rest, false);
        return;
    } else if (name == RightShoulderName) {
        result = Orientation(index, SplitTwistBones ? t[7] : f[7], rest);
    } else if (SplitTwistBones && name == RightShoulderTwistName) {
        result = Orientation(index, f[7], rest);
    } else if (name == RightElbowName) {
        result = Orientation(index, f[8], rest);
    } else if (name == LeftHipName) {
        result = Orientation(index, f[10], rest);
    } else if (name == LeftKneeName) {
        result = Orientation(index, f[11], rest);
    } else if (name == RightHipName) {
        result = Orientation(index, f[13], rest);
    } else if (name == RightKneeName) {
        result = Orientation(index, f[14], rest);
    } else {
        // Bones with no matching name go back to rest on each update, which overwrites a local
        // matrix set elsewhere. Twist bones land here when the split is off.
        result = rest;
    }
    bone->SetLocalMatrix(result);
}

void CUlvoAnimationApplier::ApplyClavicle(CBone* bone, const CMatrix& rest, bool left) {
    // A factor of zero leaves the bone's matrix as it stands. The negated test also catches NaN.
    if (!(ClaviclesRotationFactor > 0.0f)) return;
    bone->SetLocalMatrix(rest);
    const CMatrix& world = bone->GetWorldMatrix();
    const CVector3 a = m_keyPointFrames[left ? 4 : 7].GetAxis(0);
    const CVector3 y = world.GetAxis(1);
    // Measures how far the x axis of the shoulder's key point frame points along the clavicle's y
    // axis, with the sign turned for the right side. Negative values clamp to 0, so an arm
    // pointing the other way adds no rotation.
    float f = left ? a.Dot(y) : a.Dot(y * -1.0f);
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    const float pi = 3.1415927f;
    // With f at 0.5 and the factor at 0.3, the angle is 0.47 radians, or 27 degrees, negative on
    // the left and positive on the right. The factor 0.3 thus allows at most 54 degrees.
    const float angle = (left ? -pi : pi) * f * ClaviclesRotationFactor;
    CMatrix result = rest;
    result.RotateZ(angle);
    bone->SetLocalMatrix(result);
}

}  // namespace brisko
