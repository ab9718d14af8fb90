// Every shared kernel at 640 x 480 (or the size its stage uses), with the OpenCV operation that
// does the same job measured in the same run. OpenCV runs on one thread, like the kernels. A
// kernel with an OpenCV pair labels itself "measured=KEY" and the pair "anchor=KEY".
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/RegionLabelling.h"
#include "framework/kernels/WindowKernels.h"

namespace {

// The full frame is 307,200 pixels. Benchmarks of half-size maps use W / 2 by H / 2, which is 320
// x 240 or 76,800 pixels.
constexpr int W = 640;
constexpr int H = 480;

// The generator is seeded by the caller and its sequence is fixed by the C++ standard, so a given
// n and seed yield the same bytes in every run. A kernel and its pair use the same seed to work on
// identical data.
std::vector<uint8_t> Random(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        // Keeps the low 8 bits of each 32-bit draw, so all values from 0 to 255 occur.
        b = static_cast<uint8_t>(rng());
    }
    return v;
}

// A smooth blob-like 0/255 mask: a few discs on an empty map.
std::vector<uint8_t> Blobs(int w, int h, uint8_t on)
{
    std::vector<uint8_t> m(static_cast<size_t>(w * h), 0);
    // A fixed seed: the map depends only on w, h and on, and benchmarks of the same size see the
    // same discs.
    std::mt19937 rng(5);
    for (int k = 0; k < 40; ++k) {
        const int cx = static_cast<int>(rng() % w), cy = static_cast<int>(rng() % h);
        // Radii run from 5 to 44. Discs may overlap and merge, so the map can have fewer than 40
        // components.
        const int r = 5 + static_cast<int>(rng() % 40);
        // The box around the disc is clipped to the map, so a disc centred near an edge is cut off
        // there and does not write outside the buffer.
        for (int y = std::max(cy - r, 0); y < std::min(cy + r, h); ++y) {
            for (int x = std::max(cx - r, 0); x < std::min(cx + r, w); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    m[static_cast<size_t>(y * w + x)] = on;
                }
            }
        }
    }
    return m;
}

