#pragma once
// One render-queue entry: a scene node, the part of it to draw and its bounding sphere. Created,
// owned and reused by the queue.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CBoundingSphere.h"
#include "core/ClassMacros.h"

namespace brisko {

class CRenderItem : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderItem, CBaseClass)
public:
    CRenderItem() { BRISKO_CONSTRUCT_CLASS(); }

    CBaseClass* GetNode() const { return m_node; }
    void SetNode(CBaseClass* node) { m_node = node; }
    int32_t GetPartIndex() const { return m_partIndex; }
    void SetPartIndex(int32_t index) { m_partIndex = index; }
    const CBoundingSphere& GetBoundingSphere() const { return m_bounds; }
    void SetBoundingSphere(const CBoundingSphere& bounds) { m_bounds = bounds; }

private:
    CBaseClass* m_node = nullptr;   // not owned
    int32_t m_partIndex = 0;
    CBoundingSphere m_bounds;
};

}  // namespace brisko
