// Head-size hysteresis settings, the primary head remover and the head candidates finder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "head/CHeadCandidatesFinder.h"
#include "head/CHeadSizeHysteresisParams.h"
#include "head/CPrimaryHeadRemover.h"
#include "skeleton_head_testing/ScratchConfig.h"

// Exercises head-size settings, the removal of a head from the foreground and skin maps, and the
// list of head candidates gathered over search blocks. RemoveHead passes one frame with uniformly
// filled maps through the remover and returns the rectangle and both maps, which ClearedSpan
// measures row by row. Finder keeps one CHeadCandidatesFinder alive over several frames, so the
// results of its tests depend on the order of the Step calls. Tests that call Init create a
// ScratchConfig first, because Init reads its keys from the configuration.
TEST(HeadSizeHysteresisParams, DefaultsAndRepeatedInit)
{
    ScratchConfig config;
    CHeadSizeHysteresisParams params;
    ASSERT_EQ(params.Init(), RC_OK);
    EXPECT_EQ(params.m_headSizeBounds, (std::vector<int32_t>{35, 80}));
    EXPECT_EQ(params.m_tooCloseHeadSizeBoundAfterCalib, 66);
    EXPECT_EQ(params.m_tooCloseHysteresisMargin, 2);
    EXPECT_EQ(params.m_tooFarHysteresisMargin, 1);
    EXPECT_EQ(params.m_numOfUpdatesToChangeTooCloseFar, 5);
    EXPECT_EQ(params.m_numOfOppositeUpdatesTooCloseFar, 2);
    EXPECT_FLOAT_EQ(params.m_handSizeFactor, 0.9f);
    ASSERT_EQ(params.Init(), RC_OK);
    // Init appends its pair to the list instead of replacing it, so two successful calls leave
    // four entries, and a copy made afterwards carries all four.
    EXPECT_EQ(params.m_headSizeBounds, (std::vector<int32_t>{35, 80, 35, 80}));
    CHeadSizeHysteresisParams copy = params;
    EXPECT_EQ(copy.m_headSizeBounds.size(), 4u);
}

// Breaks one key per pass by putting a word where a number is read, and expects Init to stop with
// the message belonging to that key.
TEST(HeadSizeHysteresisParams, EachFailedKeyGivesItsMessage)
{
    const std::pair<const char*, const char*> keys[] = {
        {"TooCloseHeadSizeBoundBeforeCalib", "WARNINGS_TOO_CLOSE_HEAD_SIZE_BOUND"},
        {"TooCloseHysteresisMargin", "WARNINGS_TOO_CLOSE_HYSTERESIS_MARGIN"},
        {"TooFarHeadSizeBound", "WARNINGS_TOO_FAR_HEAD_SIZE_BOUND"},
        {"TooFarHysteresisMargin", "WARNINGS_TOO_FAR_HYSTERESIS_MARGIN"},
        {"NumOfUpdatesToChangeTooCloseFar", "WARNINGS_NUM_UPDATES_CHANGE_TOO_CLOSE_FAR"},
        {"NumOfOppositeUpdatesTooCloseFar", "WARNINGS_NUM_OPPOSITE_UPDATES_TOO_CLOSE_FAR"},
        {"HandSizeFactor", "WARNINGS_TOO_CLOSE_HAND_SIZE_FACTOR"},
        {"TooCloseHeadSizeBoundAfterCalib", "WARNINGS_TOO_CLOSE_HEAD_SIZE_BOUND_AFTER_CALIB"},
    };
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(key);
        ScratchConfig config({{"Warnings", key, "lots"}});
        LogCapture capture;
        CHeadSizeHysteresisParams params;
        // The marker value shows whether Init got as far as this field before it failed.
        params.m_tooCloseHeadSizeBoundAfterCalib = 12345;
        EXPECT_EQ(params.Init(), RC_ERROR);
        EXPECT_TRUE(capture.Contains(std::string("CHeadSizeHysteresisParams::Init: Failed reading ") + name, LogLevel::Error));
        // Holds for each of the eight keys, including those read late: the bounds are filled only
        // once the reads have succeeded, so a failed Init leaves no partial list.
        EXPECT_TRUE(params.m_headSizeBounds.empty());
        // The hand size factor is read before the bound used after calibration, so a failure there
        // must leave the marker in place.
        if (std::string(key) == "HandSizeFactor") {
            EXPECT_EQ(params.m_tooCloseHeadSizeBoundAfterCalib, 12345);   // not read
        }
    }
}

