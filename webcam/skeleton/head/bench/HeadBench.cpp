// Face detector next to OpenCV's cascade classifier on the same window, size range and cascade
// file, the detector's kernels next to their plain forms, and head tracking per frame.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "framework/CFrameData.h"
#include "head/CFaceDetectCv.h"
#include "head/CHeadTracking.h"
#include "head/CascadeKernels.h"
#include "head/SiftTracker.h"
#include "scenegen/SceneGen.h"
#include "tests/TrackerFrames.h"

using namespace scenegen;

namespace {

// A generated frame with a face of about the given width, in grey.
struct FaceImage {
    // Renders the second of two frames with a fixed seed, so each run measures the same picture.
    // The header points into grey, so a copied FaceImage would still refer to the first object's
    // pixels.
    explicit FaceImage(float distance)
    {
        SceneSetup setup;
        setup.seed = 7;
        setup.person = RandomAppearance(7);
        setup.person.skinTone = 1;
        setup.distance = distance;
        setup.segments = {{Script::HoldPsi, 2}};
        const Frame frame = SceneGenerator(setup).Render(1);
        grey = ToGrey(frame.rgb);
        face = frame.truth.person.face;
        header.width = kWidth;
        header.height = kHeight;
        header.channels = 1;
        header.step = kWidth;
        header.data = grey.data();
    }
    std::vector<uint8_t> grey;
    Box face;
    image_type header{};
};

// Search windows: the initial search block (200 x 210 around the face, widths 20-96) and the
// tracking search (face width + 20, three scales around the face width).
struct Window {
    int halfWidth, halfHeight;
    DetectMultiScaleParams params;
};

Window WindowOf(int kind, const FaceImage& image)
{
    if (kind == 0) {
        return {100, 105, {0, 20, 96}};
    }
    const int w = image.face.Width();
    // A face 60 wide gives half extents of 40, a window of 80.
    return {w / 2 + 10, w / 2 + 10, {1, w, 3}};
}

// Windows each scan visits in a cols x rows rectangle with the 20 x 20 cascade. Ours: the factors
// of the search sizes, windows max(factor, 2) pixels apart. OpenCV's: factors 1, s, s^2, ... whose
// rounded window lies in [lo, hi], windows two pixels of the reduced image apart (one above
// factor 2), so about 2 x factor pixels apart: fewer windows below factor 2.
int OurWindows(int cols, int rows, const DetectMultiScaleParams& params)
{
    // Mode 1 centres its scales on the requested size, so the first lies (range - 1) / 2 steps
    // below it. Size 60 with range 3 starts at 3 / 1.189 = 2.523, and the windows are 50, 60 and
    // 71 pixels wide.
    float factor = params.m_mode == 1 ? (static_cast<float>(params.m_size) / 20.0f) /
                                            std::pow(1.189f, static_cast<float>(params.m_range - 1) * 0.5f)
                                      : 1.0f;
    int windows = 0;
    for (int tried = 0; 20.0f * factor < static_cast<float>(cols) && static_cast<float>(rows) > 20.0f * factor;
         factor = static_cast<float>(factor * 1.189f), ++tried) {
        const int w = static_cast<int>(20.0f * factor + 0.5f);
        if (params.m_mode == 0 && w > params.m_range) {
            break;
        }
        // Mode 0 skips scales below the smallest size and goes on growing, whereas mode 1 stops
        // after its number of scales.
        if ((params.m_mode == 0 && w < params.m_size) || (params.m_mode == 1 && tried >= params.m_range)) {
            if (params.m_mode == 1) {
                break;
            }
            continue;
        }
        // The step is in 1/256 pixel and the counts are rounded up. For 80 columns, a window of 50
        // and factor 2.523, the step is 645 and nx is (7680 - 128 + 644) / 645 = 12.
        const int step = static_cast<int>(std::max(factor, 2.0f) * 256.0f);
        const int nx = ((cols - w) * 256 - 128 + step - 1) / step;
        const int ny = ((rows - w) * 256 - 128 + step - 1) / step;
        windows += std::max(nx, 0) * std::max(ny, 0);
    }
    return windows;
}

// Here the image shrinks while the window stays 20 x 20. A rectangle of 200 x 210 at factor 1 has
// 181 x 191 positions, and taking every second one in each direction leaves 91 x 96 = 8736.
int OpenCvWindows(int cols, int rows, int lo, int hi)
{
    int windows = 0;
    for (double factor = 1.0;; factor *= 1.189) {
        const int w = cvRound(20.0 * factor);
        if (w > hi) {
            break;
        }
        const int pw = cvRound(cols / factor) - 20 + 1;
        const int ph = cvRound(rows / factor) - 20 + 1;
        if (pw <= 0 || ph <= 0) {
            break;
        }
        if (w < lo) {
            continue;
        }
        const int step = factor > 2.0 ? 1 : 2;
        windows += ((pw + step - 1) / step) * ((ph + step - 1) / step);
    }
    return windows;
}

// Times the detector on one window. The arguments are the window kind and the scene distance in
// hundredths, so 130 means 1.3.
void BM_FaceDetectCv_Process(benchmark::State& state)
{
    const FaceImage image(static_cast<float>(state.range(1)) / 100.0f);
    CFaceDetectCv detector;
    detector.LoadCascades("");
    const Window window = WindowOf(static_cast<int>(state.range(0)), image);
    const int cx = static_cast<int>(image.face.CentreX()), cy = static_cast<int>(image.face.CentreY());
    int faces = 0;
    for (auto _ : state) {
        // A fresh copy per pass, because Process takes the params through a pointer by which it
        // could change them.
        DetectMultiScaleParams params = window.params;
        faces = detector.Process(&image.header, cx, cy, window.halfWidth, window.halfHeight, &params, 1.189f, 5, false, nullptr);
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
    // Clips the window to the frame in the same way as the OpenCV benchmark, so both window counts
    // refer to the same rectangle.
    const int x0 = std::max(0, cx - window.halfWidth), y0 = std::max(0, cy - window.halfHeight);
    state.counters["windows"] = OurWindows(std::min(x0 + 2 * window.halfWidth, kWidth - 1) - x0,
                                           std::min(y0 + 2 * window.halfHeight, kHeight - 1) - y0, window.params);
}
BENCHMARK(BM_FaceDetectCv_Process)->ArgsProduct({{0, 1}, {130, 260}})->Unit(benchmark::kMicrosecond);

// Gives OpenCV the same picture, rectangle and size range as BM_FaceDetectCv_Process.
void BM_OpenCV_DetectMultiScale(benchmark::State& state)
{
    cv::setNumThreads(static_cast<int>(state.range(2)));
    const FaceImage image(static_cast<float>(state.range(1)) / 100.0f);
    cv::CascadeClassifier classifier(BRISKO_HAARCASCADE_DIR "/haarcascade_frontalface_alt2.xml");
    const Window window = WindowOf(static_cast<int>(state.range(0)), image);
    const int cx = static_cast<int>(image.face.CentreX()), cy = static_cast<int>(image.face.CentreY());
    const int x0 = std::max(0, cx - window.halfWidth), y0 = std::max(0, cy - window.halfHeight);
    const int x1 = std::min(x0 + 2 * window.halfWidth, kWidth - 1), y1 = std::min(y0 + 2 * window.halfHeight, kHeight - 1);
    // Wraps the grey pixels without a copy, so the image must outlive the matrix. The cast is
    // needed because cv::Mat takes a non-const pointer.
    cv::Mat grey(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(image.grey.data()));
    const cv::Mat roi = grey(cv::Rect(x0, y0, x1 - x0, y1 - y0));
    int lo = 0, hi = 0;
    // Turns the size and range of either mode into the smallest and largest window that
    // detectMultiScale expects.
    CFaceDetectCv::GetWindowSizeRange(&window.params, 1.189f, &lo, &hi);
    std::vector<cv::Rect> faces;
    for (auto _ : state) {
        classifier.detectMultiScale(roi, faces, 1.189, 5, 0, cv::Size(lo, lo), cv::Size(hi, hi));
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["windows"] = OpenCvWindows(x1 - x0, y1 - y0, lo, hi);
    // A negative count restores OpenCV's default. The setting is global and would otherwise carry
    // over to later benchmarks.
    cv::setNumThreads(-1);
}
// Last argument: OpenCV's threads (1: the same single core as ours).
BENCHMARK(BM_OpenCV_DetectMultiScale)->ArgsProduct({{0, 1}, {130, 260}, {1, 0}})->Unit(benchmark::kMicrosecond);

// Shared body of both integral benchmarks; the fixed seed gives them identical pixels. The tables
// are 641 x 481, one row and one column more than the image.
void Integrals(benchmark::State& state, bool simd)
{
    std::vector<uint8_t> pixels(640 * 480);
    std::mt19937 random(1);
    for (uint8_t& p : pixels) {
        p = static_cast<uint8_t>(random());
    }
    std::vector<int32_t> sum(641 * 481), sq(641 * 481);
    for (auto _ : state) {
        if (simd) {
            CascadeIntegrals(pixels.data(), 640, 640, 480, sum.data(), sq.data());
        } else {
            scalar::CascadeIntegrals(pixels.data(), 640, 640, 480, sum.data(), sq.data());
        }
        benchmark::DoNotOptimize(sum.data());
    }
}
void BM_CascadeIntegrals(benchmark::State& state)
{
    state.SetLabel("measured=integrals");
    Integrals(state, true);
}
void BM_CascadeIntegrals_Scalar(benchmark::State& state) { Integrals(state, false); }
BENCHMARK(BM_CascadeIntegrals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CascadeIntegrals_Scalar)->Unit(benchmark::kMicrosecond);

// Computes sums and squared sums with OpenCV on one thread, as a yardstick for BM_CascadeIntegrals
// on an image of the same size.
void BM_OpenCV_IntegralWithSquares(benchmark::State& state)
{
    state.SetLabel("anchor=integrals");
    cv::setNumThreads(1);
    cv::Mat image(480, 640, CV_8UC1);
    cv::randu(image, 0, 255);
    cv::Mat sum, sq;
    for (auto _ : state) {
        cv::integral(image, sum, sq, CV_32S, CV_32S);
        benchmark::DoNotOptimize(sum.data);
    }
    cv::setNumThreads(-1);
}
BENCHMARK(BM_OpenCV_IntegralWithSquares)->Unit(benchmark::kMicrosecond);

// Both forms get the same cells and template, with values from 0 to 36. Sixteen is an even number
// of cells, so the vector form runs without its scalar tail.
void CellsDistance(benchmark::State& state, bool simd)
{
    std::vector<uint8_t> cells(16 * 8), target(16 * 8);
    std::mt19937 random(2);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<uint8_t>(random() % 37);
        target[i] = static_cast<uint8_t>(random() % 37);
    }
    const uint8_t* pointers[16];
    for (int c = 0; c < 16; ++c) {
        pointers[c] = cells.data() + c * 8;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(simd ? CellsL1(pointers, target.data(), 16) : scalar::CellsL1(pointers, target.data(), 16));
    }
}
void BM_CellsL1(benchmark::State& state) { CellsDistance(state, true); }
void BM_CellsL1_Scalar(benchmark::State& state) { CellsDistance(state, false); }
BENCHMARK(BM_CellsL1);
BENCHMARK(BM_CellsL1_Scalar);

// Mean time of the tracker's frame while it follows a swaying, waving, stepping person. Frames
// are prepared before timing; each pass starts from a tracker that already follows the head.
void BM_HeadTracking_SteadyFrame(benchmark::State& state)
{
    // Seed and script are fixed, so every run follows the same movement.
    SceneSetup setup;
    setup.seed = 12;
    setup.person = RandomAppearance(12);
    setup.person.skinTone = 1;
    setup.segments = {{Script::SwayAuto, 40}, {Script::Wave, 40}, {Script::SideSteps, 40}, {Script::Reach, 40}};
    const SceneGenerator generator(setup);
    std::vector<std::shared_ptr<CFrameData>> frames;
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const Frame f = generator.Render(i);
        // Ids start at 1 and rise by one, and the times come from the scene, so the tracker sees
        // an unbroken sequence.
        frames.push_back(TrackerFrame(f.rgb, static_cast<uint32_t>(i + 1), f.truth.timeMs));
    }
    const int warmup = 20;
    int64_t tracked = 0;
    int64_t timed = 0;
    for (auto _ : state) {
        // Building the tracker and feeding its first 20 frames stay outside the timing, because
        // they include finding the head rather than following it.
        state.PauseTiming();
        CHeadTracking tracker;
        tracker.Init();
        tracker.SetVJSearchAreaDuringInitialization(320, 200, 150, 150);
        for (int i = 0; i < warmup; ++i) {
            tracker.ProcessFrame(frames[static_cast<size_t>(i)]);
        }
        state.ResumeTiming();
        for (size_t i = warmup; i < frames.size(); ++i) {
            tracker.ProcessFrame(frames[i]);
            // Counts frames that end in state 1, so tracked_share shows how much of the timing
            // really covers tracking.
            tracked += tracker.TrackingState() == 1 ? 1 : 0;
        }
        timed += static_cast<int64_t>(frames.size()) - warmup;
    }
    // The inverted rate is time divided by frames: 700 frames in 1.4 s give 0.002 s per frame.
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(timed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tracked_share"] = timed == 0 ? 0.0 : static_cast<double>(tracked) / static_cast<double>(timed);
}
// The number of passes is fixed at five, which also bounds the untimed warm-up work that each pass
// repeats.
BENCHMARK(BM_HeadTracking_SteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
