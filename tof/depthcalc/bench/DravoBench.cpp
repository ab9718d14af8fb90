// Per-pixel cost of every kernel (vector and scalar reference) and per-frame cost of the
// whole output path. Targets: 0.5 ms per 160 x 120 frame, 2 ms per 320 x 240 frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "dravo_testing/TestSupport.h"
#include "dravo/CTOFControllerSlave.h"
#include "dravo/SlopeSmoothing.h"

#ifdef DRAVO_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

using namespace Dravo;

namespace {

// Starts from the shared test parameters and overrides only plane_size: 640 x 120 = 76800 samples.
// Model 61 takes the override below revision 600, so revision 500 gets it and 650 keeps the shared
// value.
dravo_params_t Params(uint32_t hw, uint32_t w, uint32_t h, uint32_t rev, uint32_t flags) {
    dravo_params_t p = DravoTest::Params(hw, w, h, rev, flags);
    // The window layout reads four planes of 640 x 120 samples.
    if ((hw == 61 && rev < 600) || hw == 71) p.plane_size = 76800;
    return p;
}

// The seed is fixed, so each call writes the same sequence and runs stay comparable. The count is
// in 16-bit samples, not bytes, which is why callers halve a byte size.
void Fill(int16_t* raw, std::size_t count) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> d(-4000, 4000);
    for (std::size_t i = 0; i < count; ++i) raw[i] = static_cast<int16_t>(d(rng));
}

