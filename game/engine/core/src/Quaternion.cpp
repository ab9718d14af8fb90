/*
 * Turns the rotation part of a matrix into a quaternion and a quaternion into an axis with an
 * angle in radians, both through output references; the second may also rescale the quaternion
 * passed in.
 */
#include "core/Quaternion.h"

#include <cmath>


namespace brisko {

void QuaternionFromRotationMatrix(const CMatrix& matrix, float& x, float& y, float& z, float& w) {
    // Normalizing works on a copy, so the caller's matrix stays as it was.
    CMatrix m = matrix;
    m.NormalizeAxes();
    float t = m.m[0][0] + m.m[1][1] + m.m[2][2];
    float xx = m.m[0][0] - m.m[1][1] - m.m[2][2];
    float yy = m.m[1][1] - m.m[0][0] - m.m[2][2];
    float zz = m.m[2][2] - m.m[0][0] - m.m[1][1];
    // The largest chooses the branch; ties go to t, then x, then y.
    if (t >= xx && t >= yy && t >= zz) {
        // The root is of four times the squared component, so s is four times w: identity has t =
        // 3, s = 4, w = 1.
        float s = 2.0f * std::sqrt(1.0f + t);
        w = s / 4;
        x = (m.m[1][2] - m.m[2][1]) / s;
        y = (m.m[2][0] - m.m[0][2]) / s;
        z = (m.m[0][1] - m.m[1][0]) / s;
    } else if (xx >= yy && xx >= zz) {
        float s = 2.0f * std::sqrt(1.0f + xx);
        x = s / 4;
        y = (m.m[1][0] + m.m[0][1]) / s;
        z = (m.m[0][2] + m.m[2][0]) / s;
        w = (m.m[1][2] - m.m[2][1]) / s;
    } else if (yy >= zz) {
        float s = 2.0f * std::sqrt(1.0f + yy);
        y = s / 4;
        x = (m.m[1][0] + m.m[0][1]) / s;
        z = (m.m[2][1] + m.m[1][2]) / s;
        w = (m.m[2][0] - m.m[0][2]) / s;
    } else {
        float s = 2.0f * std::sqrt(1.0f + zz);
        z = s / 4;
        x = (m.m[0][2] + m.m[2][0]) / s;
        y = (m.m[2][1] + m.m[1][2]) / s;
        w = (m.m[0][1] - m.m[1][0]) / s;
    }
}

void QuaternionToAxisAngle(float& x, float& y, float& z, float& w, CVector3& axis, float& angle) {
    // Rounding can push w just above 1, where acos gives NaN.
    if (w > 1.0f) {
        float sum = x * x + y * y + z * z + w * w;
        if (sum > 0.0f) {
            float inv = 1.0f / std::sqrt(sum);
            x *= inv;
            y *= inv;
            z *= inv;
            w *= inv;
        }
    }
    angle = 2.0f * std::acos(w);
    float s = std::sqrt(1.0f - w * w);
    // Near a zero angle, dividing by s would blow up, so the axis stays undivided.
    if (s < 0.001f) axis = CVector3(x, y, z);
    else axis = CVector3(x / s, y / s, z / s);
}

}  // namespace brisko
