#include "core/CBoundingSphere.h"

#include <algorithm>
#include <cmath>

namespace brisko {

void CBoundingSphere::FromPoints(const CVector3* points, size_t count) {
    FromPoints(points, count, sizeof(CVector3));
}

void CBoundingSphere::FromPoints(const void* points, size_t count, size_t strideBytes) {
    auto at = [&](size_t i) -> const CVector3& {
        return *reinterpret_cast<const CVector3*>(static_cast<const char*>(points) + i * strideBytes);
    };
    if (count == 0) {
        *this = CBoundingSphere();
        return;
    }
    CVector3 lo = at(0), hi = at(0);
    for (size_t i = 1; i < count; ++i) {
        const CVector3& p = at(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    center = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (size_t i = 0; i < count; ++i) r2 = std::max(r2, (at(i) - center).LengthSquared());
    radius = std::sqrt(r2);
}

void CBoundingSphere::Merge(const CBoundingSphere& other) {
    if (center == other.center) {
        radius = std::max(radius, other.radius);
        return;
    }
    CVector3 delta = other.center - center;
    float d = delta.Length();
    if (other.radius > radius + d) {
        *this = other;
    } else if (other.radius + d > radius) {
        CVector3 u = delta * (1.0f / d);
        CVector3 nearEnd = center - u * radius;
        CVector3 farEnd = center + u * (other.radius + d);
        center = (nearEnd + farEnd) * 0.5f;
        radius = (radius + d + other.radius) / 2;
    }
}

}  // namespace brisko
