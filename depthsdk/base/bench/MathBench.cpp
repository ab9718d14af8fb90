// Nanoseconds per operation of the hot math paths: frame composition, slerp and point
// transforms. Inputs rotate through a small table so the compiler cannot fold them.
#include <benchmark/benchmark.h>

#include <array>

#include "mv/Frame.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"
#include "mv/Vector3.h"

using namespace MV;

namespace {

// Table size for the rotating inputs. Being a power of two, it lets the compiler turn the unsigned
// modulo into a cheap mask, which adds little to the measured time.
constexpr size_t kCount = 64;

// Builds the same 64 frames on each call, so runs are comparable. The x part of the vector handed
// to Quaternion is fixed at 1, which keeps that vector from being zero for any k.
std::array<Frame, kCount> makeFrames() {
    std::array<Frame, kCount> frames;
    for (size_t i = 0; i < kCount; ++i) {
        const float k = static_cast<float>(i);
        frames[i] = Frame(Quaternion(0.1f * k, Vector3(1.0f, 0.5f * k, 2.0f - k)), Vector3(k, -k, 0.5f * k));
    }
    return frames;
}

// The table is built before the loop and so stays out of the timing. The second operand sits 7
// entries ahead and wraps around: i = 60 pairs with entry 3.
void FrameCompose(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    for (auto _ : state) {
        Frame f = frames[i % kCount] * frames[(i + 7) % kCount];
        // Without this the unused result would let the optimiser drop the work being measured.
        benchmark::DoNotOptimize(f);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FrameCompose);

void FrameInverse(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    for (auto _ : state) {
        Frame f = frames[i++ % kCount].getInverse();
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FrameInverse);

void QuaternionSlerp(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    for (auto _ : state) {
        // Runs through 0, 1/16, ... 1, both ends included. Since 17 and 64 share no factor, a
        // pairing of t and frame returns only after 1088 rounds.
        const float t = static_cast<float>(i % 17) / 16.0f;
        Quaternion q = Quaternion::Slerp(t, frames[i % kCount].rotation, frames[(i + 3) % kCount].rotation, true);
        benchmark::DoNotOptimize(q);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QuaternionSlerp);

void FrameSlerp(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    for (auto _ : state) {
        Frame f;
        f.slerp(frames[i % kCount], frames[(i + 3) % kCount], static_cast<float>(i % 17) / 16.0f);
        benchmark::DoNotOptimize(f);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FrameSlerp);

void TransformPoint(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    Vector3 p(0.3f, -1.2f, 2.5f);
    for (auto _ : state) {
        // Each result is the next input, so the rounds form a dependency chain and cannot overlap
        // freely. The factor 0.5 shrinks the point each time, so the chained offsets do not pile
        // up.
        p = Vector3::TransformPoint(frames[i++ % kCount], p) * 0.5f;
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TransformPoint);

void InverseTransformPoint(benchmark::State& state) {
    const auto frames = makeFrames();
    size_t i = 0;
    Vector3 p(0.3f, -1.2f, 2.5f);
    for (auto _ : state) {
        p = Vector3::InverseTransformPoint(frames[i++ % kCount], p) * 0.5f;
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InverseTransformPoint);

void Matrix4MultiplyByPoint(benchmark::State& state) {
    const auto frames = makeFrames();
    std::array<Matrix4, kCount> matrices;
    // Converting the frames up front leaves just the matrix product in the timed loop. Frames and
    // starting point match TransformPoint, so the two figures can be compared.
    for (size_t k = 0; k < kCount; ++k) {
        matrices[k] = Matrix4(frames[k]);
    }
    size_t i = 0;
    Vector3 p(0.3f, -1.2f, 2.5f);
    for (auto _ : state) {
        p = matrices[i++ % kCount].multiplyByPoint(p) * 0.5f;
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Matrix4MultiplyByPoint);

void Matrix3Svd(benchmark::State& state) {
    // One fixed matrix serves all rounds here, while the outputs are constructed anew inside the
    // loop and count towards the time.
    const Matrix3 m(2, 1, 0.5f, 0.3f, 3, -1, 0, 0.2f, 1.5f);
    for (auto _ : state) {
        Matrix3 L, R;
        Vector3 S;
        benchmark::DoNotOptimize(m.singularValueDecomposition(L, S, R));
        benchmark::DoNotOptimize(S);
    }
}
BENCHMARK(Matrix3Svd);

}  // namespace

BENCHMARK_MAIN();
