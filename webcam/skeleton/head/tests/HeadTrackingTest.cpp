// The head tracker's configuration, search areas, trace, head size, combined tracker and
// validation cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "head/CHeadTracking.h"
#include "head/HeadTrackingTrace.h"
#include "scenegen/SceneGen.h"
#include "skeleton_head_testing/ScratchConfig.h"
#include "tests/TrackerFrames.h"

namespace {

// Opens the tracker's steps and state to the tests.
class TrackerProbe : public CHeadTracking {
public:
    using CHeadTracking::BacktrackingDistance;
    using CHeadTracking::CalcBestHeadSize;
    using CHeadTracking::CreateDistPenalty;
    using CHeadTracking::HoldMotion;
    using CHeadTracking::MotionHoldFrames;
    using CHeadTracking::InitTrace;
    using CHeadTracking::PeakToSidelobeRatio;
    using CHeadTracking::RunVJ;
    using CHeadTracking::ValidateTracker;
    using CHeadTracking::ValidateTracking;
    using CHeadTracking::m_backtrackTracker;
    using CHeadTracking::m_blockStepX;
    using CHeadTracking::m_blockStepY;
    using CHeadTracking::m_boundsMaxDescDist;
    using CHeadTracking::m_boundsMaxTimeNoVJ;
    using CHeadTracking::m_currentFrameId;
    using CHeadTracking::m_currentTarget;
    using CHeadTracking::m_currentTimestamp;
    using CHeadTracking::m_descriptorTracker;
    using CHeadTracking::m_faceSizeHistory;
    using CHeadTracking::m_frameCounter;
    using CHeadTracking::m_head;
    using CHeadTracking::m_initSearchArea;
    using CHeadTracking::m_lastUpdateTime;
    using CHeadTracking::m_lostSearchArea;
    using CHeadTracking::m_lumaQVGA;
    using CHeadTracking::m_marginSize;
    using CHeadTracking::m_numBlocksX;
    using CHeadTracking::m_numBlocksY;
    using CHeadTracking::m_prevLumaQVGA;
    using CHeadTracking::m_previousTarget;
    using CHeadTracking::m_trace;
    using CHeadTracking::m_trackHistory;
    using CHeadTracking::m_trackingState;
    using CHeadTracking::m_validationMaxTime;
};

// A fixed seed gives the same picture on each run. Random texture makes image windows distinct, so
// a match at distance 0 points to one position.
ImagePtr Noise(uint32_t seed, int width = 320, int height = 240)
{
    ImagePtr image = NewRecordImage(width, height, 8);
    std::mt19937 random(seed);
    for (int i = 0; i < image->m_size; ++i) {
        image->m_data[i] = static_cast<uint8_t>(random());
    }
    return image;
}

// Moves the content dx columns to the right: with dx = 5, column 105 takes the value of column
// 100. Columns 0 to 4 have no source and repeat column 0.
ImagePtr Shifted(const ImagePtr& src, int dx)
{
    ImagePtr image = NewRecordImage(src->m_width, src->m_height, 8);
    for (int y = 0; y < src->m_height; ++y) {
        for (int x = 0; x < src->m_width; ++x) {
            const int sx = std::clamp(x - dx, 0, src->m_width - 1);
            image->m_data[y * src->m_width + x] = src->m_data[y * src->m_width + sx];
        }
    }
    return image;
}

} // namespace

