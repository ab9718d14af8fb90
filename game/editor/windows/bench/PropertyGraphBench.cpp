// Drawing the property graph with five series of 2,000 samples each (target: under 1 ms a frame
// on one core), on the recording device so that the frame's own work is measured.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "editorwindows/CPropertyGraph.h"
#include "editorwindows/EditorWindowClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko {
namespace {

gfx::D3DPRESENT_PARAMETERS Device() {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 500;
    pp.BackBufferHeight = 500;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    return pp;
}

struct Plot {
    Plot() : device(Device()) {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorWindowClasses();
        SetD3DDevice(&device);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        shared = CWindowShared::Get();
        shared->Initialize();
        manager = CWindowManager::Get();
        manager->Initialize();
        graph = static_cast<CPropertyGraph*>(CObjectRegistry::Get()->CreateObject("CPropertyGraph"));
        graph->SetSize(500, 500);
        graph->Initialize();
        CPropertyGraphData* data = graph->GetPropertyGraphData();
        for (int s = 0; s < 5; ++s) data->AddSeries();
        for (int i = 0; i < 2000; ++i)
            for (size_t s = 0; s < 5; ++s) {
                const float x = 0.01f * static_cast<float>(i);
                data->AddSample(s, x, static_cast<float>(s + 1) * std::sin(x * static_cast<float>(s + 1)));
            }
    }
    ~Plot() {
        graph->Uninitialize();
        manager->Uninitialize();
        shared->Uninitialize();
        draw->Uninitialize();
        renderer->Uninitialize();
        SetD3DDevice(nullptr);
    }
    gfx::RecordingDevice device;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowShared* shared = nullptr;
    CWindowManager* manager = nullptr;
    CPropertyGraph* graph = nullptr;
};

void BM_PropertyGraphFiveSeriesOf2000(benchmark::State& state) {
    Plot plot;
    for (auto _ : state) {
        plot.device.BeginScene();
        plot.graph->DrawContent();
        plot.device.EndScene();
        plot.device.ClearCalls();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PropertyGraphFiveSeriesOf2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
