/*
 * Stores a box as a transform, its inverse and minimum and maximum corners, and marks it dirty
 * whenever assignment or a setter changes them.
 */
#include "core/COrientedBoundingBox.h"

#include <algorithm>

namespace brisko {

COrientedBoundingBox::COrientedBoundingBox() : m_transform(CMatrix::Identity()), m_inverse(CMatrix::Identity()) {}

COrientedBoundingBox::COrientedBoundingBox(const COrientedBoundingBox& o)
    : m_transform(o.m_transform), m_inverse(o.m_inverse), m_min(o.m_min), m_max(o.m_max) {}

COrientedBoundingBox& COrientedBoundingBox::operator=(const COrientedBoundingBox& o) {
    m_transform = o.m_transform;
    m_inverse = o.m_inverse;
    m_min = o.m_min;
    m_max = o.m_max;
    m_dirty = true;
    return *this;
}

void COrientedBoundingBox::SetTransform(const CMatrix& m) {
    m_transform = m;
    // The inverse is renewed together with the transform, so the two stay a matching pair.
    m.RigidInverse(m_inverse);
    m_dirty = true;
}

void COrientedBoundingBox::SetBoundsFromPoints(const void* points, size_t count, size_t strideBytes) {
    // Without points the previous bounds stay.
    if (count == 0) return;
    auto at = [&](size_t i) -> const CVector3& {
        return *reinterpret_cast<const CVector3*>(static_cast<const char*>(points) + i * strideBytes);
    };
    // Starting from the first point avoids artificial limits. Points (1,5,0) and (3,2,0) give the
    // minimum (1,2,0) and the maximum (3,5,0), with each axis taken on its own.
    m_min = m_max = at(0);
    for (size_t i = 1; i < count; ++i) {
        const CVector3& p = at(i);
        m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    }
    m_dirty = true;
}

}  // namespace brisko