// The counter is multiplied by the iterations, divided by the elapsed time and then inverted. With
// 19200 pixels at 19.2 us per iteration, 1.92e-5 / 1.92e-5 s gives 1, read as 1 ns per pixel.
void PerPixel(benchmark::State& state, uint32_t pixels) {
    // Inverted rate of pixels: seconds per pixel, scaled to nanoseconds.
    state.counters["ns_per_pixel"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times one kernel by calling it directly on the controller's own buffers, without a buffer swap
// or getter. Setup and filling stay outside the timed loop, and raw stays usable only while c
// lives.
void Kernel(benchmark::State& state, PhaseKernel kernel, uint32_t hw, uint32_t w, uint32_t h, uint32_t rev) {
    auto p = Params(hw, w, h, rev, 0);
    CTOFControllerSlave c(1, &p);
    auto [raw, bytes] = c.ProcessingBuffer();
    Fill(static_cast<int16_t*>(raw), bytes / 2);
    for (auto _ : state) {
        kernel(40, 10, static_cast<const int16_t*>(raw), c.Memory());
        // Makes the compiler treat the kernel's output as observed, so it can't discard the
        // stores.
        benchmark::ClobberMemory();
    }
    PerPixel(state, c.Memory().pixel_count);
}

// The name serves as both label and function, so it must exist in Dravo and in Scalar with the
// same signature. KERNEL(phase_iq, ...) registers Kernel/phase_iq and Kernel/phase_iq_scalar on
// equal input.
#define KERNEL(name, hw, w, h, rev)                                                       \
    BENCHMARK_CAPTURE(Kernel, name, name, hw, w, h, rev);                                 \
    BENCHMARK_CAPTURE(Kernel, name##_scalar, Scalar::name, hw, w, h, rev)

KERNEL(phase_window, 61, 160, 120, 500);
KERNEL(phase_window_ambient, 61, 160, 120, 500);
KERNEL(phase_iq, 61, 160, 120, 650);
KERNEL(phase_iq_ambient, 61, 160, 120, 650);
KERNEL(phase_iq_mark, 61, 160, 120, 650);
KERNEL(phase_iq_mark_ambient, 61, 160, 120, 650);
KERNEL(phase_iq_sat, 61, 160, 120, 650);
KERNEL(phase_iq_sat_ambient, 61, 160, 120, 650);
KERNEL(phase_iq_mark_sat, 61, 160, 120, 650);
KERNEL(phase_iq_mark_sat_ambient, 61, 160, 120, 650);
KERNEL(phase_iq_relative, 61, 160, 120, 8602);
KERNEL(phase_planes, 42, 320, 240, 0);
KERNEL(phase_planes_ambient, 42, 320, 240, 0);
KERNEL(phase_planes14_flip, 41, 320, 240, 0);
KERNEL(phase_planes14_flip_ambient, 41, 320, 240, 0);

#ifdef DRAVO_BENCH_OPENCV
// The same angle from OpenCV, on I and Q already converted to floats.
void OpenCVPhase(benchmark::State& state) {
    std::vector<int16_t> raw(2 * kWindowPixels);
    Fill(raw.data(), raw.size());
    cv::Mat I(1, kWindowPixels, CV_32F), Q(1, kWindowPixels, CV_32F), angle;
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        I.at<float>(i) = raw[i];
        Q.at<float>(i) = raw[kWindowPixels + i];
    }
    for (auto _ : state) {
        cv::phase(Q, I, angle);
        benchmark::ClobberMemory();
    }
    PerPixel(state, kWindowPixels);
}
BENCHMARK(OpenCVPhase)->Name("Kernel/opencv_phase_float");
#endif

void Vertex(benchmark::State& state, VertexStage stage) {
    auto p = Params(42, 320, 240, 0, 0);
    CTOFControllerSlave c(1, &p);
    CTOFMemory& m = c.Memory();
    // The step 37 is odd, so 32768 consecutive pixels visit every value from 0 to 32767 once.
    // Pixel 885 gets 32745 and pixel 886 wraps to 14.
    for (uint32_t i = 0; i < m.pixel_count; ++i) m.phase[i] = static_cast<int16_t>((i * 37) % 32768);
    for (auto _ : state) {
        stage(0, m);
        benchmark::ClobberMemory();
    }
    PerPixel(state, m.pixel_count);
}

BENCHMARK_CAPTURE(Vertex, vertices_fixed, vertices_fixed);
BENCHMARK_CAPTURE(Vertex, vertices_fixed_scalar, Scalar::vertices_fixed);
BENCHMARK_CAPTURE(Vertex, vertices_fixed_marked, vertices_fixed_marked);
BENCHMARK_CAPTURE(Vertex, vertices_fixed_marked_scalar, Scalar::vertices_fixed_marked);
BENCHMARK_CAPTURE(Vertex, vertices_float, vertices_float);
BENCHMARK_CAPTURE(Vertex, vertices_float_scalar, Scalar::vertices_float);
BENCHMARK_CAPTURE(Vertex, vertices_float_marked, vertices_float_marked);
BENCHMARK_CAPTURE(Vertex, vertices_float_marked_scalar, Scalar::vertices_float_marked);

void Smoothing(benchmark::State& state, bool vector) {
    auto p = Params(42, 320, 240, 0, 0);
    CTOFControllerSlave c(1, &p);
    CTOFMemory& m = c.Memory();
    AlignedArray<int16_t> table, weights;
    AlignedArray<int32_t> products;
    BuildSlopeWeightTable(table);
    weights.Allocate(SlopeWorkEntries(m.columns, m.pixel_count));
    products.Allocate(SlopeWorkEntries(m.columns, m.pixel_count));
    std::vector<int16_t> scene(m.pixel_count);
    // A ramp of 20 per column with a ripple of 0 to 49, which stays between 4000 and 10429 and so
    // fits int16_t.
    for (uint32_t i = 0; i < m.pixel_count; ++i) scene[i] = static_cast<int16_t>(4000 + (i % 320) * 20 + (i * 7) % 50);
    for (auto _ : state) {
        // Restores the scene so that no iteration starts from the phases the last one left. The
        // copy is inside the timed loop and counts towards the result.
        std::memcpy(m.phase.data(), scene.data(), scene.size() * 2);
        if (vector) smooth_phase_by_slope(m, products.data(), weights.data(), m.pixel_count, table.data());
        else Scalar::smooth_phase_by_slope(m, products.data(), weights.data(), m.pixel_count, table.data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, m.pixel_count);
}

BENCHMARK_CAPTURE(Smoothing, smooth_phase_by_slope, true);
BENCHMARK_CAPTURE(Smoothing, smooth_phase_by_slope_scalar, false);

// A new raw frame, then phase, confidence, fixed-point and floating-point vertices.
void FullFrame(benchmark::State& state, uint32_t hw, uint32_t w, uint32_t h, uint32_t rev, uint32_t flags) {
    auto p = Params(hw, w, h, rev, flags);
    CTOFControllerSlave c(1, &p);
    // Both fills come before timing, so the cost of random numbers stays out of the loop.
    for (int k = 0; k < 2; ++k) {
        auto [raw, bytes] = c.FillBuffer();
        Fill(static_cast<int16_t*>(raw), bytes / 2);
        c.SwapBuffers();
    }
    c.SetConfidenceThreshold(40);
    c.SetPhaseDelay(10);
    const int16_t* s;
    const float* f;
    uint32_t n;
    for (auto _ : state) {
        c.SwapBuffers();
        c.GetConfidenceMap(&s, &n);
        c.GetPhaseMap(&s, &n);
        c.GetVertices(&s, &n);
        c.GetVerticesFloatingPoint(&f, &n);
        benchmark::DoNotOptimize(f);
    }
    // Inverted as in PerPixel, but per frame: 1000 iterations in 0.5 s give 1000 * 1e-3 / 0.5 = 2,
    // inverted to 0.5 ms.
    state.counters["ms_per_frame"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(FullFrame, model61_window_160x120, 61, 160, 120, 500, 0x10);
BENCHMARK_CAPTURE(FullFrame, model61_iq_160x120, 61, 160, 120, 650, 0x13);
// The smoothed rows differ from the row above them only by flag 0x20, so subtracting the two gives
// the cost of that flag.
BENCHMARK_CAPTURE(FullFrame, model61_iq_smoothed_160x120, 61, 160, 120, 650, 0x33);
BENCHMARK_CAPTURE(FullFrame, model42_planes_320x240, 42, 320, 240, 0, 0x10);
BENCHMARK_CAPTURE(FullFrame, model42_planes_smoothed_320x240, 42, 320, 240, 0, 0x30);

}  // namespace

BENCHMARK_MAIN();
