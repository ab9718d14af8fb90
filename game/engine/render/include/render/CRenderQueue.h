#pragma once
// The per-frame list of things to draw, grouped by sort category (0 opaque, 200 transparent), with
// a pool of reusable render items created in batches.
#include <cstdint>
#include <map>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CRenderItem;

class CRenderQueue : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderQueue, CBaseClass)
public:
    static constexpr int32_t kBatchSize = 100;
    static constexpr uint16_t kCategoryOpaque = 0;
    static constexpr uint16_t kCategoryTransparent = 200;

    CRenderQueue() { BRISKO_CONSTRUCT_CLASS(); }
    ~CRenderQueue() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Hands out the next pooled item (a new batch first when the pool is used up) and files it under
    // the category. The caller points it at its node.
    CRenderItem* AddItem(uint16_t category);
    // Empties every category list and makes the whole pool available again.
    void Reset();
    // Asks every item of the category, in order, to draw itself through the item renderer.
    void RenderCategory(uint16_t category);
    // Orders the transparent category by the view-space depth of each item's centre (the renderer's
    // view matrix), farthest first; items at the same depth keep their order.
    void SortTransparent();

    // Draws one queued item through its node; installed by the scene code that owns the nodes.
    using ItemRenderer = void (*)(CRenderItem* item);
    static void SetItemRenderer(ItemRenderer renderer);

    const std::vector<CRenderItem*>& GetPool() const { return m_pool; }
    uint32_t GetUsedCount() const { return m_usedCount; }
    const std::map<uint16_t, std::vector<CRenderItem*>>& GetCategories() const { return m_categories; }
    std::vector<CRenderItem*>* GetCategory(uint16_t category);

private:
    void CreateBatch();

    std::map<uint16_t, std::vector<CRenderItem*>> m_categories;
    std::vector<CRenderItem*> m_pool;
    uint32_t m_usedCount = 0;
};

}  // namespace brisko
