// One frame of the transparent queue with 10,000 items: acquire and file them, sort back to front,
// call every node back, clear. Counts the allocations of each frame after the first, and times a
// std::sort of the same (depth, pointer) pairs in the same run: the queue's frame should stay
// within twice that sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "core/ClassRegistration.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/IRenderQueueNode.h"
#include "render/RenderClasses.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

// The replaced pair below allocates with malloc and frees with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace brisko {
namespace {

constexpr int kItems = 10000;

class CountingNode final : public IRenderQueueNode {
public:
    Result RenderQueuedItem(int32_t part) override {
        calls += 1 + part;
        return kOk;
    }
    int64_t calls = 0;
};

void BM_TransparentQueueFrame(benchmark::State& state) {
    RegisterCoreClasses();
    RegisterRenderClasses();
    auto* queue = static_cast<CRenderQueue*>(CRenderQueue::CreateInstance());
    queue->Initialize();
    std::vector<CountingNode> nodes(kItems);
    std::vector<CVector3> centres;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
    for (int i = 0; i < kItems; ++i) centres.emplace_back(spread(random), spread(random), spread(random));
    CMatrix view = CMatrix::Identity();
    view.m[3][2] = 60.0f;

    // The reference: the same depths paired with pointers, sorted farthest first.
    std::vector<std::pair<float, const void*>> reference, pairs;
    for (int i = 0; i < kItems; ++i) reference.emplace_back(centres[size_t(i)].z + 60.0f, &nodes[size_t(i)]);
    pairs.reserve(reference.size());

    auto frame = [&]() {
        for (int i = 0; i < kItems; ++i) {
            CRenderItem* item = queue->AcquireItem();
            item->SetNode(&nodes[size_t(i)]);
            item->SetBounds(CBoundingSphere(centres[size_t(i)], 1.0f));
            queue->AddItem(CRenderQueue::kCategoryTransparent, item);
        }
        queue->SortTransparent(view);
        queue->RenderCategory(CRenderQueue::kCategoryFirst);
        queue->RenderCategory(CRenderQueue::kCategoryTransparent);
        queue->Clear();
    };
    frame();   // the pool and the lists grow once
    double sortSeconds = 0.0, frameSeconds = 0.0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        const auto frameStart = std::chrono::steady_clock::now();
        frame();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        pairs = reference;
        const auto start = std::chrono::steady_clock::now();
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        sortSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(pairs.data());
        state.ResumeTiming();
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["std_sort_ns"] =
        benchmark::Counter(sortSeconds * 1e9, benchmark::Counter::kAvgIterations);
    // The target: below 2.
    state.counters["frame_per_std_sort"] = sortSeconds > 0.0 ? frameSeconds / sortSeconds : 0.0;
    state.SetItemsProcessed(state.iterations() * kItems);
    if (allocations != 0) state.SkipWithError("the queue allocated after its first frame");
    queue->Uninitialize();
}
BENCHMARK(BM_TransparentQueueFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko
