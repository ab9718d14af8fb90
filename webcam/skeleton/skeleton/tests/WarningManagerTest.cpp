/*
 * Feeds a warning manager synthetic frames 100 ms apart and checks which warning codes come out,
 * after how many frames they appear and how long they last. A test changes parts of one input that
 * persists between frames, then runs the manager, so filter counters, the last head size and the
 * face time carry over from frame to frame. The lighting tests also call the checks directly,
 * which bypasses the frame filter but still depends on state left by earlier runs. Calibration
 * measures live in a shared instance, so they are reset before each fixture's manager is
 * initialised. The last tests compare the block masses and the image reduction with plain
 * reference computations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <memory>
#include <vector>

#include "skeleton_head_testing/ScratchConfig.h"
#include "Vyr3dLogger/LogCapture.h"
#include "framework/CCalibrationData.h"
#include "framework/kernels/SimdLevel.h"
#include "framework/records/RecordImages.h"
#include "skeleton/CWarningManager.h"

namespace {

using Codes = std::vector<int32_t>;

ImagePtr Filled(uint8_t value)
{
    ImagePtr image = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    std::memset(image->m_data, value, static_cast<size_t>(image->m_size));
    return image;
}

// Builds a square head at mid-height in 640 x 480 coordinates. The head size the tests speak of is
// twice the half width, so 25 gives 50.
std::shared_ptr<CHead> HeadAt(float x, float halfWidth)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(x, 240.0f);
    head->m_halfWidth = halfWidth;
    head->m_halfHeight = halfWidth;
    return head;
}

// One warning manager on a single-threaded ring, fed frame by frame.
struct Manager {
    // Declared before the manager, so the setting is in place when Init runs and is withdrawn only
    // after the manager is destroyed.
    ScratchConfig config{{{"Initialization", "UseMultithreadedEngine", "false"}}};
    CWarningManager manager;
    uint32_t frame = 0;

    Manager()
    {
        // The calibration data is shared by the whole process; measures left by another test would
        // shift the distance thresholds.
        CCalibrationData::GetInstance().Reset();
        EXPECT_EQ(manager.Init(), RC_OK);
        // The default frame is mid-grey with no foreground and no head, so a test adds just the
        // condition it wants to provoke.
        Frame().m_yQVGA = Filled(128);
        Frame().m_fgdMapB = Filled(0);
        Frame().m_searchBlocksNum = 8;
    }
    CWarningManagerInput& Frame() { return manager.Input(); }
    // Advances the clock before processing: the first call is frame 1 at 100 ms, the tenth is
    // frame 10 at 1000 ms. Input fields are not cleared, so an image or head stays in force until
    // a test replaces it. The codes are copied out in the iteration order of the output set, which
    // lets tests compare order as well as content.
    Codes Run()
    {
        ++frame;
        manager.SetFrameId(frame);
        Frame().m_timestamp = frame * 100;
        manager.Process();
        const auto& set = manager.Output().m_warnings->Codes();
        return Codes(set.begin(), set.end());
    }
    bool Has(const Codes& codes, int32_t code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

TEST(WarningManager, SteadyBorderIsReportedFromTheEleventhFrameAndRunsOutAfterNineOrTen)
{
    Manager m;
    m.Frame().m_head = HeadAt(50.0f, 25.0f);   // left of 2 x 0.2 x 320 = 128
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(m.Has(m.Run(), WARNING_NEAR_LEFT_BORDER)) << "frame " << i;
    }
    for (int i = 11; i <= 30; ++i) {
        EXPECT_EQ(m.Run(), Codes({WARNING_NEAR_LEFT_BORDER})) << "frame " << i;
    }
    // After 30 frames either of two counts is accepted, and so the run-out below may take 9 or 10
    // frames.
    const int32_t counter = m.manager.FilteringCounter(WARNING_NEAR_LEFT_BORDER);
    EXPECT_TRUE(counter == 20 || counter == 21) << counter;
    m.Frame().m_head = HeadAt(320.0f, 25.0f);
    int reported = 0;
    // The call that ends the loop is itself a processed frame, the first one without the code.
    while (m.Has(m.Run(), WARNING_NEAR_LEFT_BORDER)) {
        ++reported;
    }
    EXPECT_GE(reported, 9);
    EXPECT_LE(reported, 10);
    // Right border: head x above 0.8 x 640.
    m.Frame().m_head = HeadAt(600.0f, 25.0f);
    // Eleven frames bring the right border through the same filter. The exact comparison on the
    // twelfth also shows that the left code has not come back.
    for (int i = 1; i <= 11; ++i) {
        m.Run();
    }
    EXPECT_EQ(m.Run(), Codes({WARNING_NEAR_RIGHT_BORDER}));
}

TEST(WarningManager, CalibrationBorderIsHeldForSixteenFrames)
{
    Manager m;
    m.Frame().m_isLearning = true;
    m.Frame().m_head = HeadAt(50.0f, 25.0f);
    // During calibration the border code skips the ten silent frames and is out on the very first
    // one.
    EXPECT_EQ(m.Run(), Codes({WARNING_NEAR_LEFT_BORDER}));
    EXPECT_EQ(m.manager.FilteringCounter(WARNING_NEAR_LEFT_BORDER), 26);
    m.Frame().m_head = HeadAt(320.0f, 25.0f);
    // The first frame plus these 15 make the sixteen; the next one must be empty.
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(m.Run(), Codes({WARNING_NEAR_LEFT_BORDER})) << "frame " << i;
    }
    EXPECT_EQ(m.Run(), Codes());
}

TEST(WarningManager, DistanceWarningOutlivesTheHeadUntilTheTimeOut)
{
    Manager m;
    m.Frame().m_isLearning = true;
    m.Frame().m_head = HeadAt(320.0f, 50.0f);   // size 100: too close before calibration
    Codes codes;
    // The size has to persist for a few frames before the distance level changes, so one frame
    // would not be enough.
    for (int i = 0; i < 6; ++i) {
        codes = m.Run();
    }
    EXPECT_EQ(codes, Codes({WARNING_TOO_CLOSE}));
    // Without a head the last size is kept for a while: 15 frames at 100 ms still warn, and the
    // sixteenth drops the code and sets the size to 0.
    m.Frame().m_head.reset();
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(m.Run(), Codes({WARNING_TOO_CLOSE})) << "frame " << i;
    }
    EXPECT_EQ(m.Run(), Codes());
    EXPECT_EQ(m.manager.HeadSize(), 0);

    // Too far: head size 20, and a head of size 0 warns of nothing.
    Manager far;
    far.Frame().m_isLearning = true;
    far.Frame().m_head = HeadAt(320.0f, 10.0f);
    for (int i = 0; i < 6; ++i) {
        codes = far.Run();
    }
    EXPECT_EQ(codes, Codes({WARNING_TOO_FAR}));
    // Twice 0.4 is 0.8, which counts as size 0. Unlike a missing head, this clears the warning on
    // the next frame with no hold time.
    far.Frame().m_head = HeadAt(320.0f, 0.4f);
    EXPECT_EQ(far.Run(), Codes());
}

TEST(WarningManager, MultipleHeadsBeforeSteadyOnlyAndResetAtOnce)
{
    Manager m;
    m.Frame().m_isLearning = true;
    // The count is set on the manager, not in the frame input, and stays in force over the runs
    // that follow.
    m.manager.SetHeadCandidatesCount(2);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(m.Run(), Codes()) << "frame " << i;
    }
    EXPECT_EQ(m.Run(), Codes({WARNING_MULTIPLE_HEADS}));
    m.manager.SetHeadCandidatesCount(1);
    // Going back to one candidate clears the code in a single frame and puts the counter at 0,
    // whereas the border codes run down gradually.
    EXPECT_EQ(m.Run(), Codes());
    EXPECT_EQ(m.manager.FilteringCounter(WARNING_MULTIPLE_HEADS), 0);

    // In STEADY the code is never raised and its counter runs down to -1.
    m.manager.SetHeadCandidatesCount(3);
    m.Frame().m_isLearning = false;
    // The count of 3 would qualify during calibration, so the silence here comes from the STEADY
    // state alone.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Run(), Codes());
    }
    EXPECT_EQ(m.manager.FilteringCounter(WARNING_MULTIPLE_HEADS), -1);
}

TEST(WarningManager, WarningsComeInAscendingOrder)
{
    Manager m;
    m.Frame().m_yQVGA = Filled(0);   // dark, user static from the first STEADY frame
    // One head raises two codes: its size of 100 is too close, and x = 50 lies left of 128.
    m.Frame().m_head = HeadAt(50.0f, 50.0f);
    Codes codes;
    // Twelve frames get all three codes past the eleven-frame filter. The comparison is on the
    // whole vector, so a different order fails too.
    for (int i = 0; i < 12; ++i) {
        codes = m.Run();
    }
    EXPECT_EQ(codes, Codes({WARNING_LOW_LIGHT, WARNING_TOO_CLOSE, WARNING_NEAR_LEFT_BORDER}));
}

TEST(WarningManager, SecondInitIsRefusedAndKeysAreRead)
{
    // Values out of bounds do not make Init fail. The block size 3 ends up as 5 and the threshold
    // 1.5 as 1.0, each with a logged warning.
    ScratchConfig config({{"Warnings", "ThresholdFilterLength", "4"}, {"Warnings", "BacklightingBlockSize", "3"},
                          {"Warnings", "BacklightingFgdThresh", "1.5"}});
    LogCapture capture;
    CWarningManager manager;
    EXPECT_EQ(manager.Init(), RC_OK);
    EXPECT_EQ(manager.StrongBacklighting().m_blockSize, 5);
    EXPECT_FLOAT_EQ(manager.StrongBacklighting().m_fgdThresh, 1.0f);
    EXPECT_TRUE(capture.Contains("WARNINGS_BACKLIGHTING_BLOCK_SIZE out of legitimate bounds.", LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("WARNINGS_BACKLIGHTING_FGD_THRESH out of legitimate bounds.", LogLevel::Warning));
    EXPECT_EQ(manager.Description(), "WarningManager");
    // Cleared so that the message looked for next can only come from the second Init.
    capture.Clear();
    EXPECT_EQ(manager.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CWarningManager::Init: Error calling CProcessor::Init()", LogLevel::Warning));
}

TEST(WarningManager, FineTuningWithoutCalibrationMeasuresKeepsTheBoundAfterCalibration)
{
    Manager m;
    m.Frame().m_head = HeadAt(320.0f, 30.0f);   // size 60, three equal samples
    for (int i = 0; i < 3; ++i) {
        m.Run();
    }
    // value 66: too close is entered at 66 and left at 62.
    const auto quantizer = m.manager.HeadSizeQuantizer();
    // Asserted, not just expected, because the pointer is dereferenced right after.
    ASSERT_NE(quantizer, nullptr);
    EXPECT_EQ(quantizer->GetLevel(), 1);
    // Each value is fed six times, so a level that needs several samples to change has had them;
    // 65 stays just below the entry bound and 66 meets it.
    for (int i = 0; i < 6; ++i) {
        quantizer->UpdateLevel(65.0f);
    }
    EXPECT_EQ(quantizer->GetLevel(), 1);
    for (int i = 0; i < 6; ++i) {
        quantizer->UpdateLevel(66.0f);
    }
    EXPECT_EQ(quantizer->GetLevel(), 2);

    // With measures: b = 640 x 0.9 x 0.5 x 40 / (2 x 30 + 0.5 x 80) = 115.2, capped at 1.33 x 66 = 87.78:
    // threshold 85, entered at 87.
    Manager tuned;
    // The measures must be set after the fixture is built, because its constructor resets the
    // calibration data.
    CCalibrationData::GetInstance().SetHeadWidth(40.0f);
    CCalibrationData::GetInstance().SetUpperArmLength(30.0f);
    CCalibrationData::GetInstance().SetShoulderWidth(80.0f);
    tuned.Frame().m_head = HeadAt(320.0f, 30.0f);
    for (int i = 0; i < 3; ++i) {
        tuned.Run();
    }
    const auto capped = tuned.manager.HeadSizeQuantizer();
    // The values 86 and 87 straddle the entry bound. Had the uncapped 115.2 been used, 87 would
    // still be level 1.
    for (int i = 0; i < 6; ++i) {
        capped->UpdateLevel(86.0f);
    }
    EXPECT_EQ(capped->GetLevel(), 1);
    for (int i = 0; i < 6; ++i) {
        capped->UpdateLevel(87.0f);
    }
    EXPECT_EQ(capped->GetLevel(), 2);
    // Removes the measures for tests that create a manager without the fixture and so do not reset
    // them.
    CCalibrationData::GetInstance().Reset();
}

TEST(WarningManager, FrameWithoutImagesRaisesNoImageWarningAndLogsOnce)
{
    Manager m;
    // Created after the fixture, so the count below covers only messages logged while frames are
    // processed.
    LogCapture capture;
    m.Frame().m_yQVGA.reset();
    m.Frame().m_fgdMapB.reset();
    m.Frame().m_head = HeadAt(50.0f, 25.0f);
    Codes codes;
    // Twelve frames take the head-based border code past its filter, and also give a repeated log
    // message eleven more chances to appear.
    for (int i = 0; i < 12; ++i) {
        codes = m.Run();
    }
    EXPECT_EQ(codes, Codes({WARNING_NEAR_LEFT_BORDER}));
    EXPECT_EQ(capture.Count("no image-based warnings", LogLevel::Warning), 1u);
}

TEST(WarningManager, StaticUserNeedsAStillForegroundOverThreeQuartersOfASecond)
{
    Manager m;
    m.Frame().m_isLearning = true;
    ImagePtr mask = Filled(0);
    // A rectangle of rows 100 to 199 and columns 100 to 159, which is 6000 of 76800 pixels or
    // about 7.8 percent. The mask never changes, so its median point stands still.
    for (int r = 100; r < 200; ++r) {
        std::memset(mask->m_data + r * kQvgaWidth + 100, 255, 60);
    }
    m.Frame().m_fgdMapB = mask;
    int frames = 0;
    // The bound of 30 ends the loop if the user never becomes static; the exact count is checked
    // afterwards.
    while (!m.manager.IsStaticUser() && frames < 30) {
        m.Run();
        ++frames;
    }
    // Frame 1 measures the share, frames 2.. record points; 100 ms apart, 750 ms back is 8 frames.
    EXPECT_EQ(frames, 10);
    int32_t x = 0;
    int32_t y = 0;
    CWarningManager::ForegroundMedianPoint(*mask, x, y);
    // With an even number of columns the lower middle one is taken: the 30th of the 60 columns
    // from 100 on is 129. Rows give 149 in the same way.
    EXPECT_EQ(x, 129);
    EXPECT_EQ(y, 149);
    CWarningManager::ForegroundMedianPoint(*Filled(0), x, y);
    // An empty mask gives the middle of the image, by the same lower-middle rule: 159 of 320
    // columns and 119 of 240 rows.
    EXPECT_EQ(x, 159);
    EXPECT_EQ(y, 119);
}

// A lit room with the player centred at a normal distance: calibration, then STEADY, no code.
TEST(WarningManager, PlainSequenceRaisesNothing)
{
    Manager m;
    m.Frame().m_isLearning = true;
    m.Frame().m_head = HeadAt(320.0f, 25.0f);
    m.Frame().m_faceDetected = true;
    // Forty frames are far more than the filter needs, so a condition wrongly met in calibration
    // would show up as a code.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(m.Run(), Codes()) << "calibration frame " << i;
    }
    // The same manager goes on into STEADY, so counters built up during calibration are put to the
    // test as well.
    m.Frame().m_isLearning = false;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(m.Run(), Codes()) << "steady frame " << i;
    }
}

// The light goes down for 30 frames and comes back: code 10 comes after the filter and goes.
TEST(WarningManager, DimRoomWarningAppearsAndClears)
{
    Manager m;
    m.Frame().m_head = HeadAt(320.0f, 25.0f);
    // Bright frames first, to show that the silence at the start of the dim phase is the filter's
    // doing and not a start-up effect.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.Run(), Codes());
    }
    m.Frame().m_yQVGA = Filled(20);
    int reported = 0;
    for (int i = 1; i <= 30; ++i) {
        const bool low = m.Has(m.Run(), WARNING_LOW_LIGHT);
        // The comparison works both ways: no code on dim frames 1 to 10, and no gap from 11 to 30.
        EXPECT_EQ(low, i >= 11) << "dim frame " << i;
        reported += low ? 1 : 0;
    }
    m.Frame().m_yQVGA = Filled(128);
    int after = 0;
    while (m.Has(m.Run(), WARNING_LOW_LIGHT)) {
        ++after;
    }
    EXPECT_GE(after, 9);
    EXPECT_LE(after, 10);
    // The loop only waited for the low light code to go; this frame must be free of every code.
    EXPECT_EQ(m.Run(), Codes());
}

// ---- lighting checks

TEST(LowLight, BlackPictureAndContrastOnceAFaceIsKnown)
{
    Manager m;
    m.Run();   // STEADY: the user counts as static
    ASSERT_TRUE(m.manager.IsStaticUser());
    m.Frame().m_yQVGA = Filled(0);
    // Called directly, the check judges the current input at once, without the eleven-frame
    // filter.
    EXPECT_TRUE(m.manager.LowLight().CheckIssueWarning(m.manager));

    // Dark with bright spots on 1 in 15 samples: not low light once a face is known (variance
    // about 794, above 22 x 22).
    ImagePtr spots = Filled(0);
    for (int i = 0; i < kQvgaPixels; i += 60) {
        spots->m_data[i] = 255;
    }
    m.Frame().m_yQVGA = spots;
    // The same spotted picture answers true here and false further down; the only thing that
    // changes between is that a face has been seen.
    EXPECT_TRUE(m.manager.LowLight().CheckIssueWarning(m.manager));
    m.Frame().m_yQVGA = Filled(128);
    m.Frame().m_faceDetected = true;
    m.Frame().m_head = HeadAt(320.0f, 25.0f);
    // The face time is recorded while a frame is processed, so setting the input alone would not
    // switch on the contrast rule.
    m.Run();
    ASSERT_NE(m.manager.LastFaceTimestamp(), CWarningManager::kNone);
    // Uniform black has no contrast at all, so it remains low light even with a known face.
    m.Frame().m_yQVGA = Filled(0);
    EXPECT_TRUE(m.manager.LowLight().CheckIssueWarning(m.manager));
    m.Frame().m_yQVGA = spots;
    EXPECT_FALSE(m.manager.LowLight().CheckIssueWarning(m.manager));
    // This picture is just as flat as the black one, so it is its brightness alone that clears it.
    m.Frame().m_yQVGA = Filled(60);   // mean above 50
    EXPECT_FALSE(m.manager.LowLight().CheckIssueWarning(m.manager));
}

TEST(LowLight, SilentBeforeAStaticUserOrAFace)
{
    Manager m;
    m.Frame().m_isLearning = true;
    m.Frame().m_yQVGA = Filled(0);
    // One calibration frame is too short for a static user and no face is given, so even a black
    // picture must not warn.
    m.Run();
    EXPECT_FALSE(m.manager.IsStaticUser());
    EXPECT_FALSE(m.manager.LowLight().CheckIssueWarning(m.manager));
}

TEST(StrongBacklighting, SaturatedBinsTable)
{
    // The expected values are in the order dark bin, dark mass, bright bin, bright mass. A side
    // that is not saturated reads 0, 0 for dark or 63, 0 for bright.
    struct Case {
        std::vector<std::pair<int, int>> filled;   // bin, count
        // Fraction of the top bin that a bright bin must reach: 0.8 gives 50.4 and 0.9 gives 56.7,
        // so bin 62 passes both and bin 30 neither.
        float x;
        CWarningManager::SaturatedBins expected;
    };
    const std::vector<Case> cases = {
        {{}, 0.8f, {0, 0, 63, 0}},                           // empty histogram
        {{{25, 100}}, 0.8f, {0, 0, 63, 0}},                  // neither side saturated
        {{{62, 10}, {61, 30}}, 0.8f, {0, 0, 61, 40}},        // the fuller neighbour below wins
        {{{2, 5}, {3, 9}, {62, 4}}, 0.9f, {3, 14, 62, 4}},   // the fuller neighbour above wins
        {{{5, 50}, {30, 8}}, 0.9f, {5, 50, 63, 0}},          // brightest bin below 63 x 0.9
        {{{63, 7}}, 0.8f, {0, 0, 63, 7}},
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so bins the table does not list are empty.
        int32_t bins[64] = {};
        for (const auto& [bin, count] : c.filled) {
            bins[bin] = count;
        }
        // For bins 62 and 61 with counts 10 and 30, the search meets 62 first, moves to the fuller
        // 61 and reports the mass of both, 40.
        const auto r = CWarningManager::CStrongBacklighting::FindSaturatedBins(bins, c.x);
        EXPECT_EQ(r.dark, c.expected.dark);
        EXPECT_EQ(r.darkMass, c.expected.darkMass);
        EXPECT_EQ(r.bright, c.expected.bright);
        EXPECT_EQ(r.brightMass, c.expected.brightMass);
    }
}

// A dark player (columns 100..219, foreground) before a bright window.
struct Backlit {
    Manager m;
    Backlit()
    {
        ImagePtr luma = Filled(250);
        ImagePtr mask = Filled(0);
        // Luma and mask get the same columns, so the foreground is exactly the dark area: 120 of
        // 320 columns, or 37.5 percent of the image.
        for (int r = 0; r < kQvgaHeight; ++r) {
            std::memset(luma->m_data + r * kQvgaWidth + 100, 10, 120);
            std::memset(mask->m_data + r * kQvgaWidth + 100, 255, 120);
        }
        m.Frame().m_yQVGA = luma;
        m.Frame().m_fgdMapB = mask;
    }
};

TEST(StrongBacklighting, BrightWindowBehindTheUserAndItsGates)
{
    Backlit b;
    auto& check = b.m.manager.StrongBacklighting();
    // The scene already fits, so the false answer comes from the missing state; a single run
    // supplies it and the answer turns true.
    EXPECT_FALSE(check.CheckIssueWarning(b.m.manager));   // no static user, no share yet
    b.m.Run();   // STEADY frame: static user and the foreground share
    EXPECT_TRUE(check.CheckIssueWarning(b.m.manager));
    // A head in the current input suppresses the warning although the picture is the same.
    b.m.Frame().m_head = HeadAt(320.0f, 25.0f);
    EXPECT_FALSE(check.CheckIssueWarning(b.m.manager));
    b.m.Frame().m_head.reset();

    // Every block outside the foreground: the black mass stays -1.
    float score = 0.0f;
    int32_t bin = 0;
    // The images made in the call live until the whole statement ends, so the raw mask pointer
    // stays valid for its duration.
    check.CalcBlackMass(*Filled(10), Filled(0).get(), score, bin);
    EXPECT_FLOAT_EQ(score, -1.0f);
    EXPECT_EQ(bin, 63);

    // Block size 240: one block at the top-left corner, blind to the right edge.
    ImagePtr edge = Filled(100);
    for (int r = 0; r < kQvgaHeight; ++r) {
        std::memset(edge->m_data + r * kQvgaWidth + 280, 255, 40);
    }
    // Blocks advance by half their side, 120 here. A second block would end at column 360, so the
    // only one covers columns 0 to 239 and misses the white strip from 280 on.
    check.m_blockSize = 240;
    check.CalcWhiteMass(*edge, score, bin);
    EXPECT_FLOAT_EQ(score, 0.0f);
    EXPECT_EQ(bin, 63);
    // With side 40 and step 20 a block starts exactly at column 280 and is all white, giving 1600
    // / 1601, well above 0.9.
    check.m_blockSize = 40;
    check.CalcWhiteMass(*edge, score, bin);
    EXPECT_GT(score, 0.9f);
    EXPECT_EQ(bin, 63);
}

TEST(StrongBacklighting, RaisedBeforeSteadyAfterAFaceIsLongGone)
{
    Backlit b;
    b.m.Frame().m_isLearning = true;
    b.m.Frame().m_faceDetected = true;
    b.m.Frame().m_head = HeadAt(320.0f, 25.0f);
    b.m.Run();   // a face seen in frame 1
    b.m.Frame().m_head.reset();
    b.m.Frame().m_faceDetected = false;
    int first = 0;
    // The loop index equals the manager's frame number because frame 1 has already run. A first of
    // 0 means the code never came, which the lower bound below turns into a failure.
    for (int i = 2; i <= 40 && first == 0; ++i) {
        if (b.m.Has(b.m.Run(), WARNING_STRONG_BACKLIGHTING)) {
            first = i;
        }
    }
    EXPECT_GT(first, 9);   // after the face window of 8 frames and the filtering
    EXPECT_LT(first, 40);
    // Low light is not raised while backlighting is.
    EXPECT_FALSE(b.m.Has(b.m.Run(), WARNING_LOW_LIGHT));
}

// Init is never called here. The input is fully dark and all foreground, and the check must still
// answer false.
TEST(StrongBacklighting, FailedInitAnswersFalse)
{
    ScratchConfig config({{"Initialization", "UseMultithreadedEngine", "false"}});
    CWarningManager manager;
    manager.Input().m_yQVGA = Filled(0);
    manager.Input().m_fgdMapB = Filled(255);
    EXPECT_FALSE(manager.StrongBacklighting().CheckIssueWarning(manager));
}

TEST(StrongBacklighting, ColourStabilisedFramesUseTheOriginalImage)
{
    Backlit b;
    // The static user and foreground share come from this run, done before the frames are marked
    // as colour-transformed.
    b.m.Run();
    auto& check = b.m.manager.StrongBacklighting();
    // A uniformly dark original has no bright window.
    for (int bits : {24, 32}) {
        auto original = std::make_shared<CImage>(0, 0, kVgaWidth, kVgaHeight, bits, true, true);
        b.m.Frame().m_image = original;
        // The QVGA luma still holds the bright window, so a false answer shows that the check now
        // reads the full-size image.
        b.m.Frame().m_colorTransformed = true;
        EXPECT_FALSE(check.CheckIssueWarning(b.m.manager)) << bits;
        // The same scene in colour: bright window, dark player.
        const int bpp = bits / 8;
        for (int r = 0; r < kVgaHeight; ++r) {
            for (int c = 0; c < kVgaWidth; ++c) {
                // Columns 200 to 439 are the player's columns 100 to 219 at double width, so the
                // dark area still matches the QVGA mask.
                const uint8_t v = (c >= 200 && c < 440) ? 10 : 250;
                // Writes go by the image's own stride, and only three bytes per pixel are set, so
                // the fourth byte of the 32-bit layout takes no part. The input shares this image
                // and sees the change at once.
                std::memset(original->m_data + r * original->m_stride + c * bpp, v, 3);
            }
        }
        EXPECT_TRUE(check.CheckIssueWarning(b.m.manager)) << bits;
    }
}

TEST(StrongBacklighting, ReductionMatchesGreyWeights)
{
    std::vector<uint8_t> src(static_cast<size_t>(kVgaWidth * 3 * kVgaHeight));
    for (size_t i = 0; i < src.size(); i += 3) {
        src[i] = 200;
        src[i + 1] = 100;
        src[i + 2] = 50;
    }
    // Receives the half-size colour image, the intermediate step before the weighting to grey.
    std::vector<uint8_t> work(static_cast<size_t>(kQvgaPixels * 3));
    std::vector<uint8_t> grey(static_cast<size_t>(kQvgaPixels));
    ReduceRgbToGrey(src.data(), kVgaWidth * 3, work.data(), grey.data(), kQvgaWidth);
    // 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2
    EXPECT_EQ(grey[0], 124);
    // The last pixel is checked as well, so a reduction that stops short of the end of the image
    // is noticed.
    EXPECT_EQ(grey[kQvgaPixels - 1], 124);

    // The 2 x 2 average truncates: grey pixels 0, 1 over 2, 3 give 1, not 2.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            std::memset(&src[static_cast<size_t>(r * kVgaWidth * 3 + c * 3)], 2 * r + c, 3);
        }
    }
    ReduceRgbToGrey(src.data(), kVgaWidth * 3, work.data(), grey.data(), kQvgaWidth);
    // The truncation already happens in the colour step: (0 + 1 + 2 + 3) / 4 is 1, and equal
    // channels keep that value in grey.
    EXPECT_EQ(work[0], 1);
    EXPECT_EQ(grey[0], 1);
}

// Luma with dark and bright patches over noise, and a foreground of rectangles, from one seed.
struct NoisyScene {
    ImagePtr luma = Filled(0);
    ImagePtr mask = Filled(0);
    explicit NoisyScene(unsigned seed)
    {
        // The C++ standard fixes this generator's output, so a seed gives the same scene on every
        // platform; changing the order of the draws changes the scenes.
        std::mt19937 rng(seed);
        for (int i = 0; i < kQvgaPixels; ++i) {
            // The noise lies between 60 and 179, clear of both the dark patches at 0 to 11 and the
            // bright ones at 244 to 255.
            luma->m_data[i] = static_cast<uint8_t>(60 + rng() % 120);
        }
        for (int patch = 0; patch < 12; ++patch) {
            const int top = static_cast<int>(rng() % kQvgaHeight);
            const int left = static_cast<int>(rng() % kQvgaWidth);
            const int h = 5 + static_cast<int>(rng() % 80);
            const int w = 5 + static_cast<int>(rng() % 100);
            const uint8_t value = static_cast<uint8_t>(patch % 2 == 0 ? rng() % 12 : 244 + rng() % 12);
            // Patches 0, 3, 6 and 9 stay out of the mask, so there are dark and bright patches on
            // both sides of the foreground rule. A later patch may overwrite luma, but mask pixels
            // once set remain set.
            const bool foreground = patch % 3 != 0;
            // Patches are clipped at the bottom and right edges, so one that starts near a border
            // may be only a few pixels in size.
            for (int r = top; r < std::min(kQvgaHeight, top + h); ++r) {
                for (int c = left; c < std::min(kQvgaWidth, left + w); ++c) {
                    luma->m_data[r * kQvgaWidth + c] = value;
                    if (foreground) {
                        mask->m_data[r * kQvgaWidth + c] = 255;
                    }
                }
            }
        }
    }
};

struct BlockResult {
    float black = 0.0f;
    int32_t blackBin = 0;
    float white = 0.0f;
    int32_t whiteBin = 0;
};

// Both masses counted block by block, each block's histogram on its own.
BlockResult MassesBlockByBlock(const CWarningManager::CStrongBacklighting& check, const CImage& luma,
                               const CImage& mask)
{
    using Check = CWarningManager::CStrongBacklighting;
    // Real scores are never negative, so the first block that qualifies replaces the -1. If no
    // block has enough foreground, black stays at -1 with bin 63.
    BlockResult out{-1.0f, 63, -1.0f, 0};
    const int s = check.m_blockSize;
    // Blocks overlap by half. The lower limit of 1 keeps the loops moving when half the side
    // rounds down to 0.
    const int step = std::max(s / 2, 1);
    int32_t h[64];
    // The <= admits a block that ends exactly at the edge. With side 100 the tops are 0, 50 and
    // 100, so rows 200 to 239 belong to no block.
    for (int top = 0; top <= kQvgaHeight - s; top += step) {
        for (int left = 0; left <= kQvgaWidth - s; left += step) {
            CalcBlockHistogram(luma.m_data, kQvgaWidth, top, left, s, s, h);
            const auto white = Check::FindSaturatedBins(h, check.m_satMinBrightnessWhite);
            int32_t sum = 0;
            // The white share is taken over the bins above the dark one up to and including the
            // bright one, so saturated dark pixels do not lower it.
            for (int i = white.dark + 1; i <= white.bright; ++i) {
                sum += h[i];
            }
            // Adding 1 avoids a division by zero when the range is empty. The strict comparison
            // keeps the earliest block on a tie, which decides the bin that is reported.
            if (static_cast<float>(h[white.bright]) / static_cast<float>(sum + 1) > out.white) {
                out.white = static_cast<float>(h[white.bright]) / static_cast<float>(sum + 1);
                out.whiteBin = white.bright;
            }
            int covered = 0;
            for (int r = top; r < top + s; ++r) {
                for (int c = left; c < left + s; ++c) {
                    covered += mask.m_data[r * kQvgaWidth + c] != 0 ? 1 : 0;
                }
            }
            // The foreground rule applies to the black mass only, so white must be scored before
            // this point.
            if (static_cast<float>(covered) / static_cast<float>(s * s) < check.m_blockInFgdThresh) {
                continue;
            }
            const auto black = Check::FindSaturatedBins(h, check.m_satMinBrightnessBlack);
            sum = 0;
            // The mirror image of the white sum: the dark bin is included and the bright one left
            // out.
            for (int i = black.dark; i < black.bright; ++i) {
                sum += h[i];
            }
            if (static_cast<float>(h[black.dark]) / static_cast<float>(sum + 1) > out.black) {
                out.black = static_cast<float>(h[black.dark]) / static_cast<float>(sum + 1);
                out.blackBin = black.dark;
            }
        }
    }
    return out;
}

// Blocks summed from shared cells give what counting every block gives, for block sides that tile
// the image, leave margins, are odd, too small for cells, or as large as the image.
TEST(StrongBacklighting, BlockMassesEqualBlockByBlockCounting)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const NoisyScene scene(seed);
        for (int32_t side : {40, 16, 18, 20, 42, 100, 150, 238, 240, 41, 15, 7, 3}) {
            // Not initialised from a configuration; the reference reads its thresholds from this
            // same object, so both sides work with equal settings.
            CWarningManager::CStrongBacklighting check;
            check.m_blockSize = side;
            const BlockResult want = MassesBlockByBlock(check, *scene.luma, *scene.mask);
            BlockResult got;
            int32_t whole[64];
            check.CalcBlackMass(*scene.luma, scene.mask.get(), got.black, got.blackBin, whole);
            check.CalcWhiteMass(*scene.luma, got.white, got.whiteBin);
            // Exact float equality is intended: both sides should divide the same integer counts,
            // so any difference means a block was counted wrongly.
            EXPECT_EQ(got.black, want.black) << seed << " " << side;
            EXPECT_EQ(got.blackBin, want.blackBin) << seed << " " << side;
            EXPECT_EQ(got.white, want.white) << seed << " " << side;
            EXPECT_EQ(got.whiteBin, want.whiteBin) << seed << " " << side;
            int32_t all[64];
            CalcBlockHistogram(scene.luma->m_data, kQvgaWidth, 0, 0, kQvgaWidth, kQvgaHeight, all);
            for (int b = 0; b < 64; ++b) {
                // The histogram handed back with the black mass must cover the whole image,
                // including margins that no block reaches.
                ASSERT_EQ(whole[b], all[b]) << seed << " " << side << " bin " << b;
            }
            // Without the mask rule every block counts.
            check.m_useFgdMaskForBlackMass = false;
            float open = 0.0f;
            int32_t openBin = 0;
            check.CalcBlackMass(*scene.luma, scene.mask.get(), open, openBin);
            // A full mask gives every block a coverage of 1, which makes the reference equal to
            // having no mask rule.
            const BlockResult unmasked = MassesBlockByBlock(check, *scene.luma, *Filled(255));
            EXPECT_EQ(open, unmasked.black) << seed << " " << side;
            EXPECT_EQ(openBin, unmasked.blackBin) << seed << " " << side;
        }
    }
}

// The reduction gives the same colour and grey images for packed and padded source rows and for
// every vector level.
TEST(StrongBacklighting, ReductionEqualsThePlainRowAverages)
{
    std::mt19937 rng(7);
    constexpr int kPadded = kVgaWidth * 3 + 16;
    std::vector<uint8_t> packed(static_cast<size_t>(kVgaWidth * 3 * kVgaHeight));
    // The padding is filled with a non-zero value, so reading it as pixels would alter the
    // averages.
    std::vector<uint8_t> padded(static_cast<size_t>(kPadded * kVgaHeight), 0xAB);
    for (int r = 0; r < kVgaHeight; ++r) {
        for (int i = 0; i < kVgaWidth * 3; ++i) {
            const uint8_t v = static_cast<uint8_t>(rng());
            packed[static_cast<size_t>(r * kVgaWidth * 3 + i)] = v;
            padded[static_cast<size_t>(r * kPadded + i)] = v;
        }
    }
    std::vector<uint8_t> plainColour(static_cast<size_t>(kQvgaPixels * 3));
    ReduceRgbRows(packed.data(), kVgaWidth * 3, plainColour.data());
    // One byte is worked out by hand from its four source pixels, 3 bytes apart within a row, to
    // anchor the reference.
    EXPECT_EQ(plainColour[0], (packed[0] + packed[3] + packed[kVgaWidth * 3] + packed[kVgaWidth * 3 + 3]) / 4);
    std::vector<uint8_t> reference;
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Sse2}) {
        // Lives until the end of the loop body, so both row layouts run under the same level.
        const SimdLevelLimit limit(level);
        for (const auto& [src, stride] : {std::pair{&packed, kVgaWidth * 3}, std::pair{&padded, kPadded}}) {
            std::vector<uint8_t> colour(static_cast<size_t>(kQvgaPixels * 3));
            std::vector<uint8_t> grey(static_cast<size_t>(kQvgaPixels));
            ReduceRgbToGrey(src->data(), stride, colour.data(), grey.data(), kQvgaWidth);
            EXPECT_EQ(colour, plainColour) << stride << " " << static_cast<int>(level);
            // The first combination supplies the grey reference, and the other three must match it
            // byte for byte.
            if (reference.empty()) {
                reference = grey;
            }
            EXPECT_EQ(grey, reference) << stride << " " << static_cast<int>(level);
        }
    }
}

} // namespace
