/*
 * Forwards the scene's reads and writes to the current renderer, which is looked up anew on each
 * call, so a renderer may appear or go between calls.
 */
#include "SceneRenderLink.h"

#include "render/CRenderer.h"

namespace brisko {

bool SceneFrame2dRenderModeIsHide() {
    CRenderer* r = CRenderer::Get();
    return r && r->GetFrame2dRenderMode() == FRAME_2D_RENDER_MODE_Hide;
}

CColor SceneGetAmbient(const CColor& fallback) {
    CRenderer* r = CRenderer::Get();
    return r ? r->GetAmbient() : fallback;
}

void SceneSetAmbient(const CColor& colour) {
    // Without a renderer the colour is dropped, not remembered for a later one.
    if (CRenderer* r = CRenderer::Get()) r->SetAmbient(colour);
}

bool SceneUseAmbientFromLights() {
    CRenderer* r = CRenderer::Get();
    return r && r->GetUseAmbientFromLights();
}

bool SceneHasVisualTuning() {
    CRenderer* r = CRenderer::Get();
    return r && r->GetVisualTuning();
}

void SceneSetViewMatrix(const CMatrix& view) {
    if (CRenderer* r = CRenderer::Get()) r->SetViewMatrix(view);
}

}  // namespace brisko
