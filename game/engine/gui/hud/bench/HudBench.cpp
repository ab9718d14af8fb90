// The 2D layer's per-frame work: the hover search with UpdateHoveredItem over 1,000 items and three
// devices, and the 2D pass laying out 1,000 frames. Target: 0.5 ms each on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudItem.h"
#include "hud/CHudManager.h"
#include "hud/CHudPointingDevice.h"
#include "hud/HudClasses.h"
#include "hud/HudViewHooks.h"
#include "render/RenderClasses.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "toolkit/ToolkitClasses.h"

namespace {

using namespace brisko;

// Registers the classes the benchmarks create and supplies a fixed 1920 x 1080 viewport, so the
// layout has a screen size without a window.
void Register() {
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterRenderClasses();
    RegisterToolkitClasses();
    RegisterHudClasses();
    GetViewportSources().renderingViewportRect = [](CIntRect* out) {
        *out = CIntRect(0, 0, 1920, 1080);
        return true;
    };
}

// 1,000 items in 100 groups of 10 (a group item with nine children), spread over the screen.
struct Hud {
    // The scene is built in the constructor, outside the timed loops.
    CSceneGraph* graph = nullptr;
    CSceneFrame2d* context = nullptr;
    std::vector<CHudPointingDevice*> devices;
    CHudCursor* cursor = nullptr;

    // Builds the same tree from HUD items for the hover search, or from plain frames for the
    // layout pass.
    explicit Hud(bool items) {
        Register();
        CHudManager* hud = CHudManager::Get();
        hud->Initialize();
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        context = CSceneFrame2d::CreateUserInterfaceRoot();
        graph->GetRoot()->AddChild(context);
        for (int g = 0; g < 100; ++g) {
            CSceneFrame2d* group = Make(items);
            context->AddChild(group);
            // Ten columns 190 apart and ten rows 100 apart. The last group starts at (1710, 900)
            // and ends at (1890, 990), so the groups fit the viewport without overlapping.
            group->SetPositionX((g % 10) * 190);
            group->SetPositionY((g / 10) * 100);
            group->SetWidth(180);
            group->SetHeight(90);
            for (int i = 0; i < 9; ++i) {
                CSceneFrame2d* child = Make(items);
                group->AddChild(child);
                // Three by three children inside the group: the last one starts at (120, 60) and
                // ends at (175, 85), within 180 x 90.
                child->SetPositionX((i % 3) * 60);
                child->SetPositionY((i / 3) * 30);
                child->SetWidth(55);
                child->SetHeight(25);
            }
        }
        hud->SetContextFrame(context);
        for (int d = 0; d < 3; ++d) {
            auto* device = static_cast<CHudPointingDevice*>(CHudPointingDevice::CreateInstance());
            device->Initialize();
            devices.push_back(device);
        }
        cursor = static_cast<CHudCursor*>(CHudCursor::CreateInstance());
        cursor->Initialize();
        auto* data = static_cast<CHudCursorData*>(CHudCursorData::CreateInstance());
        data->Initialize();
        data->SetDeviceKind(0);
        cursor->SetHudCursorData(data);
        hud->SetCursor(cursor);
    }
    // Returns an initialized frame of either kind. Items are shown immediately, so they do not
    // depend on updates to become visible.
    static CSceneFrame2d* Make(bool item) {
        CSceneFrame2d* f = item ? static_cast<CSceneFrame2d*>(CHudItem::CreateInstance())
                                : static_cast<CSceneFrame2d*>(CSceneFrame2d::CreateInstance());
        f->Initialize();
        if (item) {
            auto* hudItem = static_cast<CHudItem*>(f);
            hudItem->SetInteractsWithCursor(true);
            hudItem->SetAlignHover(true);
            hudItem->Show(true);
        }
        return f;
    }
};

// Times one hover update per iteration, with the cursor at a new place each time.
void BM_HoverSearchThreeDevices(benchmark::State& state) {
    Hud hud(true);
    CHudManager* manager = CHudManager::Get();
    int step = 0;
    for (auto _ : state) {
        // The steps 37 and 53 share no factor with 1900 and 1000, so the cursor sweeps over groups
        // and gaps alike; the position pair repeats only after 19,000 steps.
        hud.cursor->SetPositionX((step * 37) % 1900);
        hud.cursor->SetPositionY((step * 53) % 1000);
        ++step;
        manager->UpdateHoveredItem(hud.cursor);
        // Keeps the result observable, so the compiler cannot discard the search.
        benchmark::DoNotOptimize(manager->HoveredItem);
    }
}
BENCHMARK(BM_HoverSearchThreeDevices)->Unit(benchmark::kMicrosecond);

// The tree does not change between iterations, so this measures the 2D pass over an unchanged
// layout.
void BM_LayOut1000FramesIn2dPass(benchmark::State& state) {
    Hud hud(false);
    for (auto _ : state) benchmark::DoNotOptimize(hud.graph->RenderFrames2d());
}
BENCHMARK(BM_LayOut1000FramesIn2dPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
