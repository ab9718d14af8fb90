#pragma once
#include <cstddef>

#include "core/CVector3.h"

namespace brisko {

struct CBoundingSphere {
    CVector3 center;
    float radius = 0.0f;

    CBoundingSphere() = default;
    CBoundingSphere(const CVector3& c, float r) : center(c), radius(r) {}

    // Centre in the middle of the points' axis-aligned bounds, radius to the farthest.
    void FromPoints(const CVector3* points, size_t count);
    void FromPoints(const void* points, size_t count, size_t strideBytes);
    void Merge(const CBoundingSphere& other);
};

}  // namespace brisko
