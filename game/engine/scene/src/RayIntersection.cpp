/*
 * Intersects rays with planes, spheres and triangles, giving hits as multiples of the ray
 * direction, which need not have unit length. Hits behind the origin are rejected, except in the
 * root solver for spheres, which reports both signs and leaves the filtering to
 * IntersectRaySphere.
 */
#include "scene/RayIntersection.h"

#include <cmath>

namespace brisko {

bool IntersectRayPlane(const CPlane& plane, const CRay& ray, CVector3& point) {
    const float denominator = plane.normal.Dot(ray.direction);
    if (std::fabs(denominator) <= 0.0005f) return false;
    // Solves normal.p + d = 0 along the ray. Example: normal (0, 1, 0), d = -2 and a ray from y =
    // 5 straight down give t = -(3) / -1 = 3, the point at y = 2.
    const float t = -(plane.d + plane.normal.Dot(ray.origin)) / denominator;
    if (t < 0.0f) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

bool IntersectRaySphereRoots(const CBoundingSphere& sphere, const CRay& ray, int32_t& rootCount, float* roots) {
    const CVector3 oc = ray.origin - sphere.center;
    const float a = ray.direction.Dot(ray.direction);
    // Half the usual linear coefficient, which is why the factors 4 and 2 are absent below.
    const float b = oc.Dot(ray.direction);
    const float c = oc.Dot(oc) - sphere.radius * sphere.radius;
    const float discriminant = b * b - a * c;
    // A ray without direction has no roots (they would be 0/0).
    if (discriminant < 0.0f || a == 0.0f) {
        rootCount = 0;
        return false;
    }
    if (discriminant > 0.0f) {
        rootCount = 2;
        if (roots) {
            const float s = std::sqrt(discriminant);
            // a is positive here, so the roots come out in ascending order.
            roots[0] = (-b - s) / a;
            roots[1] = (s - b) / a;
        }
        return true;
    }
    rootCount = 1;
    if (roots) roots[0] = -b / a;
    return true;
}

bool IntersectRaySphere(const CBoundingSphere& sphere, const CRay& ray, int32_t& count, float distances[2]) {
    float roots[2] = {0.0f, 0.0f};
    int32_t rootCount = 0;
    count = 0;
    if (!IntersectRaySphereRoots(sphere, ray, rootCount, roots)) return false;
    // From inside the sphere one root is negative and drops out: roots -1 and 3 give count 1 and
    // distance 3.
    for (int32_t i = 0; i < rootCount; ++i)
        if (roots[i] >= 0.0f) distances[count++] = roots[i];
    return count > 0;
}

bool IntersectRayTriangle(const CVector3& origin, const CVector3& direction, const CVector3& corner0,
                          const CVector3& corner1, const CVector3& corner2, float& t, float& u, float& v) {
    const CVector3 e1 = corner1 - corner0;
    const CVector3 e2 = corner2 - corner0;
    const CVector3 p = direction.Cross(e2);
    float det = e1.Dot(p);
    CVector3 s;
    if (det > 0.0f) {
        s = origin - corner0;
    } else {
        // Flipping both s and det accepts triangles seen from behind with the same range tests.
        s = corner0 - origin;
        det = -det;
    }
    if (det < 1.02e-6f) return false;
    // u and v are still scaled by det until the end, so a false return can leave unscaled values
    // in them.
    u = s.Dot(p);
    if (u < 0.0f || u > det) return false;
    const CVector3 q = s.Cross(e1);
    v = direction.Dot(q);
    if (v < 0.0f || u + v > det) return false;
    t = e2.Dot(q) / det;
    u /= det;
    v /= det;
    return t >= 0.0f;
}

}  // namespace brisko
