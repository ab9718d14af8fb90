/*
 * Drives a background-learning foreground extractor over hand-built planes, in some tests through
 * whole frames and in others one stage at a time. Whole frames bring 640 x 480 luma and 320 x 240
 * Cr, which are reduced to the 160 x 120 maps that the stages share. ExposedExtractor opens those
 * maps, so a stage test writes the input state, calls one step and reads the result. Steps depend
 * on what earlier ones leave behind, such as frame counters, motion and labels, and a test that
 * bypasses them sets that state itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "segmentation/CForegroundExtractor.h"
#include "tests/ConfigDir.h"

namespace {

using ImagePtr = std::shared_ptr<CImage>;
// The working maps are a quarter of the luma plane in each direction, so (x, y) here is (4x, 4y)
// in luma and (2x, 2y) in the 320 x 240 planes. The tests convert by hand with these factors.
constexpr int kExtractorW = 160;
constexpr int kExtractorH = 120;
constexpr int kExtractorN = kExtractorW * kExtractorH;

// The fill runs byte by byte over m_size, so with bits = 24 the value goes into all three
// channels.
ImagePtr Plane(int w, int h, uint8_t value, int bits = 8)
{
    auto image = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, w, h, bits, true, true);
    std::fill(image->m_data, image->m_data + image->m_size, value);
    return image;
}

// The ranges are half open: corners (10, 10) and (14, 13) set 4 x 3 = 12 pixels. One byte is
// written per pixel, which suits 8-bit planes, and nothing is clipped, so callers must keep the
// corners inside the image.
void Rect(const ImagePtr& image, int x0, int y0, int x1, int y1, uint8_t value)
{
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            image->m_data[static_cast<size_t>(y) * image->m_width + x] = value;
        }
    }
}

// Any non-zero byte counts, whichever code it holds. On an 8-bit map the result is therefore a
// pixel count, which the area checks below rely on.
int CountOn(const ImagePtr& image)
{
    return static_cast<int>(std::count_if(image->m_data, image->m_data + image->m_size, [](uint8_t v) { return v != 0; }));
}

// Opens the model, the maps and the per-step operations of the extractor's stages to the tests,
// under the names the checks use.
class ExposedExtractor : public CForegroundExtractor {
public:
    using CForegroundExtractor::ProcessFrame;
    using CForegroundExtractor::m_calibration_frame;
    using CForegroundExtractor::m_frames_num;
    using CForegroundExtractor::m_Y_QQVGA;

    // These members alias the stages' own pointers and counters, not the buffers behind them. They
    // therefore stay correct when Init allocates a buffer or a stage points one of its handles at
    // another image.
    ImagePtr (&m_Y_history)[kHistoryDepth] = m_Y_model.m_history;
    std::unique_ptr<int16_t[]>& m_Y_bg_count = m_Y_model.m_bgCount;
    std::unique_ptr<int16_t[]>& m_Y_recent_count = m_Y_model.m_recentCount;
    std::unique_ptr<int16_t[]>& m_Y_candidate_count = m_Y_model.m_candidateCount;
    ImagePtr& m_Y_candidate = m_Y_model.m_candidate;
    ImagePtr& m_Y_learned = m_Y_model.m_learned;
    ImagePtr& m_Cr_learned = m_Cr_model.m_learned;
    ImagePtr& m_motion_now = m_motion.m_motion_now;
    ImagePtr& m_motion_5_frames = m_motion.m_motion_5_frames;
    ImagePtr& m_fake_silhouette = m_fake.m_fake_silhouette;
    bool& m_fake_silhouette_valid = m_fake.m_fake_silhouette_valid;
    int32_t& m_torso_top = m_fake.m_torso_top;
    int32_t& m_torso_bottom = m_fake.m_torso_bottom;
    int32_t& m_torso_left = m_fake.m_torso_left;
    int32_t& m_torso_right = m_fake.m_torso_right;
    int32_t& m_torso_inner_left = m_fake.m_torso_inner_left;
    int32_t& m_torso_inner_right = m_fake.m_torso_inner_right;
    ImagePtr& m_hist_update_valid = m_unlearner.m_hist_update_valid;
    ImagePtr& m_Y_at_calibration = m_unlearner.m_Y_at_calibration;
    ImagePtr& m_silhouette_QQVGA = m_silhouette.m_silhouette_QQVGA;
    ImagePtr& m_labels = m_silhouette.m_labels;
    int32_t& m_labels_num = m_silhouette.m_labels_num;
    int32_t (&m_label_areas)[kMaxLabels] = m_silhouette.m_label_areas;
    int32_t& m_head_label = m_silhouette.m_head_label;

    int CreateLabels(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels, int w, int h)
    {
        return m_silhouette.CreateLabels(map, labels, areas, maxLabels, w, h);
    }
    // Both motion wrappers pass the current five-frame map, and the labels come from the
    // silhouette stage, so a test has to fill both before calling them.
    int ExtendCCWithMotion(const ImagePtr& sil) { return m_silhouette.ExtendCCWithMotion(sil, m_motion.m_motion_5_frames); }
    int EliminateCCWithNoMotion(const ImagePtr& sil)
    {
        return m_silhouette.EliminateCCWithNoMotion(sil, m_motion.m_motion_5_frames);
    }
    // The pose is dereferenced and so must not be null; a missing head is expressed through its
    // valid flag.
    void MarkHeadLabels(const facePose_type* pose) { m_silhouette.MarkHeadLabels(*pose); }
    int FillHoles(const ImagePtr& map, int maxArea, bool ignoreBottomEdge)
    {
        return m_unlearner.FillHoles(map, maxArea, ignoreBottomEdge);
    }
    void FillUnlearnedHoles()
    {
        // The frame counters and maps are taken from the object as they stand, so a test chooses
        // the behaviour by setting m_frames_num and m_calibration_frame beforehand.
        m_unlearner.FillUnlearnedHoles(m_frames_num, m_calibration_frame, m_Y_QQVGA, m_Y_model, m_Cr_model, m_fake);
    }
    void ValidateUnlearned(bool calibrating)
    {
        m_unlearner.ValidateUnlearned(calibrating, m_frames_num, AfterCalibration(), m_Y_QQVGA, m_Y_model, m_fake,
                                      m_motion.m_motion_now);
    }
    bool PrepareFakeSilhouette(bool calibrating, const std::shared_ptr<CSkeleton>& skeleton, const facePose_type* pose)
    {
        return m_fake.PrepareFakeSilhouette(calibrating, AfterCalibration(), skeleton, pose);
    }
    // Works on the luma already in m_Y_QQVGA. A test that bypasses ProcessFrame writes that plane
    // itself and calls this once per simulated frame.
    int PrepareMotionMap() { return m_motion.PrepareMotionMap(m_Y_QQVGA); }
    // The Y model's step over the listed pixels with this frame's motion and learning maps.
    void ProcessDiffRowPixles(const int32_t* list, int num, const uint8_t* current, int threshold)
    {
        m_Y_model.ProcessDiffRowPixles(list, num, current, m_motion.m_motion_now->m_data, m_unlearner.m_hist_update_valid->m_data, threshold);
    }
    void RemoveShadows(const ImagePtr& source, const ImagePtr& target) { m_shadow_removal.RemoveShadows(source, target); }

    // One model step on planes of uniform luma (full range) and Cr, without a head.
    EReturnCode Step(uint8_t luma, uint8_t cr = 128)
    {
        return Step(Plane(640, 480, luma), Plane(320, 240, cr));
    }
    EReturnCode Step(const ImagePtr& y, const ImagePtr& cr)
    {
        // The default pose carries no head; with it, a null skeleton and calibrating = false make
        // this an ordinary frame.
        facePose_type pose;
        return ProcessFrame(y, cr, &pose, false, nullptr);
    }
};

class ExtractorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_extractor.Init(), RC_OK); }

    // Members are constructed in this order and destroyed in reverse, so the configuration exists
    // before the extractor and outlives it.
    ConfigDir m_config;
    ExposedExtractor m_extractor;
};

TEST(ForegroundExtractorInit, ConfigurationDecidesTheShadowStage)
{
    struct Case {
        ConfigDir::Keys keys;
        EReturnCode rc;
        const char* log;   // expected error text, or null
        bool detector;
    };
    const Case cases[] = {
        {{}, RC_OK, nullptr, false},
        // The debug key is read only when removal is on: a bad value cannot fail Init otherwise.
        {{{"DisplayDebugShadowsImage", "maybe"}}, RC_OK, nullptr, false},
        {{{"UseShadowRemoval", "true"}}, RC_OK, nullptr, true},
        {{{"UseShadowRemoval", "true"}, {"DisplayDebugShadowsImage", "maybe"}}, RC_ERROR,
         "CForegroundExtractor::Init: Failed reading BACKGROUND_DISPLAY_DEBUG_SHADOWS_IMAGE", false},
        {{{"UseShadowRemoval", "perhaps"}}, RC_ERROR, "CForegroundExtractor::Init: Failed reading BACKGROUND_USE_SHADOW_REMOVAL",
         false},
        {{{"NumFramesForBG", "many"}}, RC_ERROR, "CForegroundExtractor::Init: Failed reading BACKGROUND_NUM_FRAMES_FOR_BG",
         false},
        {{{"NumFramesForBG", "3"}}, RC_OK, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "defaults" : c.keys[0].first + "=" + c.keys[0].second);
        // Each case needs a new extractor because a second Init is refused. The capture is opened
        // before Init so that it sees the messages.
        ConfigDir config(c.keys);
        LogCapture capture;
        CForegroundExtractor extractor;
        EXPECT_EQ(extractor.Init(), c.rc);
        // A failed Init leaves no detector even if removal was requested, as the case with both
        // keys shows.
        EXPECT_EQ(extractor.GetShadowDetector() != nullptr, c.detector);
        if (c.log != nullptr) {
            EXPECT_TRUE(capture.Contains(c.log, LogLevel::Error));
        } else {
            EXPECT_FALSE(capture.Contains("Failed reading"));
        }
    }
}

TEST(ForegroundExtractorInit, SecondInitIsRefused)
{
    ConfigDir config;
    CForegroundExtractor extractor;
    ASSERT_EQ(extractor.Init(), RC_OK);
    EXPECT_EQ(extractor.GetNumFramesForBG(), 10);
    LogCapture capture;
    EXPECT_EQ(extractor.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CForegroundExtractor::Init: Error calling CProcessor::Init()", LogLevel::Warning));
}

TEST_F(ExtractorTest, SteadyValueIsLearntOnTheTwelfthFrame)
{
    // Luma 128 reduces to 125; Cr stays 128. Frames 1 to 11 build the candidate, the 12th promotes.
    for (int frame = 1; frame <= 12; ++frame) {
        // The candidate count reaches 11 on frame 11, past ten, so the value enters slot 4 with a
        // recent count of 11. Frame 12 matches slot 4, raises that count to 12 and promotes the
        // value, which is why the background count below is 12.
        ASSERT_EQ(m_extractor.Step(128), RC_OK);
        const bool learnt = frame == 12;
        EXPECT_EQ(m_extractor.m_Y_learned->m_data[500] != 0, learnt) << frame;
        EXPECT_EQ(m_extractor.m_Cr_learned->m_data[500] != 0, learnt) << frame;
        // Nothing unlearnt in both channels after learning: not ready (and not before it either).
        EXPECT_FALSE(m_extractor.Outputs().m_background_ready);
    }
    EXPECT_EQ(m_extractor.m_Y_history[0]->m_data[500], 125);
    EXPECT_EQ(m_extractor.m_Y_bg_count[500], 12);
    EXPECT_EQ(m_extractor.m_frames_num, 12u);
    // An empty silhouette: one label number, an empty list and an empty back-light map.
    EXPECT_EQ(m_extractor.m_labels_num, 1);
    EXPECT_EQ(CountOn(m_extractor.GetSilhouetteQQVGA()), 0);
    EXPECT_EQ(CountOn(m_extractor.Outputs().m_backLightFgd_QVGA), 0);
}

TEST_F(ExtractorTest, ReadyWhileOneToAThousandPixelsAreUnlearnt)
{
    // Dark pixels (luma 5 -> 20, Cr 5 -> 21) never pass the dark guard, so they stay unlearnt
    // in both channels.
    struct Case {
        int dark;
        bool ready;
    };
    // Both ends of the range are probed: zero unlearnt pixels are not ready, and neither are 1001.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{1000, true}, Case{1001, false}}) {
        ConfigDir config;
        ExposedExtractor extractor;
        ASSERT_EQ(extractor.Init(), RC_OK);
        auto y = Plane(640, 480, 128);
        auto cr = Plane(320, 240, 128);
        for (int k = 0; k < c.dark; ++k) {
            // k walks the 160 x 120 map row by row, so 1001 pixels fill six rows and 41 pixels of
            // the seventh. Changing the single source pixel at (4x, 4y), or (2x, 2y) for Cr, is
            // enough to darken the reduced pixel.
            const int x = k % kExtractorW;
            const int row = k / kExtractorW;
            y->m_data[static_cast<size_t>(4 * row) * 640 + 4 * x] = 5;
            cr->m_data[static_cast<size_t>(2 * row) * 320 + 2 * x] = 5;
        }
        for (int frame = 1; frame <= 12; ++frame) {
            extractor.Step(y, cr);
        }
        EXPECT_EQ(extractor.Outputs().m_background_ready, c.ready) << c.dark;
    }
}

// One pixel's model, set by hand, stepped with one value through the different-pixel path.
struct SlotCase {
    const char* name;
    uint8_t v;
    // Slot 0 is the current background. A promotion moves the matching slot to the front and
    // shifts the slots before it back by one, so {10, 20, 61, 30, 40} becomes {61, 10, 20, 30,
    // 40}.
    uint8_t history[5];
    // recent belongs to slot 4 and counts its matches, while candidateCount belongs to the value
    // still waiting to enter that slot.
    int16_t bg, recent, candidateCount;
    uint8_t candidate;
    // Non-zero motion skips the pixel altogether. A zero updateValid blocks promotion, but a match
    // in slot 4 is still averaged and counted.
    uint8_t motion, updateValid;
    int threshold;
    // expected
    uint8_t history2[5];
    int16_t bg2, recent2, candidateCount2;
    uint8_t candidate2;
    bool learnt;
};

// A match needs a difference below the threshold, so 63 against 60 passes at 4 and fails at 3.
// Promotion from slot 2 sets the background count to 10, while slot 4 hands over its own count. A
// slot 4 match is averaged as (3 * 63 + 60 + 2) >> 2 = 62. It promotes once its count exceeds the
// background count, and against a background count of 800 a count of 201 is enough while 200 is
// not.
const SlotCase kSlotCases[] = {
    {"slot 2 promotes at once", 60, {10, 20, 61, 30, 40}, 500, 7, 0, 0, 0, 255, 4,
     {61, 10, 20, 30, 40}, 10, 7, 0, 0, true},
    {"slot 2 waits for the update map", 60, {10, 20, 61, 30, 40}, 500, 7, 0, 0, 0, 0, 4,
     {10, 20, 61, 30, 40}, 500, 7, 0, 0, false},
    {"threshold is strict", 60, {10, 20, 63, 30, 40}, 5, 7, 0, 0, 0, 255, 3,
     {10, 20, 63, 30, 40}, 5, 7, 1, 60, false},
    {"slot 4 below the bound averages", 60, {10, 20, 30, 40, 63}, 100, 5, 0, 0, 0, 255, 4,
     {10, 20, 30, 40, 62}, 100, 6, 0, 0, false},
    {"slot 4 above the bound promotes", 60, {10, 20, 30, 40, 62}, 800, 200, 0, 0, 0, 255, 4,
     {62, 10, 20, 30, 40}, 201, 201, 0, 0, true},
    {"slot 4 at the bound of a long background", 60, {10, 20, 30, 40, 63}, 800, 199, 0, 0, 0, 255, 4,
     {10, 20, 30, 40, 62}, 800, 200, 0, 0, false},
    {"slot 4 without update map keeps its count", 60, {10, 20, 30, 40, 62}, 8, 30, 0, 0, 0, 0, 4,
     {10, 20, 30, 40, 62}, 8, 31, 0, 0, false},
    {"moving pixel is skipped", 60, {10, 20, 61, 30, 40}, 5, 7, 0, 0, 255, 255, 4,
     {10, 20, 61, 30, 40}, 5, 7, 0, 0, false},
    {"candidate grows", 60, {10, 20, 30, 40, 50}, 5, 7, 4, 62, 0, 255, 4,
     {10, 20, 30, 40, 50}, 5, 7, 5, 62, false},
    {"candidate enters slot 4 past ten", 60, {10, 20, 30, 40, 50}, 5, 7, 10, 61, 0, 255, 4,
     {10, 20, 30, 40, 61}, 5, 11, 11, 61, false},
    {"candidate restarts", 60, {10, 20, 30, 40, 50}, 5, 7, 9, 70, 0, 255, 4,
     {10, 20, 30, 40, 50}, 5, 7, 1, 60, false},
    {"dark value without a match is ignored", 20, {100, 110, 120, 130, 140}, 5, 7, 3, 90, 0, 255, 4,
     {100, 110, 120, 130, 140}, 5, 7, 3, 90, false},
    {"dark value matching within 2 is ignored", 20, {100, 22, 120, 130, 140}, 5, 7, 3, 90, 0, 255, 4,
     {100, 22, 120, 130, 140}, 5, 7, 3, 90, false},
    {"dark value matching within 1 promotes", 20, {100, 21, 120, 130, 140}, 5, 7, 3, 90, 0, 255, 4,
     {21, 100, 120, 130, 140}, 10, 7, 3, 90, true},
    {"zero passes the dark guard", 0, {100, 110, 120, 130, 140}, 5, 7, 3, 90, 0, 255, 4,
     {100, 110, 120, 130, 140}, 5, 7, 1, 0, false},
};

TEST_F(ExtractorTest, DifferentPixelsStepThroughTheSlots)
{
    const int p = 4321;
    // The dark cases keep the threshold of 4, yet 20 matches 21 and not 22, so a dark value needs
    // a closer match than a bright one. It also leaves the candidate alone when nothing matches.
    // Zero is exempt and starts a candidate.
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(c.name);
        ExposedExtractor& e = m_extractor;
        for (int k = 0; k < 5; ++k) {
            e.m_Y_history[k]->m_data[p] = c.history[k];
        }
        e.m_Y_bg_count[p] = c.bg;
        e.m_Y_recent_count[p] = c.recent;
        e.m_Y_candidate_count[p] = c.candidateCount;
        e.m_Y_candidate->m_data[p] = c.candidate;
        // Cleared first, so that a set flag afterwards can come only from this step.
        e.m_Y_learned->m_data[p] = 0;
        e.m_motion_now->m_data[p] = c.motion;
        e.m_hist_update_valid->m_data[p] = c.updateValid;
        std::vector<uint8_t> current(kExtractorN, 0);
        current[p] = c.v;
        const int32_t list[] = {p};
        e.ProcessDiffRowPixles(list, 1, current.data(), c.threshold);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(e.m_Y_history[k]->m_data[p], c.history2[k]) << "slot " << k;
        }
        EXPECT_EQ(e.m_Y_bg_count[p], c.bg2);
        EXPECT_EQ(e.m_Y_recent_count[p], c.recent2);
        EXPECT_EQ(e.m_Y_candidate_count[p], c.candidateCount2);
        EXPECT_EQ(e.m_Y_candidate->m_data[p], c.candidate2);
        EXPECT_EQ(e.m_Y_learned->m_data[p] != 0, c.learnt);
    }
}

// The classification's rules one by one, and the listed similar update.
TEST(BackgroundModelSteps, FindDiffIndicesSortsIntoTheTwoListsAndSimilarPixelsAverage)
{
    using foreground::CBackgroundModel;
    struct Case {
        const char* name;
        // fake holds a pixel's body code: 110 and 200 keep it out of both lists, while 100 is
        // classified like a pixel outside the body.
        uint8_t fake, label, learned, v, h0;
        int expected;   // 0 neither list, 1 similar, 2 different
    };
    const int headLabel = 3;
    // A learnt pixel with the head's label is frozen, but an unlearnt one still goes to the
    // different list. Unlearnt pixels count as different even at distance zero, and a distance
    // equal to the threshold 4 is already different.
    const Case cases[] = {
        {"inner torso", 110, 0, 255, 100, 100, 0},     {"head of the fake", 200, 0, 255, 100, 100, 0},
        {"torso is classified", 100, 0, 255, 100, 100, 1}, {"frozen head label", 0, 3, 255, 100, 100, 0},
        {"head label, unlearnt", 0, 3, 0, 100, 100, 2}, {"within threshold", 0, 0, 255, 103, 100, 1},
        {"at threshold", 0, 0, 255, 104, 100, 2},      {"below, within", 0, 0, 255, 97, 100, 1},
        {"unlearnt, equal", 0, 0, 0, 100, 100, 2},
    };
    const int n = static_cast<int>(std::size(cases));
    std::vector<uint8_t> fake(n), labels(n), learned(n), v(n), h0(n);
    for (int i = 0; i < n; ++i) {
        fake[i] = cases[i].fake;
        labels[i] = cases[i].label;
        learned[i] = cases[i].learned;
        v[i] = cases[i].v;
        h0[i] = cases[i].h0;
    }
    std::vector<int32_t> diff(n, -1), similar(n, -1);
    int diffNum = -1;
    int similarNum = -1;
    // Two ranges: each fills its lists from the start.
    CBackgroundModel::FindDiffIndices(v.data(), h0.data(), learned.data(), fake.data(), labels.data(), headLabel, 4,
                                      0, 4, diff.data(), similar.data(), diffNum, similarNum);
    // Of indices 0 to 3, three are excluded and the torso pixel is similar, which gives an empty
    // list and {2}.
    EXPECT_EQ(std::vector<int32_t>(diff.begin(), diff.begin() + diffNum), std::vector<int32_t>{});
    EXPECT_EQ(std::vector<int32_t>(similar.begin(), similar.begin() + similarNum), std::vector<int32_t>{2});
    // The second range writes from element 0 again, over the first results, but the stored indices
    // still refer to the whole map. Code that splits a map into ranges therefore needs separate
    // lists, or must use one result before the next call.
    CBackgroundModel::FindDiffIndices(v.data(), h0.data(), learned.data(), fake.data(), labels.data(), headLabel, 4,
                                      4, n, diff.data(), similar.data(), diffNum, similarNum);
    std::vector<int32_t> expectedDiff, expectedSimilar;
    for (int i = 4; i < n; ++i) {
        if (cases[i].expected == 1) {
            expectedSimilar.push_back(i);
        } else if (cases[i].expected == 2) {
            expectedDiff.push_back(i);
        }
    }
    EXPECT_EQ(std::vector<int32_t>(diff.begin(), diff.begin() + diffNum), expectedDiff);
    EXPECT_EQ(std::vector<int32_t>(similar.begin(), similar.begin() + similarNum), expectedSimilar);

    // h0 100 with v 103: (300 + 103 + 2) >> 2 = 101; v 97: (300 + 97 + 2) >> 2 = 99.
    std::vector<int16_t> counts(n, 5);
    // The list now holds indices 5 and 7 from the second range. Index 6 shows that an unlisted
    // pixel keeps both its value and its count.
    CBackgroundModel::ProcessSimilarRowPixles(similar.data(), similarNum, v.data(), h0.data(), counts.data());
    EXPECT_EQ(h0[5], 101);
    EXPECT_EQ(h0[7], 99);
    EXPECT_EQ(h0[6], 100);
    EXPECT_EQ(counts[5], 6);
    EXPECT_EQ(counts[7], 6);
    EXPECT_EQ(counts[6], 5);
}

// The frame's fused pass does the work of the two listed steps.
TEST(BackgroundModelSteps, TheFusedPassMatchesFindDiffIndicesAndProcessSimilarRowPixles)
{
    using foreground::CBackgroundModel;
    // This 4 has to equal the threshold passed to FindDiffIndices below, or the two routes would
    // classify differently.
    CBackgroundModel model(4);
    ASSERT_TRUE(model.Allocate());
    model.Reset();
    // A fixed seed gives the same data in each run, since the standard fixes the sequence of
    // std::mt19937.
    std::mt19937 random(7);
    const uint8_t fakeCodes[] = {0, 0, 0, 255, 100, 110, 200};
    std::vector<uint8_t> v(kExtractorN), fake(kExtractorN), labels(kExtractorN);
    uint8_t* h0 = model.m_history[0]->m_data;
    for (int p = 0; p < kExtractorN; ++p) {
        // The background lies between 20 and 219 and v differs from it by -6 to +6, so nothing
        // wraps around at 0 or 255. Seven of the 13 possible differences are below the threshold,
        // which feeds both lists.
        h0[p] = static_cast<uint8_t>(20 + random() % 200);
        v[p] = static_cast<uint8_t>(h0[p] + static_cast<int>(random() % 13) - 6);
        fake[p] = fakeCodes[random() % std::size(fakeCodes)];
        labels[p] = static_cast<uint8_t>(random() % 5);
        model.m_learned->m_data[p] = random() % 4 == 0 ? 0 : 255;
        model.m_bgCount[p] = static_cast<int16_t>(random() % 100);
    }
    // Both routes update the background and its counts in place, so the listed route works on
    // copies taken before either of them runs.
    std::vector<uint8_t> h0Listed(h0, h0 + kExtractorN);
    std::vector<int16_t> countsListed(model.m_bgCount.get(), model.m_bgCount.get() + kExtractorN);
    std::vector<int32_t> diff(kExtractorN), similar(kExtractorN), fusedDiff(kExtractorN);
    int diffNum = 0;
    int similarNum = 0;
    CBackgroundModel::FindDiffIndices(v.data(), h0Listed.data(), model.m_learned->m_data, fake.data(), labels.data(),
                                      3, 4, 0, kExtractorN, diff.data(), similar.data(), diffNum, similarNum);
    CBackgroundModel::ProcessSimilarRowPixles(similar.data(), similarNum, v.data(), h0Listed.data(),
                                              countsListed.data());
    model.ClassifyAndUpdateSimilar(v.data(), fake.data(), labels.data(), 3);
    // The listing gets no planes, just a range: it depends on the classification that the call
    // above left in the model, so the order matters.
    const int fusedNum = model.ListDiffIndices(0, kExtractorN, fusedDiff.data());
    // Two empty lists would also compare equal, so these bounds make sure that both kinds of pixel
    // really occur.
    EXPECT_GT(similarNum, 1000);
    EXPECT_GT(diffNum, 1000);
    ASSERT_EQ(fusedNum, diffNum);
    EXPECT_TRUE(std::equal(diff.begin(), diff.begin() + diffNum, fusedDiff.begin()));
    EXPECT_TRUE(std::equal(h0Listed.begin(), h0Listed.end(), h0));
    EXPECT_TRUE(std::equal(countsListed.begin(), countsListed.end(), model.m_bgCount.get()));
}

TEST_F(ExtractorTest, MotionComparesWithFiveBackAndThePreviousFrame)
{
    // Frames 1 to 5 fill the list; frame 6 compares with frame 1 (five back) and 5 (previous).
    const uint8_t frames[6][3] = {
        // pixel 0: differs from both; pixel 1: only from five back; pixel 2: only from previous
        {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 120, 90}, {120, 120, 100},
    };
    for (int f = 0; f < 6; ++f) {
        std::fill(m_extractor.m_Y_QQVGA->m_data, m_extractor.m_Y_QQVGA->m_data + kExtractorN, 100);
        std::copy(frames[f], frames[f] + 3, m_extractor.m_Y_QQVGA->m_data);
        const int count = m_extractor.PrepareMotionMap();
        // The maps stay empty until five earlier frames exist, even though pixel 1 jumps from 100
        // to 120 on the fifth frame.
        if (f < 5) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(CountOn(m_extractor.m_motion_5_frames), 0);
        } else {
            // Two pixels differ from five frames back, yet the count is 1: it follows
            // m_motion_now, where a pixel must differ from both earlier frames. Pixel 2 went from
            // 90 back to the 100 of five frames ago and so is in neither map.
            EXPECT_EQ(count, 1);
            const uint8_t* m5 = m_extractor.m_motion_5_frames->m_data;
            const uint8_t* now = m_extractor.m_motion_now->m_data;
            EXPECT_EQ(m5[0], 255);
            EXPECT_EQ(now[0], 255);
            EXPECT_EQ(m5[1], 255);
            EXPECT_EQ(now[1], 0);
            EXPECT_EQ(m5[2], 0);
            EXPECT_EQ(now[2], 0);
        }
    }
}

// Seeds come from the interior, but growth from a seed may run onto the border. The three
// components that own a usable seed are numbered from the top down. The return value is one more
// than their number, because label 0 is the background.
TEST_F(ExtractorTest, LabelsStartOnlyAwayFromTheBorder)
{
    auto map = Plane(kExtractorW, kExtractorH, 0);
    Rect(map, 10, 10, 14, 13, 255);    // 12 pixels: label 1
    Rect(map, 0, 50, 1, 60, 255);      // first column only: no seed, no label
    Rect(map, 158, 70, 160, 75, 255);  // last two columns only
    Rect(map, 30, 119, 40, 120, 255);  // last row
    Rect(map, 50, 50, 53, 53, 255);    // 9 pixels: label 2
    // The blocks touch at one corner, so areas[2] = 9 + 9 = 18 shows that diagonal neighbours
    // connect.
    Rect(map, 53, 53, 56, 56, 255);    // diagonal neighbour block: same component
    Rect(map, 0, 100, 5, 101, 255);    // reaches the first column from the interior: labelled
    Rect(map, 3, 99, 4, 100, 255);
    auto labels = Plane(kExtractorW, kExtractorH, 0);
    int32_t areas[500] = {};
    EXPECT_EQ(m_extractor.CreateLabels(map, labels, areas, 500, kExtractorW, kExtractorH), 4);
    EXPECT_EQ(areas[1], 12);
    EXPECT_EQ(areas[2], 18);
    EXPECT_EQ(labels->m_data[10 * kExtractorW + 10], 1);
    EXPECT_EQ(labels->m_data[55 * kExtractorW + 55], 2);
    EXPECT_EQ(labels->m_data[55 * kExtractorW], 0);
    EXPECT_EQ(labels->m_data[72 * kExtractorW + 159], 0);
    // Five pixels in row 100 plus the one above them at column 3.
    EXPECT_EQ(areas[3], 6);
    EXPECT_EQ(labels->m_data[100 * kExtractorW + 0], 3);   // a border pixel is labelled when reached
    // The limit stops the scan: only one component with a limit of 2.
    int32_t few[500] = {};
    // The labels map is reused, so the zero found at (55, 55), which held label 2 a moment ago,
    // shows that a call clears the old labels.
    EXPECT_EQ(m_extractor.CreateLabels(map, labels, few, 2, kExtractorW, kExtractorH), 2);
    EXPECT_EQ(labels->m_data[55 * kExtractorW + 55], 0);
    // An empty map gives 1.
    EXPECT_EQ(m_extractor.CreateLabels(Plane(kExtractorW, kExtractorH, 0), labels, few, 500, kExtractorW, kExtractorH), 1);
}

TEST_F(ExtractorTest, FillHolesFillsEnclosedGapsAndOnesOpenOnlyDownwards)
{
    struct Case {
        int gapX0, gapY0, gapX1, gapY1;   // a gap cut through the frame of a big block
        bool ignoreBottom;
        bool filled;
        bool wholeFrame = false;           // the block is the whole frame: the gap reaches that edge alone
    };
    const Case cases[] = {
        {70, 50, 80, 60, false, true},     // enclosed
        {70, 50, 80, 120, true, true},     // open to the bottom edge only, bottom ignored
        {70, 50, 80, 120, false, false},   // open to the bottom edge, bottom counted
        {70, 0, 80, 60, true, false},      // open to the top
        {0, 50, 80, 60, true, false},      // open to the left
        {70, 50, 160, 60, true, false},    // open to the right
        {70, 50, 80, 120, false, false, true},
        {70, 0, 80, 60, true, false, true},
        {0, 50, 80, 60, true, false, true},
        {70, 50, 160, 60, true, false, true},
    };
    for (const Case& c : cases) {
        auto map = Plane(kExtractorW, kExtractorH, 0);
        // The smaller block spans columns 40 to 119 and rows 20 to 119, so a gap that leaves it at
        // the top or a side joins the empty surround. In the whole-frame block the gap touches one
        // edge and nothing else, which tests the check of that edge by itself.
        Rect(map, c.wholeFrame ? 0 : 40, c.wholeFrame ? 0 : 20, c.wholeFrame ? kExtractorW : 120, 120, 255);
        Rect(map, c.gapX0, c.gapY0, c.gapX1, c.gapY1, 0);
        // The area limit is far above the 19200 pixels of the map, so the edges alone decide the
        // outcome.
        EXPECT_EQ(m_extractor.FillHoles(map, 250000000, c.ignoreBottom), 0);
        EXPECT_EQ(map->m_data[55 * kExtractorW + 75] != 0, c.filled) << c.gapX0 << "," << c.gapY0 << "," << c.wholeFrame;
        // The empty surround of the smaller block is a gap too; it stays empty because it reaches
        // the top and the sides.
        EXPECT_EQ(map->m_data[5 * kExtractorW + 5], c.wholeFrame ? 255 : 0);
    }
}

TEST_F(ExtractorTest, MovingComponentsGainTheirRim)
{
    auto sil = m_extractor.m_silhouette_QQVGA;
    std::fill(sil->m_data, sil->m_data + kExtractorN, 0);
    Rect(sil, 20, 20, 30, 30, 255);   // moving: 100 pixels
    Rect(sil, 60, 20, 70, 30, 255);   // still
    // Both routines work from the labels and their count, so these have to be made from the
    // silhouette first. They still fit in the second half, where the same two blocks are drawn
    // again.
    m_extractor.m_labels_num =
        m_extractor.CreateLabels(sil, m_extractor.m_labels, m_extractor.m_label_areas, 500, kExtractorW, kExtractorH);
    std::fill(m_extractor.m_motion_5_frames->m_data, m_extractor.m_motion_5_frames->m_data + kExtractorN, 0);
    // One moving pixel is enough to make its whole component count as moving.
    m_extractor.m_motion_5_frames->m_data[25 * kExtractorW + 25] = 255;
    EXPECT_EQ(m_extractor.ExtendCCWithMotion(sil), 0);
    // The 10 x 10 block gains one pixel on each side, corners included, and becomes 12 x 12 = 144,
    // while the still block keeps its 100.
    EXPECT_EQ(CountOn(sil), 144 + 100);
    EXPECT_EQ(sil->m_data[19 * kExtractorW + 19], 255);
    EXPECT_EQ(sil->m_data[19 * kExtractorW + 60], 0);
    // Elimination clears the still component and keeps the moving one as it is.
    std::fill(sil->m_data, sil->m_data + kExtractorN, 0);
    Rect(sil, 20, 20, 30, 30, 255);
    Rect(sil, 60, 20, 70, 30, 255);
    EXPECT_EQ(m_extractor.EliminateCCWithNoMotion(sil), 0);
    EXPECT_EQ(CountOn(sil), 100);
    EXPECT_EQ(sil->m_data[25 * kExtractorW + 65], 0);
    // With a negative label count both routines return -1 and leave the silhouette as it is.
    m_extractor.m_labels_num = -1;
    EXPECT_EQ(m_extractor.ExtendCCWithMotion(sil), -1);
    EXPECT_EQ(m_extractor.EliminateCCWithNoMotion(sil), -1);
    EXPECT_EQ(CountOn(sil), 100);
}

TEST_F(ExtractorTest, HeadLabelIsTheCommonestLabelInTheHeadBox)
{
    auto labels = m_extractor.m_labels;
    std::fill(labels->m_data, labels->m_data + kExtractorN, 0);
    // Head box of centre (200, 100), half size (40, 40): columns 40..60, rows 15..35.
    Rect(labels, 40, 15, 50, 35, 3);
    // The pose is in 640 x 480 coordinates, so the box is (200 - 40) / 4 = 40 to (200 + 40) / 4 =
    // 60 across and likewise 15 to 35 down. Each label covers 10 x 20 = 200 pixels of it, which
    // makes the tie.
    Rect(labels, 50, 15, 60, 35, 2);
    facePose_type pose;
    pose.valid = true;
    pose.x = 200;
    pose.y = 100;
    pose.w = 40;
    pose.h = 40;
    m_extractor.MarkHeadLabels(&pose);
    EXPECT_EQ(m_extractor.m_head_label, 2);   // a tie goes to the lower label
    std::fill(labels->m_data, labels->m_data + kExtractorN, 0);
    m_extractor.MarkHeadLabels(&pose);
    // A head box without labels gives -1 and not 0, since 0 is what unlabelled background pixels
    // hold.
    EXPECT_EQ(m_extractor.m_head_label, -1);
    pose.valid = false;
    // An invalid pose must leave the last value alone. The 0 is planted because neither result
    // above produces it.
    m_extractor.m_head_label = 0;
    m_extractor.MarkHeadLabels(&pose);
    EXPECT_EQ(m_extractor.m_head_label, 0);
}

TEST_F(ExtractorTest, FakeSilhouetteFromSkeletonThenFromTheHead)
{
    auto head = std::make_shared<CHead>();
    // The head is in 640 x 480 coordinates and the limbs are in 320 x 240, so they shrink by 4 and
    // by 2. The head centre lands at column 80, row 25, with a half size of 10.
    head->m_pos = CPointf(320.0f, 100.0f);
    head->m_halfWidth = 40.0f;
    head->m_halfHeight = 40.0f;
    // Arms hanging from the shoulders (320 x 240 coordinates).
    auto left = std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(140, 70), CPoint(120, 130)),
                                        std::make_shared<CBone>(CPoint(120, 130), CPoint(110, 190)), 0);
    auto right = std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(180, 70), CPoint(200, 130)),
                                         std::make_shared<CBone>(CPoint(200, 130), CPoint(210, 190)), 0);
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->Set(head, left, right, CPoint(160, 120), CPoint(160, 200));
    facePose_type pose;
    // Equal frame and calibration numbers make this the calibration frame, on which the body is
    // drawn from the skeleton.
    m_extractor.m_frames_num = 5;
    m_extractor.m_calibration_frame = 5;
    ASSERT_TRUE(m_extractor.PrepareFakeSilhouette(true, skeleton, &pose));
    const uint8_t* fake = m_extractor.m_fake_silhouette->m_data;
    // Head box columns 70..90, rows 15..35; torso columns 66..94 from row 35 down.
    EXPECT_EQ(fake[20 * kExtractorW + 80], 200);
    EXPECT_EQ(m_extractor.m_torso_top, 35);
    EXPECT_EQ(m_extractor.m_torso_left, 66);
    EXPECT_EQ(m_extractor.m_torso_right, 94);
    // The upper arm runs from (70, 35) to (60, 65) in the small map and so passes this pixel too,
    // but the torso code 100 wins over the arm code 255.
    EXPECT_EQ(fake[40 * kExtractorW + 70], 100);   // over the arm band
    // The lower arm runs from (60, 65) to (55, 95), so at row 80 its centre is at column 57.5.
    // Column 56 is on the arm and well left of the torso edge at 66.
    EXPECT_EQ(fake[80 * kExtractorW + 56], 255);   // the lower left arm outside the torso
    EXPECT_EQ(fake[80 * kExtractorW + 20], 0);

    // After calibration, a frame without a head: the strip at the left edge.
    m_extractor.m_frames_num = 6;
    // The pose is still invalid, so there is no position to build a body from. The fixed strip
    // takes over for the full height, with columns 0 to 4 as inner torso and 5 to 24 as torso.
    ASSERT_TRUE(m_extractor.PrepareFakeSilhouette(false, nullptr, &pose));
    for (int y : {0, 60, 119}) {
        for (int x = 0; x < 30; ++x) {
            const uint8_t expected = x < 5 ? 110 : x < 25 ? 100 : 0;
            ASSERT_EQ(fake[y * kExtractorW + x], expected) << x << "," << y;
        }
    }
    // Before calibration nothing is built and the map stays.
    m_extractor.m_calibration_frame = 0;
    // A calibration frame of 0 means that no calibration has happened yet. The call then reports
    // false, and the strip from the previous call remains readable in the map.
    EXPECT_FALSE(m_extractor.PrepareFakeSilhouette(false, nullptr, &pose));
    EXPECT_EQ(fake[60 * kExtractorW + 2], 110);
    // Nor on the calibration frame without a whole skeleton.
    m_extractor.m_calibration_frame = 6;
    EXPECT_FALSE(m_extractor.PrepareFakeSilhouette(true, nullptr, &pose));
    EXPECT_EQ(fake[60 * kExtractorW + 2], 110);
}

TEST_F(ExtractorTest, EnclosedLearntPixelsAreUnlearntAtFrameThirty)
{
    // Learnt everywhere but an unlearnt ring (rows 30..90, columns 40..120, 3 pixels wide): the
    // pixels it encloses are un-learnt at frame 30; outside stays.
    std::fill(m_extractor.m_Y_learned->m_data, m_extractor.m_Y_learned->m_data + kExtractorN, 255);
    std::fill(m_extractor.m_Cr_learned->m_data, m_extractor.m_Cr_learned->m_data + kExtractorN, 255);
    // The two rectangles leave a closed ring in the luma flags alone. The Cr flags are full, and
    // still the enclosed pixels must lose both, so the luma ring decides for the two channels.
    Rect(m_extractor.m_Y_learned, 40, 30, 120, 90, 0);
    Rect(m_extractor.m_Y_learned, 43, 33, 117, 87, 255);
    // A non-zero background value makes it visible that un-learning also clears slot 0.
    m_extractor.m_Y_history[0]->m_data[60 * kExtractorW + 80] = 77;
    // Frame 29 runs first and must change nothing, so the same untouched maps then reach frame 30.
    for (const uint32_t frame : {29u, 30u}) {
        m_extractor.m_frames_num = frame;
        m_extractor.FillUnlearnedHoles();
        EXPECT_EQ(m_extractor.m_Y_learned->m_data[60 * kExtractorW + 80] == 0, frame == 30);
        EXPECT_EQ(m_extractor.m_Cr_learned->m_data[60 * kExtractorW + 80] == 0, frame == 30);
    }
    EXPECT_EQ(m_extractor.m_Y_history[0]->m_data[60 * kExtractorW + 80], 0);
    EXPECT_EQ(m_extractor.m_Y_learned->m_data[10 * kExtractorW + 10], 255);
    EXPECT_EQ(m_extractor.m_Cr_learned->m_data[10 * kExtractorW + 150], 255);
}

TEST_F(ExtractorTest, FrameExchangeSharesTheOutputs)
{
    // Twelve frames learn a plain room (luma 100); then a dark square with an over-exposed one
    // beside it appears and stays (20 x 20 each at 160 x 120: columns 80..100 and 100..120,
    // rows 50..70). Six frames later it no longer moves, so no rim is added.
    auto frameFor = [](uint32_t id, bool squares) {
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        auto y = Plane(640, 480, 100);
        if (squares) {
            Rect(y, 320, 200, 400, 280, 30);
            Rect(y, 400, 200, 480, 280, 255);
        }
        frame->m_grayVGA = y;
        frame->m_crQVGA = Plane(320, 240, 128);
        frame->m_rgbQVGA = Plane(320, 240, 100, 24);
        return frame;
    };
    std::shared_ptr<CFrameData> frame;
    // The squares appear on frame 13, after the twelve frames that learning takes. On frame 19 the
    // frame five back is 14, which already shows them, so the motion map has nothing to extend.
    for (uint32_t id = 1; id <= 19; ++id) {
        frame = frameFor(id, id >= 13);
        ASSERT_EQ(m_extractor.ProcessFrame(frame), RC_OK);
    }
    const CForegroundExtractorOutput& out = m_extractor.Outputs();
    // These are pointer comparisons: the frame shares the extractor's list and images and holds no
    // copies, so writing through the frame would change the extractor's outputs.
    EXPECT_EQ(frame->m_foregroundIndexes, out.m_background_indexes_QVGA);   // the list itself
    EXPECT_EQ(frame->m_foregroundIndexesNum, out.m_background_indexes_QVGA_num);
    EXPECT_EQ(frame->m_fgdMapA, out.m_backLightFgd_QVGA);
    EXPECT_EQ(frame->m_fgdMapB, out.m_fgd_QVGA);
    EXPECT_EQ(frame->m_fgdMapC, out.m_dilatedFgd_QVGA);
    EXPECT_EQ(frame->m_fgdMapQQVGA, out.m_fgd_QQVGA);
    EXPECT_EQ(frame->m_backgroundReady, out.m_background_ready);
    // Over-exposed pixels are never foreground.
    const uint8_t* qq = out.m_fgd_QQVGA->m_data;
    EXPECT_EQ(qq[60 * kExtractorW + 90], 255);
    EXPECT_EQ(qq[60 * kExtractorW + 110], 0);
    EXPECT_EQ(CountOn(out.m_fgd_QQVGA), 400);
    EXPECT_EQ(CountOn(m_extractor.GetSilhouetteQQVGA()), 400);
    // The list: every silhouette pixel as a 2 x 2 block of 320 x 240 positions, ascending.
    EXPECT_EQ(out.m_background_indexes_QVGA_num, 1600);
    EXPECT_EQ(CountOn(out.m_fgd_QVGA), 1600);
    for (int k = 1; k < out.m_background_indexes_QVGA_num; ++k) {
        ASSERT_LT(out.m_background_indexes_QVGA[k - 1], out.m_background_indexes_QVGA[k]);
    }
    // The square starts at column 80, row 50 of the small map, hence at column 160 of row 100
    // here. Each row of it holds 40 positions, which puts entry 40 at the start of row 101.
    EXPECT_EQ(out.m_background_indexes_QVGA[0], 100 * 320 + 160);
    EXPECT_EQ(out.m_background_indexes_QVGA[1], 100 * 320 + 161);
    EXPECT_EQ(out.m_background_indexes_QVGA[40], 101 * 320 + 160);
    // Dilated by 7 x 7 at 160 x 120 (26 x 26), then doubled.
    EXPECT_EQ(CountOn(out.m_dilatedFgd_QVGA), 26 * 26 * 4);
    // Back-light: the silhouette within 3 pixels of the over-exposed square, doubled.
    EXPECT_EQ(CountOn(out.m_backLightFgd_QVGA), 3 * 20 * 4);
    // Small-map columns 97 to 99 of the dark square are within 3 pixels of the edge at 100.
    // Doubled, they become 194 to 199, so 198 is set and 192 is not.
    EXPECT_EQ(out.m_backLightFgd_QVGA->m_data[120 * 320 + 198], 255);
    EXPECT_EQ(out.m_backLightFgd_QVGA->m_data[120 * 320 + 192], 0);
}

// With shadow removal on, RemoveShadows over a hand-made foreground and shadow map.
class RemovalTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_extractor.Init(), RC_OK); }

    // The detector's own map is overwritten, so the stage sees the given shadows and not computed
    // ones. Source and target are the same image, which covers removal in place.
    ImagePtr Remove(const ImagePtr& foreground, const ImagePtr& shadows)
    {
        const ImagePtr map = m_extractor.GetShadowDetector()->GetShadowsImage();
        std::copy(shadows->m_data, shadows->m_data + kExtractorN, map->m_data);
        m_extractor.RemoveShadows(foreground, foreground);
        return foreground;
    }

    // Without this key GetShadowDetector() returns null, and Remove dereferences that pointer.
    ConfigDir m_config{ConfigDir::Keys{{"UseShadowRemoval", "true"}}};
    ExposedExtractor m_extractor;
};

TEST_F(RemovalTest, ShadowLeavesOnlyWhereTheOutsideReachesIt)
{
    // A body (columns 40..80, rows 20..100) with an arm gap (columns 50..54, rows 40..60).
    const auto body = [] {
        auto fg = Plane(kExtractorW, kExtractorH, 0);
        Rect(fg, 40, 20, 80, 100, 255);
        Rect(fg, 50, 40, 54, 60, 0);
        return fg;
    };
    struct Case {
        const char* name;
        int x0, y0, x1, y1;   // shadow rectangle
        int removed;          // foreground pixels expected to go
    };
    // The outline patch covers columns 70 to 89, of which 70 to 79 are body, hence 10 * 20 pixels.
    // The last patch touches the arm gap, but body encloses that gap on all sides, so the outside
    // cannot reach the patch and it stays.
    const Case cases[] = {
        {"no shadow", 0, 0, 0, 0, 0},
        {"patch on the outline", 70, 60, 90, 80, 10 * 20},
        {"patch inside the body", 60, 40, 70, 60, 0},
        {"patch beside the old gap", 54, 40, 58, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shadows = Plane(kExtractorW, kExtractorH, 0);
        Rect(shadows, c.x0, c.y0, c.x1, c.y1, 255);
        const auto out = Remove(body(), shadows);
        EXPECT_EQ(CountOn(out), CountOn(body()) - c.removed);
        EXPECT_EQ(out->m_data[50 * kExtractorW + 52], 0);   // the gap the body already had stays open
    }
    // An empty foreground stays empty.
    auto shadows = Plane(kExtractorW, kExtractorH, 255);
    EXPECT_EQ(CountOn(Remove(Plane(kExtractorW, kExtractorH, 0), shadows)), 0);
}

TEST_F(RemovalTest, OutputsReflectTheRemovalButTheSilhouetteDoesNot)
{
    // A room learnt in colour; then a dark square over which a shadow (the room at 80 percent)
    // is cast beside it, touching it.
    auto frameFor = [](uint32_t id, bool player) {
        auto frame = std::make_shared<CFrameData>(id, id * 33);
        auto y = Plane(640, 480, 120);
        auto rgb = Plane(320, 240, 0, 24);
        for (int i = 0; i < 320 * 240; ++i) {
            rgb->m_data[3 * i] = 150;
            rgb->m_data[3 * i + 1] = 120;
            rgb->m_data[3 * i + 2] = 90;
        }
        if (player) {
            // The luma plane has twice the resolution of the colour plane, so columns 160 to 239
            // here are the columns 80 to 119 of the loop below.
            Rect(y, 160, 160, 240, 320, 20);
            Rect(y, 240, 160, 320, 320, 96);
            for (int row = 80; row < 160; ++row) {
                for (int x = 80; x < 160; ++x) {
                    uint8_t* p = rgb->m_data + 3 * (row * 320 + x);
                    if (x < 120) {
                        p[0] = p[1] = p[2] = 20;
                    } else {
                        // 120, 96 and 72 are 80 percent of the room's 150, 120 and 90, and the
                        // luma falls from 120 to 96 in step. The brightness drops while the ratios
                        // between the channels hold, which sets the shadow apart from the grey
                        // square.
                        p[0] = 120;
                        p[1] = 96;
                        p[2] = 72;
                    }
                }
            }
        }
        frame->m_grayVGA = y;
        frame->m_crQVGA = Plane(320, 240, 128);
        frame->m_rgbQVGA = rgb;
        return frame;
    };
    std::shared_ptr<CFrameData> frame;
    // Thirteen frames show the empty room. On frame 20 the frame five back is 15, which already
    // contains the square and its shadow, so motion adds no rim to the counts below.
    for (uint32_t id = 1; id <= 20; ++id) {
        frame = frameFor(id, id >= 14);
        ASSERT_EQ(m_extractor.ProcessFrame(frame), RC_OK);
    }
    // Silhouette: square and shadow (columns 40..80, rows 40..80); outputs: the square only.
    EXPECT_EQ(CountOn(m_extractor.GetSilhouetteQQVGA()), 40 * 40);
    // Removal takes the 1600 silhouette pixels down to 800. The doubled outputs hold four times
    // that, and the 7 x 7 dilation adds 3 pixels per side, turning 20 x 40 into 26 x 46 before
    // doubling.
    EXPECT_EQ(CountOn(frame->m_fgdMapQQVGA), 20 * 40);
    EXPECT_EQ(CountOn(frame->m_fgdMapB), 4 * 20 * 40);
    EXPECT_EQ(frame->m_foregroundIndexesNum, 4 * 20 * 40);
    EXPECT_EQ(CountOn(frame->m_fgdMapC), 4 * 26 * 46);
}

TEST_F(ExtractorTest, CalibrationLearnsOnceMoreWithoutAdvancingTheRing)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(320.0f, 100.0f);
    head->m_halfWidth = 40.0f;
    head->m_halfHeight = 40.0f;
    auto limb = [](int x0, int x1) {
        return std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(x0, 70), CPoint(x1, 130)),
                                       std::make_shared<CBone>(CPoint(x1, 130), CPoint(x1, 190)), 0);
    };
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->Set(head, limb(140, 120), limb(180, 200), CPoint(160, 120), CPoint(160, 200));
    std::shared_ptr<CFrameData> frame;
    for (uint32_t id = 1; id <= 3; ++id) {
        frame = std::make_shared<CFrameData>(id, id * 33);
        frame->m_grayVGA = Plane(640, 480, 90);
        frame->m_crQVGA = Plane(320, 240, 128);
        frame->m_head = head;
        ASSERT_EQ(m_extractor.ProcessFrame(frame), RC_OK);
    }
    // Calibration runs the model once more on the frame just processed. The frame count goes from
    // 3 to 4 and becomes the calibration frame, while the output index has to stay where it was.
    const int ring = m_extractor.CurrentOutputIndex();
    frame->m_skeleton = skeleton;
    EXPECT_EQ(m_extractor.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(m_extractor.CurrentOutputIndex(), ring);
    EXPECT_EQ(m_extractor.GetFramesNum(), 4u);
    EXPECT_EQ(m_extractor.GetCalibrationFrame(), 4u);
    EXPECT_EQ(m_extractor.m_fake_silhouette->m_data[20 * kExtractorW + 80], 200);
    // The next frame builds the fake silhouette from the head with its inner strip.
    frame = std::make_shared<CFrameData>(5, 5 * 33);
    frame->m_grayVGA = Plane(640, 480, 90);
    frame->m_crQVGA = Plane(320, 240, 128);
    frame->m_head = head;
    ASSERT_EQ(m_extractor.ProcessFrame(frame), RC_OK);
    // Both ranges are centred on the head column 320 / 4 = 80: 35 to each side for the torso and
    // 15 for the inner strip. Code 110 keeps the strip out of the learning lists, while the 100
    // beside it is still classified.
    EXPECT_EQ(m_extractor.m_torso_left, 45);
    EXPECT_EQ(m_extractor.m_torso_right, 115);
    EXPECT_EQ(m_extractor.m_torso_inner_left, 65);
    EXPECT_EQ(m_extractor.m_torso_inner_right, 95);
    EXPECT_EQ(m_extractor.m_fake_silhouette->m_data[60 * kExtractorW + 80], 110);
    EXPECT_EQ(m_extractor.m_fake_silhouette->m_data[60 * kExtractorW + 50], 100);
}

TEST_F(ExtractorTest, CountsAreClampedEveryTwentyThousandFrames)
{
    // The counts are int16_t, which ends at 32767. Rising by at most one per frame from a clamped
    // 10000, a count reaches about 30000 before the next clamp 20000 frames later, so the interval
    // and the limit have to be changed together.
    m_extractor.m_Y_bg_count[7] = 20000;
    m_extractor.m_Y_recent_count[7] = 9000;
    m_extractor.m_frames_num = 19998;
    m_extractor.Step(128);   // frame 19999
    EXPECT_GE(m_extractor.m_Y_bg_count[7], 20000);
    m_extractor.Step(128);   // frame 20000
    EXPECT_EQ(m_extractor.m_Y_bg_count[7], 10000);
    // 9000 is below the limit of 10000, so the clamp must not lower it.
    EXPECT_GE(m_extractor.m_Y_recent_count[7], 9000);
}

TEST_F(ExtractorTest, WrongPlanesKeepThePreviousOnes)
{
    LogCapture capture;
    m_extractor.Step(128);
    const uint8_t before = m_extractor.m_Y_QQVGA->m_data[0];
    // This call has a wrong size in both planes, while the next has a proper luma plane and a
    // wrong Cr plane. The luma map stays the same after both, so neither plane is taken unless
    // both fit. The step still returns RC_OK, and the log entry is the visible sign.
    EXPECT_EQ(m_extractor.Step(Plane(320, 240, 10), Plane(320, 240, 128)), RC_OK);
    EXPECT_EQ(m_extractor.Step(Plane(640, 480, 10), Plane(160, 120, 128)), RC_OK);
    EXPECT_EQ(m_extractor.Step(nullptr, nullptr), RC_OK);
    EXPECT_EQ(m_extractor.m_Y_QQVGA->m_data[0], before);
    EXPECT_EQ(capture.Count("CForegroundExtractor::PreProcess: Input not VGA. Conversion to QQVGA failed", LogLevel::Error),
              3u);
}

TEST(ForegroundExtractorInit, RefusesToRunWithoutInit)
{
    ConfigDir config;
    LogCapture capture;
    CForegroundExtractor extractor;
    auto frame = std::make_shared<CFrameData>(1, 33);
    frame->m_grayVGA = Plane(640, 480, 90);
    frame->m_crQVGA = Plane(320, 240, 128);
    // Both entry points are guarded: without Init they return an error and log it once per call,
    // hence the count of 2.
    EXPECT_EQ(extractor.ProcessFrame(frame), RC_MISSING_OBJECT);
    EXPECT_EQ(extractor.OnSuccessfulCalibration(frame), RC_MISSING_OBJECT);
    EXPECT_EQ(capture.Count("Called without the buffers of a successful Init", LogLevel::Error), 2u);
}

TEST_F(ExtractorTest, DarkBodyColourIsUnlearntOnTheCalibrationFrame)
{
    // Torso columns 60..100 (w = 40), probe rows 30..70. Everything learnt except part of the probe.
    struct Case {
        const char* name;
        uint8_t dark;        // luma of the probe square (after reduction)
        int unlearntRows;    // probe rows left unlearnt, from its top
        bool fires;
    };
    const Case cases[] = {
        {"dark and mostly unlearnt", 40, 20, true},
        {"mode 50 is not dark", 50, 20, false},
        {"ten percent unlearnt is too few", 40, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir config;
        // Firing rewrites the learning flags, so each case starts from an extractor of its own.
        ExposedExtractor e;
        ASSERT_EQ(e.Init(), RC_OK);
        std::fill(e.m_Y_learned->m_data, e.m_Y_learned->m_data + kExtractorN, 255);
        std::fill(e.m_Cr_learned->m_data, e.m_Cr_learned->m_data + kExtractorN, 255);
        // The probe is 40 x 40 = 1600 pixels. Twenty rows leave 800 of them unlearnt, and four
        // rows leave 160, the ten percent that is too few.
        Rect(e.m_Y_learned, 60, 30, 100, 30 + c.unlearntRows, 0);
        std::fill(e.m_Y_QQVGA->m_data, e.m_Y_QQVGA->m_data + kExtractorN, 150);
        Rect(e.m_Y_QQVGA, 60, 30, 100, 70, c.dark);
        // The probe area gets one uniform luma, so its most frequent value is c.dark. The patches
        // that follow test the tolerance around that value, on pixels with the arm code 255 and on
        // one area outside the body.
        Rect(e.m_Y_QQVGA, 10, 100, 20, 110, static_cast<uint8_t>(c.dark + 3));   // body, within 3
        Rect(e.m_Y_QQVGA, 20, 100, 30, 110, static_cast<uint8_t>(c.dark + 4));   // body, beyond 3
        Rect(e.m_Y_QQVGA, 130, 10, 140, 20, c.dark);                              // not body
        std::fill(e.m_fake_silhouette->m_data, e.m_fake_silhouette->m_data + kExtractorN, 0);
        Rect(e.m_fake_silhouette, 60, 30, 100, 120, 100);
        Rect(e.m_fake_silhouette, 10, 100, 30, 110, 255);
        e.m_torso_left = 60;
        e.m_torso_right = 100;
        e.m_torso_top = 30;
        e.m_torso_bottom = 120;
        e.m_fake_silhouette_valid = true;
        // Equal numbers make this the calibration frame, the one on which the body colour is
        // examined.
        e.m_frames_num = 5;
        e.m_calibration_frame = 5;
        e.FillUnlearnedHoles();
        // A pixel counts as learnt if either channel is, so a case that fires has to clear both
        // flags. Pixel (70, 60) is below the unlearnt rows and starts out learnt in both channels.
        const auto learnt = [&](int x, int y) {
            return e.m_Y_learned->m_data[y * kExtractorW + x] != 0 || e.m_Cr_learned->m_data[y * kExtractorW + x] != 0;
        };
        EXPECT_EQ(learnt(70, 60), !c.fires);
        EXPECT_EQ(learnt(15, 105), !c.fires);
        EXPECT_TRUE(learnt(25, 105));
        EXPECT_TRUE(learnt(135, 15));
        EXPECT_TRUE(learnt(70, 100));   // body of another luma
    }
}

TEST_F(ExtractorTest, TorsoGapsMayLearnOutwardsFromMotion)
{
    ExposedExtractor& e = m_extractor;
    std::fill(e.m_Y_learned->m_data, e.m_Y_learned->m_data + kExtractorN, 0);
    std::fill(e.m_hist_update_valid->m_data, e.m_hist_update_valid->m_data + kExtractorN, 0);
    std::fill(e.m_motion_now->m_data, e.m_motion_now->m_data + kExtractorN, 0);
    std::fill(e.m_Y_QQVGA->m_data, e.m_Y_QQVGA->m_data + kExtractorN, 100);
    std::fill(e.m_Y_at_calibration->m_data, e.m_Y_at_calibration->m_data + kExtractorN, 100);
    // The whole map is marked as torso first, so the two pixels set back to 0 further down are the
    // ones outside the body.
    std::fill(e.m_fake_silhouette->m_data, e.m_fake_silhouette->m_data + kExtractorN, 100);
    e.m_torso_left = 40;
    e.m_torso_right = 80;
    // Rows 30 to 120 make the torso 90 high, so its lower two thirds begin at row 60. Row 100 is
    // scanned and row 40 is not.
    e.m_torso_top = 30;
    e.m_torso_bottom = 120;
    e.m_fake_silhouette_valid = true;
    e.m_calibration_frame = 3;
    // Row 100: motion at column 65, learnt from column 71 on; rightwards 66..70 may learn.
    e.m_motion_now->m_data[100 * kExtractorW + 65] = 255;
    Rect(e.m_Y_learned, 71, 100, 80, 101, 255);
    // Row 40 is above the lower two thirds of the torso: never scanned.
    e.m_motion_now->m_data[40 * kExtractorW + 65] = 255;
    // Outside the body: a changed, unlearnt pixel may learn.
    e.m_fake_silhouette->m_data[5 * kExtractorW + 5] = 0;
    // Changed means more than 10 away from the luma kept at calibration: 111 against 100 passes,
    // and 110 on the neighbouring pixel does not.
    e.m_Y_QQVGA->m_data[5 * kExtractorW + 5] = 111;
    e.m_fake_silhouette->m_data[5 * kExtractorW + 6] = 0;
    e.m_Y_QQVGA->m_data[5 * kExtractorW + 6] = 110;
    for (const uint32_t frame : {5u, 6u}) {   // only every third frame
        e.m_frames_num = frame;
        e.ValidateUnlearned(false);
        const uint8_t* valid = e.m_hist_update_valid->m_data;
        const bool acts = frame == 6;
        for (int x = 60; x < 80; ++x) {
            // Columns 66 to 70 lie between the moving pixel and the first learnt one at 71, and
            // they open. Columns 60 to 64, on the side without a learnt pixel, stay closed, and so
            // does the moving pixel itself.
            EXPECT_EQ(valid[100 * kExtractorW + x] != 0, acts && x >= 66 && x <= 70) << x;
            EXPECT_EQ(valid[40 * kExtractorW + x], 0);
        }
        EXPECT_EQ(valid[5 * kExtractorW + 5] != 0, acts);
        EXPECT_EQ(valid[5 * kExtractorW + 6], 0);
    }
    // The calibration frame itself keeps the luma instead.
    e.ValidateUnlearned(true);
    // The reference was filled with 100 and the current luma here is 111, so this value shows that
    // the plane was replaced.
    EXPECT_EQ(e.m_Y_at_calibration->m_data[5 * kExtractorW + 5], 111);
}

} // namespace
