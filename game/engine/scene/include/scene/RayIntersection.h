#pragma once
// Ray against plane, sphere and triangle. Distances are in units of the ray direction's
// length.
#include <cstdint>

#include "core/CAxisAlignedBox.h"
#include "core/CBoundingSphere.h"

namespace brisko {

// False for a ray within 0.0005 of parallel or a plane behind the origin.
bool IntersectRayPlane(const CPlane& plane, const CRay& ray, CVector3& point);
// Both roots of the ray's quadratic, nearer first; true with one or two roots.
bool IntersectRaySphereRoots(const CBoundingSphere& sphere, const CRay& ray, int32_t& rootCount,
                             float* roots = nullptr);
// The roots at or ahead of the origin.
bool IntersectRaySphere(const CBoundingSphere& sphere, const CRay& ray, int32_t& count, float distances[2]);
// Two-sided; t, u and v are written from the first barycentric test on and read only
// after a true result.
bool IntersectRayTriangle(const CVector3& origin, const CVector3& direction, const CVector3& corner0,
                          const CVector3& corner1, const CVector3& corner2, float& t, float& u, float& v);

}  // namespace brisko
