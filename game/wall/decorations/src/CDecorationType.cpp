/*
 * Holds the mesh asset, shader group and colours of one kind of decoration and keeps a single mesh
 * instance built from them. Setting the asset, setting a non-null group and initializing all end
 * in RebuildMeshInstance, which replaces the old child and wires the new one through
 * SetUpDecorationMeshInstance. Render draws nothing itself: it pushes the two colours into the
 * group's effect, while RenderGizmos draws the instance.
 */
#include "decorations/CDecorationType.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ResultCodes.h"
#include "decorations/CDecorationMeshInstance.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDecorationType, CSceneFrame, false)

void CDecorationType::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationType;
    // Both setter arguments are the full setter, so a write through either one rebuilds the mesh
    // instance.
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::SetMeshAsset, &C::SetMeshAsset);
    RegisterPointerProperty<CShaderGroup, C>(ci, "ShaderGroup", "CShaderGroup", &C::m_shaderGroup, &C::GetShaderGroup,
                                             &C::SetShaderGroup, &C::SetShaderGroup);
    CPropertyInfo* p = RegisterPointerProperty<CMeshInstance, C>(ci, "MeshInstance", "CMeshInstance", &C::m_meshInstance,
                                                                 &C::GetMeshInstance, &C::SetMeshInstance,
                                                                 &C::SetMeshInstance);
    // The instance is derived from the asset and the group, so it is rebuilt rather than saved.
    p->SetSaved(false);
    p->SetEditorFlag(0);
    p = RegisterPointerProperty<CSceneNode, C>(ci, "LevelObjectsNode", "CSceneNode", &C::m_levelObjectsNode,
                                               &C::GetLevelObjectsNode, &C::SetLevelObjectsNode,
                                               &C::SetLevelObjectsNode);
    p->SetSaved(false);
    p->SetEditorFlag(0);
    RegisterDecorationAnimationArray<C>(ci);
    using ColorGet = const CColor& (C::*)() const;
    using ColorSet = void (C::*)(const CColor&);
    RegisterValueProperty<CColor, C>(ci, "WhiteColor", ColorGet(&C::GetWhiteColor), ColorSet(&C::SetWhiteColor),
                                     ColorSet(&C::SetWhiteColor), CColor(1, 1, 1, 1));
    RegisterValueProperty<CColor, C>(ci, "BlackColor", ColorGet(&C::GetBlackColor), ColorSet(&C::SetBlackColor),
                                     ColorSet(&C::SetBlackColor), CColor(0, 0, 0, 1));
    RegisterValueProperty<bool, C>(ci, "UsePulsation", &C::GetUsePulsation, &C::SetUsePulsation, &C::SetUsePulsation,
                                   false);
    RegisterValueProperty<float, C>(ci, "PulseScaleFactor", &C::GetPulseScaleFactor, &C::SetPulseScaleFactor,
                                    &C::SetPulseScaleFactor, 0.5f)
        ->SetRange(0.0f, 2.0f, 0.1f);
}

// Lets go of the references only. Tearing down the instance and unlinking from the parent happen
// in Uninitialize.
CDecorationType::~CDecorationType() {
    m_animations.Release();
    m_meshAsset.Reset();
    m_shaderGroup.Reset();
    m_meshInstance.Reset();
    m_levelObjectsNode.Reset();
}

CMeshAsset* CDecorationType::GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
CShaderGroup* CDecorationType::GetShaderGroup() const { return static_cast<CShaderGroup*>(m_shaderGroup.Get()); }
CMeshInstance* CDecorationType::GetMeshInstance() const { return static_cast<CMeshInstance*>(m_meshInstance.Get()); }
// Stores the reference and nothing more: the child list and any previous instance are left as they
// are.
void CDecorationType::SetMeshInstance(CMeshInstance* instance) { m_meshInstance.Set(instance); }
CSceneNode* CDecorationType::GetLevelObjectsNode() const {
    return static_cast<CSceneNode*>(m_levelObjectsNode.Get());
}
void CDecorationType::SetLevelObjectsNode(CSceneNode* node) { m_levelObjectsNode.Set(node); }

void CDecorationType::SetMeshAsset(CMeshAsset* asset) {
    m_meshAsset.Set(asset);
    RebuildMeshInstance();
}

