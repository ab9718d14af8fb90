// Per-frame cost of gesture detection through the C interface with a full gestures file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "vornex_testing/GestureFixtures.h"
#include "vornex/VornexApi.h"

static void BM_DetectGesturesPerFrame(benchmark::State& state) {
    const std::string path = "/tmp/bench_vornex_" + std::to_string(::getpid()) + ".xml";
    fixtures::WriteFile(path, fixtures::RealisticProfile());
    if (VORNEX_Init(path.c_str()) != 0) {
        state.SkipWithError("gestures file did not load");
        return;
    }
    fixtures::Skeleton skeleton = fixtures::Standing();
    _SBaseGesture* gestures[64];
    int32_t types[64];
    uint32_t frame = 1;
    for (auto _ : state) {
        // A hand moving back and forth keeps the swipe detectors busy.
        skeleton[HandRight].x = fixtures::Fixed(0.1 + 0.8 * ((frame % 20) / 19.0));
        skeleton[Head].h = fixtures::Fixed(0.2 + 0.01 * (frame % 7));
        int32_t count = 0;
        VORNEX_DetectGestures(frame, frame * 33, skeleton.data(), 2.0f, gestures, types, 64, &count);
        VORNEX_ReleaseGestures(gestures, count);
        ++frame;
    }
    VORNEX_Close();
    std::remove(path.c_str());
}
BENCHMARK(BM_DetectGesturesPerFrame);

BENCHMARK_MAIN();
