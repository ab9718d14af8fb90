#pragma once
// The shadow camera of a light: a look-at from its position along its forward axis and a square
// perspective of twice its cone angle times its focus factor.
#include "core/CMatrix.h"

namespace brisko {

class CSceneLight;

// False (and identity matrices) when the projection is degenerate: a field of view outside
// (0, pi), a near plane <= 0 or >= the far plane, or non-finite values.
bool ComputeLightShadowMatrices(CSceneLight* light, CMatrix& view, CMatrix& projection);

}  // namespace brisko