// A null group is stored without a rebuild, so the current instance keeps the group it was given.
// Asset and group may arrive in either order, since a rebuild without an asset does nothing.
void CDecorationType::SetShaderGroup(CShaderGroup* group) {
    m_shaderGroup.Set(group);
    if (group) RebuildMeshInstance();
}

// The asset must not be null. The skinning strategy is set before the copy decision below reads it
// back. Without a mesh the instance still gets its group, pick master and scale, but the owner's
// bounds stay unchanged.
void SetUpDecorationMeshInstance(CMeshInstance* instance, CMeshAsset* asset, CShaderGroup* group, CSceneFrame* owner,
                                 bool softwareCopyOnly) {
    CMesh* mesh = asset->GetMesh();
    instance->SetMesh(mesh);
    instance->Initialize();
    instance->SetShaderGroup(group);
    instance->SetPickMaster(owner);
    instance->SetLocalMatrix(CMatrix::Identity());
    instance->SetSkinning(asset->GetSkinning());
    instance->SetScale(owner->GetScale());
    if (!mesh) return;
    // A mesh without skinning info gets no copy. A skinned one gets it whenever softwareCopyOnly
    // is false, and otherwise only if the strategy prefers software.
    const bool copy = mesh->GetSkinningInfo() &&
                      (!softwareCopyOnly || instance->GetSkinning() == MESH_SKINNING_STATEGY_PreferSoftware);
    if (copy) instance->CreateVertexBufferCopy();
    if (mesh->GetSkeletonInfo()) instance->CreateBoneNodes();
    instance->CopyMeshBounds();
    owner->InvalidateTransform();
    owner->SetLocalBoundingSphere(instance->GetLocalBoundingSphere());
    // LocalBox() is written through directly, past any setter, so the InvalidateTransform below
    // has to follow it.
    owner->LocalBox() = instance->GetLocalBox();
    owner->InvalidateTransform();
}

// Without an asset this returns at once and an earlier instance stays. Otherwise the old instance
// leaves the child list and m_meshInstance first, so neither still points to it during its
// teardown.
void CDecorationType::RebuildMeshInstance() {
    CMeshAsset* asset = GetMeshAsset();
    if (!asset) return;
    if (CMeshInstance* old = GetMeshInstance()) {
        RemoveChild(old);
        m_meshInstance.Reset();
        old->Uninitialize();
    }
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    m_meshInstance.Set(instance);
    SetUpDecorationMeshInstance(instance, asset, GetShaderGroup(), this, false);
    // Hidden before it becomes a child, so it never hangs visibly under this frame.
    instance->SetHidden(true);
    AddChild(instance);
}

Result CDecorationType::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    if (CPropertyInfo* p = FindProperty("LevelObjectsNode"))
        CObjectIdTable::Global().GetEntry("ID_LEVEL_OBJECTS_NODE")->AddReference(this, p);
    // Read after the table entry got the reference, so a node supplied by then is used. Without
    // one, the type stays unparented here.
    if (CSceneNode* node = GetLevelObjectsNode()) node->AddChild(this);
    RebuildMeshInstance();
    return kOk;
}

Result CDecorationType::Render() {
    // Without a colour effect in the group there is nothing to set, and that still counts as
    // success.
    if (CShaderEffect* effect = ColorEffectOf(GetShaderGroup())) {
        const float white[4] = {m_whiteColor.r, m_whiteColor.g, m_whiteColor.b, m_whiteColor.a};
        const float black[4] = {m_blackColor.r, m_blackColor.g, m_blackColor.b, m_blackColor.a};
        effect->SetVectorByName("WhiteColor", white);
        effect->SetVectorByName("BlackColor", black);
    }
    return kOk;
}

// The qualified call runs CMeshInstance's own Render, bypassing virtual dispatch.
Result CDecorationType::RenderGizmos() {
    // The hidden instance is drawn here only.
    if (CMeshInstance* instance = GetMeshInstance()) return instance->CMeshInstance::Render();
    return CSceneFrame::RenderGizmos();
}

// The instance received its scale at setup, so later changes have to be passed on here.
void CDecorationType::OnScaleChanged() {
    if (CMeshInstance* instance = GetMeshInstance()) instance->SetScale(GetScale());
}

Result CDecorationType::Uninitialize() {
    if (CMeshInstance* instance = GetMeshInstance()) {
        m_meshInstance.Reset();
        instance->Uninitialize();
    }
    RemoveAllChildren();
    // Undoes the AddChild from Initialize before the base class is torn down.
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

}  // namespace brisko
