#pragma once
// Closest distances between simple shapes, in single precision, without allocation.
// Directions need not have unit length; 0.0005 marks parallel directions and degenerate
// lengths and radii.
#include "core/CVector3.h"

namespace brisko {

// A solid truncated cone: apex, unit axis, length along the axis, radius at the apex and
// at the far end.
struct CCone {
    CVector3 apex;
    CVector3 axis;
    float length = 0.0f;
    float apexRadius = 0.0f;
    float endRadius = 0.0f;
};

// Line P0 + s*D0 against ray P1 + t*D1 (t >= 0); s and t of the closest points.
float SquaredDistanceLineRay(const CVector3& lineOrigin, const CVector3& lineDirection, const CVector3& rayOrigin,
                             const CVector3& rayDirection, float* s = nullptr, float* t = nullptr);
// Segments P + u*D with u in [0, 1]; for parallel segments s may leave [0, 1].
float SquaredDistanceSegmentSegment(const CVector3& origin0, const CVector3& direction0, const CVector3& origin1,
                                    const CVector3& direction1, float* s = nullptr, float* t = nullptr);
// 0 inside the solid.
float DistanceToCone(const CVector3& point, const CCone& cone);

}  // namespace brisko