// Checks the values read from the configuration and those worked out from them. The block steps
// follow from the grid: centres 164 to 476 with 200 wide blocks cover columns 64 to 576, and (512
// - 200) / 3 = 104. Vertically, two blocks of 210 cover 325 rows, and (325 - 210) / 1 = 115.
TEST(HeadTrackingInit, DefaultsAndDerivedAreas)
{
    ScratchConfig config;
    TrackerProbe t;
    ASSERT_EQ(t.Init(), RC_OK);
    EXPECT_EQ(t.m_marginSize, 15);
    EXPECT_EQ(t.m_boundsMaxDescDist, 400);
    EXPECT_EQ(t.m_boundsMaxTimeNoVJ, 1000);
    EXPECT_EQ(t.m_validationMaxTime, 4000);
    EXPECT_EQ(t.m_numBlocksX, 4);
    EXPECT_EQ(t.m_numBlocksY, 2);
    EXPECT_EQ(t.m_blockStepX, 104);
    EXPECT_EQ(t.m_blockStepY, 115);
    // The four entries are centre x, centre y, half width and half height, so the lost search
    // covers columns 64 to 576 and rows 48 to 432.
    EXPECT_EQ(std::vector<int>(t.m_lostSearchArea, t.m_lostSearchArea + 4), (std::vector<int>{320, 240, 256, 192}));
    EXPECT_EQ(std::vector<int>(t.m_initSearchArea, t.m_initSearchArea + 4), (std::vector<int>{320, 60, 60, 120}));
    EXPECT_EQ(t.TrackingState(), 0);
    EXPECT_EQ(t.m_head.m_attitude, -9999.0f);
    // The calibration state moves the search over eight blocks of 200 x 210, row by row.
    const int xs[] = {164, 268, 372, 476};
    const int ys[] = {114, 229};
    // Nine calls for eight blocks: the ninth has to come back to block 0. Call k = 5, for example,
    // is column 1 of the second row, centre (268, 229).
    for (int k = 0; k < 9; ++k) {
        t.SetInitializationRoi();
        const int b = k % 8;
        EXPECT_EQ(t.m_initSearchArea[0], xs[b % 4]) << k;
        EXPECT_EQ(t.m_initSearchArea[1], ys[b / 4]) << k;
        EXPECT_EQ(t.m_initSearchArea[2], 100);
        EXPECT_EQ(t.m_initSearchArea[3], 105);
    }
    const int counter = t.FrameCounter();
    // A null frame is accepted here, and the call still advances the frame counter by one.
    EXPECT_EQ(t.OnSuccessfulCalibration(nullptr), RC_OK);
    EXPECT_EQ(t.FrameCounter(), counter + 1);
    EXPECT_EQ(t.Init(), RC_ALREADY_INITIALIZED);
}

