#pragma once
// Quaternions as four floats x, y, z, w.
#include "core/CMatrix.h"

namespace brisko {

// From the rotation part of m (its axis rows are normalised first).
void QuaternionFromRotationMatrix(const CMatrix& m, float& x, float& y, float& z, float& w);

// Angle in radians and axis; a quaternion with w above 1 is normalised in place first.
void QuaternionToAxisAngle(float& x, float& y, float& z, float& w, CVector3& axis, float& angle);

}  // namespace brisko
