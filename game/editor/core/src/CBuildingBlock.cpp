/*
 * Implements a scene frame that shows a mesh asset through a child mesh instance it creates
 * itself. Setting the asset discards the old instance and builds a new one, and Uninitialize
 * removes the instance before the block leaves its own parent.
 */
#include "editorcore/CBuildingBlock.h"

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBuildingBlock, CSceneFrame, false)

void CBuildingBlock::RegisterProperties(CClassInfo* ci) {
    using C = CBuildingBlock;
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::SetMeshAsset, &C::SetMeshAsset);
    // The instance has no setter and is not saved, because SetMeshAsset builds it again from the
    // asset.
    RegisterPointerProperty<CMeshInstance, C>(ci, "MeshInstance", "CMeshInstance", nullptr, &C::GetMeshInstance,
                                              nullptr, nullptr)
        ->SetSaved(false);
}

CBuildingBlock::CBuildingBlock() { BRISKO_CONSTRUCT_CLASS(); }

CBuildingBlock::~CBuildingBlock() {
    m_meshAsset.Reset();
    m_meshInstance.Reset();
}

CMeshAsset* CBuildingBlock::GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
CMeshInstance* CBuildingBlock::GetMeshInstance() const { return static_cast<CMeshInstance*>(m_meshInstance.Get()); }

void CBuildingBlock::DropMeshInstance() {
    CMeshInstance* old = GetMeshInstance();
    if (!old) return;
    // The reference goes first: the instance is deleted by its Uninitialize.
    m_meshInstance.Reset();
    if (old->GetParent() == this) RemoveChild(old);
    old->Uninitialize();
}

void CBuildingBlock::SetMeshAsset(CMeshAsset* asset) {
    DropMeshInstance();
    // A null asset still gets an instance, one with a null mesh, so after this call the block has
    // an instance in either case.
    auto* instance = new CMeshInstance();
    CObjectRegistry::Get()->AddLiveObject(instance);
    m_meshInstance.Set(instance);
    instance->Initialize();
    instance->SetMesh(asset ? asset->GetMesh() : nullptr);
    // The instance may already have a parent after Initialize; it is then moved, so that it hangs
    // under this block and follows its transform.
    if (instance->GetParent() != this) {
        if (CSceneNode* parent = instance->GetParent()) parent->RemoveChild(instance);
        AddChild(instance);
    }
    // Nodes with a pick master are skipped by the context's projected rectangle selection, which
    // leaves the block itself to be selected.
    instance->SetPickMaster(this);
    m_meshAsset.Set(asset);
}

Result CBuildingBlock::Uninitialize() {
    DropMeshInstance();
    // The remaining children are only detached here, not uninitialized.
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return CSceneFrame::Uninitialize() & kGenericFailure;
}

}  // namespace brisko
