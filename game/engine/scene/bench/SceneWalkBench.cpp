// The per-frame walks over a scene of 10,000 nodes. Each benchmark also reports the heap
// allocations made per frame, which must stay at zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "scene/CSceneLight.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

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

// A frame that does a little work in the walks, as real nodes do.
class CBenchFrame : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CBenchFrame, CSceneFrame)
public:
    CBenchFrame() { BRISKO_CONSTRUCT_CLASS(); }
    void Update(float dt) override { m_angle += dt; }
    Result Render() override {
        m_sum += GetWorldMatrix().m[3][0];
        return kOk;
    }
    Result RenderShadowCaster() override { return Render(); }
    Result RenderDepthAndWorldPos() override { return Render(); }
    float m_angle = 0.0f;
    float m_sum = 0.0f;
};

BRISKO_IMPLEMENT_CLASS(CBenchFrame, CSceneFrame, false)
void CBenchFrame::RegisterProperties(CClassInfo*) {}

// 10,000 nodes: 100 groups of 99 frames under the root, a few lights, some hidden.
struct BenchScene {
    BenchScene() {
        RegisterSceneClasses();
        static const ClassInfoGetter table[] = {&CBenchFrame::GetClassInfo};
        RegisterClassTable(table, 1);
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        CMatrix m;
        for (int g = 0; g < 100; ++g) {
            auto* group = static_cast<CBenchFrame*>(CBenchFrame::CreateInstance());
            group->Initialize();
            m.SetTranslation(CVector3(static_cast<float>(g), 0, 0));
            group->SetLocalMatrix(m);
            group->SetUpdated(true);
            graph->GetRoot()->AddChild(group);
            for (int i = 0; i < 98; ++i) {
                auto* frame = static_cast<CBenchFrame*>(CBenchFrame::CreateInstance());
                frame->Initialize();
                m.SetTranslation(CVector3(0, static_cast<float>(i), 0));
                frame->SetLocalMatrix(m);
                frame->SetUpdated(i % 2 == 0);
                frame->SetHidden(i % 10 == 0);
                group->AddChild(frame);
            }
            auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
            light->Initialize();
            group->AddChild(light);
        }
    }
    ~BenchScene() { graph->Uninitialize(); }
    CSceneGraph* graph = nullptr;
};

BenchScene& Scene() {
    static BenchScene scene;
    return scene;
}

template <typename F>
void RunFrames(benchmark::State& state, F frame) {
    BenchScene& scene = Scene();
    frame(scene);   // warm-up: world matrices and caches
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        frame(scene);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["nodes"] = 10000;
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_UpdateWalk(benchmark::State& state) {
    RunFrames(state, [](BenchScene& s) { CSceneGraph::UpdateNodes(s.graph->GetRoot(), 1.0f / 60.0f); });
}
BENCHMARK(BM_UpdateWalk);

void BM_PrepareAndScenePasses(benchmark::State& state) {
    RunFrames(state, [](BenchScene& s) {
        s.graph->PrepareRender();
        s.graph->RenderScene();
        s.graph->RenderSceneTransparent();
    });
}
BENCHMARK(BM_PrepareAndScenePasses);

void BM_AllPasses(benchmark::State& state) {
    RunFrames(state, [](BenchScene& s) {
        for (int pass = RENDER_PASS_Prepare; pass <= RENDER_PASS_DepthAndWorldPos; ++pass)
            CSceneGraph::RenderNode(s.graph->GetRoot(), pass);
    });
}
BENCHMARK(BM_AllPasses);

// Every visible frame handed to the renderer's queue, then the queue emptied: the pooled
// items are reused from frame to frame.
void BM_CollectRenderItems(benchmark::State& state) {
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    if (!renderer->IsInitialized()) renderer->Initialize();
    RunFrames(state, [renderer](BenchScene& s) {
        CSceneGraph::CollectRenderItems(s.graph->GetRoot());
        renderer->GetRenderQueue()->Clear();
    });
}
BENCHMARK(BM_CollectRenderItems);

// A moved group: invalidation of its subtree and the lazy recomputation on the next pass.
void BM_MoveGroupThenRender(benchmark::State& state) {
    int g = 0;
    RunFrames(state, [&g](BenchScene& s) {
        auto* group = static_cast<CSceneFrame*>(s.graph->GetRoot()->GetChildAt(g++ % 100));
        CMatrix m = group->GetLocalMatrix();
        m.m[3][2] += 0.01f;
        group->SetLocalMatrix(m);
        s.graph->RenderScene();
    });
}
BENCHMARK(BM_MoveGroupThenRender);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