// One key is broken per pass. Block counts are checked for their value as well as for being
// numbers, so a count of 0 is refused with the same message as text.
TEST(HeadTrackingInit, EachFailedKey)
{
    struct Case {
        ConfigKey key;
        const char* message;
    };
    const Case cases[] = {
        {{"Head", "MarginSize", "wide"}, "Failed reading HEAD_MARGIN_SIZE"},
        {{"Head", "BoundsMaxDescDist", "x"}, "Failed reading HEAD_BOUNDS_MAX_DESC_DIST"},
        {{"Head", "BoundsMaxTimeNoVJ", "x"}, "Failed reading HEAD_BOUNDS_MAX_TIME_NO_VJ"},
        {{"Head", "ValidationMaxTime", "x"}, "Failed reading HEAD_VALIDATION_MAX_TIME"},
        {{"Initialization", "NumBlocksXField", "x"}, "Failed reading INITIALIZATION_NUM_BLOCKS_X_FIELD"},
        {{"Initialization", "NumBlocksXField", "0"}, "Failed reading INITIALIZATION_NUM_BLOCKS_X_FIELD"},
        {{"Initialization", "NumBlocksYField", "x"}, "Failed reading INITIALIZATION_NUM_BLOCKS_Y_FIELD"},
        {{"Initialization", "NumBlocksYField", "0"}, "Failed reading INITIALIZATION_NUM_BLOCKS_Y_FIELD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name + "=" + c.key.value);
        ScratchConfig config({c.key});
        LogCapture capture;
        TrackerProbe t;
        EXPECT_EQ(t.Init(), RC_ERROR);
        EXPECT_TRUE(capture.Contains(std::string("CHeadTracking::Init: ") + c.message, LogLevel::Error));
        // The horizontal count was read before the vertical one failed, so it holds its 4.
        // Unreadable text leaves the failed field at 0, and Init returns before working out the
        // block steps.
        if (c.key.name == "NumBlocksYField" && c.key.value == "x") {
            EXPECT_EQ(t.m_numBlocksX, 4);
            EXPECT_EQ(t.m_numBlocksY, 0);
            EXPECT_EQ(t.m_blockStepX, 0);
        }
        if (c.key.name == "NumBlocksXField" && c.key.value == "x") {
            EXPECT_EQ(t.m_numBlocksX, 0);
            EXPECT_EQ(t.m_numBlocksY, 2);   // not read: the value before Init
        }
    }
}

// Coordinates are cut to whole numbers before the comparison and the distance after it, with 20 as
// the largest accepted result. (12.5, 16.5) becomes (12, 16), exactly 20 from (0, 0); (15, 14) is
// 20.5 away and passes as 20, while (15, 15) is 21.2 away and fails as 21.
TEST(HeadTrackingInit, GroundTruthCheck)
{
    struct Case {
        float x, y, gtX, gtY;
        bool valid;
    };
    const Case cases[] = {
        {500, 400, 0, -3, true},          // no truth given
        {500, 400, 0, 30, false},         // one coordinate given: compared
        {0.9f, 0.9f, 12.5f, 16.5f, true}, // truncated points 20 apart
        {0, 0, 15, 14, true},             // 20.5, truncated to 20
        {0, 0, 15, 15, false},            // 21.2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHeadTracking::IsGtValidated(c.x, c.y, c.gtX, c.gtY), c.valid) << c.gtX << " " << c.gtY;
    }
}

TEST(HeadTrackingTrace, HeaderOnceAndNineValues)
{
    ScratchConfig config;
    LogCapture capture;
    TrackerProbe t;
    ASSERT_EQ(t.Init(), RC_OK);
    const std::string header = "HeadTrackingTrace::PrintHeader: Frame\tTimestamp\tHeadLocationX\tHeadLocationY\t"
                               "GTHeadLocationX\tGTHeadLocationY\tHeadSource\tMinDescDist\tIsTrkRoiBoundary\tHeadSize";
    // Init has created the trace by now and printed the header with it, so the later InitTrace
    // call must neither replace the trace nor print a second header.
    EXPECT_EQ(capture.Count(header, LogLevel::Info), 1u);
    t.InitTrace("C:\\clips\\take.avi");
    EXPECT_TRUE(capture.Contains("CHeadTracking::InitTrace: Tracer has already been initialized, keeping current tracer",
                                 LogLevel::Error));
    EXPECT_EQ(capture.Count(header), 1u);
    EXPECT_EQ(t.m_trace->ClipName(), "UnknownClipName");
    // The clip name is the part between the last backslash and the extension. A path that has
    // neither gives an empty name.
    EXPECT_EQ(HeadTrackingTrace("C:\\clips\\take.avi", &t).ClipName(), "take");
    EXPECT_EQ(HeadTrackingTrace("take", &t).ClipName(), "");
    t.m_currentTimestamp = 1234;
    t.m_head.m_pos = CPointf(100.5f, 80.0f);
    t.m_head.m_halfWidth = 21.0f;
    // The front of the history belongs to the current frame, and its distance is the one printed.
    t.m_trackHistory.front().distance = 77;
    capture.Clear();
    // The argument selects the log level: true writes the line at Debug, false at Trace.
    t.m_trace->PrintData(true);
    t.m_trace->PrintData(false);
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::Debug);
    EXPECT_EQ(records[1].level, LogLevel::Trace);
    // Cuts off the text up to the first colon and space, leaving only the values.
    const std::string line = records[0].text.substr(records[0].text.find(": ") + 2);
    // Nine values have eight tabs between them. The last one is the full head width, 2 x 21 = 42,
    // and the two -1 stand for a truth position that was not given.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8);
    EXPECT_NE(line.find("\t1234\t100.5\t80\t-1\t-1\t0\t77\t42"), std::string::npos) << line;
}

