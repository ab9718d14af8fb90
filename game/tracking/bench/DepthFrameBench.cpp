// The depth frame hook's copies (a 640x480 label image, one user's vertex array, two players'
// skeletons and centroids) beside a plain memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ScriptedDepthDevice.h"
#include "mv/Image.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoPlayer.h"

namespace {

constexpr unsigned kWidth = 640, kHeight = 480, kVertices = 40000, kCentroids = 150;

struct Frame {
    // The initialisers give every array its final length; the body then replaces the constant key
    // points with 21 distinct ones, from (0, 0, 2) to (0.2, 1.0, 2).
    Frame()
        : labels(MV::ImageInfos(kWidth, kHeight, 1, MV::IMAGE_DEPTH_UCHAR, MV::PIXEL_TYPE_GRAY), 0),
          vertices(std::vector<MV::Vertex>(kVertices)),
          keyPoints(std::vector<MV::Vector3>(21, MV::Vector3(0.1f, 0.2f, 0.3f))),
          centroids(std::vector<MV::Vector3>(kCentroids, MV::Vector3(0.1f, 2.0f, 1.0f))),
          jumps(std::vector<int>(kCentroids, 0)) {
        std::vector<MV::Vector3> points(21);
        for (int i = 0; i < 21; ++i) points[static_cast<size_t>(i)] = MV::Vector3(0.01f * i, 0.05f * i, 2.0f);
        keyPoints = MV::Array<MV::Vector3>(points);
    }
    // Must count exactly what one pass of BM_FrameHookCopies copies, or the two throughputs stop
    // being comparable: the label image (640 * 480 = 307200 bytes), one vertex array, and for each
    // of two players 21 key points plus 150 centroids with their jump values. A copy added to that
    // loop needs its bytes added here.
    size_t Bytes() const {
        return kWidth * kHeight + kVertices * sizeof(MV::Vertex) +
               2 * (21 * sizeof(MV::Vector3) + kCentroids * (sizeof(MV::Vector3) + sizeof(int)));
    }
    MV::Image labels;
    MV::Array<MV::Vertex> vertices;
    MV::Array<MV::Vector3> keyPoints;
    MV::Array<MV::Vector3> centroids;
    MV::Array<int> jumps;
};

void BM_FrameHookCopies(benchmark::State& state) {
    state.SetLabel("measured=depth_frame");
    Frame frame;
    auto image = std::make_unique<brisko::CSynchronizedUlvoImage>();
    // The players' centroid items as the device serves them (the device outlives their handles).
    brisko::test::ScriptedDepthDevice device;
    device.Set("USER1.SHAPE.CENTROIDS.Positions", frame.centroids);
    device.Set("USER1.SHAPE.CENTROIDS.JumpStatus", frame.jumps);
    auto players = std::make_unique<brisko::CUlvoPlayerData[]>(2);
    for (int i = 0; i < 2; ++i) {
        // Both players bind to user 1, so the device needs only one set of items while the loop
        // still pays for two copies.
        MV::BindDataHandle(&device, players[i].centroidsHandle, "USER%d.SHAPE.CENTROIDS.Positions", 1);
        MV::BindDataHandle(&device, players[i].centroidJumpHandle, "USER%d.SHAPE.CENTROIDS.JumpStatus", 1);
    }
    // Kept outside the loop so that its storage can be reused from one pass to the next, as can
    // the image's buffer, which grows only when it is too small.
    std::vector<MV::Vertex> copied;
    for (auto _ : state) {
        image->CopyImage(frame.labels);
        brisko::CUlvoPlayerData::CopyVertices(frame.vertices, copied);
        players[0].CopySkeleton(frame.keyPoints);
        players[1].CopySkeleton(frame.keyPoints);
        players[0].CopyHandleItems();
        players[1].CopyHandleItems();
        benchmark::DoNotOptimize(image->Buffer);
        benchmark::DoNotOptimize(copied.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.Bytes()));
}
BENCHMARK(BM_FrameHookCopies);

// Gives the lower reference for the hook's cost: one contiguous copy of Bytes() bytes. The Frame
// is built only to ask for that size, and the shared depth_frame in both labels pairs the two
// results.
void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    state.SetLabel("anchor=depth_frame");
    Frame frame;
    // Both buffers are filled before timing starts, so their first memory touches stay out of the
    // loop.
    std::vector<uint8_t> source(frame.Bytes(), 1), target(frame.Bytes());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.Bytes()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

}  // namespace