namespace {

// The fill value must not be 0, because ClearedSpan recognises removed pixels by their being 0.
ImagePtr Map(uint8_t value)
{
    auto image = NewRecordImage(320, 240, 8);
    std::memset(image->m_data, value, static_cast<size_t>(image->m_size));
    return image;
}

// Holds on to the maps so that they can be read after the frame that carried them is gone.
struct RemovalRun {
    CRect rect;
    ImagePtr fgd;
    ImagePtr skin;
    EReturnCode rc;
};

// The two maps get different values, 255 and 200, so that an untouched pixel can be checked
// against its own map. A null head is passed on as it is, for the case without a head.
RemovalRun RemoveHead(std::shared_ptr<CHead> head)
{
    CPrimaryHeadRemover remover;
    auto frame = std::make_shared<CFrameData>(3, 100);
    frame->m_fgdMapA = Map(255);
    frame->m_skinConfidenceMap = Map(200);
    frame->m_head = std::move(head);
    RemovalRun run;
    run.rc = remover.ProcessFrame(frame);
    run.rect = frame->m_headRect;
    run.fgd = frame->m_fgdMapA;
    run.skin = frame->m_skinConfidenceMap;
    return run;
}

// Positions and sizes are in 640 x 480 pixels while the maps are 320 x 240, so (340, 240) lands on
// map pixel (170, 120). One value serves as both half extents, which makes the head square.
std::shared_ptr<CHead> HeadAt(float x, float y, float w)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(x, y);
    head->m_halfWidth = w;
    head->m_halfHeight = w;
    return head;
}

// First and one-past-last cleared column of a row, (-1, -1) when none.
std::pair<int, int> ClearedSpan(const ImagePtr& map, int row)
{
    int first = -1, last = -1;
    for (int c = 0; c < 320; ++c) {
        if (map->m_data[row * 320 + c] == 0) {
            if (first < 0) {
                first = c;
            }
            // The span runs from the first zero to the last one, so a gap between them would not
            // show.
            last = c + 1;
        }
    }
    return {first, last};
}

} // namespace

// The half size on the map is half the head's half width plus 5: 60 / 2 + 5 = 35, giving columns
// 135 to 205 and rows 85 to 155 around (170, 120). The neck goes on for another 35 rows, half the
// box height, down to row 189.
TEST(PrimaryHeadRemover, ClearsAPointedBoxAndTheNeck)
{
    const RemovalRun run = RemoveHead(HeadAt(340, 240, 60));
    ASSERT_EQ(run.rc, RC_OK);
    EXPECT_EQ(run.rect.left, 135);
    EXPECT_EQ(run.rect.right, 205);
    EXPECT_EQ(run.rect.top, 85);
    EXPECT_EQ(run.rect.bottom, 155);
    // Only the four edges are written. Code that needs the size has to take right - left, here 70,
    // as width and height stay at -1.
    EXPECT_EQ(run.rect.width, -1);
    EXPECT_EQ(run.rect.height, -1);
    for (const ImagePtr& map : {run.fgd, run.skin}) {
        EXPECT_EQ(ClearedSpan(map, 84), std::make_pair(-1, -1));
        // The tip is 5 columns either side of the centre and widens by one column a side per row:
        // 165 to 175 at row 85, 164 to 176 at row 86, and the full 35 a side 30 rows down, at row
        // 115.
        EXPECT_EQ(ClearedSpan(map, 85), std::make_pair(165, 175));
        EXPECT_EQ(ClearedSpan(map, 86), std::make_pair(164, 176));
        EXPECT_EQ(ClearedSpan(map, 115), std::make_pair(135, 205));
        EXPECT_EQ(ClearedSpan(map, 189), std::make_pair(135, 205));
        EXPECT_EQ(ClearedSpan(map, 190), std::make_pair(-1, -1));
    }
    EXPECT_EQ(run.fgd->m_data[100 * 320 + 100], 255);
    EXPECT_EQ(run.skin->m_data[100 * 320 + 100], 200);
}

