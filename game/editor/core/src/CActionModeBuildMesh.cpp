#include "editorcore/CActionModeBuildMesh.h"

#include "core/ReportingHooks.h"
#include "editorcore/CEditionContext.h"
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

bool CActionModeBuildMesh::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
    // The asset to place comes from the asset browser, which the workspace does not have yet.
    static bool warned = false;
    if (!warned) Warn("Warning: CAssetBrowser is missing; the build-mesh mode has no asset to place.");
    warned = true;
    return true;
}

}  // namespace brisko
