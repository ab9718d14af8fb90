#include "core/CVector3.h"

#include "platform/os/Random.h"

namespace brisko {

const CVector3& CVector3::Zero() {
    static const CVector3 v(0, 0, 0);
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

void CVector3::SetRandomDirection() {
    auto draw = [] { return -1.0f + 2.0f * static_cast<float>(os::Rand()) / static_cast<float>(os::kRandMax); };
    do {
        x = draw();
        y = draw();
        z = draw();
    } while (LengthSquared() > 1.0f || LengthSquared() == 0.0f);
    Normalize();
}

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
