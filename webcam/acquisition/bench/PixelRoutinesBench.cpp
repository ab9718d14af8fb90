// Pixel routines on a 640 x 480 image, in bytes per second, beside OpenCV's same operations
// (on one thread, as the routines).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "acquisition/PixelRoutines.h"

namespace {
constexpr int kW = 640;
constexpr int kH = 480;
// 921600 bytes, the size of one 3-byte image.
constexpr int64_t kBytes = kW * kH * 3;

// Multiplying by 7 and keeping the low byte runs through all 256 values before repeating, so the
// image is not flat and is the same on every run.
std::vector<uint8_t> Frame() {
    std::vector<uint8_t> f(kBytes);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7);
    return f;
}

// Counts the 3-byte image once per iteration. The grey conversions use it too, so their rate is in
// colour bytes read, not grey bytes written.
void Count(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * kBytes); }
}  // namespace

static void BM_ConvertRGBToBGR(benchmark::State& state) {
    // The part after the equals sign matches the label of the OpenCV benchmark of the same
    // operation, which pairs the two results.
    state.SetLabel("measured=rgb_to_bgr");
    auto f = Frame();
    for (auto _ : state) {
        // Works in place, so each iteration starts from the previous one's result and no refill is
        // timed.
        ConvertRGBToBGR(f.data(), kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_ConvertRGBToBGR);

static void BM_ConvertRGBToBGRScalar(benchmark::State& state) {
    auto f = Frame();
    for (auto _ : state) {
        ConvertRGBToBGRScalar(f.data(), kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_ConvertRGBToBGRScalar);

static void BM_OpenCV_RGB2BGR(benchmark::State& state) {
    state.SetLabel("anchor=rgb_to_bgr");
    cv::setNumThreads(1);   // one thread, as the routines
    auto f = Frame();
    // Wraps the frame without copying; f must outlive m.
    cv::Mat m(kH, kW, CV_8UC3, f.data());
    for (auto _ : state) {
        cv::cvtColor(m, m, cv::COLOR_RGB2BGR);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_OpenCV_RGB2BGR);

static void BM_FlipAndConvertRGBToBGR(benchmark::State& state) {
    auto f = Frame();
    for (auto _ : state) {
        FlipAndConvertRGBToBGR(f.data(), kW, kH, false);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_FlipAndConvertRGBToBGR);

static void BM_FlipImage(benchmark::State& state) {
    auto f = Frame();
    for (auto _ : state) {
        FlipImage(f.data(), kW, kH, true);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_FlipImage);

static void BM_MirrorImage(benchmark::State& state) {
    auto f = Frame();
    for (auto _ : state) {
        MirrorImage(f.data(), kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_MirrorImage);

static void BM_ConvertRGB24ToGray(benchmark::State& state) {
    state.SetLabel("measured=rgb_to_gray");
    auto f = Frame();
    // One byte a pixel, a third of the colour image.
    std::vector<uint8_t> grey(kW * kH);
    for (auto _ : state) {
        ConvertRGB24ToGray(kW, kH, f.data(), grey.data());
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_ConvertRGB24ToGray);

static void BM_OpenCV_RGB2GRAY(benchmark::State& state) {
    state.SetLabel("anchor=rgb_to_gray");
    // The setting is process-wide, but is repeated here so that this benchmark also runs on one
    // thread when it is selected alone.
    cv::setNumThreads(1);
    auto f = Frame();
    cv::Mat m(kH, kW, CV_8UC3, f.data());
    // Starts empty: the first cvtColor allocates it, and later iterations reuse the memory because
    // size and type stay the same.
    cv::Mat grey;
    for (auto _ : state) {
        cv::cvtColor(m, grey, cv::COLOR_RGB2GRAY);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_OpenCV_RGB2GRAY);

static void BM_ConvertYUY2ToRGB24(benchmark::State& state) {
    std::vector<uint8_t> yuy2(kW * kH * 2, 100);
    // Used only for its size; the pixels are overwritten by the conversion.
    auto out = Frame();
    for (auto _ : state) {
        ConvertYUY2ToRGB24(out.data(), yuy2.data(), kW, kH);
        benchmark::ClobberMemory();
    }
    // Counts the YUY2 input at 2 bytes a pixel, 614400 an iteration, so Count with its 921600
    // would not fit.
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_ConvertYUY2ToRGB24);

BENCHMARK_MAIN();
