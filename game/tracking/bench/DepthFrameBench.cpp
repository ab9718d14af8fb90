// The depth frame hook's copies (a 640x480 label image, one user's vertex array, two players'
// skeletons) beside a plain memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mv/Image.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoPlayer.h"

namespace {

constexpr unsigned kWidth = 640, kHeight = 480, kVertices = 40000;

struct Frame {
    Frame()
        : labels(MV::ImageInfos(kWidth, kHeight, 1, MV::IMAGE_DEPTH_UCHAR, MV::PIXEL_TYPE_GRAY), 0),
          vertices(std::vector<MV::Vertex>(kVertices)),
          keyPoints(std::vector<MV::Vector3>(21, MV::Vector3(0.1f, 0.2f, 0.3f))) {
        std::vector<MV::Vector3> points(21);
        for (int i = 0; i < 21; ++i) points[static_cast<size_t>(i)] = MV::Vector3(0.01f * i, 0.05f * i, 2.0f);
        keyPoints = MV::Array<MV::Vector3>(points);
    }
    size_t Bytes() const {
        return kWidth * kHeight + kVertices * sizeof(MV::Vertex) + 2 * 21 * sizeof(MV::Vector3);
    }
    MV::Image labels;
    MV::Array<MV::Vertex> vertices;
    MV::Array<MV::Vector3> keyPoints;
};

void BM_FrameHookCopies(benchmark::State& state) {
    Frame frame;
    auto image = std::make_unique<brisko::CSynchronizedUlvoImage>();
    auto players = std::make_unique<brisko::CUlvoPlayerData[]>(2);
    std::vector<MV::Vertex> copied;
    for (auto _ : state) {
        image->CopyImage(frame.labels);
        brisko::CUlvoPlayerData::CopyVertices(frame.vertices, copied);
        players[0].CopySkeleton(frame.keyPoints);
        players[1].CopySkeleton(frame.keyPoints);
        benchmark::DoNotOptimize(image->Buffer);
        benchmark::DoNotOptimize(copied.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.Bytes()));
}
BENCHMARK(BM_FrameHookCopies);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    Frame frame;
    std::vector<uint8_t> source(frame.Bytes(), 1), target(frame.Bytes());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.Bytes()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

}  // namespace
