#pragma once
// One render-queue entry: the node to call back, the part of it to draw (-1 the whole node) and
// the world bounding sphere the queue sorts by. Created, owned and reused by the queue.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CBoundingSphere.h"
#include "core/ClassMacros.h"

namespace brisko {

class IRenderQueueNode;

class CRenderItem : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderItem, CBaseClass)
public:
    CRenderItem() { BRISKO_CONSTRUCT_CLASS(); }

    IRenderQueueNode* GetNode() const { return m_node; }
    void SetNode(IRenderQueueNode* node) { m_node = node; }
    int32_t GetPart() const { return m_part; }
    void SetPart(int32_t part) { m_part = part; }
    const CBoundingSphere& GetBounds() const { return m_bounds; }
    void SetBounds(const CBoundingSphere& bounds) { m_bounds = bounds; }

private:
    IRenderQueueNode* m_node = nullptr;   // not owned; valid for the frame it was filled in
    int32_t m_part = -1;
    CBoundingSphere m_bounds;
};

}  // namespace brisko
