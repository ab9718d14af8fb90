// The per-skeleton mask work of the tracker: the 640x480 body mask, its resampling to the game
// size and the arm lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "tracking/BodyMask.h"
#include "tracking/VyrSkeleton.h"

namespace {

// Zeroes the struct first, so fields not assigned here have a known value. The u and v pairs are
// shares of the image: joint 0 at (0.5, 0.75) is pixel (320, 360) at 640x480.
_SSkeletonData Skeleton() {
    _SSkeletonData s;
    std::memset(&s, 0, sizeof s);
    s.trackingState = KV_SKELETON_TRACKED;
    const float uv[20][2] = {{0.5f, 0.75f}, {0.5f, 0.5f}, {0.5f, 0.35f}, {0.5f, 0.2f},  {0.42f, 0.35f},
                             {0.34f, 0.45f}, {0.3f, 0.5f}, {0.27f, 0.56f}, {0.58f, 0.35f}, {0.66f, 0.3f},
                             {0.7f, 0.25f}, {0.72f, 0.2f}, {0.46f, 0.75f}, {0.46f, 0.85f}, {0.46f, 0.93f},
                             {0.46f, 0.95f}, {0.54f, 0.75f}, {0.54f, 0.85f}, {0.54f, 0.93f}, {0.54f, 0.95f}};
    for (int j = 0; j < 20; ++j) {
        s.joints[j].u = uv[j][0];
        s.joints[j].v = uv[j][1];
        // Depth must lie within 0 to 1 for an arm line to be drawn; 0.5 gives grey 255 - 250 * 0.5
        // = 130.
        s.joints[j].z = 0.5f;
    }
    return s;
}

void BM_MaskResampleArmLines(benchmark::State& state) {
    const _SSkeletonData skeleton = Skeleton();
    std::vector<uint8_t> camera(640 * 480), game(320 * 240);
    for (auto _ : state) {
        brisko::DrawBodyMask(camera.data(), 640, 480, skeleton);
        brisko::ResampleMaskNearest(camera.data(), 640, 480, game.data(), 320, 240);
        // Drawn last because the resampling writes the whole game mask and would erase the lines.
        // Both buffers are reused, so the timing holds no vector allocation here.
        brisko::DrawArmDepthLines(brisko::SMaskView{game.data(), 320, 240}, skeleton);
        benchmark::DoNotOptimize(game.data());
    }
}
BENCHMARK(BM_MaskResampleArmLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
