/*
 * Scene object that shows a mesh asset through a mesh instance of its own and lets controllers
 * move it. SetMeshAsset builds the instance, adds it as a child, gives it the object's current
 * settings and then has the animation controller bind to the new bones. Links to controllers run
 * both ways, and each side writes the other's link directly or tests it first, so the setters do
 * not call each other without end. Update drives the animation controller, which in turn poses the
 * instance's bones.
 */
#include "animation/CFreeObject.h"

#include "animation/CAnimationController.h"
#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkinningInfo.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CFreeObject, CSceneFrame, false)

void CFreeObject::RegisterProperties(CClassInfo* ci) {
    using C = CFreeObject;
    RegisterPointerProperty<CShaderGroup, C>(ci, "ShaderGroup", "CShaderGroup", &C::m_shaderGroup, &C::GetShaderGroup,
                                             nullptr, &C::SetShaderGroup);
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset, nullptr,
                                           &C::SetMeshAsset);
    // Has no setter and is not saved, because SetMeshAsset rebuilds the instance from the asset.
    RegisterPointerProperty<CMeshInstance, C>(ci, "MeshInstance", "CMeshInstance", nullptr, &C::GetMeshInstance,
                                              nullptr, nullptr)
        ->SetSaved(false);
    RegisterPointerProperty<CAnimationControllerBase, C>(ci, "AnimationController", "CAnimationControllerBase",
                                                         &C::m_animationController, &C::GetAnimationController,
                                                         nullptr, &C::SetAnimationController);
    RegisterPointerProperty<CPhysicalControllerBase, C>(ci, "PhysicalController", "CPhysicalControllerBase",
                                                        &C::m_physicalController, &C::GetPhysicalController, nullptr,
                                                        &C::SetPhysicalController)
        ->SetSaved(false);
}

CFreeObject::CFreeObject() {
    BRISKO_CONSTRUCT_CLASS();
    SetForwardsRenderTransparent(true);
}

// Releases references without deleting the mesh instance; that happens in DropMeshInstance, which
// Uninitialize calls.
CFreeObject::~CFreeObject() {
    m_shaderGroup.Reset();
    m_meshAsset.Reset();
    m_meshInstance.Reset();
    m_animationController.Reset();
    m_physicalController.Reset();
}

CShaderGroup* CFreeObject::GetShaderGroup() const { return static_cast<CShaderGroup*>(m_shaderGroup.Get()); }
CMeshAsset* CFreeObject::GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
CMeshInstance* CFreeObject::GetMeshInstance() const { return static_cast<CMeshInstance*>(m_meshInstance.Get()); }
CAnimationControllerBase* CFreeObject::GetAnimationController() const {
    return static_cast<CAnimationControllerBase*>(m_animationController.Get());
}
CPhysicalControllerBase* CFreeObject::GetPhysicalController() const {
    return static_cast<CPhysicalControllerBase*>(m_physicalController.Get());
}

void CFreeObject::DropMeshInstance() {
    CMeshInstance* old = GetMeshInstance();
    if (!old) return;
    // The reference goes first: the instance is deleted by its Uninitialize.
    m_meshInstance.Reset();
    // The instance may have been moved under another node, so it is taken out here only while it
    // is still a child of this object.
    if (old->GetParent() == this) RemoveChild(old);
    old->Uninitialize();
}

