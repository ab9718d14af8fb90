// The edge, tubes and shoulders stages per steady frame of a generated sequence, and the low-pass
// and X / Y responses next to OpenCV's separable filter and Sobel on the same planes.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

#include "framework/CFrameData.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "limbs/CShouldersDetector.h"
#include "limbs/CSobelNMS.h"
#include "limbs/CTubesDetector.h"
#include "scenegen/SceneGen.h"

namespace {

// Each call allocates its own image and copies the bytes in, so a stage that writes to a frame
// cannot change the scene it came from. The copy runs to the end of the vector, so the vector must
// hold no more than kQvgaPixels bytes.
ImagePtr Plane(const std::vector<uint8_t>& pixels)
{
    ImagePtr image = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    std::copy(pixels.begin(), pixels.end(), image->m_data);
    return image;
}

// A waving player before a plain wall or in a furnished room, as 320 x 240 planes.
struct SteadyScene {
    std::vector<uint8_t> y = std::vector<uint8_t>(kQvgaPixels);
    std::vector<uint8_t> cr = std::vector<uint8_t>(kQvgaPixels);
    std::vector<uint8_t> shirt = std::vector<uint8_t>(kQvgaPixels);
    scenegen::PersonTruth person;

    // The seed and the appearance are fixed at 11, so the two backgrounds show the same player and
    // repeated runs time the same pixels.
    explicit SteadyScene(scenegen::Background background)
    {
        scenegen::SceneSetup setup;
        setup.seed = 11;
        setup.background = background;
        setup.person = scenegen::RandomAppearance(11);
        setup.segments = {{scenegen::Script::Wave, 4}};
        const scenegen::Frame f = scenegen::SceneGenerator(setup).Render(2);
        std::vector<uint8_t> half(static_cast<size_t>(kQvgaPixels) * 3);
        // The converter writes three planes; cb is dropped after the call, since Frame hands on
        // only y and cr.
        std::vector<uint8_t> cb(kQvgaPixels);
        HalveImageData(half.data(), f.rgb.data(), kQvgaWidth, kQvgaHeight, 3);
        ConvertRGBToYCbCrPlanes(half.data(), y.data(), cb.data(), cr.data(), kQvgaWidth, kQvgaHeight);
        for (int p = 0; p < kQvgaPixels; ++p) {
            // Maps a reduced pixel to the top left pixel of its 2 x 2 block in the full mask.
            // Pixel 321 is row 1, column 1, so it reads index 2 * kWidth + 2. One mask pixel is
            // tested instead of a mean, which keeps the map at 0 or 255.
            const size_t i = static_cast<size_t>(2 * (p / kQvgaWidth)) * scenegen::kWidth + 2 * (p % kQvgaWidth);
            shirt[p] = (f.truth.masks[i] & scenegen::kMaskShirt) != 0 ? 255 : 0;
        }
        person = f.truth.person;
    }