// OpenCV's n x n square morphology with the engine's border (pixels outside never win), on its
// own: the engine's DilateImageData and ErodeImageData run their own kernel for these shapes.
void OpenCVMorphology(bool dilate, uint8_t* src, uint8_t* dst, int w, int h, int n)
{
    // Both Mats are headers over the caller's buffers and copy nothing. Since out already has the
    // size and type of the result, OpenCV writes straight into dst.
    const cv::Mat in(h, w, CV_8UC1, src);
    cv::Mat out(h, w, CV_8UC1, dst);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(n, n));
    if (dilate) {
        // Point(-1, -1) puts the anchor at the centre of the square, and the 1 is the number of
        // passes. The default border value is a special one that OpenCV treats as neutral for both
        // dilation and erosion.
        cv::dilate(in, out, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    } else {
        cv::erode(in, out, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    }
}

// ---- colour conversion and resampling

void BM_RGBAToGray(benchmark::State& st)
{
    st.SetLabel("measured=rgba_to_gray");
    // Buffers are made before the loop, so neither filling nor allocating them is timed. This
    // holds for the other benchmarks too.
    const auto src = Random(W * H * 4, 1);
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        RGBAToGrayTable(W, H, src.data(), dst.data());
        // Makes the result count as used, so that the compiler cannot drop the work of the loop.
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_RGBAToGray);

void BM_RGBAToGray_Scalar(benchmark::State& st)
{
    // Seed 1 as in BM_RGBAToGray, so the two times differ by the code path and not by the pixels.
    // No label is set: the scalar form belongs to no measured and anchor pair.
    const auto src = Random(W * H * 4, 1);
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        scalar::RGBAToGrayTable(W, H, src.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_RGBAToGray_Scalar);

void BM_RGBAToGray_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=rgba_to_gray");
    auto src = Random(W * H * 4, 1);
    const cv::Mat in(H, W, CV_8UC4, src.data());
    cv::Mat out(H, W, CV_8UC1);
    for (auto _ : st) {
        cv::cvtColor(in, out, cv::COLOR_RGBA2GRAY);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_RGBAToGray_OpenCV);

void BM_RGBToYCbCrPlanes(benchmark::State& st)
{
    st.SetLabel("measured=rgb_to_ycbcr_planes");
    const auto src = Random(W * H * 3, 2);
    // Three separate planes of one byte per pixel, in contrast to the interleaved image OpenCV's
    // conversion gives.
    std::vector<uint8_t> y(W * H), cb(W * H), cr(W * H);
    for (auto _ : st) {
        ConvertRGBToYCbCrPlanes(src.data(), y.data(), cb.data(), cr.data(), W, H);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_RGBToYCbCrPlanes);

void BM_RGBToYCrCb_OpenCV(benchmark::State& st)
{
    auto src = Random(W * H * 3, 2);
    const cv::Mat in(H, W, CV_8UC3, src.data());
    // Interleaved output in one Mat. This is the conversion alone, without the split that the
    // planes need, and therefore carries no anchor label.
    cv::Mat out(H, W, CV_8UC3);
    for (auto _ : st) {
        cv::cvtColor(in, out, cv::COLOR_RGB2YCrCb);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_RGBToYCrCb_OpenCV);

// The same planes through OpenCV: conversion into a temporary, then a split.
void BM_RGBToYCrCbSplit_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=rgb_to_ycbcr_planes");
    auto src = Random(W * H * 3, 2);
    const cv::Mat in(H, W, CV_8UC3, src.data());
    cv::Mat ycrcb(H, W, CV_8UC3);
    // Allocated in advance with the right size and type, so the split reuses them and the loop
    // times no allocation. OpenCV's order is Y, Cr, Cb, so planes[1] is Cr, whereas the kernel
    // takes its Cb buffer before Cr.
    std::vector<cv::Mat> planes{cv::Mat(H, W, CV_8UC1), cv::Mat(H, W, CV_8UC1), cv::Mat(H, W, CV_8UC1)};
    for (auto _ : st) {
        cv::cvtColor(in, ycrcb, cv::COLOR_RGB2YCrCb);
        cv::split(ycrcb, planes);
        benchmark::DoNotOptimize(planes[0].data);
    }
}
BENCHMARK(BM_RGBToYCrCbSplit_OpenCV);

void BM_RGBToGray(benchmark::State& st)
{
    const auto src = Random(W * H * 3, 3);
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        ConvertRGBDataToGray(src.data(), dst.data(), W, H);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_RGBToGray);

void BM_YUV420ToRGB(benchmark::State& st)
{
    // YUV 4:2:0 has a full-size Y plane and two chroma planes of a quarter of the size: 307,200 +
    // 2 * 76,800 = 460,800 bytes. The product is formed before the division, so nothing is lost to
    // rounding.
    const auto src = Random(W * H * 3 / 2, 4);
    std::vector<uint8_t> dst(W * H * 3);
    for (auto _ : st) {
        ConvertYUV420ToRGB(dst.data(), src.data(), W, H);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_YUV420ToRGB);

void BM_HalveImage(benchmark::State& st)
{
    st.SetLabel("measured=halve_image");
    // The channel count comes from the Arg calls at the registration, so one function gives a gray
    // run with 1 and a colour run with 3.
    const int channels = static_cast<int>(st.range(0));
    const auto src = Random(W * H * channels, 5);
    // Half the width and half the height leave a quarter of the bytes: 76,800 for one channel and
    // 230,400 for three.
    std::vector<uint8_t> dst(W * H * channels / 4);
    for (auto _ : st) {
        // The size passed is that of the destination; the source is twice as wide and twice as
        // high.
        HalveImageData(dst.data(), src.data(), W / 2, H / 2, channels);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_HalveImage)->Arg(1)->Arg(3);

void BM_HalveImage_Scalar(benchmark::State& st)
{
    const int channels = static_cast<int>(st.range(0));
    const auto src = Random(W * H * channels, 5);
    std::vector<uint8_t> dst(W * H * channels / 4);
    for (auto _ : st) {
        scalar::HalveImageData(dst.data(), src.data(), W / 2, H / 2, channels);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_HalveImage_Scalar)->Arg(1)->Arg(3);

void BM_HalveImage_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=halve_image");
    const int channels = static_cast<int>(st.range(0));
    auto src = Random(W * H * channels, 5);
    const cv::Mat in(H, W, CV_8UC(channels), src.data());
    cv::Mat out(H / 2, W / 2, CV_8UC(channels));
    for (auto _ : st) {
        // At an exact factor of two, INTER_AREA averages each 2 x 2 block. The zero scale factors
        // tell OpenCV to derive them from the output size.
        cv::resize(in, out, out.size(), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_HalveImage_OpenCV)->Arg(1)->Arg(3);

void BM_DecimateRGBA(benchmark::State& st)
{
    const auto src = Random(W * H * 4, 6);
    // W * H bytes are just what the reduced image needs at four bytes a pixel: 320 * 240 * 4 =
    // 307,200.
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        DecimateRGBAData(src.data(), dst.data(), W / 2, H / 2);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_DecimateRGBA);

// ---- edges

template <void (*Fn)(const uint8_t*, int16_t*, int, int)>
void BM_Sobel(benchmark::State& st)
{
    // Decided at compile time for each instance. Only SobelX has an OpenCV pair, so the other
    // instances of this template run without a label.
    if constexpr (Fn == &SobelX) {
        st.SetLabel("measured=sobel_x");
    }
    const auto src = Random(W * H, 7);
    std::vector<int16_t> out(W * H);
    for (auto _ : st) {
        Fn(src.data(), out.data(), W, H);
        benchmark::DoNotOptimize(out.data());
    }
}
// Name replaces the template spelling, so the results read as plain kernel names.
BENCHMARK(BM_Sobel<SobelX>)->Name("BM_SobelX");
BENCHMARK(BM_Sobel<scalar::SobelX>)->Name("BM_SobelX_Scalar");
BENCHMARK(BM_Sobel<SobelY>)->Name("BM_SobelY");
BENCHMARK(BM_Sobel<SobelF>)->Name("BM_SobelF");
BENCHMARK(BM_Sobel<scalar::SobelF>)->Name("BM_SobelF_Scalar");
BENCHMARK(BM_Sobel<SobelB>)->Name("BM_SobelB");

// OpenCV's response is signed; the kernel's is its magnitude.
void BM_SobelX_OpenCVSigned(benchmark::State& st)
{
    st.SetLabel("anchor=sobel_x");
    auto src = Random(W * H, 7);
    const cv::Mat in(H, W, CV_8UC1, src.data());
    // Signed 16-bit output is needed: the 3 x 3 weights 1, 2, 1 allow responses from -1020 to
    // 1020, far outside a byte.
    cv::Mat out(H, W, CV_16SC1);
    for (auto _ : st) {
        cv::Sobel(in, out, CV_16S, 1, 0, 3);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_SobelX_OpenCVSigned);

void BM_SobelXMasked(benchmark::State& st)
{
    const auto src = Random(W * H, 8);
    // The mask has half the width and height of the image, while the kernel is given the full W
    // and H. A full-size mask here would not match the layout the other arguments imply.
    const auto mask = Blobs(W / 2, H / 2, 255);
    std::vector<uint16_t> out(W * H);
    for (auto _ : st) {
        SobelXMasked(src.data(), out.data(), mask.data(), W, H);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SobelXMasked);

void BM_ThinEdgeBinary(benchmark::State& st)
{
    const int direction = static_cast<int>(st.range(0));
    const auto g = Random(W * H, 9);
    std::vector<uint16_t> m(W * H);
    for (size_t i = 0; i < m.size(); ++i) {
        // Spreads the bytes over 0 to 1020 in steps of 4, the range of a 3 x 3 Sobel magnitude on
        // 8-bit pixels.
        m[i] = static_cast<uint16_t>(g[i] * 4);
    }
    std::vector<uint8_t> out(W * H);
    for (auto _ : st) {
        ThinEdgeBinary(W, H, m.data(), 30, out.data(), 3, direction);
        benchmark::DoNotOptimize(out.data());
    }
}
// Registers two directions, 0 and 2; the scalar benchmark below is fixed to direction 0 and
// compares with the first.
BENCHMARK(BM_ThinEdgeBinary)->Arg(0)->Arg(2);

void BM_ThinEdgeBinary_Scalar(benchmark::State& st)
{
    const auto g = Random(W * H, 9);
    std::vector<uint16_t> m(W * H);
    for (size_t i = 0; i < m.size(); ++i) {
        m[i] = static_cast<uint16_t>(g[i] * 4);
    }
    std::vector<uint8_t> out(W * H);
    for (auto _ : st) {
        scalar::ThinEdgeBinary(W, H, m.data(), 30, out.data(), 3, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ThinEdgeBinary_Scalar);

void BM_GaussianLPF(benchmark::State& st)
{
    // Evaluated from left to right: 640 / 2 * 480 / 2 = 76,800, the same as (W / 2) * (H / 2)
    // because both sizes are even.
    const auto src = Random(W / 2 * H / 2, 10);
    std::vector<uint8_t> out(W / 2 * H / 2);
    for (auto _ : st) {
        GaussianLPFData(src.data(), out.data(), W / 2, H / 2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GaussianLPF);

void BM_CalcWinSum(benchmark::State& st)
{
    st.SetLabel("measured=win_sum");
    const auto src = Random(W * H, 11);
    // The integral image has one more row and column than the picture. Its largest possible value,
    // 640 * 480 * 255 = 78,336,000, fits in 32 bits.
    std::vector<int32_t> integral((W + 1) * (H + 1)), out(W * H);
    std::vector<uint8_t> out8(W * H);
    // Built before the loop, so the time covers the window sums only and not the integral image
    // they are read from.
    ComputeIntegralImageData(src.data(), W, H, integral.data());
    for (auto _ : st) {
        // The size passed is that of the integral image, W + 1 by H + 1, not that of the picture.
        CalcWinSum(integral.data(), out.data(), out8.data(), W + 1, H + 1, 5);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CalcWinSum);

void BM_WinSum_OpenCVBoxFilter(benchmark::State& st)
{
    st.SetLabel("anchor=win_sum");
    auto src = Random(W * H, 11);
    const cv::Mat in(H, W, CV_8UC1, src.data());
    cv::Mat out(H, W, CV_32SC1);
    for (auto _ : st) {
        // An 11 x 11 box is the window of radius 5: 2 * 5 + 1 = 11. The final false turns off the
        // division by the area, so the output is plain sums, up to 121 * 255 = 30,855.
        cv::boxFilter(in, out, CV_32S, cv::Size(11, 11), cv::Point(-1, -1), false);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_WinSum_OpenCVBoxFilter);

// ---- integral images, windows and morphology

void BM_IntegrateImage(benchmark::State& st)
{
    st.SetLabel("measured=integral");
    const auto src = Random(W * H, 12);
    // The same size as the picture, without the extra row and column that CalcWinSum's integral
    // image has.
    std::vector<int32_t> out(W * H);
    for (auto _ : st) {
        IntegrateImage(out.data(), src.data(), W, H);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_IntegrateImage);

void BM_Integral_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=integral");
    auto src = Random(W * H, 12);
    const cv::Mat in(H, W, CV_8UC1, src.data());
    // OpenCV's integral has a leading row and column of zeros, hence 641 x 481 values against the
    // kernel's 640 x 480.
    cv::Mat out(H + 1, W + 1, CV_32SC1);
    for (auto _ : st) {
        cv::integral(in, out, CV_32S);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_Integral_OpenCV);

void BM_ErodeOnHalfGrid(benchmark::State& st)
{
    st.SetLabel("measured=erode_half_grid");
    const auto src = Blobs(W / 2, H / 2, 255);
    std::vector<uint8_t> dst(W / 2 * H / 2);
    // Working memory for the kernel, one 32-bit value per map pixel, allocated once so that the
    // loop does not time it.
    std::vector<int32_t> work(W / 2 * H / 2);
    for (auto _ : st) {
        ErodeOnHalfGridData(work.data(), src.data(), dst.data(), W / 2, H / 2, 3);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ErodeOnHalfGrid);

// The kernel's whole job through OpenCV: the integral image it leaves in work, and a 3x3 erosion
// (of every pixel).
void BM_ErodeOnHalfGrid_OpenCVIntegralAndErode(benchmark::State& st)
{
    st.SetLabel("anchor=erode_half_grid");
    auto src = Blobs(W / 2, H / 2, 255);
    const cv::Mat in(H / 2, W / 2, CV_8UC1, src.data());
    cv::Mat integral(H / 2 + 1, W / 2 + 1, CV_32SC1);
    std::vector<uint8_t> dst(W / 2 * H / 2);
    for (auto _ : st) {
        // The integral is not read by the erosion; it is here because the kernel being compared
        // produces one as well.
        cv::integral(in, integral, CV_32S);
        OpenCVMorphology(false, src.data(), dst.data(), W / 2, H / 2, 3);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ErodeOnHalfGrid_OpenCVIntegralAndErode);

// OpenCV tests every pixel; the half-grid kernel tests the border band and every other interior
// pixel of every other row.
void BM_Erode3x3_OpenCVAllPixels(benchmark::State& st)
{
    const bool half = st.range(0) != 0;
    const int w = half ? W / 2 : W, h = half ? H / 2 : H;
    auto src = Blobs(w, h, 255);
    std::vector<uint8_t> dst(static_cast<size_t>(w * h));
    for (auto _ : st) {
        OpenCVMorphology(false, src.data(), dst.data(), w, h, 3);
        benchmark::DoNotOptimize(dst.data());
    }
}
// Argument 1 is the half-size map, comparable with the half-grid kernel, and 0 the full frame.
BENCHMARK(BM_Erode3x3_OpenCVAllPixels)->Arg(1)->Arg(0);

void BM_DilateRuns(benchmark::State& st)
{
    st.SetLabel("measured=dilate");
    const auto src = Blobs(W, H, 255);
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        // The two ones match the 3 x 3 square of the OpenCV pair below, one pixel to every side of
        // the centre.
        DilateRuns(src.data(), dst.data(), 1, 1, W, H);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_DilateRuns);

void BM_Dilate3x3_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=dilate");
    auto src = Blobs(W, H, 255);
    std::vector<uint8_t> dst(W * H);
    for (auto _ : st) {
        OpenCVMorphology(true, src.data(), dst.data(), W, H, 3);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_Dilate3x3_OpenCV);

void BM_FindLocalMaxima50(benchmark::State& st)
{
    const auto g = Random(50 * 50, 13);
    // The range constructor widens each byte to the 32-bit values the kernel reads, so the map
    // holds 0 to 255.
    std::vector<int32_t> map(g.begin(), g.end());
    std::vector<uint8_t> out(50 * 50);
    for (auto _ : st) {
        FindLocalMaxima(map.data(), out.data(), 6, 0, 50, 50);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FindLocalMaxima50);

void BM_SmoothRegion3x3(benchmark::State& st)
{
    const auto src = Random(W * H, 14);
    std::vector<uint8_t> dst(W * H);
    // Full width, full height, the number of pixels and a row length equal to the width, as the
    // rows have no padding.
    const ImageGeometry geometry{W, H, W * H, W};
    for (auto _ : st) {
        // The ranges 0 to W and 0 to H cover the whole image.
        SmoothRegion3x3(src.data(), dst.data(), &geometry, 0, W, 0, H);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_SmoothRegion3x3);

// ---- masks, lists and statistics

template <int (*Fn)(const uint8_t*, int, int32_t*, int*)>
void BM_FindNonZero(benchmark::State& st)
{
    // Both vector forms share one key, so a run reports two measured results for the single OpenCV
    // anchor; the scalar form gets no label.
    if constexpr (Fn == &FindNonZeroIndices || Fn == &FindNonZeroIndicesWide) {
        st.SetLabel("measured=find_non_zero");
    }
    const auto mask = Blobs(W / 2, H / 2, 255);
    // Room for one index per pixel, the most that a completely set mask could need.
    std::vector<int32_t> idx(W / 2 * H / 2);
    int count = 0;
    for (auto _ : st) {
        Fn(mask.data(), W / 2 * H / 2, idx.data(), &count);
        benchmark::DoNotOptimize(idx.data());
    }
}
BENCHMARK(BM_FindNonZero<FindNonZeroIndices>)->Name("BM_FindNonZeroIndices");
BENCHMARK(BM_FindNonZero<FindNonZeroIndicesWide>)->Name("BM_FindNonZeroIndicesWide");
BENCHMARK(BM_FindNonZero<scalar::FindNonZeroIndices>)->Name("BM_FindNonZeroIndices_Scalar");

void BM_FindNonZero_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=find_non_zero");
    auto mask = Blobs(W / 2, H / 2, 255);
    const cv::Mat in(H / 2, W / 2, CV_8UC1, mask.data());
    // Kept outside the loop, so its storage can be reused from one iteration to the next. OpenCV
    // lists points with x and y, the kernel flat indices.
    std::vector<cv::Point> points;
    for (auto _ : st) {
        cv::findNonZero(in, points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_FindNonZero_OpenCV);

void BM_MedianOfSetPixels(benchmark::State& st)
{
    const auto mask = Blobs(W / 2, H / 2, 255);
    int x = 0, y = 0;
    for (auto _ : st) {
        // The second W / 2 is the row length, equal to the width because the mask has no padding.
        MedianOfSetPixelsData(mask.data(), W / 2, H / 2, W / 2, &x, &y);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_MedianOfSetPixels);

void BM_VarianceFromMean(benchmark::State& st)
{
    const auto src = Random(W / 2 * H / 2, 15);
    float v = 0;
    for (auto _ : st) {
        // The mean is an argument, so computing one is not part of the time.
        v = VarianceFromMean(src.data(), W / 2 * H / 2, 100.0f);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VarianceFromMean);

// ---- region labelling

// The blob map with its frame cleared: there the labelling's components are OpenCV's.
std::vector<uint8_t> FramedBlobs(int w, int h)
{
    auto m = Blobs(w, h, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clears a band two pixels wide: on a 160 x 120 map columns 0, 1, 158 and 159 and rows
            // 0, 1, 118 and 119.
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                m[static_cast<size_t>(y * w + x)] = 0;
            }
        }
    }
    return m;
}

// True when the byte labels split the map's pixels as OpenCV's 8-connected labels do.
bool SamePartition(const std::vector<uint8_t>& labels, const cv::Mat& reference)
{
    // Two tables, one in each direction, with -1 for a label not met yet. Label numbers may differ
    // between the two results as long as they pair up one to one.
    std::vector<int> ours(256, -1), theirs(reference.rows * reference.cols + 1, -1);
    for (int i = 0; i < reference.rows * reference.cols; ++i) {
        const int a = labels[static_cast<size_t>(i)];
        const int b = reference.ptr<int32_t>()[i];
        // Background must be background in both, before any numbers are compared.
        if ((a == 0) != (b == 0)) {
            return false;
        }
        // The first meeting of two labels pairs them. If our 1 met OpenCV's 2 and later meets 3,
        // ours[1] is 2 and the maps differ; checking theirs as well catches two of our labels
        // falling inside one OpenCV component.
        if (ours[a] == -1 && theirs[b] == -1) {
            ours[a] = b;
            theirs[b] = a;
        } else if (ours[a] != b || theirs[b] != a) {
            return false;
        }
    }
    return true;
}

// The labelling of every component (a growth from each unlabelled pixel), checked against OpenCV.
template <int (*Fn)(const uint8_t*, uint8_t*, int32_t*, int, int, int, int32_t*, uint8_t*)>
void BM_LabelComponents(benchmark::State& st)
{
    const int w = 160, h = 120;
    const auto mask = FramedBlobs(w, h);
    std::vector<int32_t> work(w * h), areas(256);
    std::vector<uint8_t> labels(w * h), visited(w * h);
    // Mat takes a non-const pointer; the cast is there for the constructor, and the image serves
    // as input only.
    const cv::Mat in(h, w, CV_8UC1, const_cast<uint8_t*>(mask.data()));
    cv::Mat reference;
    // OpenCV counts the background as a label, hence the - 1. The kernel's return value is
    // expected to count it too, so it is compared with components + 1.
    const int components = cv::connectedComponents(in, reference, 8, CV_32S) - 1;
    // The order of the two tests matters: the call to Fn fills labels, which SamePartition then
    // reads. A mismatch reports an error in place of a time.
    if (Fn(mask.data(), labels.data(), areas.data(), 256, w, h, work.data(), visited.data()) != components + 1 ||
        !SamePartition(labels, reference)) {
        st.SkipWithError("the labelling differs from OpenCV's");
        return;
    }
    for (auto _ : st) {
        benchmark::DoNotOptimize(Fn(mask.data(), labels.data(), areas.data(), 256, w, h, work.data(), visited.data()));
        // Forces pending writes to memory to be finished, so the label and area buffers count as
        // used along with the return value.
        benchmark::ClobberMemory();
    }
    st.SetLabel(Fn == &scalar::LabelComponentsData ? "" : "measured=label_components");
}

// Adapter that gives LabelComponentsData the parameter list the template expects. The kernel needs
// no visited map, so the last argument is ignored.
int RunLabelling(const uint8_t* mask, uint8_t* labels, int32_t* areas, int maxLabels, int w, int h, int32_t* work,
                 uint8_t*)
{
    return LabelComponentsData(mask, labels, areas, maxLabels, w, h, work);
}
BENCHMARK(BM_LabelComponents<RunLabelling>)->Name("BM_LabelComponents");
BENCHMARK(BM_LabelComponents<scalar::LabelComponentsData>)->Name("BM_LabelComponents_SeedLoop");

// One growth seeded with the whole map: every mask pixel is labelled at once.
template <void (*Fn)(int32_t*, int, int, const uint8_t*, uint8_t*, uint8_t*, int, int, int, int, int, int*)>
void BM_GrowRegion(benchmark::State& st)
{
    const int w = 160, h = 120;
    const auto mask = Blobs(w, h, 255);
    std::vector<int32_t> stack(w * h);
    std::vector<uint8_t> labels(w * h), visited(w * h);
    int count = 0;
    for (auto _ : st) {
        // Starts every iteration from the same state, so that each one does the work of the first.
        // Clearing these 19,200 bytes is part of the time.
        std::fill(visited.begin(), visited.end(), 0);
        Fn(stack.data(), w, h, mask.data(), labels.data(), visited.data(), 0, 0, w, h, 1, &count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_GrowRegion<GrowRegionData>)->Name("BM_GrowRegion");
BENCHMARK(BM_GrowRegion<scalar::GrowRegionData>)->Name("BM_GrowRegion_Scalar");

void BM_ConnectedComponents8_OpenCV(benchmark::State& st)
{
    // Keeps the 4:3 shape: 160 gives 120 rows and 640 gives 480.
    const int w = static_cast<int>(st.range(0)), h = w * 3 / 4;
    if (w == 160) {
        st.SetLabel("anchor=label_components");   // the map size of the labelling
    }
    auto mask = FramedBlobs(w, h);
    const cv::Mat in(h, w, CV_8UC1, mask.data());
    cv::Mat labels;
    for (auto _ : st) {
        benchmark::DoNotOptimize(cv::connectedComponents(in, labels, 8, CV_32S));
    }
}
BENCHMARK(BM_ConnectedComponents8_OpenCV)->Arg(160)->Arg(640);

void BM_LabelBitmapComponents(benchmark::State& st)
{
    st.SetLabel("measured=label_bitmap");
    // Set pixels are 1 here and not 255; the map takes only a yes or no for each pixel.
    const auto mask = Blobs(W, H, 1);
    CBitMap map(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The bitmap is filled pixel by pixel before the loop, so the conversion from bytes is
            // not timed.
            map.Set(x, y, mask[static_cast<size_t>(y * W + x)] != 0);
        }
    }
    int total = 0;
    // Captures nothing, so it can serve as a plain callback; the running total reaches it through
    // the user pointer. It adds up the counts and ignores the two arrays, which keeps its own cost
    // small.
    const auto sink = [](void* user, const int16_t*, const int16_t*, int count) {
        *static_cast<int*>(user) += count;
    };
    for (auto _ : st) {
        LabelBitmapComponents(map, sink, &total);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LabelBitmapComponents);

void BM_ConnectedComponents4_OpenCV(benchmark::State& st)
{
    st.SetLabel("anchor=label_bitmap");
    auto mask = Blobs(W, H, 255);
    const cv::Mat in(H, W, CV_8UC1, mask.data());
    cv::Mat labels, stats, centroids;
    for (auto _ : st) {
        // With statistics, the nearest OpenCV equivalent of listing each component's pixels.
        benchmark::DoNotOptimize(cv::connectedComponentsWithStats(in, labels, stats, centroids, 4, CV_32S));
    }
}
BENCHMARK(BM_ConnectedComponents4_OpenCV);

} // namespace

int main(int argc, char** argv)
{
    // The setting applies to the whole process, so one call before the benchmarks start is enough,
    // and it is the reason for a main of its own.
    cv::setNumThreads(1);
    // Takes the benchmark library's own options out of argc and argv, so it has to come before the
    // run that obeys them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
