#pragma once
#include <cstddef>

#include "core/CVector3.h"

namespace brisko {

struct CAxisAlignedBox {
    CVector3 minimum{0, 0, 0};
    CVector3 maximum{1, 1, 1};

    // Componentwise bounds, starting from +/-3.4028235e38: no points leave the minimum
    // above the maximum.
    void FromPoints(const CVector3* points, size_t count) { FromStridedPoints(points, count, sizeof(CVector3)); }
    void FromStridedPoints(const void* first, size_t count, size_t strideBytes);
};

// The plane n·p + d = 0; the normal is not normalised.
struct CPlane {
    CVector3 normal;
    float d = 0.0f;
    static CPlane FromNormalAndPoint(const CVector3& n, const CVector3& p) { return {n, -n.Dot(p)}; }
};

// A pick ray: origin and a direction of any length.
struct CRay {
    CVector3 origin;
    CVector3 direction;
    CRay() = default;
    CRay(const CVector3& o, const CVector3& d) : origin(o), direction(d) {}
};

}  // namespace brisko