    // Builds new images and a new head on each call, so every benchmark starts from unprocessed
    // planes even though the scene is shared.
    std::shared_ptr<CFrameData> Frame(uint32_t id) const
    {
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        frame->m_currentState = STEADY;
        frame->m_yQVGA = Plane(y);
        frame->m_crQVGA = Plane(cr);
        frame->m_shirtMap = Plane(shirt);
        auto head = std::make_shared<CHead>(id, id * 33);
        head->m_pos = CPointf(person.head.CentreX(), person.head.CentreY());
        head->m_halfWidth = 0.5f * static_cast<float>(person.head.Width());
        head->m_halfHeight = 0.5f * static_cast<float>(person.head.bottom - person.head.top);
        frame->m_head = head;
        // A constant stands in here, because the benchmarks process no earlier frame that could
        // supply the state.
        frame->m_currDistanceState = 2;
        return frame;
    }
};

// Argument 0: plain wall, 1: furnished room (many edges off the body).
const SteadyScene& Scene(int64_t room = 1)
{
    // Both scenes are rendered on the first call, whichever one is asked for, and live until the
    // program ends. That lifetime lets the cv::Mat headers further down point straight into their
    // vectors.
    static const SteadyScene wall(scenegen::Background::PlainWall);
    static const SteadyScene furnished(scenegen::Background::TexturedRoom);
    return room == 0 ? wall : furnished;
}

// The three stages in their group order on one frame; the previous frame gives the distance state.
struct LimbStages {
    CShouldersDetector shoulders;
    CSobelNMS edges;
    CTubesDetector tubes;
    LimbStages()
    {
        shoulders.Init();
        edges.Init();
        tubes.Init();
    }
};

void BM_LimbStages_SteadyFrame(benchmark::State& state)
{
    // Construction, Init and the building of the frame stay outside the loop and are not timed.
    // The same frame object goes through the stages on every iteration, so from the second one on
    // it already carries the results of the one before.
    LimbStages stages;
    auto frame = Scene(state.range(0)).Frame(1);
    for (auto _ : state) {
        stages.shoulders.ProcessFrame(frame);
        stages.edges.ProcessFrame(frame);
        stages.tubes.ProcessFrame(frame);
        benchmark::DoNotOptimize(frame->m_tubeMaps[0]->m_data[0]);
    }
}
// Each Arg is a run of its own and reaches the function as state.range(0), which picks the wall or
// the room.
BENCHMARK(BM_LimbStages_SteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SobelNMS_EightMaps(benchmark::State& state)
{
    CSobelNMS edges;
    edges.Init();
    auto frame = Scene(state.range(0)).Frame(1);
    for (auto _ : state) {
        edges.ProcessFrame(frame);
        // Index 7 is the last of the eight maps; reading from the result keeps it in use.
        benchmark::DoNotOptimize(frame->m_edgeMaps[7]->m_data[0]);
    }
}
BENCHMARK(BM_SobelNMS_EightMaps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TubesDetector(benchmark::State& state)
{
    CSobelNMS edges;
    CTubesDetector tubes;
    edges.Init();
    tubes.Init();
    auto frame = Scene(state.range(0)).Frame(1);
    // Runs once before the timing, so that the frame already holds its edge maps and the loop
    // measures the tubes alone.
    edges.ProcessFrame(frame);
    for (auto _ : state) {
        tubes.ProcessFrame(frame);
        benchmark::DoNotOptimize(frame->m_tubeMaps[0]->m_data[0]);
    }
}
BENCHMARK(BM_TubesDetector)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShouldersDetector(benchmark::State& state)
{
    CShouldersDetector shoulders;
    shoulders.Init();
    auto frame = Scene(state.range(0)).Frame(1);
    for (auto _ : state) {
        shoulders.ProcessFrame(frame);
        benchmark::DoNotOptimize(frame->m_leftShoulder);
    }
}
BENCHMARK(BM_ShouldersDetector)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- low-pass and X / Y responses of both planes, next to OpenCV on the same planes

void BM_LowPass_TwoPlanes(benchmark::State& state)
{
    // The label pairs this run with the OpenCV one below: both end in low_pass, one marked
    // measured and the other anchor.
    state.SetLabel("measured=low_pass");
    std::vector<uint8_t> out(kQvgaPixels);
    for (auto _ : state) {
        GaussianLPFData(Scene().y.data(), out.data(), kQvgaWidth, kQvgaHeight);
        // Writes over the result of the first plane. Only the time counts, so one output buffer
        // serves both.
        GaussianLPFData(Scene().cr.data(), out.data(), kQvgaWidth, kQvgaHeight);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LowPass_TwoPlanes)->Unit(benchmark::kMicrosecond);

void BM_LowPass_TwoPlanes_OpenCVSepFilter2D(benchmark::State& state)
{
    state.SetLabel("anchor=low_pass");
    cv::setNumThreads(1);   // one thread, as ours
    // This Mat is only a header over the scene's bytes and copies nothing. The constructor wants a
    // non-const pointer, hence the cast; the plane is used purely as a source and must stay so,
    // since other benchmarks read it too.
    const cv::Mat y(kQvgaHeight, kQvgaWidth, CV_8UC1, const_cast<uint8_t*>(Scene().y.data()));
    const cv::Mat cr(kQvgaHeight, kQvgaWidth, CV_8UC1, const_cast<uint8_t*>(Scene().cr.data()));
    cv::Mat out(kQvgaHeight, kQvgaWidth, CV_8UC1);
    // A column of 1/4, 1/2, 1/4; its transpose serves as the row kernel. The two passes together
    // weight the 3 x 3 neighbourhood in sixteenths.
    const cv::Mat kernel = (cv::Mat_<float>(3, 1) << 0.25f, 0.5f, 0.25f);
    for (auto _ : state) {
        // The added 0.05 is less than one sixteenth, so it settles exact halves without moving
        // other results across the rounding limit: 2.5 becomes 2.55 and goes to 3, while 2.4375
        // becomes 2.4875 and still goes to 2.
        cv::sepFilter2D(y, out, CV_8U, kernel.t(), kernel, cv::Point(-1, -1), 0.05, cv::BORDER_REPLICATE);
        cv::sepFilter2D(cr, out, CV_8U, kernel.t(), kernel, cv::Point(-1, -1), 0.05, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_LowPass_TwoPlanes_OpenCVSepFilter2D)->Unit(benchmark::kMicrosecond);

void BM_SobelXY_TwoPlanes(benchmark::State& state)
{
    state.SetLabel("measured=sobel_xy");
    std::vector<int16_t> x(kQvgaPixels);
    std::vector<int16_t> y(kQvgaPixels);
    for (auto _ : state) {
        // The loop goes over pointers, so no plane is copied inside the timed part. The second
        // plane overwrites x and y of the first.
        for (const std::vector<uint8_t>* plane : {&Scene().y, &Scene().cr}) {
            SobelX(plane->data(), x.data(), kQvgaWidth, kQvgaHeight);
            SobelY(plane->data(), y.data(), kQvgaWidth, kQvgaHeight);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_SobelXY_TwoPlanes)->Unit(benchmark::kMicrosecond);

// OpenCV's signed responses, and with the absolute value the stage needs.
void BM_SobelXY_TwoPlanes_OpenCV(benchmark::State& state)
{
    // Argument 0 times the signed responses alone, argument 1 adds the absolute values. Only the
    // latter gets the anchor label, so that the signed run is not paired with the measured one.
    const bool absolute = state.range(0) != 0;
    if (absolute) {
        state.SetLabel("anchor=sobel_xy"); // the absolute responses the stage computes
    }
    cv::setNumThreads(1);   // one thread, as ours
    const cv::Mat planes[2] = {cv::Mat(kQvgaHeight, kQvgaWidth, CV_8UC1, const_cast<uint8_t*>(Scene().y.data())),
                               cv::Mat(kQvgaHeight, kQvgaWidth, CV_8UC1, const_cast<uint8_t*>(Scene().cr.data()))};
    // Weights 1, 2, 1 on bytes give responses from -1020 to 1020, which need 16 signed bits.
    cv::Mat gx(kQvgaHeight, kQvgaWidth, CV_16S);
    cv::Mat gy(kQvgaHeight, kQvgaWidth, CV_16S);
    for (auto _ : state) {
        for (const cv::Mat& plane : planes) {
            // The orders 1, 0 give the X response and 0, 1 the Y response, both with the 3 x 3
            // aperture.
            cv::Sobel(plane, gx, CV_16S, 1, 0, 3);
            cv::Sobel(plane, gy, CV_16S, 0, 1, 3);
            if (absolute) {
                gx = cv::abs(gx);
                gy = cv::abs(gy);
            }
        }
        benchmark::DoNotOptimize(gx.data);
        benchmark::DoNotOptimize(gy.data);
    }
}
BENCHMARK(BM_SobelXY_TwoPlanes_OpenCV)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