// Until all three history places hold a face, the newest size is used as it is. After that the
// entry with the middle width supplies both width and height, which keeps one badly sized
// detection from changing the head.
TEST(HeadTrackingSize, CalcBestHeadSize)
{
    struct Case {
        std::vector<CPoint> history;   // newest first
        float halfWidth, halfHeight;
    };
    // A history of (-1, -1) marks an empty place. In the last row the widths are equal, so the
    // newest entry counts as both smallest and largest: the heights add up to 140, minus 2 x 50
    // leaves 40, and half of that is 20.
    const Case cases[] = {
        {{{40, 44}, {-1, -1}, {-1, -1}}, 20.0f, 22.0f},
        {{{40, 44}, {50, 56}, {-1, -1}}, 20.0f, 22.0f},
        {{{40, 44}, {50, 56}, {30, 32}}, 20.0f, 22.0f},      // the middle width decides
        {{{40, 50}, {40, 44}, {40, 46}}, 20.0f, 20.0f},      // equal widths: sum - 2 x first
    };
    for (const Case& c : cases) {
        TrackerProbe t;
        t.m_faceSizeHistory.assign(c.history.begin(), c.history.end());
        t.CalcBestHeadSize();
        EXPECT_FLOAT_EQ(t.m_head.m_halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(t.m_head.m_halfHeight, c.halfHeight);
    }
    LogCapture capture;
    TrackerProbe empty;
    // The marker has to survive both failing calls: with no valid size, or with a history of the
    // wrong length, the head keeps its size.
    empty.m_head.m_halfWidth = 7;
    empty.CalcBestHeadSize();
    EXPECT_TRUE(capture.Contains("VJ cyclic buffer contains no valid values! head size not updated.", LogLevel::Error));
    // With two places instead of three the length check answers first, with a message of its own.
    empty.m_faceSizeHistory.pop_back();
    empty.CalcBestHeadSize();
    EXPECT_TRUE(capture.Contains("CHeadTracking::CalcBestHeadSize: VJ cyclic buffer not at expected size! 2 instead of 3"));
    EXPECT_EQ(empty.m_head.m_halfWidth, 7.0f);
}

TEST(CombinedTracker, DistancePenalty)
{
    TrackerProbe t;
    // Filled with -7, which the expected penalties do not contain, so cells the call leaves alone
    // can be recognised.
    std::vector<int32_t> out(320 * 240, -7);
    t.CreateDistPenalty(320, 240, 100, 100, out.data());
    // The penalty is 0 at the centre and grows with distance: 516 at 30 pixels to one side, 810 at
    // 30 pixels both ways. It is written from 30 before the centre up to 29 after it.
    EXPECT_EQ(out[100 * 320 + 100], 0);
    EXPECT_EQ(out[100 * 320 + 70], 516);
    EXPECT_EQ(out[70 * 320 + 70], 810);
    EXPECT_EQ(out[100 * 320 + 130], -7);   // the square's far side is not written
    EXPECT_EQ(out[100 * 320 + 69], -7);
}

TEST(CombinedTracker, TrackerTiesAndIdenticalTemplate)
{
    SiftTracker tracker;
    tracker.Init(320, 240, 24, 24, 6, true);
    ImagePtr flat = NewRecordImage(320, 240, 8);
    tracker.SetTarget(flat, CPoint(100, 100));
    CRect search;
    // A 60 x 60 area centred on (100, 100) starts at (70, 70), which is why a tie ends there: a
    // later position replaces the best one only when its cost is lower.
    search.Set(100, 100, 60, 60, CRect::kCentreAndSize);
    CPoint p;
    int d = -1;
    bool onSearch = false, onImage = false;
    tracker.Track(flat, search, p, d, onSearch, onImage, false);
    EXPECT_EQ(p.x, 70);   // all equal: the first position of the coarse grid
    EXPECT_EQ(p.y, 70);
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(onSearch);
    ImagePtr noise = Noise(3);
    // Column 101 is 31 to the right of the search's left edge, no multiple of the coarse step of
    // 3, so an exact match at distance 0 is reached only through the finer steps around the coarse
    // result.
    tracker.SetTarget(noise, CPoint(101, 97));
    tracker.Track(noise, search, p, d, onSearch, onImage, false);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 97);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(tracker.CostAt(70, 70), tracker.CostAt(72, 72));   // coarse cells fill 3 x 3
    EXPECT_EQ(tracker.CostAt(30, 30), 0);                        // outside the search
    // Descriptors from the integral histograms equal pixel counting.
    std::vector<uint8_t> counted(static_cast<size_t>(tracker.m_descriptorLength));
    // Counts the gradients pixel by pixel as a reference for the faster histogram route. The
    // comparison reads 128 bytes, so it also requires the descriptor length to be 128.
    tracker.CountDescriptor(*noise, 101, 97, counted.data());
    EXPECT_EQ(std::vector<uint8_t>(tracker.TargetDescriptor(), tracker.TargetDescriptor() + 128), counted);
    // A clipped search with no room scores nothing.
    CRect outside;
    // The area covers rows 225 to 235, but a 24 pixel template can start no lower than row 216 in
    // an image of 240 rows, so no position is left to score.
    outside.Set(300, 230, 10, 10, CRect::kCentreAndSize);
    tracker.Track(noise, outside, p, d, onSearch, onImage, false);
    // This large distance means that nothing was scored; the position that comes with it is (0, 0)
    // and is no match.
    EXPECT_EQ(d, 9999999);
    EXPECT_EQ(p.x, 0);
    // A template at the right and bottom edge is read from inside the image.
    tracker.SetTarget(noise, CPoint(318, 238));
    // The window is pulled back to (296, 216), the last place where 24 x 24 pixels fit.
    tracker.CountDescriptor(*noise, 320 - 24, 240 - 24, counted.data());
    EXPECT_EQ(std::vector<uint8_t>(tracker.TargetDescriptor(), tracker.TargetDescriptor() + 128), counted);
    // Only the reading position is pulled back; the stored target keeps the requested coordinates.
    EXPECT_EQ(tracker.m_targetPos.x, 318);
}

