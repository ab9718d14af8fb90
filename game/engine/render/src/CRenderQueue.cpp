/*
 * Collects render items by category and draws them through their nodes, taking the items from a
 * pool that grows but is reused. A caller gets an item from AcquireItem, sets it up and files it
 * with AddItem; SortTransparent orders the transparent list before RenderCategory walks it. Clear
 * makes all items available again at once, so item pointers must not be kept across it.
 */
#include "render/CRenderQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/CRenderItem.h"
#include "render/IRenderQueueNode.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CRenderQueue, CBaseClass, false)
void CRenderQueue::RegisterProperties(CClassInfo*) {}

// The category lists only point into the pool; Uninitialize lets the pooled items go.
CRenderQueue::~CRenderQueue() = default;

Result CRenderQueue::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_pool.clear();
    m_itemsInUse = 0;
    Grow();
    return kOk;
}

Result CRenderQueue::Uninitialize() {
    std::vector<CRenderItem*> pool;
    pool.swap(m_pool);
    // The lists point into the pool, so they are dropped before the items are uninitialized.
    m_categories.clear();
    m_itemsInUse = 0;
    for (CRenderItem*& item : pool) {
        if (item) item->Uninitialize();
        item = nullptr;
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CRenderQueue::Grow() {
    m_pool.reserve(m_pool.size() + kGrowth);
    for (int32_t i = 0; i < kGrowth; ++i) {
        auto* item = static_cast<CRenderItem*>(CRenderItem::CreateInstance());
        item->Initialize();
        m_pool.push_back(item);
    }
}

CRenderItem* CRenderQueue::AcquireItem() {
    // The first m_itemsInUse items are handed out, the rest are free; when both counts are equal,
    // the pool grows by kGrowth.
    if (static_cast<size_t>(m_itemsInUse) == m_pool.size()) Grow();
    CRenderItem* item = m_pool[static_cast<size_t>(m_itemsInUse++)];
    // A reused item still carries its last node and part. Its bounds are not reset here, so the
    // caller must set them before sorting.
    item->SetNode(nullptr);
    item->SetPart(-1);
    return item;
}

// Creates the category on first use and marks it present, even if nothing is added. FindCategory
// is the way to look without that effect.
std::vector<CRenderItem*>& CRenderQueue::CategoryList(uint16_t category) {
    CategorySlot& slot = m_categories[category];
    slot.present = true;
    return slot.items;
}

void CRenderQueue::AddItem(uint16_t category, CRenderItem* item) { CategoryList(category).push_back(item); }

const std::vector<CRenderItem*>* CRenderQueue::FindCategory(uint16_t category) const {
    auto it = m_categories.find(category);
    return it == m_categories.end() || !it->second.present ? nullptr : &it->second.items;
}

void CRenderQueue::SortTransparent(const CMatrix& view) {
    m_sortView = view;
    std::vector<CRenderItem*>& list = CategoryList(kCategoryTransparent);
    // Depths are computed once per item. A non-finite depth counts as farthest, so the comparison
    // stays a strict order (one that is not lets the sort run past the list).
    m_sortKeys.clear();
    for (CRenderItem* item : list) {
        const CVector3& c = item->GetBounds().center;
        // View-space depth of the bounds' center, using the third column of the matrix.
        float z = c.x * view.m[0][2] + c.y * view.m[1][2] + c.z * view.m[2][2] + view.m[3][2];
        if (!std::isfinite(z)) z = std::numeric_limits<float>::infinity();
        m_sortKeys.emplace_back(z, item);
    }
    std::sort(m_sortKeys.begin(), m_sortKeys.end(),
              [](const std::pair<float, CRenderItem*>& a, const std::pair<float, CRenderItem*>& b) {
                  // Larger depths come first, so depths 2, 9 and 5 are drawn as 9, 5, 2. Items of
                  // equal depth have no fixed order.
                  return a.first > b.first;
              });
    for (size_t i = 0; i < list.size(); ++i) list[i] = m_sortKeys[i].second;
}

void CRenderQueue::RenderCategory(uint16_t category) {
    // A node must not add to this category while it is drawn, as push_back could invalidate the
    // loop's iterators.
    for (CRenderItem* item : CategoryList(category)) {
        // An item its caller never pointed at a node is skipped.
        if (IRenderQueueNode* node = item->GetNode()) node->RenderQueuedItem(item->GetPart());
    }
}

void CRenderQueue::Clear() {
    for (auto& [category, slot] : m_categories) {
        // The slot itself stays for reuse, so this flag is what makes FindCategory return null for
        // it.
        slot.present = false;
        slot.items.clear();
    }
    m_itemsInUse = 0;
}

}  // namespace brisko