// Rebuilds the instance even when the same asset is set again. Null leaves the object without an
// instance and does not notify the animation controller.
void CFreeObject::SetMeshAsset(CMeshAsset* asset) {
    DropMeshInstance();
    if (asset) {
        CMesh* mesh = asset->GetMesh();
        auto* mi = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        m_meshInstance.Set(mi);
        mi->Initialize();
        mi->SetMesh(mesh);
        if (mi->GetParent() != this) {
            if (CSceneNode* parent = mi->GetParent()) parent->RemoveChild(mi);
            AddChild(mi);
        }
        mi->SetPickMaster(this);
        mi->SetShaderGroup(GetShaderGroup());
        mi->SetRenderTransparentFlag(IsRenderTransparent());
        mi->SetSkinning(asset->GetSkinning());
        // Scale is handed to the instance explicitly, here at creation and later in
        // OnScaleChanged.
        mi->SetScale(GetScale());
        if (mesh) {
            CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
            // Morphing and software skinning rewrite vertices on the CPU, so such an instance
            // needs a vertex buffer of its own and a preparation step before it is drawn.
            if (mesh->GetMorphingInfo() || (skin && skin->GetHasSoftwareSkinningInfo())) {
                mi->CreateVertexBufferCopy();
                mi->SetNeedsPrepareRender(true);
            }
            // The bone nodes must exist before the controller is notified below, since it matches
            // channel names against them.
            if (mesh->GetSkeletonInfo()) mi->CreateBoneNodes();
            mi->CopyMeshBounds();
            SetLocalBoundingSphere(mi->GetLocalBoundingSphere());
            InvalidateTransform();
            LocalBox() = mi->GetLocalBox();
            InvalidateTransform();
        }
        OnMeshChanged();
    }
    // Stored before the controller is notified, because LoadAnimation reads the scale from
    // GetMeshAsset and would otherwise use the previous asset's.
    m_meshAsset.Set(asset);
    // A controller bound to the old bones binds to the new ones.
    if (asset)
        if (CAnimationControllerBase* controller = GetAnimationController()) controller->OnTargetChanged();
}

void CFreeObject::SetShaderGroup(CShaderGroup* group) {
    // The group is remembered even without an instance; SetMeshAsset passes it to the next one.
    m_shaderGroup.Set(group);
    if (CMeshInstance* mi = GetMeshInstance()) mi->SetShaderGroup(group);
}

void CFreeObject::SetAnimationController(CAnimationControllerBase* controller) {
    CAnimationControllerBase* current = GetAnimationController();
    // A controller being replaced loses its link to this object first, so its hook sees no target
    // and it stops moving these bones. Setting the same controller again skips this and just binds
    // it anew.
    if (current && current != controller) {
        current->TargetLink().Reset();
        current->OnTargetChanged();
    }
    m_animationController.Set(controller);
    if (controller) {
        // The hook comes after the link, in the same order as in SetTarget, so the controller can
        // load and match at once.
        controller->TargetLink().Set(this);
        controller->OnTargetChanged();
    }
}

void CFreeObject::SetPhysicalController(CPhysicalControllerBase* controller) {
    m_physicalController.Set(controller);
    // The own link is already set, so SetFreeObject finds a controller on this object and does not
    // call back. A controller that already has an object keeps it.
    if (controller && !controller->GetFreeObject()) controller->SetFreeObject(this);
}

void CFreeObject::Update(float dt) {
    if (CAnimationControllerBase* controller = GetAnimationController()) controller->Update(dt);
}

void CFreeObject::SetRenderTransparent(bool transparent) {
    if (CMeshInstance* mi = GetMeshInstance()) mi->SetRenderTransparentFlag(transparent);
}

void CFreeObject::OnScaleChanged() {
    if (CMeshInstance* mi = GetMeshInstance()) mi->SetScale(GetScale());
}

Result CFreeObject::Uninitialize() {
    // The instance goes before RemoveAllChildren, while it is still known as the mesh instance, so
    // that it is uninitialized and not merely detached.
    DropMeshInstance();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return CSceneFrame::Uninitialize();
}

// ---- Physical controller base

BRISKO_IMPLEMENT_CLASS(CPhysicalControllerBase, CBaseClass, false)

void CPhysicalControllerBase::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalControllerBase;
    RegisterPointerProperty<CFreeObject, C>(ci, "FreeObject", "CFreeObject", &C::m_freeObject, &C::GetFreeObject,
                                            nullptr, &C::SetFreeObject);
}

CPhysicalControllerBase::CPhysicalControllerBase() { BRISKO_CONSTRUCT_CLASS(); }
CPhysicalControllerBase::~CPhysicalControllerBase() { m_freeObject.Reset(); }

CFreeObject* CPhysicalControllerBase::GetFreeObject() const { return static_cast<CFreeObject*>(m_freeObject.Get()); }

void CPhysicalControllerBase::SetFreeObject(CFreeObject* object) {
    m_freeObject.Set(object);
    // Writes the link directly, so no second setter runs. An object that already has a physical
    // controller keeps that one.
    if (object && !object->GetPhysicalController()) object->PhysicalControllerLink().Set(this);
}

}  // namespace brisko
