// Foreground extraction of one 640 x 480 frame on one core, beside OpenCV's MOG2 background
// subtractor on the same frames in the same process. The frames are a generated sequence: an empty
// room (learnt before timing), then a player swaying with a soft cast shadow, lighting drift and
// sensor noise. Also the hot kernels beside their OpenCV counterparts.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>

#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "segmentation/CForegroundExtractor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "segmentation/ForegroundKernels.h"
#include "tests/ForegroundScene.h"

namespace {

constexpr int kLearnFrames = 80;   // empty room, then the player walking in
constexpr int kTimedFrames = 32;   // the loop of timed frames, player swaying

// The player's position at frame t: -200 until frame 39, then 13 further per frame (60 at t = 60),
// reaching 320 at t = 80 without a jump. The timed frames 80 .. 111 cover just over half of the
// 60-frame sway, from 320 out to 380 and back to about 314, so looping back to frame 80 moves the
// player by only about 6.
double WalkInAndSway(int t)
{
    if (t < 40) {
        return -200.0;
    }
    if (t < 80) {
        return -200.0 + 520.0 * (t - 40) / 40.0;
    }
    return 320.0 + 60.0 * std::sin(2.0 * std::numbers::pi * (t - 80) / 60.0);
}

// The camera frames and what the input preparator makes of them, made once.
struct Frames {
    std::vector<std::shared_ptr<CImage>> rgb;
    std::vector<std::shared_ptr<CImage>> gray;
    std::vector<std::shared_ptr<CImage>> cr;
    std::vector<std::shared_ptr<CImage>> rgbHalf;
};

// A deep copy with the same id, time and format. The equal format is what makes m_size bytes fit
// the new buffer.
std::shared_ptr<CImage> Copy(const std::shared_ptr<CImage>& src)
{
    auto image = std::make_shared<CImage>(src->m_frameId, src->m_timestamp, src->m_width, src->m_height,
                                          src->m_bitsPerPixel, true, false);
    std::memcpy(image->m_data, src->m_data, static_cast<size_t>(src->m_size));
    return image;
}

const Frames& SequenceFrames()
{
    // Built on the first call and shared by the benchmarks after that. Callers fetch it before
    // their timing loop, so generating the sequence is not measured.
    static const Frames frames = [] {
        Frames f;
        scene::Sequence sequence(scene::Options{}, WalkInAndSway);
        CInputImagesPreparator preparator;
        preparator.Init();
        for (int t = 0; t < kLearnFrames + kTimedFrames; ++t) {
            auto rgb = sequence.Frame(t);
            auto frame = std::make_shared<CFrameData>(t + 1, (t + 1) * 33);
            // The preparator gets its own copy, so nothing it does to the pixels can reach the
            // camera frame stored in rgb.
            frame->SetOrigRGBImage(Copy(rgb));
            preparator.ProcessFrame(frame);
            f.rgb.push_back(rgb);
            f.gray.push_back(Copy(frame->m_grayVGA));
            f.cr.push_back(Copy(frame->m_crQVGA));
            f.rgbHalf.push_back(Copy(frame->m_rgbQVGA));
        }
        return f;
    }();
    return frames;
}

// Runs with "/Skeleton/Background/UseShadowRemoval" set for the extractor's Init.
class ShadowSetting {
public:
    explicit ShadowSetting(bool on)
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "fgdbench_XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string. If it fails, m_dir stays
        // empty, the directory is not changed and the destructor has nothing to remove.
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
            std::filesystem::current_path(m_dir);
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before LoadValues runs.
            std::ofstream("ConfigDev.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton>"
                                           << "<Background><param name=\"UseShadowRemoval\" value=\""
                                           << (on ? "true" : "false") << "\"/></Background></Skeleton></configuration>\n";
        }
        CConfig::GetInstance().LoadValues();
    }
    ~ShadowSetting()
    {
        // Leave the directory before deleting it, then reload, so that later benchmarks do not run
        // with this setting.
        std::filesystem::current_path(m_previous);
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

// Wraps prepared frame t in a new CFrameData without copying pixels: the planes are shared with
// the cached sequence, so a stage that wrote to them would change the input of later rounds. id is
// separate from t because ids keep rising while the timed frames repeat.
std::shared_ptr<CFrameData> FrameOf(const Frames& f, int t, uint32_t id)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    frame->SetCurrentState(STEADY);
    frame->m_grayVGA = f.gray[static_cast<size_t>(t)];
    frame->m_crQVGA = f.cr[static_cast<size_t>(t)];
    frame->m_rgbQVGA = f.rgbHalf[static_cast<size_t>(t)];
    return frame;
}

void RunExtractor(benchmark::State& st, bool shadowRemoval)
{
    cv::setNumThreads(1);
    const Frames& f = SequenceFrames();
    std::unique_ptr<CForegroundExtractor> extractor;
    {
        ShadowSetting setting(shadowRemoval);
        extractor = std::make_unique<CForegroundExtractor>();
        extractor->Init();
    }
    uint32_t id = 1;
    // Learning is untimed and repeated on each call, since the library may call a benchmark
    // several times to choose its iteration count and each call has a new extractor. It uses ids 1
    // .. 80; the timed loop goes on from 81.
    for (int t = 0; t < kLearnFrames; ++t) {
        extractor->ProcessFrame(FrameOf(f, t, id++));
    }
    int k = 0;
    int64_t pixels = 0;
    for (auto _ : st) {
        auto frame = FrameOf(f, kLearnFrames + k, id++);
        extractor->ProcessFrame(frame);
        pixels += frame->m_foregroundIndexesNum;
        benchmark::DoNotOptimize(frame->m_fgdMapQQVGA->m_data);
        k = (k + 1) % kTimedFrames;
    }
    // kAvgIterations divides the total by the number of iterations, giving foreground pixels per
    // frame. It shows whether the extractor had a player to work on.
    st.counters["fg_qvga_pixels_per_frame"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

// The extractor on the prepared planes of a frame (the engine's per-frame cost of this stage).
void BM_ForegroundExtractor(benchmark::State& st)
{
    // The name after "measured=" matches the "anchor=" label of the MOG2 run without shadows; the
    // shadow variants pair up in the same way.
    st.SetLabel("measured=foreground");
    RunExtractor(st, false);
}
BENCHMARK(BM_ForegroundExtractor)->Unit(benchmark::kMicrosecond);

void BM_ForegroundExtractor_ShadowRemoval(benchmark::State& st)
{
    st.SetLabel("measured=foreground_shadows");
    RunExtractor(st, true);
}
BENCHMARK(BM_ForegroundExtractor_ShadowRemoval)->Unit(benchmark::kMicrosecond);

// Input preparation and extraction together, from the camera frame.
void BM_PreparationAndForeground(benchmark::State& st)
{
    cv::setNumThreads(1);
    const Frames& f = SequenceFrames();
    CInputImagesPreparator preparator;
    preparator.Init();
    CForegroundExtractor extractor;
    {
        ShadowSetting setting(false);
        extractor.Init();
    }
    uint32_t id = 1;
    // Both stages see each frame in order, learning frames included. The copy of the camera frame
    // is inside the timed part, as is the creation of the CFrameData.
    const auto run = [&](int t) {
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        ++id;
        frame->SetOrigRGBImage(Copy(f.rgb[static_cast<size_t>(t)]));
        preparator.ProcessFrame(frame);
        extractor.ProcessFrame(frame);
        return frame;
    };
    for (int t = 0; t < kLearnFrames; ++t) {
        run(t);
    }
    int k = 0;
    for (auto _ : st) {
        auto frame = run(kLearnFrames + k);
        benchmark::DoNotOptimize(frame->m_fgdMapQQVGA->m_data);
        k = (k + 1) % kTimedFrames;
    }
}
BENCHMARK(BM_PreparationAndForeground)->Unit(benchmark::kMicrosecond);

// OpenCV's MOG2 (default settings, shadow detection on) on the same 640 x 480 frames.
void RunMog2(benchmark::State& st, bool detectShadows)
{
    cv::setNumThreads(1);
    const Frames& f = SequenceFrames();
    cv::Ptr<cv::BackgroundSubtractorMOG2> mog2 = cv::createBackgroundSubtractorMOG2(500, 16.0, detectShadows);
    cv::Mat mask;
    // The matrix borrows the cached pixels and copies nothing, which works because the sequence
    // lives until the program ends. No row step is given, so rows must follow each other without
    // padding.
    const auto view = [&](int t) {
        const CImage& image = *f.rgb[static_cast<size_t>(t)];
        return cv::Mat(image.m_height, image.m_width, CV_8UC3, image.m_data);
    };
    for (int t = 0; t < kLearnFrames; ++t) {
        mog2->apply(view(t), mask);
    }
    int k = 0;
    for (auto _ : st) {
        // apply both classifies the frame and updates the model, so the time covers both.
        mog2->apply(view(kLearnFrames + k), mask);
        benchmark::DoNotOptimize(mask.data);
        k = (k + 1) % kTimedFrames;
    }
}

void BM_OpenCV_MOG2(benchmark::State& st)
{
    st.SetLabel("anchor=foreground_shadows");
    RunMog2(st, true);
}
BENCHMARK(BM_OpenCV_MOG2)->Unit(benchmark::kMicrosecond);

void BM_OpenCV_MOG2_NoShadows(benchmark::State& st)
{
    st.SetLabel("anchor=foreground");
    RunMog2(st, false);
}
BENCHMARK(BM_OpenCV_MOG2_NoShadows)->Unit(benchmark::kMicrosecond);

// ---- kernels beside OpenCV

std::vector<uint8_t> Mask(int n, unsigned seed)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[static_cast<size_t>(i)] = (seed >> 24) < 100 ? 255 : 0;
    }
    return v;
}

void BM_DilateSquare5_QVGA(benchmark::State& st)
{
    st.SetLabel("measured=dilate5");
    const auto src = Mask(320 * 240, 1);
    // The buffers are made outside the loop, so only the kernel is timed.
    std::vector<uint8_t> dst(src.size());
    std::vector<uint8_t> row(320);
    for (auto _ : st) {
        DilateSquare(src.data(), dst.data(), row.data(), 320, 240, 5);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_DilateSquare5_QVGA);

void BM_OpenCV_Dilate5_QVGA(benchmark::State& st)
{
    st.SetLabel("anchor=dilate5");
    cv::setNumThreads(1);
    const auto src = Mask(320 * 240, 1);
    // cv::Mat has no constructor for const data, hence the cast; dilate only reads its source and
    // writes to out, which is allocated in the first iteration and reused.
    cv::Mat in(240, 320, CV_8UC1, const_cast<uint8_t*>(src.data()));
    cv::Mat out;
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    for (auto _ : st) {
        cv::dilate(in, out, element);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCV_Dilate5_QVGA);

void BM_MotionMaps_QQVGA(benchmark::State& st)
{
    st.SetLabel("measured=motion_maps");
    // Three different seeds, so the maps really differ. Their values are 0 or 255, so a pixel's
    // difference is either nothing or far above a small threshold.
    const auto a = Mask(19200, 2);
    const auto b = Mask(19200, 3);
    const auto c = Mask(19200, 4);
    std::vector<uint8_t> m5(19200), now(19200);
    for (auto _ : st) {
        benchmark::DoNotOptimize(MotionMaps(a.data(), b.data(), c.data(), m5.data(), now.data(), 19200));
    }
}
BENCHMARK(BM_MotionMaps_QQVGA);

void BM_OpenCV_MotionMaps_QQVGA(benchmark::State& st)
{
    st.SetLabel("anchor=motion_maps");
    cv::setNumThreads(1);
    const auto a = Mask(19200, 2);
    const auto b = Mask(19200, 3);
    const auto c = Mask(19200, 4);
    const cv::Mat va(120, 160, CV_8UC1, const_cast<uint8_t*>(a.data()));
    const cv::Mat vb(120, 160, CV_8UC1, const_cast<uint8_t*>(b.data()));
    const cv::Mat vc(120, 160, CV_8UC1, const_cast<uint8_t*>(c.data()));
    cv::Mat d5, dn, m5, now;
    for (auto _ : st) {
        // Pixels where va differs from both vb and vc by more than 6 end up set in now, and their
        // number is the result: a difference of 6 gives 0, one of 7 gives 255.
        cv::absdiff(va, vb, d5);
        cv::threshold(d5, m5, 6, 255, cv::THRESH_BINARY);
        cv::absdiff(va, vc, dn);
        cv::threshold(dn, now, 6, 255, cv::THRESH_BINARY);
        cv::bitwise_and(now, m5, now);
        benchmark::DoNotOptimize(cv::countNonZero(now));
    }
}
BENCHMARK(BM_OpenCV_MotionMaps_QQVGA);

void BM_UpdateSimilarPixels_QQVGA(benchmark::State& st)
{
    const auto v = Mask(19200, 5);
    // The same seed as v, so the two start out equal. h0 and counts live across iterations, so
    // whatever the kernel writes there is input to the next one.
    auto h0 = Mask(19200, 5);
    const auto learned = Mask(19200, 6);
    const std::vector<uint8_t> zeros(19200, 0);
    std::vector<int16_t> counts(19200, 0);
    std::vector<uint8_t> classes(19200);
    for (auto _ : st) {
        UpdateSimilarPixels(v.data(), h0.data(), learned.data(), zeros.data(), zeros.data(), -1, 4, counts.data(),
                            classes.data(), 19200);
        benchmark::DoNotOptimize(classes.data());
    }
}
BENCHMARK(BM_UpdateSimilarPixels_QQVGA);

// The scalar version on the same seeds and arguments as the benchmark above, so the two times can
// be compared directly.
void BM_Plain_UpdateSimilarPixels_QQVGA(benchmark::State& st)
{
    const auto v = Mask(19200, 5);
    auto h0 = Mask(19200, 5);
    const auto learned = Mask(19200, 6);
    const std::vector<uint8_t> zeros(19200, 0);
    std::vector<int16_t> counts(19200, 0);
    std::vector<uint8_t> classes(19200);
    for (auto _ : st) {
        scalar::UpdateSimilarPixels(v.data(), h0.data(), learned.data(), zeros.data(), zeros.data(), -1, 4,
                                    counts.data(), classes.data(), 19200);
        benchmark::DoNotOptimize(classes.data());
    }
}
BENCHMARK(BM_Plain_UpdateSimilarPixels_QQVGA);

} // namespace

// Expands to main, which must be at global scope, so it stays outside the unnamed namespace.
BENCHMARK_MAIN();
