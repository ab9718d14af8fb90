#include "editorcore/CActionModeBuildMesh.h"

#include "core/ReportingHooks.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IEditorDesktop.h"
#include "scene/CSceneGraph.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionModeBuildMesh, CActionMode, false)
void CActionModeBuildMesh::RegisterProperties(CClassInfo*) {}

CActionModeBuildMesh::CActionModeBuildMesh() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionModeBuildMesh::Initialize() {
    if (Failed(CActionMode::Initialize())) return kGenericFailure;
    if (CEditionContext* context = GetEditionContext()) SceneGraph.Set(context->GetSceneGraph());
    return kOk;
}

void CActionModeBuildMesh::OnEnter() { SetHint("Click to place objects selected in the asset browser."); }

bool CActionModeBuildMesh::OnMouseDown(int32_t, int32_t, int32_t button, uint32_t) {
    CEditionInterface* edition = CEditionInterface::Instance();
    auto* desktop = dynamic_cast<IEditorDesktop*>(edition ? edition->GetDesktop() : nullptr);
    if (button != 0 || !desktop || !desktop->GetSelectedAsset()) return true;
    // Placing the selected asset needs the building-block scene object.
    static bool warned = false;
    if (!warned) Warn("Warning: CBuildingBlock is missing; the build-mesh mode cannot place the selected asset.");
    warned = true;
    return true;
}

}  // namespace brisko
