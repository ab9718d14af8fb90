#pragma once
// Euler angles of a matrix with normalised axes, as the editor reads and writes rotations: the
// matrix is the X rotation times the Y rotation times the Z rotation.
#include "core/CMatrix.h"

namespace brisko {

struct EulerAngles {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

EulerAngles DecomposeEuler(const CMatrix& m);
CMatrix ComposeEuler(const EulerAngles& angles);

}  // namespace brisko
