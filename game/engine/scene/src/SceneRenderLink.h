#pragma once
// What the scene classes read and write of the renderer; every call is safe without a
// renderer (2D frames drawn, no ambient, nothing queued).
#include "core/CColor.h"
#include "core/CMatrix.h"

namespace brisko {

class CSceneNode;
class CLightingContext;

bool SceneFrame2dRenderModeIsHide();
// The renderer's Ambient; `fallback` without a renderer.
CColor SceneGetAmbient(const CColor& fallback);
void SceneSetAmbient(const CColor& colour);
bool SceneUseAmbientFromLights();
bool SceneHasVisualTuning();
void SceneSetViewMatrix(const CMatrix& view);

}  // namespace brisko