// Checks the fast sum of absolute differences against the plain loop, with 8 bytes per cell. The
// fast version must agree for any count it is given, whether or not the count fills its registers.
TEST(CombinedTracker, CellsDistanceMatchesScalar)
{
    std::mt19937 random(5);
    std::vector<uint8_t> cells(17 * 8);
    std::vector<uint8_t> target(17 * 8);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<uint8_t>(random() % 37);
        target[i] = static_cast<uint8_t>(random() % 37);
    }
    const uint8_t* pointers[17];
    for (int c = 0; c < 17; ++c) {
        // The pointers run backwards through memory, so the result is right only if the pointer of
        // each cell is followed; reading on from the first one would give another sum.
        pointers[c] = cells.data() + (16 - c) * 8;
    }
    // Odd and even counts, and the ones on both sides of 16, cover full groups of cells as well as
    // those left over.
    for (int n : {1, 2, 15, 16, 17}) {
        EXPECT_EQ(CellsL1(pointers, target.data(), n), scalar::CellsL1(pointers, target.data(), n)) << n;
    }
}

// The ratio is (mean of the surrounding costs - best cost) / their deviation. Costs of 100 and 80
// have mean 90 and deviation 10, so a best of 55 gives 35 / 10 = 3.5. At that ratio the distance
// must also be low; 290 - 245 over 10 gives 4.5, which passes without that condition.
TEST(CombinedTracker, PeakToSidelobeRatioAndValidation)
{
    struct Case {
        int sideA, sideB;   // sidelobe costs, alternating by row
        int best;
        bool psrFinite;
        bool pass;
    };
    // In the last row 0 / 0 is not a number. Comparisons with it are false, so the result is
    // refused although its distance of 40 is below 150.
    const Case cases[] = {
        {100, 80, 55, true, true},      // psr 3.5, distance below 150
        {200, 180, 155, true, false},   // psr 3.5, distance 155
        {300, 280, 245, true, true},    // psr 4.5 passes at any distance
        {100, 100, 40, false, true},    // deviation 0, mean above the best: infinite
        {40, 40, 40, false, false},     // deviation 0, mean equal: not a number
    };
    for (const Case& c : cases) {
        ScratchConfig config;
        TrackerProbe t;
        ASSERT_EQ(t.Init(), RC_OK);
        t.m_lumaQVGA = NewRecordImage(320, 240, 8);
        // The search result is written into the tracker by hand, so the statistics depend only on
        // the costs below and no image has to produce them.
        SiftTracker& tr = t.m_descriptorTracker;
        tr.m_searchRect.Set(50, 50, 110, 110, CRect::kCorners);
        tr.m_bestPos = CPoint(80, 80);
        tr.m_bestDistance = c.best;
        for (int y = 50; y < 110; ++y) {
            for (int x = 50; x < 110; ++x) {
                // Alternating by row puts equally many cells of both costs into the area. The
                // window left out has five even and five odd rows, so the mean stays exactly
                // halfway.
                tr.m_costMap[static_cast<size_t>(y * 320 + x)] = (y % 2 == 0) ? c.sideA : c.sideB;
            }
        }
        // The exclusion window (76..85 both ways) holds values that would change the statistics.
        for (int y = 76; y <= 85; ++y) {
            for (int x = 76; x <= 85; ++x) {
                // If a single one of these cells were counted, the mean and deviation would move
                // away from the values in the table.
                tr.m_costMap[static_cast<size_t>(y * 320 + x)] = 5000;
            }
        }
        const float psr = t.PeakToSidelobeRatio(tr);
        EXPECT_EQ(std::isfinite(psr), c.psrFinite) << c.best;
        // With -1 there is no previous target, a case in which BacktrackingDistance gives 0.
        EXPECT_EQ(t.m_previousTarget.x, -1);
        EXPECT_EQ(t.ValidateTracker(tr), c.pass) << c.best;
    }
}

