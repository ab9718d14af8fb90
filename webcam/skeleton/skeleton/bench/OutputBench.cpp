// Per-frame cost of the warning manager and the skeleton encoder, and the lighting kernels next
// to OpenCV's on the same images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "framework/CFrameData.h"
#include "framework/records/RecordImages.h"
#include "skeleton/CSkeletonEncoder.h"
#include "skeleton/CWarningManager.h"

namespace {

ImagePtr Filled(uint8_t value)
{
    ImagePtr image = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    std::memset(image->m_data, value, static_cast<size_t>(image->m_size));
    return image;
}

// A dark player (columns 100..219) before a bright window, in luma, mask and 640 x 480 colour.
struct Scene {
    ImagePtr luma = Filled(250);
    ImagePtr mask = Filled(0);
    ImagePtr colour = std::make_shared<CImage>(0, 0, kVgaWidth, kVgaHeight, 24, true, true);
    Scene()
    {
        for (int r = 0; r < kQvgaHeight; ++r) {
            // Rows are addressed by kQvgaWidth, so luma and mask must have no row padding; the
            // colour image below goes by its own stride.
            std::memset(luma->m_data + r * kQvgaWidth + 100, 10, 120);
            std::memset(mask->m_data + r * kQvgaWidth + 100, 255, 120);
        }
        for (int r = 0; r < kVgaHeight; ++r) {
            for (int c = 0; c < kVgaWidth; ++c) {
                uint8_t* p = colour->m_data + r * colour->m_stride + 3 * c;
                // Columns 200..439 are the luma player's 100..219 at twice the scale. The modulo
                // terms vary the window and still fit a byte: at most 240 + 12 = 252 and 230 + 16
                // = 246.
                const bool player = c >= 200 && c < 440;
                p[0] = player ? 12 : static_cast<uint8_t>(240 + c % 13);
                p[1] = player ? 9 : 245;
                p[2] = player ? 20 : static_cast<uint8_t>(230 + r % 17);
            }
        }
    }
};

// One manager and one encoder serve all iterations, so whatever they keep from frame to frame
// builds up as in a running sequence. Creating the CFrameData is inside the timed loop and counts
// towards the result; the images and buffers are made once before it.
void RunFrames(benchmark::State& state, ESkeletonStateType skeletonState, bool withHead)
{
    Scene scene;
    CWarningManager manager;
    CSkeletonEncoder encoder;
    manager.Init();
    encoder.Init();
    std::vector<uint8_t> metadata(4096);
    std::vector<uint8_t> silhouette(640 * 480);
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(320.0f, 120.0f);
    head->m_halfWidth = 25.0f;
    uint32_t id = 0;
    for (auto _ : state) {
        ++id;
        // A new frame per pass, so that no result of the previous pass remains in it; the stamps
        // run 33, 66, 99.
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        frame->m_yQVGA = scene.luma;
        frame->m_fgdMapB = scene.mask;
        frame->m_origRGBImage = scene.colour;
        frame->m_head = withHead ? head : nullptr;
        frame->SetCurrentState(skeletonState);
        frame->SetMetadataParams(metadata.data(), 4096, id * 33);
        frame->SetSilhoueteImageAddress(silhouette.data());
        manager.ProcessFrame(frame);
        encoder.ProcessFrame(frame);
        benchmark::DoNotOptimize(frame->m_metadataSize);
    }
}

// STEADY frames: the backlighting check does not run. Budget 0.2 ms for both.
void BM_WarningsAndEncoder_Steady(benchmark::State& state)
{
    RunFrames(state, STEADY, true);
}
BENCHMARK(BM_WarningsAndEncoder_Steady)->Unit(benchmark::kMicrosecond);

// BACKGROUND frames of a backlit, static scene: the backlighting check runs in full.
void BM_WarningsAndEncoder_BacklightingFrames(benchmark::State& state)
{
    RunFrames(state, BACKGROUND, false);
}
BENCHMARK(BM_WarningsAndEncoder_BacklightingFrames)->Unit(benchmark::kMicrosecond);

void BM_ReduceRgbToGrey(benchmark::State& state)
{
    // The word reduce also stands in the anchor label of BM_OpenCv_ResizeCvtColor, which does the
    // same job on the same picture.
    state.SetLabel("measured=reduce");
    Scene scene;
    // Three bytes per reduced pixel for the averaged colours, one for the grey, allocated outside
    // the loop so that only the kernel is timed.
    std::vector<uint8_t> work(static_cast<size_t>(kQvgaPixels) * 3);
    std::vector<uint8_t> grey(static_cast<size_t>(kQvgaPixels));
    for (auto _ : state) {
        ReduceRgbToGrey(scene.colour->m_data, scene.colour->m_stride, work.data(), grey.data(), kQvgaWidth);
        benchmark::DoNotOptimize(grey.data());
    }
}
BENCHMARK(BM_ReduceRgbToGrey)->Unit(benchmark::kMicrosecond);

// OpenCV on the same picture: area resize to 320 x 240, then cvtColor.
void BM_OpenCv_ResizeCvtColor(benchmark::State& state)
{
    state.SetLabel("anchor=reduce");
    cv::setNumThreads(1);   // one thread, as ours
    Scene scene;
    // Wraps the scene's pixels without a copy, so the scene must outlive it; the stride is passed
    // in case rows are padded.
    const cv::Mat colour(kVgaHeight, kVgaWidth, CV_8UC3, scene.colour->m_data, static_cast<size_t>(scene.colour->m_stride));
    cv::Mat small;
    cv::Mat grey;
    for (auto _ : state) {
        // At an exact factor of two, area interpolation is the mean of each 2 x 2 block, as in our
        // reduction. small and grey are allocated on the first pass and reused afterwards.
        cv::resize(colour, small, cv::Size(kQvgaWidth, kQvgaHeight), 0, 0, cv::INTER_AREA);
        cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
        benchmark::DoNotOptimize(grey.data);
    }
}
BENCHMARK(BM_OpenCv_ResizeCvtColor)->Unit(benchmark::kMicrosecond);

// The 165 half-overlapping 40 x 40 block histograms of one luma image.
void BM_BlockHistograms(benchmark::State& state)
{
    Scene scene;
    int32_t bins[64];
    for (auto _ : state) {
        // Tops run 0..200 and lefts 0..280 in steps of 20: 11 x 15 = 165 blocks, the last ones
        // ending exactly at the image edge.
        for (int top = 0; top <= kQvgaHeight - 40; top += 20) {
            for (int left = 0; left <= kQvgaWidth - 40; left += 20) {
                CalcBlockHistogram(scene.luma->m_data, kQvgaWidth, top, left, 40, 40, bins);
                benchmark::DoNotOptimize(bins);
            }
        }
    }
}
BENCHMARK(BM_BlockHistograms)->Unit(benchmark::kMicrosecond);

void BM_OpenCv_CalcHistBlocks(benchmark::State& state)
{
    Scene scene;
    const cv::Mat luma(kQvgaHeight, kQvgaWidth, CV_8UC1, scene.luma->m_data);
    const int channels[] = {0};
    const int size[] = {64};
    // The upper limit is exclusive, so each of the 64 bins is 4 values wide, as in
    // CalcBlockHistogram.
    const float range[] = {0.0f, 256.0f};
    const float* ranges[] = {range};
    cv::Mat hist;
    for (auto _ : state) {
        for (int top = 0; top <= kQvgaHeight - 40; top += 20) {
            for (int left = 0; left <= kQvgaWidth - 40; left += 20) {
                // The block is a view into luma, not a copy. calcHist clears hist on each call,
                // since accumulation is off by default, and fills floats where ours counts in
                // int32_t.
                const cv::Mat block = luma(cv::Rect(left, top, 40, 40));
                cv::calcHist(&block, 1, channels, cv::Mat(), hist, 1, size, ranges);
                benchmark::DoNotOptimize(hist.data);
            }
        }
    }
}
BENCHMARK(BM_OpenCv_CalcHistBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
