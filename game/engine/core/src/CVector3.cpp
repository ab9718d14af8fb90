/*
 * Supplies shared constant vectors and two ways to build a unit vector.
 */
#include "core/CVector3.h"

#include "core/MathFunctions.h"

namespace brisko {

const CVector3& CVector3::Zero() {
    static const CVector3 v(0, 0, 0);
    return v;
}
const CVector3& CVector3::One() {
    static const CVector3 v(1, 1, 1);
    return v;
}
const CVector3& CVector3::UnitY() {
    static const CVector3 v(0, 1, 0);
    return v;
}
const CVector3& CVector3::UnitX() {
    static const CVector3 v(1, 0, 0);
    return v;
}
const CVector3& CVector3::UnitZ() {
    static const CVector3 v(0, 0, 1);
    return v;
}

// Draws points in a cube until one falls inside the unit ball, which keeps directions evenly
// spread; zero has no direction to normalize.
void CVector3::SetRandomDirection() {
    do {
        x = RandomFloat(-1.0f, 1.0f);
        y = RandomFloat(-1.0f, 1.0f);
        z = RandomFloat(-1.0f, 1.0f);
    } while (LengthSquared() > 1.0f || LengthSquared() == 0.0f);
    Normalize();
}

// Expects unit length. Removing the axis with the smaller component leaves a length above 0.7, so
// Normalize never meets zero.
CVector3 CVector3::Perpendicular() const {
    CVector3 r;
    if (std::fabs(z) > std::fabs(x))
        r = UnitX() - *this * x;
    else
        r = UnitZ() - *this * z;
    r.Normalize();
    return r;
}

}  // namespace brisko