TEST(CombinedTracker, BacktrackingDistance)
{
    ScratchConfig config;
    TrackerProbe t;
    ASSERT_EQ(t.Init(), RC_OK);
    EXPECT_EQ(t.BacktrackingDistance(), 0);   // no previous target
    const ImagePtr previous = Noise(8);
    // Copies into the image that Init allocated, so the tracker's previous picture stays separate
    // from the one used as the current picture below.
    std::memcpy(t.m_prevLumaQVGA->m_data, previous->m_data, static_cast<size_t>(previous->m_size));
    t.m_descriptorTracker.m_targetPos = CPoint(100, 100);
    t.m_currentTarget = CPoint(100, 100);
    t.m_previousTarget = CPoint(100, 100);
    t.m_lumaQVGA = previous;
    // Both pictures and both targets are the same, so the search backwards ends where it began.
    EXPECT_EQ(t.BacktrackingDistance(), 0);
    // The image moved 5 pixels right: the window at the current target came from 5 pixels left.
    t.m_lumaQVGA = Shifted(previous, 5);
    EXPECT_EQ(t.BacktrackingDistance(), 5);
    // The backward search still ends at (95, 100); only the point it is compared with moves. From
    // there (98, 104) is 3 and 4 pixels away, exactly 5, and (99, 101) is 4 and 1 away, 4.12
    // rounded up to 5.
    t.m_previousTarget = CPoint(98, 104);
    EXPECT_EQ(t.BacktrackingDistance(), 5);   // ceil(sqrt(9 + 16))
    t.m_previousTarget = CPoint(99, 101);
    EXPECT_EQ(t.BacktrackingDistance(), 5);   // ceil(sqrt(17))
}

// State 1 is tracking and 2 is lost. Without a new face the head is given up after more than 4000
// ms, or, once it breaks a margin, after more than 1000 ms or at a descriptor distance above 400.
// Both time limits are inclusive: exactly 1000 ms at the margin still passes.
TEST(HeadValidation, TimeLimitsMarginsAndClockWrap)
{
    struct Case {
        float y;              // head centre row; half height 20
        uint32_t last, now;   // last update and current time
        int distance;         // descriptor distance of the frame
        int state;            // state after validation
    };
    // Elapsed time is an unsigned difference, so it stays right when the clock wraps: 0x000000F0 -
    // 0xFFFFFF00 is 240 + 256 = 496 ms.
    const Case cases[] = {
        {200, 1000, 4999, 100, 1},              // 3999 ms after the last update
        {200, 1000, 5001, 100, 2},              // more than 4000 ms
        {200, 0xFFFFFF00u, 0x000000F0u, 100, 1},// the clock wrapped 496 ms ago
        {200, 0xFFFFFF00u, 0xFFFFFFF0u, 100, 1},// near the wrap, 240 ms
        {460, 1000, 2000, 400, 1},              // bottom margin broken, tolerated for 1000 ms
        {460, 1000, 2001, 400, 2},
        {460, 1000, 1500, 401, 2},              // distance above the bound
        {460, 1000, 1500, -1, 1},               // a face found in this frame
        {19, 1000, 3000, 100, 2},               // top margin broken: 19 - 10 = 9 < 15
        {26, 1000, 3000, 100, 1},               // top 16
    };
    for (const Case& c : cases) {
        ScratchConfig config;
        TrackerProbe t;
        ASSERT_EQ(t.Init(), RC_OK);
        t.m_trackingState = 1;
        t.m_head.m_pos = CPointf(320, c.y);
        t.m_head.m_halfWidth = 20;
        // The top margin is measured from half of this half height above the centre: at row 19
        // that is 19 - 10 = 9, inside the 15 pixel margin, and at row 26 it is 16, just outside.
        t.m_head.m_halfHeight = 20;
        t.m_lastUpdateTime = c.last;
        t.m_currentTimestamp = c.now;
        // The newest history entry supplies the distance for the decision; -1 there means a face
        // was detected in this frame.
        t.m_trackHistory.front().distance = c.distance;
        t.ValidateTracking();
        EXPECT_EQ(t.TrackingState(), c.state) << c.y << " " << c.now;
    }
}

