#include "SceneRenderLink.h"

namespace brisko {

bool SceneFrame2dRenderModeIsHide() { return false; }
CColor SceneGetAmbient(const CColor& fallback) { return fallback; }
void SceneSetAmbient(const CColor&) {}
bool SceneUseAmbientFromLights() { return false; }
bool SceneHasVisualTuning() { return false; }
void SceneSetViewMatrix(const CMatrix&) {}

}  // namespace brisko
