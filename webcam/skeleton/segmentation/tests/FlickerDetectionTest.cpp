/*
 * Feeds generated frames to the DCT flicker detector, first directly and then through the
 * processor that switches flicker stabilization on the input preparator. The direct tests add
 * frames and ask for one verdict and score, using exact cosine bands, still and moving scenes, and
 * simulated lamp light. The processor tests hand over one frame at a time and watch the
 * preparator's flag, which may change only when a run of frames is complete. Frame order matters
 * throughout, because the flicker lies in the change from one frame to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "segmentation/CFlickerDetectorDCT.h"
#include "segmentation/CFlickerProcessor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "tests/LitSequence.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace {

// Even frames flat at 100; odd frames change row j of the third byte by A cos(pi k (2j + 1) / 960)
// on average, spread over the row's pixels as whole steps.
std::shared_ptr<CImage> CosineFrame(uint32_t index, int k, double amplitude)
{
    // The index is both the frame id and the switch between flat and banded, so callers need
    // consecutive indices to get a change at every frame. A constant even index gives a still
    // scene.
    auto image = synth::NewImage(640, 480, 24, index);
    std::memset(image->m_data, 100, image->m_size);
    if (index % 2 == 1) {
        for (int j = 0; j < 480; ++j) {
            const double target = amplitude * std::cos(std::numbers::pi * k * (2 * j + 1) / 960.0);
            const double base = std::floor(target);
            // Bytes hold whole levels only, so a fraction is made by raising part of the row by
            // one. A target of 1.3 has base 1 and up 192: 192 pixels become 102, the other 448
            // become 101, and the row mean is 101.3. Because floor is used, negative targets work
            // too: -0.25 gives 480 pixels of 100 and 160 of 99.
            const int up = static_cast<int>(std::lround((target - base) * 640));
            uint8_t* row = image->m_data + static_cast<size_t>(j) * image->m_stride;
            for (int x = 0; x < 640; ++x) {
                row[3 * x + 2] = static_cast<uint8_t>(100 + base + (x < up ? 1 : 0));
            }
        }
    }
    return image;
}

TEST(FlickerDetectorDCT, SingleCosineGivesTheExpectedScore)
{
    CFlickerDetectorDCT detector;
    for (uint32_t f = 0; f < 10; ++f) {
        detector.AddFrame(CosineFrame(f, 9, 2.0));
    }
    float score = 0;
    EXPECT_TRUE(detector.Detect(score));
    // A cosine of amplitude A over 480 rows has the orthonormal DCT coefficient A * sqrt(480 / 2),
    // which is the 2 * sqrt(240) here.
    EXPECT_NEAR(score, std::log(49.0 * 2.0 * std::sqrt(240.0)), 0.05);   // about 7.3
}

TEST(FlickerDetectorDCT, StaticSceneAndTooFewFramesAreNoFlicker)
{
    CFlickerDetectorDCT detector;
    float score = -1;
    detector.AddFrame(CosineFrame(0, 9, 0));
    EXPECT_FALSE(detector.Detect(score));
    EXPECT_EQ(score, -1);   // untouched below two frames
    // Nine more copies of the same flat frame make ten, so there are enough frames but no change
    // between them.
    for (uint32_t f = 1; f < 10; ++f) {
        detector.AddFrame(CosineFrame(0, 9, 0));
    }
    EXPECT_FALSE(detector.Detect(score));
    // Without any change Detect still writes the score, as NaN, and returns false. NaN compares
    // unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(score));
    detector.Reset();
    EXPECT_EQ(detector.NumFrames(), 0);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(detector.CoefficientSums()[k], 0.0f);
    }
}

TEST(FlickerDetectorDCT, MovingPixelsDoNotCount)
{
    CFlickerDetectorDCT detector;
    for (uint32_t f = 0; f < 10; ++f) {
        auto frame = synth::NewImage(640, 480, 24, f);
        std::memset(frame->m_data, 100, frame->m_size);
        // A bright object jumping around: changes of 20 and more are left out of the row means.
        const int top = static_cast<int>((f * 97) % 400);
        // top stays below 400, so the 80 rows fit in the image. It runs 0, 97, 194, 291, 388, 85
        // and so on, so the object never covers the same row in two successive frames, and each
        // pixel it enters or leaves changes by 80.
        for (int y = top; y < top + 80; ++y) {
            std::memset(frame->m_data + static_cast<size_t>(y) * frame->m_stride + 300 * 3, 180, 100 * 3);
        }
        detector.AddFrame(frame);
    }
    float score = 0;
    EXPECT_FALSE(detector.Detect(score));
}

// Sequences of the textured scene: lit by a flickering lamp (two mains frequencies), steadily lit with
// sensor noise, and steadily lit with a slow exposure drift. Only the flickering ones are flicker.
struct Sequence {
    // Used as the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    double mainsHz;
    double fps;
    double amplitude;
    double noise;
    double drift;
    bool flicker;
};

class Sequences : public testing::TestWithParam<Sequence> {};

TEST_P(Sequences, AreClassified)
{
    const Sequence s = GetParam();
    CFlickerDetectorDCT detector;
    synth::LitSequence frames(s.mainsHz, s.fps, s.amplitude, s.noise, s.drift);
    for (uint32_t f = 0; f < 10; ++f) {
        detector.AddFrame(frames.Frame(f));
    }
    float score = 0;
    EXPECT_EQ(detector.Detect(score), s.flicker) << "score " << score;
    RecordProperty("score", std::to_string(score));
}

// The frame rates are chosen so that the bands move between frames. Light on 50 Hz mains pulses at
// 100 Hz, which is 3.33 pulses per frame at 30 fps; 60 Hz at 25 fps gives 4.8. A whole number,
// such as 100 / 25 = 4, would leave the bands standing still.
INSTANTIATE_TEST_SUITE_P(
    Lighting, Sequences,
    testing::Values(Sequence{"Mains50Hz", 50, 30, 0.05, 1.0, 0, true},
                    Sequence{"Mains60Hz", 60, 25, 0.05, 1.0, 0, true},
                    Sequence{"WeakMains50Hz", 50, 30, 0.01, 1.0, 0, true},
                    Sequence{"SteadyNoisy", 50, 30, 0.0, 2.0, 0, false},
                    Sequence{"ExposureDrift", 50, 30, 0.0, 1.0, 0.01, false}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// The processor with a preparator standing in for the registry's entry 0.
class FlickerProcessorTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_preparator = std::make_shared<CInputImagesPreparator>();
        m_processor.SetPreparatorLookup([this] { return std::static_pointer_cast<CProcessor>(m_preparator); });
        m_processor.SetTotalProcessedFramesForDetection(10);
        ASSERT_EQ(m_processor.Init(), RC_OK);
    }

    // Sends one frame through the processor and returns it, so that a test can read the flag set
    // on it. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::shared_ptr<CFrameData> Run(std::shared_ptr<CImage> image, uint32_t id)
    {
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        frame->SetOrigRGBImage(std::move(image));
        EXPECT_EQ(m_processor.ProcessFrame(frame), RC_OK);
        return frame;
    }

    std::shared_ptr<CInputImagesPreparator> m_preparator;
    CFlickerProcessor m_processor;
};

TEST_F(FlickerProcessorTest, DecidesEveryTenFramesAndSwitchesBothWays)
{
    LogCapture capture(LogLevel::Debug);
    uint32_t id = 0;
    for (int f = 0; f < 9; ++f, ++id) {
        Run(CosineFrame(id, 9, 2.0), id);
        EXPECT_FALSE(m_preparator->GetFlickerStabilization());
        EXPECT_EQ(m_processor.Detector().NumFrames(), f + 1);
    }
    // The tenth frame completes the run: the decision reaches the preparator, this same frame and
    // the processor's outputs, and the detector starts again from zero.
    auto tenth = Run(CosineFrame(id, 9, 2.0), id);
    ++id;
    EXPECT_TRUE(m_preparator->GetFlickerStabilization());
    EXPECT_TRUE(tenth->m_flickerStabilization);
    EXPECT_TRUE(m_processor.Outputs().m_flickerStabilization);
    EXPECT_EQ(m_processor.Detector().NumFrames(), 0);
    EXPECT_EQ(capture.Count("Flicker detector gives 1 for score of 7.3"), 1u);
    EXPECT_EQ(capture.Count("Flicker stabilization changed to ON", LogLevel::Info), 1u);

    Run(CosineFrame(id, 9, 0), id);   // the eleventh frame only starts the next run
    ++id;
    EXPECT_EQ(m_processor.Detector().NumFrames(), 1);
    for (int f = 1; f < 10; ++f, ++id) {
        // Index 0 is always flat, so this run holds no change and its tenth frame switches
        // stabilization off.
        Run(CosineFrame(0, 9, 0), id);
    }
    EXPECT_FALSE(m_preparator->GetFlickerStabilization());
    EXPECT_EQ(capture.Count("Flicker stabilization changed to OFF", LogLevel::Info), 1u);
}

TEST_F(FlickerProcessorTest, ACountOfOneNeverFindsFlicker)
{
    m_processor.SetTotalProcessedFramesForDetection(1);
    for (uint32_t id = 0; id < 6; ++id) {
        // The amplitude is twice that of the test above, yet each decision has a single frame to
        // go on, and Detect returns false below two frames.
        Run(CosineFrame(id, 9, 4.0), id);
        EXPECT_FALSE(m_preparator->GetFlickerStabilization());
    }
}

TEST_F(FlickerProcessorTest, DescriptionAndSecondInit)
{
    EXPECT_EQ(m_processor.Description(), "CFlickerProcessor");
    LogCapture capture(LogLevel::Warning);
    // SetUp has already initialised the processor, so this is the second call.
    EXPECT_EQ(m_processor.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CFlickerProcessor::Init: Error calling CProcessor::Init()"));
}

} // namespace
