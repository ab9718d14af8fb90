/*
 * Converts between a rotation matrix and three angles: ComposeEuler multiplies the X, Y and Z
 * rotations in that order, and DecomposeEuler reads them back.
 */
#include "editorcore/EulerAngles.h"

#include <cmath>

namespace brisko {

EulerAngles DecomposeEuler(const CMatrix& m) {
    constexpr float kHalfPi = 1.5707964f;
    EulerAngles e;
    // Here y is a quarter turn and x and z share an axis, so x takes the whole turn.
    if (m.m[0][2] >= 1.0f) {
        e.x = std::atan2(m.m[1][0], m.m[1][1]);
        e.y = -kHalfPi;
    } else if (m.m[0][2] <= -1.0f) {
        e.x = -std::atan2(m.m[1][0], m.m[1][1]);
        e.y = kHalfPi;
    } else {
        e.x = std::atan2(-m.m[1][2], m.m[2][2]);
        e.y = -std::asin(m.m[0][2]);
        e.z = std::atan2(-m.m[0][1], m.m[0][0]);
    }
    return e;
}

CMatrix ComposeEuler(const EulerAngles& angles) {
    CMatrix x, y, z;
    x.SetRotationX(angles.x);
    y.SetRotationY(angles.y);
    z.SetRotationZ(angles.z);
    return x * y * z;
}

}  // namespace brisko
