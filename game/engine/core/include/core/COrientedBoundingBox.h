#pragma once
#include <cstddef>

#include "core/CMatrix.h"

namespace brisko {

class COrientedBoundingBox {
public:
    COrientedBoundingBox();
    // Copies transform, inverse and bounds; the caches are rebuilt (the copy is dirty).
    COrientedBoundingBox(const COrientedBoundingBox& o);
    COrientedBoundingBox& operator=(const COrientedBoundingBox& o);

    void SetTransform(const CMatrix& m);
    // Bounds in the box's local space.
    void SetBoundsFromPoints(const void* points, size_t count, size_t strideBytes);

    const CMatrix& GetTransform() const { return m_transform; }
    const CMatrix& GetInverseTransform() const { return m_inverse; }
    const CVector3& GetMinimum() const { return m_min; }
    const CVector3& GetMaximum() const { return m_max; }
    bool IsDirty() const { return m_dirty; }

private:
    CMatrix m_transform;
    CMatrix m_inverse;
    CVector3 m_min;
    CVector3 m_max;
    CVector3 m_corners[8];
    CVector3 m_center;
    bool m_dirty = true;
};

}  // namespace brisko