TEST(PrimaryHeadRemover, EdgesAndMissingHead)
{
    // Near the bottom: rows stop at 239.
    RemovalRun low = RemoveHead(HeadAt(320, 460, 40));
    ASSERT_EQ(low.rc, RC_OK);
    // Centre row 230 plus half size 25 would be 255; the edge is clipped to the map height, so the
    // neck has no rows left to clear.
    EXPECT_EQ(low.rect.bottom, 240);
    EXPECT_EQ(ClearedSpan(low.fgd, 239).second, 185);
    // Width 0: a 10 x 10 box, flat top, 5 rows of neck.
    RemovalRun zero = RemoveHead(HeadAt(100, 100, 0));
    EXPECT_EQ(zero.rect.left, 45);
    EXPECT_EQ(zero.rect.right, 55);
    // The box is only 5 columns either side of its centre, as wide as the tip, so the top row is
    // already full width.
    EXPECT_EQ(ClearedSpan(zero.fgd, 45), std::make_pair(45, 55));
    EXPECT_EQ(ClearedSpan(zero.fgd, 59), std::make_pair(45, 55));
    EXPECT_EQ(ClearedSpan(zero.fgd, 60), std::make_pair(-1, -1));
    // No head: -5 and nothing cleared.
    LogCapture capture;
    RemovalRun none = RemoveHead(nullptr);
    EXPECT_EQ(none.rc, RC_MISSING_OBJECT);
    EXPECT_EQ(ClearedSpan(none.fgd, 120), std::make_pair(-1, -1));
}

namespace {

// Runs Init in its constructor, so a ScratchConfig has to exist before a Finder is made. Frame ids
// go up by one and timestamps by 33 ms with each Step.
class Finder {
public:
    Finder() { EXPECT_EQ(m_finder.Init(), RC_OK); }
    // One frame searching block b, with a head of the given centre and half width or none.
    std::shared_ptr<CHeadCandidatesFinderOutput> Step(int b, float x = -1, float y = -1, float halfWidth = 0)
    {
        auto frame = std::make_shared<CFrameData>(m_frameId, m_frameId * 33);
        ++m_frameId;
        frame->m_lastSearchBlock = b;
        // A negative x stands for a frame without a head; a head at column 0 still counts.
        if (x >= 0) {
            frame->m_head = HeadAt(x, y, halfWidth);
        }
        EXPECT_EQ(m_finder.ProcessFrame(frame), RC_OK);
        return m_finder.Output();
    }
    CHeadCandidatesFinder m_finder;
    uint32_t m_frameId = 1;
};

// Half width giving distance 109 / (2 w) = d.
float HalfWidthFor(float d) { return 109.0f / (2.0f * d); }

} // namespace