TEST(HeadTrackingFlow, FirstFrameAndLostSchedule)
{
    ScratchConfig config;
    scenegen::SceneSetup setup;
    setup.seed = 4;
    setup.person = scenegen::RandomAppearance(4);
    setup.person.skinTone = 0;
    setup.distance = 1.6f;   // the lost search runs at half size: faces of 40 pixels and more
    setup.segments = {{scenegen::Script::HoldPsi, 3}};
    const scenegen::SceneGenerator generator(setup);
    const scenegen::Frame f = generator.Render(1);
    TrackerProbe t;
    ASSERT_EQ(t.Init(), RC_OK);
    // The first frame has no previous images: the motion mask is empty and nothing is found.
    t.SetVJSearchAreaDuringInitialization(320, 200, 100, 100);
    auto frame = TrackerFrame(f.rgb, 1, 33);
    // The frame is filled in even though the call reports failure: head state and search block
    // fields are set for later stages.
    EXPECT_EQ(t.ProcessFrame(frame), RC_FAILED);
    EXPECT_EQ(t.TrackingState(), 0);
    EXPECT_EQ(frame->m_headState, HEAD_STATE_NO_HEAD);
    EXPECT_EQ(frame->m_searchBlocksNum, 8);
    // SetInitializationRoi has not been called, so the rotation still stands on the last block and
    // its first call would move it to block 0.
    EXPECT_EQ(frame->m_lastSearchBlock, 7);
    // Lost: detection only when the frame counter is a multiple of 4.
    t.m_trackingState = 2;
    for (int counter = 5; counter <= 8; ++counter) {
        // Setting the counter by hand reaches each phase of the schedule without processing frames
        // in between; the picture searched is the one left by ProcessFrame above.
        t.m_frameCounter = counter;
        EXPECT_EQ(t.RunVJ(), counter == 8) << counter;
    }
    // The head comes from the one detection at counter 8, since the three calls before it returned
    // without a face.
    EXPECT_NEAR(t.m_head.m_pos.x, f.truth.person.joints[3].x, 6.0f);
    EXPECT_NEAR(t.m_head.m_pos.y, f.truth.person.joints[3].y, 8.0f);
    EXPECT_GT(t.m_head.m_halfWidth, 0.0f);
    // RunVJ does not stamp the head with a frame id, so it keeps the value for unset.
    EXPECT_EQ(t.m_head.GetFrameId(), uint32_t(-1));
}

namespace {

// Motion is kept for the initial search over the last MotionHoldFrames() frames, counted by frame
// id whether or not a search ran on them: areas of an earlier run of searches (before the tracker
// tracked for a while, or before the frame ids started again) do not come back. The per-frame
// reset of the calibration keeps it.
TEST(HeadTrackingFlow, KeptMotionAgesWithTheFramesAndSurvivesTheCalibrationReset)
{
    ScratchConfig config;
    // The motion mask is 160 x 120, so this index is column 80 of row 60.
    const size_t moved = 60 * 160 + 80;
    struct Case {
        const char* label;
        uint32_t nextFrame;
        bool kept;
    };
    // Motion stored at frame 100 is held for 16 frames counting that one: 115 is the last to show
    // it and 116 is not. An id lower than the stored one, such as 3, also ends the hold.
    const Case cases[] = {
        {"next frame", 101, true},
        {"last frame of the hold", 115, true},
        {"hold over", 116, false},
        {"many frames without a search", 400, false},
        {"frame ids started again", 3, false},
    };
    for (const Case& c : cases) {
        TrackerProbe t;
        ASSERT_EQ(t.Init(), RC_OK);
        ASSERT_EQ(t.MotionHoldFrames(), 16);
        std::vector<uint8_t> mask(160 * 120, 0);
        mask[moved] = 255;
        t.m_currentFrameId = 100;
        // HoldMotion works in place: it remembers the areas set in the mask and adds the ones
        // still held to it.
        t.HoldMotion(mask.data());
        // The calibration resets the tracker after frames without an accepted head. If Reset
        // dropped the held motion, a player who has just stopped moving would no longer be
        // searched for.
        ASSERT_EQ(t.Reset(), RC_OK);
        // The mask is emptied so that a set pixel after the second call can only come from the
        // held motion.
        std::fill(mask.begin(), mask.end(), uint8_t(0));
        t.m_currentFrameId = c.nextFrame;
        t.HoldMotion(mask.data());
        EXPECT_EQ(mask[moved], c.kept ? 255 : 0) << c.label;
        // Counting the whole mask also shows that nothing besides the one stored pixel comes back.
        EXPECT_EQ(std::count(mask.begin(), mask.end(), uint8_t(255)), c.kept ? 1 : 0) << c.label;
    }
}

} // namespace
