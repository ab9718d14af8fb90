/*
 * Places the mesh asset selected in the asset browser, as a building block or a free object
 * depending on the interfaces the asset implements. Update rebuilds a temporary preview under the
 * pointer, and a left click creates the lasting object through the shared helpers of the base
 * class. Both go through FindAssetPoint, so the preview shows the point a click would use. The
 * edition context must be set before Initialize, which takes the scene graph from it.
 */
#include "editorcore/CActionModeBuildMesh.h"

#include "animation/CFreeObject.h"
#include "core/CAsset.h"
#include "core/CObjectRegistry.h"
#include "editorcore/CBuildingBlock.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IBuildingBlockAsset.h"
#include "meshloading/CMeshAsset.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionModeBuildMesh, CActionMode, false)
void CActionModeBuildMesh::RegisterProperties(CClassInfo*) {}

CActionModeBuildMesh::CActionModeBuildMesh() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionModeBuildMesh::Initialize() {
    if (Failed(CActionMode::Initialize())) return kGenericFailure;
    if (CEditionContext* context = GetEditionContext()) SceneGraph.Set(context->GetSceneGraph());
    return kOk;
}

Result CActionModeBuildMesh::Uninitialize() {
    DestroyNode(Preview);
    return CActionMode::Uninitialize();
}

void CActionModeBuildMesh::OnEnter() { SetHint("Click to place objects selected in the asset browser."); }
void CActionModeBuildMesh::OnLeave() { DestroyNode(Preview); }

// The asset is tested before the ray, so true also promises the caller a non-null CMeshAsset.
bool CActionModeBuildMesh::FindAssetPoint(const CRay& ray, CViewportWindow* window, CAsset* asset,
                                          CEditionContext* context, CVector3& point) {
    if (!asset || !asset->IsKindOf("CMeshAsset")) return false;
    if (!FindPlacementPoint(ray, window, point)) return false;
    // Only building blocks are snapped; free objects stay exactly at the point found.
    if (dynamic_cast<IBuildingBlockAsset*>(asset)) SnapForBlock(context, point);
    return true;
}

bool CActionModeBuildMesh::Update(int32_t) {
    DestroyNode(Preview);
    CEditionContext* context = GetEditionContext();
    CRay ray;
    CViewportWindow* window = PointerRay(ray);
    if (!window || !HasAssetBrowser(context)) return false;
    CAsset* asset = SelectedAsset(context);
    CVector3 point;
    if (!FindAssetPoint(ray, window, asset, context, point)) return false;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    if (!root) return false;
    // This cast relies on the kind check already made in FindAssetPoint.
    auto* mesh = static_cast<CMeshAsset*>(asset);
    // Both kinds of preview hang under the root of the edited graph. The click differs for free
    // objects, which CreateObjectForAsset sends to the game's active graph.
    if (dynamic_cast<IBuildingBlockAsset*>(asset)) {
        auto* block = static_cast<CBuildingBlock*>(CBuildingBlock::CreateInstance());
        block->Initialize();
        block->SetMeshAsset(mesh);
        Preview = block;
    } else {
        auto* object = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
        object->Initialize();
        object->SetMeshAsset(mesh);
        Preview = object;
    }
    AttachAt(Preview, root, point);
    return false;
}

bool CActionModeBuildMesh::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
    CEditionContext* context = GetEditionContext();
    // HasAssetBrowser is false for a null context, so the context can be dereferenced below
    // without another test.
    if (button != 0 || !HasAssetBrowser(context)) return true;
    CViewportWindow* window = context->CurrentViewportWindow();
    if (!window) return true;
    CAsset* asset = SelectedAsset(context);
    CVector3 point;
    if (!FindAssetPoint(window->ScreenRay(x, y), window, asset, context, point)) return true;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CEditionInterface* edition = context->GetEditionInterface();
    CSceneNode* parent = nullptr;
    // The parent is chosen together with the object and filled in by this call; a null object
    // means there is nothing to place.
    CSceneNode* object = CreateObjectForAsset(asset, graph ? graph->GetRoot() : nullptr,
                                              edition ? edition->GetGame() : nullptr, parent);
    if (!object) return true;
    PlaceAndSelect(context, object, parent, point);
    return true;
}

}  // namespace brisko