TEST(HeadCandidatesFinder, DuplicatesByPixelsAndDistance)
{
    ScratchConfig config;
    struct Case {
        float dx;
        float d2;
        int listed;
    };
    // Two heads are merged only when close both in pixels and in distance. 69 pixels with a
    // distance difference of 0.5 gives one entry; 70 pixels, or a difference of 0.6 or 0.7, gives
    // two.
    const Case cases[] = {{69, 1.5f, 1}, {70, 1.5f, 2}, {69, 1.7f, 2}, {69, 1.6f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Finder f;
        f.Step(0, 100, 100, HalfWidthFor(1.0f));
        auto out = f.Step(1, 100 + c.dx, 100, HalfWidthFor(c.d2));
        // A rise in the number of listed heads is published a frame late, so two visits without a
        // head let the count settle before it is checked.
        f.Step(2);
        out = f.Step(3);
        EXPECT_EQ(out->m_headCandidatesNum, c.listed);
        // The earlier head keeps its place and position when the second is merged into it; the two
        // are not averaged.
        EXPECT_FLOAT_EQ(out->m_headCandidates[0].m_pos.x, 100.0f);
    }
}

TEST(HeadCandidatesFinder, LifetimesCountsAndSmoothing)
{
    ScratchConfig config;
    Finder f;
    // First head in block 3: computed 1 and 1, limited by the previous frame's 0 and 0.
    auto out = f.Step(3, 300, 200, 20);
    EXPECT_EQ(out->m_headCandidatesNum, 0);
    EXPECT_EQ(out->m_numberOfHeadCandidates, 0);
    EXPECT_TRUE(out->m_headCandidateFlags[0]);
    // Distance is 109 divided by the full head width: a half width of 20 gives 109 / 40 = 2.725.
    EXPECT_FLOAT_EQ(out->m_headCandidates[0].m_distance, 109.0f / 40.0f);
    out = f.Step(4);
    EXPECT_EQ(out->m_headCandidatesNum, 1);
    EXPECT_EQ(out->m_numberOfHeadCandidates, 1);
    // Four faceless visits of block 3: still listed, no longer confirmed.
    for (int miss = 1; miss <= 4; ++miss) {
        out = f.Step(3);
        // The lifetime starts at 5 and drops only on visits to its own block: the step to block 4
        // cost nothing, so the first miss reads 4 and the fourth reads 1.
        EXPECT_EQ(f.m_finder.BlockLifetime(3), 5 - miss);
        EXPECT_EQ(out->m_headCandidatesNum, 1) << miss;
        EXPECT_EQ(out->m_numberOfHeadCandidates, 0) << miss;
    }
    // Fifth: forgotten, but the counts keep the previous frame's 1 and 0 for one frame.
    out = f.Step(3);
    EXPECT_EQ(out->m_headCandidatesNum, 1);
    // The flag drops at once while the count still says 1, so for this frame the count alone does
    // not tell whether the entry is valid.
    EXPECT_FALSE(out->m_headCandidateFlags[0]);
    out = f.Step(5);
    EXPECT_EQ(out->m_headCandidatesNum, 0);
}

TEST(HeadCandidatesFinder, FiveOfSixAndBlocksOutsideTheGrid)
{
    ScratchConfig config;
    Finder f;
    // Centres 100 pixels apart are beyond the merging limit, so six separate heads compete for
    // five places and the one from block 5, at column 550, is left out.
    for (int b = 0; b < 6; ++b) {
        f.Step(b, 50.0f + 100.0f * static_cast<float>(b), 100, 20);
    }
    auto out = f.Step(7);
    EXPECT_EQ(out->m_headCandidatesNum, 5);
    EXPECT_FLOAT_EQ(out->m_headCandidates[4].m_pos.x, 450.0f);
    LogCapture capture;
    // The default grid has 4 x 2 blocks, numbered 0 to 7, so 8 and -1 lie just outside either end.
    // Step still expects RC_OK: such a frame logs an error and leaves the list as it was.
    out = f.Step(8, 10, 10, 20);
    EXPECT_TRUE(capture.Contains("outside the grid", LogLevel::Error));
    EXPECT_EQ(out->m_headCandidatesNum, 5);
    f.Step(-1);
    EXPECT_EQ(capture.Count("outside the grid"), 2u);
}

TEST(HeadCandidatesFinder, InitFailures)
{
    struct Case {
        ConfigKey key;
        const char* message;
    };
    // Text that is no number and a block count of zero or less end in the same message, so the log
    // does not tell the two apart.
    const Case cases[] = {
        {{"Initialization", "NumBlocksXField", "x"}, "Failed reading INITIALIZATION_NUM_BLOCKS_X_FIELD"},
        {{"Initialization", "NumBlocksXField", "0"}, "Failed reading INITIALIZATION_NUM_BLOCKS_X_FIELD"},
        {{"Initialization", "NumBlocksYField", "y"}, "Failed reading INITIALIZATION_NUM_BLOCKS_Y_FIELD"},
        {{"Initialization", "NumBlocksYField", "-2"}, "Failed reading INITIALIZATION_NUM_BLOCKS_Y_FIELD"},
        {{"Initialization", "DistanceBetweenHeadsInPixels", "far"}, "Failed reading INITIALIZATION_DISTANCE_BETWEEN_HEADS_IN_PIXELS"},
        {{"Initialization", "DistanceBetweenHeadsInZ", "deep"}, "Failed reading INITIALIZATION_DISTANCE_BETWEEN_HEADS_IN_Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name + "=" + c.key.value);
        ScratchConfig config({c.key});
        LogCapture capture;
        CHeadCandidatesFinder finder;
        EXPECT_EQ(finder.Init(), RC_ERROR);
        EXPECT_TRUE(capture.Contains(std::string("CCalibrationSkeletonState::CHeadCandidatesFinder::Init: ") + c.message,
                                     LogLevel::Error));
    }
    ScratchConfig config;
    CHeadCandidatesFinder finder;
    EXPECT_EQ(finder.Init(), RC_OK);
    LogCapture capture;
    // A repeated Init is refused with its own return code and logged as a warning, unlike the
    // configuration failures above, which are errors.
    EXPECT_EQ(finder.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CCalibrationSkeletonState::CHeadCandidatesFinder::Init: Error calling CProcessor::Init()",
                                 LogLevel::Warning));
}
