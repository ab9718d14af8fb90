/*
 * Places scene frames of the class held in ClassName: a preview follows the pointer and a left
 * click creates the lasting object. Update throws the preview away and builds a new one each time,
 * so it vanishes once the pointer has no valid point. The scene graph is read from the edition
 * context in Initialize, so the context has to be set before that call.
 */
#include "editorcore/CActionModeBuildGeneric.h"

#include "editorcore/CEditionContext.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionModeBuildGeneric, CActionMode, false)
void CActionModeBuildGeneric::RegisterProperties(CClassInfo*) {}

CActionModeBuildGeneric::CActionModeBuildGeneric() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionModeBuildGeneric::Initialize() {
    if (Failed(CActionMode::Initialize())) return kGenericFailure;
    if (CEditionContext* context = GetEditionContext()) SceneGraph.Set(context->GetSceneGraph());
    return kOk;
}

Result CActionModeBuildGeneric::Uninitialize() {
    // OnLeave may already have removed the preview; DestroyNode then finds null and does nothing.
    DestroyNode(Preview);
    return CActionMode::Uninitialize();
}

void CActionModeBuildGeneric::OnEnter() { SetHint("Click to place objects selected in the asset browser."); }
void CActionModeBuildGeneric::OnLeave() { DestroyNode(Preview); }

CSceneNode* CActionModeBuildGeneric::CreateObject() const { return CreateSceneFrame(ClassName); }

bool CActionModeBuildGeneric::Update(int32_t) {
    DestroyNode(Preview);
    CRay ray;
    CViewportWindow* window = PointerRay(ray);
    CVector3 point;
    if (!window || !FindPlacementPoint(ray, window, point)) return false;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    if (!root) return false;
    Preview = CreateObject();
    // The preview is attached to the root without a package or a selection, so it is not recorded
    // as an edit.
    if (Preview) AttachAt(Preview, root, point);
    return false;
}

bool CActionModeBuildGeneric::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
    // Every path here returns true, which keeps the edition context from starting its own pick and
    // rubber band while this tool is active.
    if (button != 0) return true;
    CEditionContext* context = GetEditionContext();
    CViewportWindow* window = context ? context->CurrentViewportWindow() : nullptr;
    CVector3 point;
    if (!window || !FindPlacementPoint(window->ScreenRay(x, y), window, point)) return true;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    if (!root) return true;
    CSceneNode* object = CreateObject();
    if (!object) return true;
    PlaceAndSelect(context, object, root, point);
    return true;
}

}  // namespace brisko
