// The calibration depth picture: a 640 x 480 depth frame coloured into a 1024-wide texture,
// beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "calibration/DepthGradient.h"

namespace {

// The pitch is in bytes: 1024 texels of 4 bytes make 4096. A 640-pixel row fills 2560 of them, and
// the remaining 1536 are left untouched.
constexpr int32_t kWidth = 640, kHeight = 480, kPitch = 1024 * 4;

std::vector<int16_t> Frame() {
    std::vector<int16_t> depth(static_cast<size_t>(kWidth) * kHeight);
    // The modulus keeps every value in 0..11999, so it fits an int16_t: index 324 gives 11988 and
    // index 325 wraps to 25. With the default limits of 1.5, 6 and 10.5 m, the frame has depths
    // before, inside and beyond both bands.
    for (size_t i = 0; i < depth.size(); ++i) depth[i] = static_cast<int16_t>((i * 37) % 12000);
    return depth;
}

brisko::SDepthGradient Gradient() {
    brisko::SDepthGradient g;
    g.front = brisko::CColor(23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f);
    g.back = brisko::CColor(2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f);
    return g;
}

void BM_DepthGradientTable(benchmark::State& state) {
    state.SetLabel("measured=gradient");
    const std::vector<int16_t> depth = Frame();
    std::vector<uint8_t> texture(static_cast<size_t>(kPitch) * 512);
    // The table and the gradient live outside the loop, so a table kept for an unchanged gradient
    // serves the later iterations too.
    brisko::CDepthGradientTable table;
    const brisko::SDepthGradient g = Gradient();
    for (auto _ : state) {
        table.Fill(g, depth.data(), kWidth, kHeight, texture.data(), kPitch);
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_DepthGradientTable)->Unit(benchmark::kMicrosecond);

void BM_DepthGradientReference(benchmark::State& state) {
    state.SetLabel("anchor=gradient");
    const std::vector<int16_t> depth = Frame();
    std::vector<uint8_t> texture(static_cast<size_t>(kPitch) * 512);
    const brisko::SDepthGradient g = Gradient();
    for (auto _ : state) {
        // Input, gradient, size and pitch equal those of the table benchmark, so the two times can
        // be compared directly.
        brisko::FillDepthGradientReference(g, depth.data(), kWidth, kHeight, texture.data(), kPitch);
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_DepthGradientReference)->Unit(benchmark::kMicrosecond);

// The same number of texture bytes copied row by row.
void BM_DepthGradientMemcpy(benchmark::State& state) {
    // The source rows are packed at 2560 bytes while the target rows are 4096 apart, so one single
    // copy would not line up. Each iteration moves 480 * 2560 = 1,228,800 bytes.
    std::vector<uint8_t> source(static_cast<size_t>(kWidth) * 4 * kHeight, 7);
    std::vector<uint8_t> texture(static_cast<size_t>(kPitch) * 512);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(texture.data() + static_cast<size_t>(y) * kPitch, source.data() + static_cast<size_t>(y) * kWidth * 4,
                        static_cast<size_t>(kWidth) * 4);
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_DepthGradientMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
