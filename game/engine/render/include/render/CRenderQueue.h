#pragma once
// The renderer's queue of things drawn in a set order: nodes acquire pooled items, file them by
// category (0 opaque, never drawn here; 100 drawn first; 200 transparent, sorted back to front) and
// are called back per item. The pool grows a hundred items at a time and is reused every frame.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/ClassMacros.h"

namespace brisko {

class CRenderItem;

class CRenderQueue : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderQueue, CBaseClass)
public:
    static constexpr int32_t kGrowth = 100;
    static constexpr uint16_t kCategoryOpaque = 0;
    static constexpr uint16_t kCategoryFirst = 100;
    static constexpr uint16_t kCategoryTransparent = 200;

    CRenderQueue() { BRISKO_CONSTRUCT_CLASS(); }
    ~CRenderQueue() override;

    // Empties the pool, then grows it once.
    Result Initialize() override;
    // Uninitialises and forgets every pooled item.
    Result Uninitialize() override;

    // Adds 100 new initialised items to the pool.
    void Grow();
    // The next pool entry (the pool grows when all are in use), with no node and part -1; its
    // bounds stay those of its previous use.
    CRenderItem* AcquireItem();
    // Appends the item to the category's list.
    void AddItem(uint16_t category, CRenderItem* item);
    // Sorts category 200 back to front by the view-space depth of each item's centre.
    void SortTransparent(const CMatrix& view);
    // Calls each item's node back with its part, in list order.
    void RenderCategory(uint16_t category);
    // Removes every category list; the pool stays and is handed out from its start again.
    void Clear();

    const std::vector<CRenderItem*>& GetPool() const { return m_pool; }
    int32_t GetItemsInUse() const { return m_itemsInUse; }
    const CMatrix& GetSortViewMatrix() const { return m_sortView; }
    // The category's list, or null when the category holds no list since the last Clear.
    const std::vector<CRenderItem*>* FindCategory(uint16_t category) const;

private:
    std::vector<CRenderItem*>& CategoryList(uint16_t category);

    // A cleared category keeps its storage, marked absent, so that a steady frame allocates nothing.
    struct CategorySlot {
        bool present = false;
        std::vector<CRenderItem*> items;
    };
    std::map<uint16_t, CategorySlot> m_categories;
    CMatrix m_sortView;
    std::vector<CRenderItem*> m_pool;
    int32_t m_itemsInUse = 0;
    // Sort keys of the last sort; kept so that sorting allocates only when the list outgrows it.
    std::vector<std::pair<float, CRenderItem*>> m_sortKeys;
};

}  // namespace brisko
