#pragma once
// The rotation matrix of a quaternion, shared by every conversion and vector rotation so that
// they all give the same floats. Row by row; the quaternion is used as it is (not normalised).
#include "mv/Quaternion.h"

namespace MV::detail {

inline void rotationRows(const Quaternion& q, float r[9]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0] = 1.0f - 2.0f * (y * y + z * z);
    r[1] = 2.0f * (x * y - w * z);
    r[2] = 2.0f * (x * z + w * y);
    r[3] = 2.0f * (x * y + w * z);
    r[4] = 1.0f - 2.0f * (x * x + z * z);
    r[5] = 2.0f * (y * z - w * x);
    r[6] = 2.0f * (x * z - w * y);
    r[7] = 2.0f * (y * z + w * x);
    r[8] = 1.0f - 2.0f * (x * x + y * y);
}

}  // namespace MV::detail
