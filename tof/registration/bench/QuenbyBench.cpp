// Per-pixel cost of the registration kernels (vector and scalar reference) and per-frame
// cost of the exported queries for a 160 x 120 depth and a 640 x 480 colour image.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "AlignedBlock.h"
#include "RegistrationKernels.h"
#include "quenby/quenby.h"

#ifdef QUENBY_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace Quenby;

namespace {

// Times the registration kernels on synthetic planes and the exported queries through the C
// interface. A kernel is a template argument, so its vector and scalar versions run through the
// same loop on the same seeded input. The query benchmarks need quenby_init before the timed loop
// and quenby_exit after it, because the interface keeps one process-wide state: the fixture does
// this in SetUp and TearDown, MappedDepth in its own body. Inputs are built outside the timed
// loops, except for the map reset in HoleFilling.
constexpr std::size_t kPixels = 160 * 120;
const Lens kLens{500.0f, 320.0f, 500.0f, 240.0f, 0.1f, -0.05f, 0.001f, 0.001f, 0.01f};
const Pose kPose{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {25.0f, 0.0f, 0.0f}};
const Frame kFrame{1.0f / 640, 1.0f / 480, 1.0f, 1.0f};

// Eight planes of kPixels floats in one aligned block. Planes 0 to 3 hold input and the later
// ones, zero-filled by Allocate, receive results. The fixed seed makes a kernel and its scalar
// reference see identical values.
struct Planes {
    Planes() {
        block.Allocate(8 * kPixels * sizeof(float));
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> d(0.5f, 4.0f), r(-600.0f, 600.0f);
        for (std::size_t i = 0; i < kPixels; ++i) {
            P(0)[i] = d(rng);
            // Planes 1 and 2 reach 600 against 1000 in plane 3, a slope of 0.6. Before distortion
            // and translation, a focal length of 500 turns that into 300 pixels either side of the
            // centre: columns 20 to 620, but rows -60 to 540, so some points miss the 480 rows.
            P(1)[i] = r(rng);
            P(2)[i] = r(rng);
            P(3)[i] = 1000.0f;
        }
    }
    float* P(int k) { return block.As<float>() + k * kPixels; }
    AlignedBlock block;
};

void PerPixel(benchmark::State& state) {
    // The inverted rate is time / (iterations * kPixels * 1e-9), which reads as nanoseconds per
    // pixel: a pass of 19.2 microseconds over 19200 pixels shows as 1.
    state.counters["ns_per_pixel"] = benchmark::Counter(
        kPixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <auto Kernel>
void DepthProjection(benchmark::State& state) {
    Planes p;
    for (auto _ : state) {
        Kernel(p.P(0), p.P(1), p.P(2), p.P(3), kPixels, kPose.T, kLens, kFrame, p.P(4), p.P(5));
        // Makes the compiler treat the output planes as read, so it can't drop the stores of an
        // inlined kernel.
        benchmark::ClobberMemory();
    }
    PerPixel(state);
}
BENCHMARK(DepthProjection<ProjectDepthPixels>)->Name("ProjectDepthPixels");
BENCHMARK(DepthProjection<Scalar::ProjectDepthPixels>)->Name("ProjectDepthPixels_scalar");

template <auto Kernel>
void PointProjection(benchmark::State& state) {
    Planes p;
    for (auto _ : state) {
        // Plane 0 is left out here: planes 1 to 3 serve as X, Y and Z, and the pose goes in whole
        // instead of being rotated into the rays beforehand.
        Kernel(p.P(1), p.P(2), p.P(3), kPixels, &kPose, kLens, kFrame, p.P(4), p.P(5));
        benchmark::ClobberMemory();
    }
    PerPixel(state);
}
BENCHMARK(PointProjection<ProjectPoints>)->Name("ProjectPoints");
BENCHMARK(PointProjection<Scalar::ProjectPoints>)->Name("ProjectPoints_scalar");

template <auto Kernel>
void Colour(benchmark::State& state) {
    Planes p;
    for (auto _ : state) {
        Kernel(p.P(1), p.P(2), p.P(3), kPixels, p.P(4), p.P(5), p.P(6));
        benchmark::ClobberMemory();
    }
    PerPixel(state);
}
BENCHMARK(Colour<ConvertColour>)->Name("ConvertColour");
BENCHMARK(Colour<Scalar::ConvertColour>)->Name("ConvertColour_scalar");

// One frame through an exported query, with a calibration close to a real camera pair.
class Exported : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::array<float, 40> r{};
        const float colour[14] = {520, 0, 318, 0, 515, 243, 0, 0, 1, 0.1f, -0.2f, 0.001f, 0.0f, 0.05f};
        const float depth[14] = {125, 0, 80, 0, 125, 60, 0, 0, 1, -0.1f, 0.02f, 0, 0, 0};
        const float pose[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 25, 0, 0};
        std::copy(colour, colour + 14, r.begin());
        std::copy(depth, depth + 14, r.begin() + 14);
        std::copy(pose, pose + 12, r.begin() + 28);
        // Sizes go in as height before width, colour before depth. The threshold of 50 lies below
        // the confidence of 200 set further down, so no point is rejected.
        quenby_init(r.data(), 480, 640, 120, 160, 50, 7.5f);
        points.assign(3 * kPixels, 0.0f);
        // X and Y stay 0 because the mapped queries take Z alone from the triples. Z runs from 1.0
        // to 2.59 along a row.
        for (std::size_t i = 0; i < kPixels; ++i) points[3 * i + 2] = 1.0f + (i % 160) * 0.01f;
        // With a range of 7.5, a raw value of 6000 on the optical axis is 6000 * 7.5 / 32768,
        // about 1.37.
        raw.assign(kPixels, 6000);
        confidence.assign(kPixels, 200);
        yuyv.assign(640 * 480 * 2, 128);
    }
    void TearDown(const benchmark::State&) override { quenby_exit(); }
    std::vector<float> points;
    std::vector<int16_t> raw;
    std::vector<uint16_t> confidence;
    std::vector<uint8_t> yuyv;
};

BENCHMARK_F(Exported, full_uv_mapping_fp)(benchmark::State& state) {
    std::vector<float> uv(2 * kPixels);
    for (auto _ : state) quenby_get_full_uv_mapping_fp(uv.data(), raw.data());
}

BENCHMARK_F(Exported, mapped_rgb_data)(benchmark::State& state) {
    std::vector<uint8_t> bgr(3 * kPixels);
    for (auto _ : state) quenby_get_mapped_rgb_data(bgr.data(), yuyv.data(), points.data());
}

BENCHMARK_F(Exported, rgb_data_640x480)(benchmark::State& state) {
    std::vector<uint8_t> bgr(3 * 640 * 480);
    for (auto _ : state) quenby_get_rgb_data(bgr.data(), yuyv.data());
}

#ifdef QUENBY_BENCH_OPENCV
BENCHMARK_F(Exported, opencv_cvtColor_yuyv_640x480)(benchmark::State& state) {
    // The Mat wraps the fixture's buffer without copying it. The output is allocated in the first
    // pass and reused afterwards, as its size and type don't change.
    cv::Mat in(480, 640, CV_8UC2, yuyv.data()), out;
    for (auto _ : state) cv::cvtColor(in, out, cv::COLOR_YUV2BGR_YUYV);
}
#endif

BENCHMARK_F(Exported, mapped_depth_data_640x480)(benchmark::State& state) {
    // The result has one triple per colour pixel, not per depth pixel, so the colour size sets the
    // length.
    std::vector<float> out(3 * 640 * 480);
    for (auto _ : state) quenby_get_mapped_depth_data(out.data(), points.data(), confidence.data());
}

// Mapped depth through the C interface for a depth size onto a colour size (arguments: depth
// width, colour width; 4:3 images), with the intrinsics scaled to the sizes.
void MappedDepth(benchmark::State& state) {
    const int32_t wd = static_cast<int32_t>(state.range(0)), hd = wd * 3 / 4;
    const int32_t wc = static_cast<int32_t>(state.range(1)), hc = wc * 3 / 4;
    // Matrix entries are in pixels and scale with the image, while distortion and pose don't
    // depend on resolution. For a colour width of 320, sc is 0.5, giving fx 260 and cx 159.
    const float sc = static_cast<float>(wc) / 640.0f, sd = static_cast<float>(wd) / 160.0f;
    std::array<float, 40> r{};
    const float colour[14] = {520 * sc, 0, 318 * sc, 0, 515 * sc, 243 * sc, 0, 0, 1, 0.1f, -0.2f, 0.001f, 0.0f, 0.05f};
    const float depth[14] = {125 * sd, 0, 80 * sd, 0, 125 * sd, 60 * sd, 0, 0, 1, -0.1f, 0.02f, 0, 0, 0};
    const float pose[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 25, 0, 0};
    std::copy(colour, colour + 14, r.begin());
    std::copy(depth, depth + 14, r.begin() + 14);
    std::copy(pose, pose + 12, r.begin() + 28);
    if (quenby_init(r.data(), hc, wc, hd, wd, 50, 7.5f) != 0) {
        state.SkipWithError("init failed");
        return;
    }
    const std::size_t n = static_cast<std::size_t>(wd) * hd;
    std::vector<float> points(3 * n, 0.0f);
    std::vector<uint16_t> confidence(n, 200);
    for (std::size_t i = 0; i < n; ++i) {
        points[3 * i + 2] = 1.0f + static_cast<float>(i % wd) * 2.0f / static_cast<float>(wd);
        // One point in 97 falls below the threshold of 50, so the rejection branch is exercised
        // too: 198 of the 19200 points at 160 x 120.
        if (i % 97 == 0) confidence[i] = 10;
    }
    std::vector<float> out(3 * static_cast<std::size_t>(wc) * hc);
    for (auto _ : state) {
        quenby_get_mapped_depth_data(out.data(), points.data(), confidence.data());
        benchmark::DoNotOptimize(out.data());
    }
    quenby_exit();
}
BENCHMARK(MappedDepth)->Args({160, 320})->Args({320, 640})->Args({160, 640})->Unit(benchmark::kMicrosecond);

template <auto Kernel>
void HoleFilling(benchmark::State& state) {
    const int32_t w = 640, h = 480;
    // The map has a frame two pixels wide on each side plus the slack the fill kernels expect.
    // Pixel (r, c) lies at (r + 2) * (w + 4) + c + 2, so (1, 1) is element 1935.
    const std::size_t framed = static_cast<std::size_t>(w + 4) * (h + 4) + kFillSlack;
    std::vector<float> D0(framed, -1.0f), D(framed);
    std::vector<int32_t> M(framed);
    std::mt19937 rng(3);
    // About a quarter of the inner pixels get a depth. The outermost rows and columns stay at -1,
    // as GetMappedDepthData leaves them before its fill.
    for (int32_t r = 1; r + 1 < h; ++r)
        for (int32_t c = 1; c + 1 < w; ++c)
            if (rng() % 4 == 0) D0[static_cast<std::size_t>(r + 2) * (w + 4) + c + 2] = 1000.0f + r;
    for (auto _ : state) {
        // The kernel fills D in place, so without this copy later passes would find the holes
        // already closed. The sizes match, so the assignment doesn't reallocate.
        D = D0;
        std::fill(M.begin(), M.end(), kFillInfinite);
        Kernel(D.data(), M.data(), w, h);
        benchmark::DoNotOptimize(D.data());
    }
}
BENCHMARK(HoleFilling<FillHoles>)->Name("FillHoles_640x480")->Unit(benchmark::kMicrosecond);
BENCHMARK(HoleFilling<Scalar::FillHoles>)->Name("FillHoles_640x480_scalar")->Unit(benchmark::kMicrosecond);
// The map's reset alone, the part of the two above that is not the fill.
void NoFill(float*, int32_t*, int32_t, int32_t) {}
BENCHMARK(HoleFilling<NoFill>)->Name("FillHoles_640x480_reset_only")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
