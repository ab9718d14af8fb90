// The avatar picture's texture update for a full-body 320 x 240 mask (clean, outline, two
// Scale2x passes into a 2048-wide texture), beside OpenCV's nearest x4 resize of the same crop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "wallmasks/MaskFilters.h"

#if defined(MASK_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// The benchmarks share this frame size, and the crop, strides and buffer sizes below derive from
// it. The avatar and OpenCV texture sizes are fixed separately, so a larger frame must still fit
// 2048 x 1024 after the x4 enlargement.
constexpr int kW = 320, kH = 240;

// A standing body: head, trunk, arms and legs of 255, filling most of the frame.
std::vector<uint8_t> BodyMask() {
    std::vector<uint8_t> m(kW * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float dx = x - 160.0f, dy = y - 30.0f;
            const bool head = dx * dx + dy * dy < 400.0f;
            const bool trunk = y >= 50 && y < 150 && std::abs(dx) < 50;
            const bool arms = y >= 55 && y < 75 && std::abs(dx) < 150;
            const bool legs = y >= 150 && y < 238 && std::abs(dx) > 8 && std::abs(dx) < 45;
            if (head || trunk || arms || legs) m[y * kW + x] = 255;
        }
    return m;
}

// The buffers are allocated before the loop, so only the four filter calls are timed. The stages
// alternate between a and b because a filter's source and destination must not overlap.
void BM_AvatarTextureUpdate(benchmark::State& state) {
#if defined(MASK_BENCH_OPENCV)
    // The anchor with the same name is compiled only with OpenCV, so the label is set only then.
    state.SetLabel("measured=texture");
#endif
    const std::vector<uint8_t> mask = BodyMask();
    const int cw = kW - 2, ch = kH - 2;   // the body's bounds
    const uint8_t* crop = mask.data() + 1 + kW;
    const int texW = 2048, texH = 1024;
    std::vector<uint8_t> a(texW * texH), b(texW * texH), texture(texW * texH);
    for (auto _ : state) {
        // Each output row is one zero, 318 results and one zero, which makes the packed width of
        // 320 that the next call takes as w. The two doublings then give 640 x 476 and 1280 x 952.
        brisko::CleanMask(crop, mask.size() - 1 - kW, cw, ch, kW, cw, 1, a.data(), a.size(), 5, 7, 175);
        const int w = cw + 2;
        brisko::OutlineMask(a.data(), a.size(), w, ch, b.data(), b.size(), 175, 220);
        brisko::Scale2xMask(b.data(), b.size(), w, ch, w, 2 * w, a.data(), a.size());
        brisko::Scale2xMask(a.data(), a.size(), 2 * w, 2 * ch, 2 * w, texW, texture.data(), texture.size());
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_AvatarTextureUpdate)->Unit(benchmark::kMicrosecond);

void BM_Scale2xScalarPass(benchmark::State& state) {
    state.SetLabel("anchor=scale2x");
    const std::vector<uint8_t> mask = BodyMask();
    // Exactly 480 rows of 640 bytes; one byte less and the last source row would be skipped.
    std::vector<uint8_t> out(4 * kW * kH);
    for (auto _ : state) {
        brisko::Scale2xMaskScalar(mask.data(), mask.size(), kW, kH, kW, 2 * kW, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Scale2xScalarPass)->Unit(benchmark::kMicrosecond);

// Same mask and buffers as the scalar pass, so the two times compare directly. Without SSE2 both
// run the same scalar code.
void BM_Scale2xPass(benchmark::State& state) {
    state.SetLabel("measured=scale2x");
    const std::vector<uint8_t> mask = BodyMask();
    std::vector<uint8_t> out(4 * kW * kH);
    for (auto _ : state) {
        brisko::Scale2xMask(mask.data(), mask.size(), kW, kH, kW, 2 * kW, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Scale2xPass)->Unit(benchmark::kMicrosecond);

#if defined(MASK_BENCH_OPENCV)
void BM_OpenCvNearestX4(benchmark::State& state) {
    state.SetLabel("anchor=texture");
    // The mask filters run on one thread, so the resize is held to one as well.
    cv::setNumThreads(1);
    std::vector<uint8_t> mask = BodyMask();
    const cv::Mat whole(kH, kW, CV_8UC1, mask.data());
    const cv::Mat crop = whole(cv::Rect(1, 1, kW - 2, kH - 2));
    cv::Mat texture(1024, 2048, CV_8UC1, cv::Scalar(0));
    // A view into texture, 1272 x 952. Its size and type already match the result, so resize
    // writes in place instead of allocating a new image.
    cv::Mat target = texture(cv::Rect(0, 0, 4 * (kW - 2), 4 * (kH - 2)));
    for (auto _ : state) {
        cv::resize(crop, target, target.size(), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(texture.data);
    }
}
BENCHMARK(BM_OpenCvNearestX4)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
