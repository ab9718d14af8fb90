#include "render/CRenderQueue.h"

#include <algorithm>

#include "render/CRenderItem.h"
#include "render/CRenderer.h"

namespace brisko {

namespace {
CRenderQueue::ItemRenderer g_itemRenderer = nullptr;
}

void CRenderQueue::SetItemRenderer(ItemRenderer renderer) { g_itemRenderer = renderer; }

BRISKO_IMPLEMENT_CLASS(CRenderQueue, CBaseClass, false)
void CRenderQueue::RegisterProperties(CClassInfo*) {}

// The category lists do not own their items; the pooled items belong to the live-object list.
CRenderQueue::~CRenderQueue() = default;

Result CRenderQueue::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_pool.clear();
    m_usedCount = 0;
    CreateBatch();
    return kOk;
}

Result CRenderQueue::Uninitialize() {
    std::vector<CRenderItem*> pool;
    pool.swap(m_pool);
    m_categories.clear();
    m_usedCount = 0;
    for (CRenderItem* item : pool) item->Uninitialize();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CRenderQueue::CreateBatch() {
    m_pool.reserve(m_pool.size() + kBatchSize);
    for (int32_t i = 0; i < kBatchSize; ++i) {
        auto* item = static_cast<CRenderItem*>(CRenderItem::CreateInstance());
        item->Initialize();
        m_pool.push_back(item);
    }
}

CRenderItem* CRenderQueue::AddItem(uint16_t category) {
    if (m_usedCount == m_pool.size()) CreateBatch();
    CRenderItem* item = m_pool[m_usedCount++];
    m_categories[category].push_back(item);
    return item;
}

void CRenderQueue::Reset() {
    for (auto& [category, list] : m_categories) list.clear();
    m_usedCount = 0;
}

void CRenderQueue::RenderCategory(uint16_t category) {
    std::vector<CRenderItem*>* list = GetCategory(category);
    if (!list || !g_itemRenderer) return;
    for (CRenderItem* item : *list) g_itemRenderer(item);
}

void CRenderQueue::SortTransparent() {
    std::vector<CRenderItem*>* list = GetCategory(kCategoryTransparent);
    if (!list) return;
    CMatrix view;
    view.SetIdentity();
    if (CRenderer* r = CRenderer::Get()) view = r->GetViewMatrix();
    auto depth = [&view](const CRenderItem* item) {
        const CVector3& c = item->GetBoundingSphere().center;
        return c.x * view.m[0][2] + c.y * view.m[1][2] + c.z * view.m[2][2] + view.m[3][2];
    };
    std::stable_sort(list->begin(), list->end(),
                     [&depth](const CRenderItem* a, const CRenderItem* b) { return depth(a) > depth(b); });
}

std::vector<CRenderItem*>* CRenderQueue::GetCategory(uint16_t category) {
    auto it = m_categories.find(category);
    return it == m_categories.end() ? nullptr : &it->second;
}

}  // namespace brisko
