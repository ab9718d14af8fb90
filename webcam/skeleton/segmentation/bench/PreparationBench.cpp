// The whole input preparation of one 640 x 480 frame on one core, beside OpenCV making the same
// derived images (grey, half-size colour, Y/Cr/Cb planes, quarter-size Y) from the same frame.
// Each iteration first copies the camera's pixels into a new frame buffer, as the engine does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/CFrameData.h"
#include "segmentation/CFlickerProcessor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace {

std::vector<std::shared_ptr<CImage>> Frames(double amplitude, double step)
{
    std::vector<std::shared_ptr<CImage>> frames;
    for (uint32_t f = 0; f < 4; ++f) {
        auto frame = synth::LitFrame(f, f / 30.0, 50.0, 1.0 / 15000, amplitude);
        for (int32_t i = 0; i < frame->m_size; ++i) {
            frame->m_data[i] = static_cast<uint8_t>(frame->m_data[i] + (f % 2) * step);
        }
        frames.push_back(frame);
    }
    return frames;
}

void RunPreparation(benchmark::State& st, bool flicker, double amplitude, double step)
{
    const auto sources = Frames(amplitude, step);
    CInputImagesPreparator preparator;
    preparator.Init();
    preparator.SetFlickerStabilization(flicker);
    uint32_t id = 0;
    bool corrected = false;
    for (auto _ : st) {
        const CImage& source = *sources[id % sources.size()];
        auto image = std::make_shared<CImage>(id, id, 640, 480, 24, true, false);
        std::memcpy(image->m_data, source.m_data, static_cast<size_t>(source.m_size));
        auto frame = std::make_shared<CFrameData>(id, id);
        frame->SetOrigRGBImage(image);
        preparator.ProcessFrame(frame);
        corrected = corrected || frame->m_colorTransformed;
        benchmark::DoNotOptimize(frame->m_yQQVGA->m_data);
        ++id;
    }
    st.counters["colour_tables_applied"] = corrected ? 1 : 0;
}

// Steady light: no flicker stabilisation, identity colour tables.
void BM_Preparation_Steady(benchmark::State& st)
{
    st.SetLabel("measured=preparation");
    RunPreparation(st, false, 0.0, 0.0);
}
BENCHMARK(BM_Preparation_Steady)->Unit(benchmark::kMicrosecond);

// Flickering light with stabilisation on.
void BM_Preparation_FlickerStabilised(benchmark::State& st)
{
    RunPreparation(st, true, 0.05, 0.0);
}
BENCHMARK(BM_Preparation_FlickerStabilised)->Unit(benchmark::kMicrosecond);

// Exposure jumping by 8 levels every frame: colour tables rebuilt and applied on each frame.
void BM_Preparation_ColourCorrected(benchmark::State& st)
{
    RunPreparation(st, true, 0.05, 8.0);
}
BENCHMARK(BM_Preparation_ColourCorrected)->Unit(benchmark::kMicrosecond);

// OpenCV making the same derived images from the same frame, after the same frame copy.
void BM_OpenCV_DerivedImages(benchmark::State& st)
{
    st.SetLabel("anchor=preparation");
    cv::setNumThreads(1);
    const auto sources = Frames(0.0, 0.0);
    cv::Mat input(480, 640, CV_8UC3), gray, rgbHalf, ycrcb, yQuarter;
    std::vector<cv::Mat> planes;
    for (auto _ : st) {
        std::memcpy(input.data, sources[0]->m_data, static_cast<size_t>(sources[0]->m_size));
        cv::cvtColor(input, gray, cv::COLOR_RGB2GRAY);
        cv::resize(input, rgbHalf, cv::Size(320, 240), 0, 0, cv::INTER_AREA);
        cv::cvtColor(rgbHalf, ycrcb, cv::COLOR_RGB2YCrCb);
        cv::split(ycrcb, planes);
        cv::resize(planes[0], yQuarter, cv::Size(160, 120), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(yQuarter.data);
    }
}
BENCHMARK(BM_OpenCV_DerivedImages)->Unit(benchmark::kMicrosecond);

// OpenCV's RGB to YCrCb conversion of the whole 640 x 480 frame.
void BM_OpenCV_ConvertFrame(benchmark::State& st)
{
    cv::setNumThreads(1);
    const auto sources = Frames(0.0, 0.0);
    const cv::Mat input(480, 640, CV_8UC3, sources[0]->m_data);
    cv::Mat ycrcb;
    for (auto _ : st) {
        cv::cvtColor(input, ycrcb, cv::COLOR_RGB2YCrCb);
        benchmark::DoNotOptimize(ycrcb.data);
    }
}
BENCHMARK(BM_OpenCV_ConvertFrame)->Unit(benchmark::kMicrosecond);

// The flicker detector's share of a WAIT frame.
void BM_FlickerProcessor(benchmark::State& st)
{
    const auto sources = Frames(0.05, 0.0);
    CFlickerProcessor processor;
    processor.Init();
    processor.SetTotalProcessedFramesForDetection(10);
    uint32_t id = 0;
    for (auto _ : st) {
        auto frame = std::make_shared<CFrameData>(id, id);
        frame->SetOrigRGBImage(sources[id % sources.size()]);
        processor.ProcessFrame(frame);
        ++id;
    }
}
BENCHMARK(BM_FlickerProcessor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
