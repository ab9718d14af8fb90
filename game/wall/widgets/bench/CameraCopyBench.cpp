// The camera widget's per-frame copy of a 640 x 480 24-bit frame into a 1024-texel-pitch ARGB
// texture, mirrored and converted, beside a plain memcpy of the same source bytes in the same
// run. Target: at most 1 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "widgets/CameraImageCopy.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kStride = kWidth * 3;
constexpr int32_t kPitch = 1024 * 4;

std::vector<uint8_t> Frame() {
    std::vector<uint8_t> frame(static_cast<size_t>(kStride) * kHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    return frame;
}

void BM_MirrorRgbToArgb(benchmark::State& state) {
    state.SetLabel("measured=camera_copy");
    const std::vector<uint8_t> src = Frame();
    std::vector<uint8_t> texture(static_cast<size_t>(kPitch) * 512);
    for (auto _ : state) {
        brisko::MirrorRgbToArgb(src.data(), kStride, kWidth, kHeight, texture.data(), kPitch);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MirrorRgbToArgb)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    state.SetLabel("anchor=camera_copy");
    const std::vector<uint8_t> src = Frame();
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
