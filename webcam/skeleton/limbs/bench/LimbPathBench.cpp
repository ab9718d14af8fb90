// The maps combiner, the skeleton palm detector and the limb path finder per steady frame of a
// generated sequence, and the palm detector's Sobel, window sums and dilation next to OpenCV's
// Sobel, integral and dilate on the same images.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "limbs/CLimbPathFinder.h"
#include "limbs/CMapsCombiner.h"
#include "limbs/CShouldersDetector.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "limbs/CSobelNMS.h"
#include "limbs/CTubesDetector.h"
#include "limbs/LimbKernels.h"
#include "limbs/LimbPathTables.h"
#include "scenegen/SceneGen.h"

namespace {

// Marks a pixel with value when at least one of the given bits is set, so flags can be joined with
// |, and a bit of 0 yields an all-zero plane.
ImagePtr MaskPlane(const std::vector<uint8_t>& masks, uint8_t bit, uint8_t value)
{
    ImagePtr image = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    for (int p = 0; p < kQvgaPixels; ++p) {
        // Takes the top left pixel of each 2 x 2 block of the full-size mask without averaging: p
        // = 321 is row 1, column 1 and reads row 2, column 2.
        const size_t i = static_cast<size_t>(2 * (p / kQvgaWidth)) * scenegen::kWidth + 2 * (p % kQvgaWidth);
        image->m_data[p] = (masks[i] & bit) ? value : 0;
    }
    return image;
}

// One frame of a waving player in long sleeves, run through the stages before the three.
struct LimbScene {
    std::shared_ptr<CFrameData> frame;
    CShouldersDetector shoulders;
    CSobelNMS edges;
    CTubesDetector tubes;

