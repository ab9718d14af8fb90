// The engine's per-frame work: the scene, the trackers and the camera images.
#include <benchmark/benchmark.h>

#include "SceneRenderer.h"
#include "SceneScript.h"
#include "SceneTrackers.h"

using namespace depthengine;

namespace {

// Times rendering together with the evaluation of the script, since both run inside the loop. The
// height follows from the width at 4:3, so 160 gives 120.
void RenderFrame(benchmark::State& state) {
    CameraModel camera;
    camera.width = static_cast<int>(state.range(0));
    camera.height = camera.width * 3 / 4;
    SceneRenderer renderer(camera);
    const SceneScript script(2);
    RenderedFrame frame;
    double t = 5.0;
    for (auto _ : state) {
        renderer.render(script.at(t), frame);
        t += 1.0 / 30.0;
        // Keeps the optimizer from dropping the points as unused.
        benchmark::DoNotOptimize(frame.points.data());
    }
}
BENCHMARK(RenderFrame)->Arg(160)->Arg(320)->Arg(640)->Unit(benchmark::kMicrosecond);

void SceneAndTrackers(benchmark::State& state) {
    const SceneScript script(2);
    UserTracker users;
    UiTracker ui;
    std::vector<EngineEvent> events;
    double t = 0.0;
    for (auto _ : state) {
        const SceneState s = script.at(t);
        users.update(s, 2, events);
        // Needs the user tracker's result for this same frame.
        ui.update(s.users[0], users.isActive(0), t, UiSettings(), events);
        // Keeps the list from growing with the number of iterations.
        events.clear();
        t += 1.0 / 30.0;
    }
}
BENCHMARK(SceneAndTrackers);

}  // namespace

BENCHMARK_MAIN();
