// Skin detector, primary head remover and shirt detector on one STEADY frame made from a
// generated 640 x 480 camera frame, on one core (budget 0.5 ms for the three together), and the
// shirt stage's sparse 8 x 8 blur and the 5 x 5 dilations beside OpenCV's boxFilter and dilate
// on the same planes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "head/CPrimaryHeadRemover.h"
#include "scenegen/SceneGen.h"
#include "segmentation/CInputImagesPreparator.h"
#include "segmentation/CShirtDetector.h"
#include "segmentation/CSkinDetector.h"
#include "segmentation/ShirtKernels.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

struct SteadyFrame {
    std::shared_ptr<CFrameData> frame;
    std::vector<int32_t> indexes = std::vector<int32_t>(kW * kH);
    std::vector<uint8_t> silhouette = std::vector<uint8_t>(kW * kH);
};

// A person swaying in a plain room: the prepared planes, the true silhouette as foreground and
// the true face as head.
SteadyFrame MakeFrame()
{
    using namespace scenegen;
    cv::setNumThreads(0);   // one core for OpenCV as for the stages
    SceneSetup setup;
    setup.seed = 5;
    setup.person = RandomAppearance(setup.seed);
    setup.person.longSleeves = false;
    setup.segments = {{Script::SwayAuto, 10}};
    const SceneGenerator generator(setup);
    const Frame rendered = generator.Render(3);
    SteadyFrame s;
    s.frame = std::make_shared<CFrameData>(1, 33);
    s.frame->SetCurrentState(STEADY);
    auto rgb = std::make_shared<CImage>(1u, 33u, kWidth, kHeight, 24, true, true);
    std::memcpy(rgb->m_data, rendered.rgb.data(), rendered.rgb.size());
    s.frame->SetOrigRGBImage(rgb);
    CInputImagesPreparator input;
    input.Init();
    input.ProcessFrame(s.frame);
    int count = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if ((rendered.truth.masks[static_cast<size_t>(2 * y) * kWidth + 2 * x] & kMaskSilhouette) != 0) {
                s.silhouette[static_cast<size_t>(y * kW + x)] = 255;
                s.indexes[static_cast<size_t>(count++)] = y * kW + x;
            }
        }
    }
    s.frame->m_fgdMapB = NewRecordImage(kW, kH, 8);
    std::memcpy(s.frame->m_fgdMapB->m_data, s.silhouette.data(), s.silhouette.size());
    s.frame->m_fgdMapC = s.frame->m_fgdMapB;
    s.frame->m_fgdMapA = NewRecordImage(kW, kH, 8);
    s.frame->m_foregroundIndexes = s.indexes.data();
    s.frame->m_foregroundIndexesNum = count;
    auto head = std::make_shared<CHead>();
    const Box& face = rendered.truth.person.face;
    head->m_pos = CPointf(face.CentreX(), face.CentreY());
    head->m_halfWidth = 0.5f * static_cast<float>(face.Width());
    head->m_halfHeight = 0.5f * static_cast<float>(face.bottom - face.top);
    s.frame->m_head = head;
    return s;
}

void BM_SkinHeadShirtPerSteadyFrame(benchmark::State& state)
{
    SteadyFrame s = MakeFrame();
    CSkinDetector skin;
    CPrimaryHeadRemover headRemover;
    CShirtDetector shirt;
    skin.Init();
    headRemover.Init();
    shirt.Init();
    for (auto _ : state) {
        // The head remover clears the head from the back-light map in place: refill it.
        std::memcpy(s.frame->m_fgdMapA->m_data, s.silhouette.data(), s.silhouette.size());
        skin.ProcessFrame(s.frame);
        headRemover.ProcessFrame(s.frame);
        shirt.ProcessFrame(s.frame);
        benchmark::DoNotOptimize(s.frame->m_shirtAngle);
    }
}
BENCHMARK(BM_SkinHeadShirtPerSteadyFrame)->Unit(benchmark::kMicrosecond);

// The sample lists of the shirt stage: foreground pixels on even rows and columns 6..314.
void SampleLists(const SteadyFrame& s, std::vector<int16_t>& lists, std::vector<int16_t>& counts)
{
    lists.assign(kW * kH, 0);
    counts.assign(kH, 0);
    for (int y = 6; y <= 234; y += 2) {
        for (int x = 6; x <= 314; x += 2) {
            if (s.silhouette[static_cast<size_t>(y * kW + x)] != 0) {
                lists[static_cast<size_t>(y * kW + counts[y]++)] = static_cast<int16_t>(x);
            }
        }
    }
}

// Y, Cb and Cr blurred as the shirt stage does it.
void BM_Blur8x8ThreePlanes(benchmark::State& state)
{
    state.SetLabel("measured=blur");
    SteadyFrame s = MakeFrame();
    std::vector<int16_t> lists, counts;
    SampleLists(s, lists, counts);
    std::vector<int32_t> integral((kH + 1) * (kW + 1));
    std::vector<uint8_t> out(kW * kH);
    const uint8_t* planes[3] = {s.frame->m_yQVGA->m_data, s.frame->m_cbQVGA->m_data, s.frame->m_crQVGA->m_data};
    for (auto _ : state) {
        for (const uint8_t* plane : planes) {
            BlurSamples8x8(plane, out.data(), integral.data(), lists.data(), counts.data(), 6);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Blur8x8ThreePlanes)->Unit(benchmark::kMicrosecond);

void BM_OpenCVBoxFilter8x8ThreePlanes(benchmark::State& state)
{
    state.SetLabel("anchor=blur");
    SteadyFrame s = MakeFrame();
    cv::Mat out(kH, kW, CV_8UC1);
    const uint8_t* planes[3] = {s.frame->m_yQVGA->m_data, s.frame->m_cbQVGA->m_data, s.frame->m_crQVGA->m_data};
    for (auto _ : state) {
        for (const uint8_t* plane : planes) {
            const cv::Mat in(kH, kW, CV_8UC1, const_cast<uint8_t*>(plane));
            cv::boxFilter(in, out, -1, cv::Size(8, 8), cv::Point(-1, -1), true, cv::BORDER_CONSTANT);
        }
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCVBoxFilter8x8ThreePlanes)->Unit(benchmark::kMicrosecond);

// The skin and shirt maps' 5 x 5 dilations.
void BM_Dilate5x5TwoMaps(benchmark::State& state)
{
    SteadyFrame s = MakeFrame();
    CImage src(1u, 1u, kW, kH, 8, true, true);
    CImage dst(1u, 1u, kW, kH, 8, true, true);
    std::memcpy(src.m_data, s.silhouette.data(), s.silhouette.size());
    for (auto _ : state) {
        DilateImage(src, dst, 5);
        DilateImage(src, dst, 5);
        benchmark::DoNotOptimize(dst.m_data);
    }
}
BENCHMARK(BM_Dilate5x5TwoMaps)->Unit(benchmark::kMicrosecond);

void BM_OpenCVDilate5x5TwoMaps(benchmark::State& state)
{
    SteadyFrame s = MakeFrame();
    const cv::Mat src(kH, kW, CV_8UC1, s.silhouette.data());
    cv::Mat dst(kH, kW, CV_8UC1);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    for (auto _ : state) {
        cv::dilate(src, dst, kernel);
        cv::dilate(src, dst, kernel);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_OpenCVDilate5x5TwoMaps)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
