// The webcam source's per-frame preparation beside OpenCV's conversion and mirror, and the
// flicker estimate of one frame pair.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "acquisition/CFlickeringFrequencyCalculator.h"
#include "acquisition/CImageAcquisitionCamera.h"
#include "acquisition/PixelRoutines.h"

namespace {
constexpr int kW = 640;
constexpr int kH = 480;

// A camera set up as after choosing a 640 x 480 YUY2 mode, mirrored output.
class Yuy2Camera : public CImageAcquisitionCamera {
public:
    // Fills by hand the format and conversion fields that PrepareOutputImage works from, so no
    // device is opened. The stride describes the YUY2 input, 1280 bytes a row, while the image
    // size describes the 3-byte output, 921600 bytes.
    Yuy2Camera() {
        m_videoFormat->m_width = kW;
        m_videoFormat->m_height = kH;
        m_videoFormat->m_stride = kW * 2;
        m_videoFormat->m_sizeImage = kW * kH * 3;
        m_convertFunction = &ConvertYUY2ToRGB24;
        m_convertMirroredFunction = &ConvertYUY2ToRGB24Mirrored;
        m_mirrorInputImage = true;
    }
    using CImageAcquisitionCamera::PrepareOutputImage;
};

std::vector<uint8_t> Yuy2Frame() {
    std::vector<uint8_t> f(kW * kH * 2);
    // The shifted term varies the pattern: i * 13 alone repeats every 256 bytes, but byte 512 gets
    // 0 + 1 = 1 where byte 0 is 0.
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
    return f;
}
}  // namespace

static void BM_PrepareOutputImageYUY2(benchmark::State& state) {
    Yuy2Camera camera;
    const auto source = Yuy2Frame();
    std::vector<uint8_t> destination(kW * kH * 3);
    for (auto _ : state) {
        camera.PrepareOutputImage(source.data(), destination.data());
        benchmark::ClobberMemory();
    }
    // One item is one image, so the reported items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrepareOutputImageYUY2);

static void BM_OpenCV_YUY2ToRGBAndMirror(benchmark::State& state) {
    auto source = Yuy2Frame();
    std::vector<uint8_t> destination(kW * kH * 3);
    // Both Mats wrap the vectors' memory without copying, so the vectors must outlive them. The
    // output already has the right size and type, so cvtColor writes into it without allocating.
    cv::Mat in(kH, kW, CV_8UC2, source.data());
    cv::Mat out(kH, kW, CV_8UC3, destination.data());
    for (auto _ : state) {
        cv::cvtColor(in, out, cv::COLOR_YUV2RGB_YUY2);
        // Flip code 1 reverses each row, left to right, matching the mirrored output of the camera
        // above.
        cv::flip(out, out, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCV_YUY2ToRGBAndMirror);

static void BM_EstimateFlickerFreq(benchmark::State& state) {
    SImageHeader format{};
    format.m_width = kW;
    format.m_height = kH;
    // Only the format's width and height are supplied; the camera and the conversion stay null
    // because the estimate is called directly on single-byte images.
    CFlickeringFrequencyCalculator calculator(nullptr, &format, nullptr);
    std::vector<uint8_t> previous(kW * kH), current(kW * kH);
    for (size_t i = 0; i < previous.size(); ++i) {
        previous[i] = static_cast<uint8_t>(100 + (i * 7) % 40);
        // Adds 3 to rows 0 to 29 of every 60 and takes 2 from the rest, eight bands in 480 rows,
        // plus 0 to 2 by column. Differences stay within -2 to 5, inside the range the estimate
        // counts, and no value passes 144, so nothing wraps.
        current[i] = static_cast<uint8_t>(previous[i] + ((i / kW) % 60 < 30 ? 3 : -2) + (i * 31 % 3));
    }
    for (auto _ : state) benchmark::DoNotOptimize(calculator.EstimateFlickerFreq(current.data(), previous.data()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EstimateFlickerFreq);
