// The render queue: the pool and its reuse, categories, the back-to-front sort and the call-backs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ClassRegistration.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/IRenderQueueNode.h"
#include "render/RenderClasses.h"

namespace brisko {
namespace {

// Records the parts it is asked to draw, tagged with its name.
class NamedNode final : public IRenderQueueNode {
public:
    NamedNode(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    Result RenderQueuedItem(int32_t part) override {
        m_log->push_back(m_name + " " + std::to_string(part));
        return kOk;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        queue = static_cast<CRenderQueue*>(CRenderQueue::CreateInstance());
        ASSERT_EQ(queue->Initialize(), kOk);
    }
    void TearDown() override { EXPECT_EQ(queue->Uninitialize(), kOk); }

    CRenderItem* Queue(uint16_t category, IRenderQueueNode* node, CVector3 centre, int32_t part = -1) {
        CRenderItem* item = queue->AcquireItem();
        item->SetNode(node);
        item->SetPart(part);
        item->SetBounds(CBoundingSphere(centre, 1.0f));
        queue->AddItem(category, item);
        return item;
    }

    CRenderQueue* queue = nullptr;
    std::vector<std::string> log;
};

TEST_F(RenderQueueTest, PoolStartsAtAHundredGrowsByAHundredAndIsReusedAfterClear) {
    EXPECT_EQ(queue->GetPool().size(), 100u);
    EXPECT_EQ(queue->GetItemsInUse(), 0);
    std::vector<CRenderItem*> items;
    for (int i = 0; i < 101; ++i) items.push_back(queue->AcquireItem());
    EXPECT_EQ(queue->GetPool().size(), 200u);
    EXPECT_EQ(items[100], queue->GetPool()[100]);   // the 101st is one of the new batch
    items[0]->SetBounds(CBoundingSphere(CVector3(1, 2, 3), 4.0f));
    items[0]->SetPart(7);
    queue->Clear();
    EXPECT_EQ(queue->GetItemsInUse(), 0);
    CRenderItem* again = queue->AcquireItem();
    EXPECT_EQ(again, items[0]);
    EXPECT_EQ(again->GetPart(), -1);
    EXPECT_EQ(again->GetNode(), nullptr);
    EXPECT_EQ(again->GetBounds().center, CVector3(1, 2, 3));   // bounds stay from the last use
    EXPECT_EQ(queue->GetPool().size(), 200u);                  // the pool only grows
}

TEST_F(RenderQueueTest, TransparentItemsDrawBackToFrontAndOpaqueOnesNever) {
    NamedNode one("one", &log), five("five", &log), ten("ten", &log), solid("solid", &log);
    Queue(CRenderQueue::kCategoryTransparent, &five, CVector3(0, 0, 5));
    Queue(CRenderQueue::kCategoryOpaque, &solid, CVector3(0, 0, 20));
    Queue(CRenderQueue::kCategoryTransparent, &one, CVector3(0, 0, 1), 2);
    Queue(CRenderQueue::kCategoryTransparent, &ten, CVector3(0, 0, 10));
    queue->SortTransparent(CMatrix::Identity());   // at the origin, looking down +z
    queue->RenderCategory(CRenderQueue::kCategoryFirst);
    EXPECT_NE(queue->FindCategory(CRenderQueue::kCategoryFirst), nullptr);   // an empty list until Clear
    queue->RenderCategory(CRenderQueue::kCategoryTransparent);
    EXPECT_EQ(log, (std::vector<std::string>{"ten -1", "five -1", "one 2"}));
    queue->Clear();
    for (uint16_t category : {0, 100, 200}) EXPECT_EQ(queue->FindCategory(category), nullptr) << category;
}

TEST_F(RenderQueueTest, SortUsesTheViewSpaceDepthOfTheCentre) {
    NamedNode a("a", &log), b("b", &log);
    // A camera at z = 10 looking back down -z: the view matrix flips z and moves it by 10.
    CMatrix view = CMatrix::Identity();
    view.m[0][0] = -1.0f;
    view.m[2][2] = -1.0f;
    view.m[3][2] = 10.0f;
    Queue(CRenderQueue::kCategoryTransparent, &a, CVector3(0, 0, 8));   // depth 2
    Queue(CRenderQueue::kCategoryTransparent, &b, CVector3(0, 0, 1));   // depth 9
    queue->SortTransparent(view);
    EXPECT_EQ(queue->GetSortViewMatrix().m[3][2], 10.0f);
    queue->RenderCategory(CRenderQueue::kCategoryTransparent);
    EXPECT_EQ(log, (std::vector<std::string>{"b -1", "a -1"}));
}

// Items without a node are skipped; non-finite depths count as farthest, in any number, without
// upsetting the order of the others.
TEST_F(RenderQueueTest, NodelessItemsAreSkippedAndNonFiniteDepthsSortFarthest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<NamedNode> nodes;
    nodes.reserve(64);
    for (int i = 0; i < 60; ++i) nodes.emplace_back(std::to_string(i), &log);
    for (int i = 0; i < 60; ++i) {
        const float z = i % 3 == 0 ? (i % 2 ? nan : -inf) : static_cast<float>(i);
        Queue(CRenderQueue::kCategoryTransparent, &nodes[static_cast<size_t>(i)], CVector3(0, 0, z));
    }
    CRenderItem* orphan = queue->AcquireItem();
    queue->AddItem(CRenderQueue::kCategoryTransparent, orphan);
    queue->SortTransparent(CMatrix::Identity());
    queue->RenderCategory(CRenderQueue::kCategoryTransparent);
    ASSERT_EQ(log.size(), 60u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(std::stoi(log[i]) % 3, 0) << log[i];   // the non-finite ones
    for (size_t i = 21; i < log.size(); ++i) EXPECT_GT(std::stoi(log[i - 1]), std::stoi(log[i]));
}

}  // namespace
}  // namespace brisko