    LimbScene()
    {
        // The seed and the appearance number are fixed, so that runs time the same scene and can
        // be compared.
        scenegen::SceneSetup setup;
        setup.seed = 5;
        setup.background = scenegen::Background::PlainWall;
        setup.person = scenegen::RandomAppearance(5);
        setup.person.longSleeves = true;
        setup.segments = {{scenegen::Script::Wave, 4}};
        const scenegen::Frame f = scenegen::SceneGenerator(setup).Render(2);
        std::vector<uint8_t> half(static_cast<size_t>(kQvgaPixels) * 3);
        // The conversion writes three planes. The frame takes Y and Cr; Cb goes to this scratch
        // buffer and is dropped.
        std::vector<uint8_t> cb(kQvgaPixels);
        frame = std::make_shared<CFrameData>(3, 99);
        frame->m_currentState = STEADY;
        frame->m_yQVGA = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
        frame->m_crQVGA = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
        frame->m_grayVGA = NewRecordImage(kVgaWidth, kVgaHeight, 8);
        HalveImageData(half.data(), f.rgb.data(), kQvgaWidth, kQvgaHeight, 3);
        ConvertRGBToYCbCrPlanes(half.data(), frame->m_yQVGA->m_data, cb.data(), frame->m_crQVGA->m_data, kQvgaWidth,
                                kQvgaHeight);
        ConvertRGBDataToGray(f.rgb.data(), frame->m_grayVGA->m_data, kVgaWidth, kVgaHeight);
        const auto& m = f.truth.masks;
        // The maps come straight from the generator's truth masks. The dilated skin map is the
        // plain skin mask here, and m_fgdMapA has no pixel set.
        frame->m_shirtMap = MaskPlane(m, scenegen::kMaskShirt, 255);
        frame->m_fgdMapB = MaskPlane(m, scenegen::kMaskSilhouette, 255);
        frame->m_skinConfidenceMap = MaskPlane(m, scenegen::kMaskSkin, 200);
        frame->m_dilatedSkinMap = MaskPlane(m, scenegen::kMaskSkin, 255);
        frame->m_shirtOrSkinMap = MaskPlane(m, scenegen::kMaskShirt | scenegen::kMaskSkin, 255);
        frame->m_fgdMapA = MaskPlane(m, 0, 0);
        const scenegen::PersonTruth& person = f.truth.person;
        auto head = std::make_shared<CHead>(3, 99);
        head->m_pos = CPointf(person.head.CentreX(), person.head.CentreY());
        head->m_halfWidth = 0.5f * static_cast<float>(person.head.Width());
        head->m_halfHeight = 0.5f * static_cast<float>(person.head.bottom - person.head.top);
        frame->m_head = head;
        frame->m_currDistanceState = 1;
        shoulders.Init();
        edges.Init();
        tubes.Init();
        // The images, maps and head must be in the frame by now, because these stages work on it.
        // They run once, outside the timing loops.
        shoulders.ProcessFrame(frame);
        edges.ProcessFrame(frame);
        tubes.ProcessFrame(frame);
        // The calibration data is a process-wide singleton, so the setting stays on for the
        // benchmarks that follow.
        CCalibrationData::GetInstance().SetLongSleeve(true);
    }
};

// Built on the first call, which the benchmarks make before their timing loops. They share this
// one frame, so whatever a stage writes to it is still there for the next benchmark.
LimbScene& Scene()
{
    static LimbScene scene;
    return scene;
}

void BM_MapsCombiner(benchmark::State& state)
{
    LimbScene& s = Scene();
    // Construction and Init stay outside the loop, so the time is that of ProcessFrame alone. One
    // stage object handles the same frame again and again, keeping any state it holds between
    // calls.
    CMapsCombiner stage;
    stage.Init();
    for (auto _ : state) {
        stage.ProcessFrame(s.frame);
    }
}
BENCHMARK(BM_MapsCombiner)->Unit(benchmark::kMicrosecond);

void BM_SkeletonPalmDetector(benchmark::State& state)
{
    LimbScene& s = Scene();
    CSkeletonPalmDetector stage;
    stage.Init();
    for (auto _ : state) {
        stage.ProcessFrame(s.frame);
    }
}
BENCHMARK(BM_SkeletonPalmDetector)->Unit(benchmark::kMicrosecond);

void BM_LimbPathFinder(benchmark::State& state)
{
    LimbScene& s = Scene();
    CMapsCombiner combiner;
    CSkeletonPalmDetector palms;
    CLimbPathFinder stage;
    combiner.Init();
    palms.Init();
    stage.Init();
    // Run once, untimed, so that the frame holds the results of both earlier stages even when a
    // filter selects this benchmark alone.
    combiner.ProcessFrame(s.frame);
    palms.ProcessFrame(s.frame);
    for (auto _ : state) {
        stage.ProcessFrame(s.frame);
    }
}
BENCHMARK(BM_LimbPathFinder)->Unit(benchmark::kMicrosecond);

// Budget: 1.0 ms for the three together.
void BM_CombinerPalmsPathFinder(benchmark::State& state)
{
    LimbScene& s = Scene();
    CMapsCombiner combiner;
    CSkeletonPalmDetector palms;
    CLimbPathFinder finder;
    combiner.Init();
    palms.Init();
    finder.Init();
    // The three stages run in pipeline order on each iteration, so the reported time is their sum
    // for one frame and can be held against the budget directly.
    for (auto _ : state) {
        combiner.ProcessFrame(s.frame);
        palms.ProcessFrame(s.frame);
        finder.ProcessFrame(s.frame);
    }
}
BENCHMARK(BM_CombinerPalmsPathFinder)->Unit(benchmark::kMicrosecond);

// ---- the per-pixel passes of the combiner and the path finder; argument 1 runs the plain forms

void BM_CombineArmMap(benchmark::State& state)
{
    const CFrameData& f = *Scene().frame;
    // All four weights are nonzero, so all four maps are read. With the values set by LimbScene, a
    // pixel of both silhouette and skin gets 50 + 50 + (64 * 200 >> 8) = 150 where the light map
    // is 0.
    const ArmMapTerms terms{f.m_fgdMapB->m_data, 50, f.m_shirtOrSkinMap->m_data, 50, f.m_fgdMapA->m_data, 60,
                            f.m_skinConfidenceMap->m_data, 64};
    std::vector<uint8_t> out(kQvgaPixels);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            scalar::CombineArmMap(terms, out.data(), kQvgaPixels);
        } else {
            CombineArmMap(terms, out.data(), kQvgaPixels);
        }
        // Makes the output count as used, so the optimizer cannot drop the work as dead.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CombineArmMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twenty evidence images of 160 x 120.
void BM_AddTubeBonus(benchmark::State& state)
{
    // The luma and Cr planes serve as plain byte data here; the first kSearchPixels bytes are read
    // as one flat run, not as a scaled-down image.
    const uint8_t* base = Scene().frame->m_yQVGA->m_data;
    const uint8_t* tubes = Scene().frame->m_crQVGA->m_data;
    std::vector<uint8_t> out(limbpath::kSearchPixels);
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            if (state.range(0) != 0) {
                // Shifting tubes by k bytes varies data and alignment, and stays inside the larger
                // QVGA plane. Even k takes the inverse form, so each form runs ten times. Weight
                // 120 lies in the range of the vector body; a tube byte of 51 gives a bonus of 24,
                // or 96 when inverse. The reported time covers all twenty images.
                scalar::AddTubeBonus(base, tubes + k, 120, k % 2 == 0, out.data(), limbpath::kSearchPixels);
            } else {
                AddTubeBonus(base, tubes + k, 120, k % 2 == 0, out.data(), limbpath::kSearchPixels);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AddTubeBonus)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 25-pixel strips of every direction at every position where their windows fit.
void BM_StripSums(benchmark::State& state)
{
    const limbpath::LimbPathTables& t = limbpath::Tables();
    const uint8_t* image = Scene().frame->m_yQVGA->m_data;
    for (auto _ : state) {
        int total = 0;
        for (int d = 0; d < limbpath::kDirections; ++d) {
            // Index 4d + 1 is width 5, hence 25 offsets.
            const limbpath::Strip& strip = t.strips[4 * d + 1];
            const limbpath::StripWindows& windows = t.windows[4 * d + 1];
            // A step of 37 samples the positions instead of visiting each one, and being odd it
            // runs through different alignments. The upper bound uses reach, since a window loads
            // 8 bytes even where its mask keeps fewer. Both forms share the bound and so sum the
            // same strips.
            for (int base = 4 * 160; base + windows.reach <= limbpath::kSearchPixels; base += 37) {
                total += state.range(0) != 0 ? scalar::StripSum(image, base, strip, strip.count)
                                             : StripWindowSum(image, base, windows);
            }
        }
        // The total fits an int: about 500 positions in 40 directions with at most 25 * 255 each
        // stay near 128 million.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_StripSums)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The palm detector's kernels and OpenCV's on the same images.
struct PalmImages {
    std::vector<uint8_t> mask;
    std::vector<uint16_t> gx = std::vector<uint16_t>(kVgaWidth * kVgaHeight);
    std::vector<uint16_t> gy = std::vector<uint16_t>(kVgaWidth * kVgaHeight);
    std::vector<uint8_t> edges = std::vector<uint8_t>(kQvgaPixels);
    // One row and one column more than the image, as the integral starts with a zero row and
    // column.
    std::vector<int32_t> integral = std::vector<int32_t>((kQvgaWidth + 1) * (kQvgaHeight + 1));
    std::vector<int32_t> sums = std::vector<int32_t>(kQvgaPixels);
    std::vector<uint8_t> heat = std::vector<uint8_t>(kQvgaPixels);
    PalmImages()
    {
        LimbScene& s = Scene();
        mask.assign(kQvgaPixels, 255);   // the whole image: the same work as OpenCV's
        for (int i = 0; i < kQvgaPixels; ++i) {
            // The lowest luma bit gives a 0 or 1 pattern without running the edge stage, so a 25 x
            // 25 window sums to at most 625.
            edges[i] = s.frame->m_yQVGA->m_data[i] & 1;
        }
    }
};

void BM_PalmSobel(benchmark::State& state)
{
    // The name after the equals sign matches the label of BM_OpenCVSobel, so the two results can
    // be paired in the output. The window sums and the dilation are paired in the same way.
    state.SetLabel("measured=sobel");
    PalmImages im;
    const uint8_t* gray = Scene().frame->m_grayVGA->m_data;
    for (auto _ : state) {
        SobelXMasked(gray, im.gx.data(), im.mask.data(), kVgaWidth, kVgaHeight);
        SobelYMasked(gray, im.gy.data(), im.mask.data(), kVgaWidth, kVgaHeight);
        benchmark::DoNotOptimize(im.gx.data());
    }
}
BENCHMARK(BM_PalmSobel)->Unit(benchmark::kMicrosecond);

void BM_OpenCVSobel(benchmark::State& state)
{
    state.SetLabel("anchor=sobel");
    cv::setNumThreads(1);   // one thread, as ours
    // Wraps the frame's buffer without copying it, so the scene must outlive the Mat, and both
    // Sobel benchmarks read the very same bytes.
    cv::Mat gray(kVgaHeight, kVgaWidth, CV_8UC1, Scene().frame->m_grayVGA->m_data);
    cv::Mat gx, gy;
    for (auto _ : state) {
        // The output needs 16 signed bits: a 3 x 3 Sobel of 8-bit data ranges from -1020 to 1020.
        // gx and gy are allocated in the first iteration and reused afterwards.
        cv::Sobel(gray, gx, CV_16S, 1, 0, 3);
        cv::Sobel(gray, gy, CV_16S, 0, 1, 3);
        benchmark::DoNotOptimize(gx.data);
    }
}
BENCHMARK(BM_OpenCVSobel)->Unit(benchmark::kMicrosecond);

void BM_PalmWindowSums(benchmark::State& state)
{
    state.SetLabel("measured=window_sums");
    PalmImages im;
    for (auto _ : state) {
        // Both steps are timed, as the sums are read from the integral. CalcWinSum gets the size
        // of the integral, 321 x 241, not that of the image; radius 12 means windows of 25 x 25.
        ComputeIntegralImageData(im.edges.data(), kQvgaWidth, kQvgaHeight, im.integral.data());
        CalcWinSum(im.integral.data(), im.sums.data(), im.heat.data(), kQvgaWidth + 1, kQvgaHeight + 1, 12);
        benchmark::DoNotOptimize(im.heat.data());
    }
}
BENCHMARK(BM_PalmWindowSums)->Unit(benchmark::kMicrosecond);

void BM_OpenCVIntegral(benchmark::State& state)
{
    // The integral alone, without a label, to show how much of the OpenCV window sums below is
    // spent on it.
    PalmImages im;
    cv::Mat edges(kQvgaHeight, kQvgaWidth, CV_8UC1, im.edges.data());
    cv::Mat sum;
    for (auto _ : state) {
        cv::integral(edges, sum, CV_32S);
        benchmark::DoNotOptimize(sum.data);
    }
}
BENCHMARK(BM_OpenCVIntegral)->Unit(benchmark::kMicrosecond);

// The same work in OpenCV: the integral, then each 25 x 25 window from four shifted views of it.
void BM_OpenCVIntegralWindowSums(benchmark::State& state)
{
    state.SetLabel("anchor=window_sums");
    cv::setNumThreads(1);   // one thread, as ours
    PalmImages im;
    constexpr int r = 12;
    // The number of window positions that fit: 296 across and 216 down.
    constexpr int w = kQvgaWidth - 2 * r;
    constexpr int h = kQvgaHeight - 2 * r;
    cv::Mat edges(kQvgaHeight, kQvgaWidth, CV_8UC1, im.edges.data());
    cv::Mat sum;
    cv::Mat sums(kQvgaHeight, kQvgaWidth, CV_32S, cv::Scalar(0));
    // A view into sums, so results land at the window centres and the 12-pixel border keeps its
    // zeros. The calls below write through it because size and type already match; a different
    // output type would make OpenCV allocate a new matrix and leave sums untouched.
    cv::Mat inner = sums(cv::Rect(r, r, w, h));
    for (auto _ : state) {
        cv::integral(edges, sum, CV_32S);
        // A window is top left plus bottom right minus top right minus bottom left. The shift is
        // 25, not 24, because an integral entry excludes its own row and column. The shifted views
        // end at 25 + 296 = 321 and 25 + 216 = 241, exactly the size of the integral.
        cv::add(sum(cv::Rect(0, 0, w, h)), sum(cv::Rect(2 * r + 1, 2 * r + 1, w, h)), inner);
        cv::subtract(inner, sum(cv::Rect(2 * r + 1, 0, w, h)), inner);
        cv::subtract(inner, sum(cv::Rect(0, 2 * r + 1, w, h)), inner);
        benchmark::DoNotOptimize(sums.data);
    }
}
BENCHMARK(BM_OpenCVIntegralWindowSums)->Unit(benchmark::kMicrosecond);

void BM_PalmDilate(benchmark::State& state)
{
    state.SetLabel("measured=dilate5");
    const uint8_t* src = Scene().frame->m_skinConfidenceMap->m_data;
    std::vector<uint8_t> dst(kQvgaPixels);
    for (auto _ : state) {
        // The result goes to a separate buffer, so the source stays unchanged and each iteration
        // does equal work.
        DilateImageData(src, dst.data(), kQvgaWidth, kQvgaHeight, 1, 5);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_PalmDilate)->Unit(benchmark::kMicrosecond);

void BM_OpenCVDilate(benchmark::State& state)
{
    state.SetLabel("anchor=dilate5");
    cv::setNumThreads(1);   // one thread, as ours
    cv::Mat src(kQvgaHeight, kQvgaWidth, CV_8UC1, Scene().frame->m_skinConfidenceMap->m_data);
    cv::Mat dst;
    // A full 5 x 5 rectangle, the counterpart of the size 5 passed to DilateImageData. It is built
    // before the loop so that its cost is not timed.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    for (auto _ : state) {
        cv::dilate(src, dst, kernel);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_OpenCVDilate)->Unit(benchmark::kMicrosecond);

} // namespace
