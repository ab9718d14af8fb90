// Drawing the property graph with five series of 2,000 samples each (target: under 1 ms a frame
// on one core), on the recording device so that the frame's own work is measured.
#include <benchmark/benchmark.h>

#include <cmath>

#include "WindowBenchSetup.h"
#include "core/CObjectRegistry.h"
#include "editorwindows/CPropertyGraph.h"
#include "editorwindows/EditorWindowClasses.h"

namespace brisko {
namespace {

struct Plot : bench::WindowBenchSetup {
    Plot() : WindowBenchSetup(500, 500, true, &RegisterEditorWindowClasses) {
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
    }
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
