// Both avatars rebuilt from two 320 x 240 body masks, as every frame of a two-player level.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "wall/CGameAvatar.h"
#include "wall/WallClasses.h"

namespace {

// A standing figure: torso, head and two arm lines of lower confidence.
std::vector<uint8_t> BodyMask(int centre) {
    // The fill bounds below are inclusive and unclipped, so the arms, which reach 90 pixels either
    // way, limit centre to 90..229. The bodies at 100 and 220 span columns 10..190 and 130..310.
    constexpr int w = 320, h = 240;
    std::vector<uint8_t> mask(static_cast<size_t>(w * h), 0);
    auto fill = [&](int x0, int y0, int x1, int y1, uint8_t v) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) mask[static_cast<size_t>(y * w + x)] = v;
    };
    fill(centre - 30, 60, centre + 30, 230, 255);
    fill(centre - 12, 20, centre + 12, 58, 255);
    // The arms end one column outside the torso, so no pixel is written twice and each line keeps
    // its own confidence, 80 on this side and 120 on the other.
    fill(centre - 90, 80, centre - 31, 84, 80);
    fill(centre + 31, 80, centre + 90, 84, 120);
    return mask;
}

void BM_RebuildBothAvatars(benchmark::State& state) {
    brisko::RegisterWallClasses();
    auto* one = static_cast<brisko::CGameAvatar*>(brisko::CGameAvatar::CreateInstance());
    auto* two = static_cast<brisko::CGameAvatar*>(brisko::CGameAvatar::CreateInstance());
    one->Initialize();
    two->Initialize();
    // Both masks are built before the loop, so painting them is not timed.
    const std::vector<uint8_t> left = BodyMask(100), right = BodyMask(220);
    for (auto _ : state) {
        one->UpdateFromMask({left.data(), 320, 240});
        two->UpdateFromMask({right.data(), 320, 240});
        // Keeps the compiler from discarding the rebuilds, whose results are otherwise unused
        // inside the loop.
        benchmark::DoNotOptimize(one->GetPlayerPoints().data());
        benchmark::DoNotOptimize(two->GetPlayerPoints().data());
    }
    state.counters["points"] = static_cast<double>(one->GetPlayerPointCount() + two->GetPlayerPointCount());
    one->Uninitialize();
    two->Uninitialize();
}
BENCHMARK(BM_RebuildBothAvatars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
