// One translate and one rotate drag step over 1,000 selected frames (target: under 2 ms each on
// one core).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/ClassRegistration.h"
#include "core/CObjectRegistry.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/EditorServices.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko {
namespace {

// Builds 100 parent frames with ten children each, selects the 1,000 children and times single
// drag steps on the edition context. Each benchmark run makes its own scene and begins the
// transform before the timed loop, so only the step itself and its small argument set-up are
// measured. Steps pass the total since the start of the drag, not an increment.
struct DragScene {
    DragScene() {
        // Registration comes before the first CreateInstance call.
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorCoreClasses();
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        edition = static_cast<CEditionInterface*>(CEditionInterface::CreateInstance());
        // The edition gets its graph before Initialize, and the context is fetched only after it.
        edition->SetSceneGraph(graph);
        edition->Initialize();
        context = edition->GetEditionContext();
        // Groups of ten under a parent frame, some of them turned, so both the parent and the
        // world paths are taken.
        for (int g = 0; g < 100; ++g) {
            auto* parent = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
            parent->Initialize();
            CMatrix m;
            // Group 0 stays unturned at the origin, while group 99 is turned by 0.99 and sits at x
            // = 99.
            m.SetRotationY(0.01f * static_cast<float>(g));
            m.m[3][0] = static_cast<float>(g);
            parent->SetLocalMatrix(m);
            graph->GetRoot()->AddChild(parent);
            for (int i = 0; i < 10; ++i) {
                auto* f = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
                f->Initialize();
                f->SetLocalMatrix(CMatrix(CVector3(0.0f, static_cast<float>(i), 1.0f)));
                parent->AddChild(f);
                // The last argument keeps the selection quiet, avoiding a notification for each of
                // the 1,000 frames. Parents are left unselected, so children move relative to a
                // resting parent.
                context->SetSelected(f, true, true);
            }
        }
    }
    ~DragScene() {
        // Done while the edition that supplied the context is still initialised.
        context->ClearSelection();
        edition->Uninitialize();
    }
    CSceneGraph* graph = nullptr;
    CEditionInterface* edition = nullptr;
    CEditionContext* context = nullptr;
};

void BM_TranslateDragStep(benchmark::State& state) {
    DragScene scene;
    scene.context->BeginTransform(TRANSFORM_Translate);
    float x = 0.0f;
    for (auto _ : state) {
        // The total grows on each pass, so no step repeats the last one: the third passes about
        // (0.03, 0, 0.015).
        x += 0.01f;
        scene.context->Translate(CVector3(x, 0.0f, 0.5f * x));
    }
    // 1,000 is 100 groups times ten children; change it together with the loops in DragScene.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TranslateDragStep)->Unit(benchmark::kMicrosecond);

void BM_RotateDragStep(benchmark::State& state) {
    DragScene scene;
    scene.context->BeginTransform(TRANSFORM_Rotate);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.001f;
        // Built afresh from the summed angle, so matrix rounding errors do not pile up over many
        // iterations.
        CMatrix total;
        total.SetRotationY(angle);
        scene.context->Rotate(total);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RotateDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko
BENCHMARK_MAIN();
