/*
 * Checks a quantizer that turns float readings into a level and resists flicker in two ways. The
 * ranges of neighbouring levels overlap by a margin around each threshold, and a move needs
 * several counted readings at or past a bound of the current level. N thresholds give the levels 0
 * to N, each with a lower and an upper bound. State lives in the quantizer between readings, so
 * the order of a sequence decides its result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/HysteresisQuantizer.h"

namespace {

// The warning manager's start-up quantizer: thresholds 35 and 80, margin 2, the first one 1.
HysteresisQuantizer HeadSizeQuantizer()
{
    HysteresisQuantizer q({35, 80}, 0, INT_MAX, 2, 5, 2);
    q.SetLevelBounds(0, 1);
    // Starting in the middle leaves a level to move to in either direction.
    q.SetLevel(1);
    return q;
}

void Feed(HysteresisQuantizer& q, std::initializer_list<float> readings)
{
    for (float r : readings) {
        q.UpdateLevel(r);
    }
}

} // namespace

// A level's lower bound is the threshold below it minus that threshold's margin, and its upper
// bound is the threshold above it plus the margin. So 35 with margin 1 gives 34 and 36, and 80
// with margin 2 gives 78 and 82. The outermost bounds are the given lowest and highest values.
TEST(HysteresisQuantizer, BoundsFromThresholdsAndMargins)
{
    const HysteresisQuantizer q = HeadSizeQuantizer();
    EXPECT_EQ(q.LowerBounds(), (std::vector<int32_t>{0, 34, 78}));
    EXPECT_EQ(q.UpperBounds(), (std::vector<int32_t>{36, 82, INT_MAX}));

    HysteresisQuantizer other({10, 20}, -5, 50, 3, 1, 1);
    // Margins for thresholds that do not exist are ignored, so the bounds still show the margin 3
    // throughout: 10 gives 7 and 13, 20 gives 17 and 23.
    other.SetLevelBounds(2, 9);    // no third threshold
    other.SetLevelBounds(-1, 9);
    EXPECT_EQ(other.LowerBounds(), (std::vector<int32_t>{-5, 7, 17}));
    EXPECT_EQ(other.UpperBounds(), (std::vector<int32_t>{13, 23, 50}));
}

TEST(HysteresisQuantizer, CountedReadingsMoveOneLevel)
{
    // From level 1 the bounds are 34 and 82, and touching one counts: 82 does, 81.9 does not. The
    // expected counts are those left at the end, zero after a move. One reading the other way is
    // tolerated, but a second clears both counts.
    struct Case {
        const char* name;
        std::vector<float> readings;
        int32_t level, up, down;
    } cases[] = {
        {"five at the upper bound move up on the fifth", {82, 82, 82, 82, 82}, 2, 0, 0},
        {"four are not enough", {82, 90, 100, 82}, 1, 4, 0},
        {"readings inside the bounds neither count nor clear", {82, 50, 82, 50, 82, 35, 82}, 1, 4, 0},
        {"the fifth counted one moves even after gaps", {82, 50, 82, 50, 82, 35, 82, 60, 83}, 2, 0, 0},
        {"five at the lower bound move down", {34, 34, 10, 0, 34}, 0, 0, 0},
        {"one reading past the bound falls short", {81.9f, 34.1f}, 1, 0, 0},
        {"four up then two down disagree and clear", {90, 90, 90, 90, 20, 20}, 1, 0, 0},
        {"four up, one down, then a fifth up still moves", {90, 90, 90, 90, 20, 90}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        HysteresisQuantizer q = HeadSizeQuantizer();
        for (float r : c.readings) {
            q.UpdateLevel(r);
        }
        EXPECT_EQ(q.GetLevel(), c.level) << c.name;
        EXPECT_EQ(q.UpCount(), c.up) << c.name;
        EXPECT_EQ(q.DownCount(), c.down) << c.name;
    }
}

TEST(HysteresisQuantizer, AfterAMoveTheNextNeedsAFullCountAgain)
{
    HysteresisQuantizer q = HeadSizeQuantizer();
    Feed(q, {82, 82, 82, 82, 82});
    ASSERT_EQ(q.GetLevel(), 2);
    // Level 2 was entered at 82 and is left at 78, so a reading between them changes nothing. The
    // move up used up its count, so five fresh readings are needed.
    Feed(q, {78, 78, 78, 78});
    EXPECT_EQ(q.GetLevel(), 2);
    q.UpdateLevel(78);
    EXPECT_EQ(q.GetLevel(), 1);
    Feed(q, {34, 34, 34, 34, 34});
    EXPECT_EQ(q.GetLevel(), 0);
    // SetLevel jumps directly, here across level 1, without any readings.
    q.SetLevel(2);
    EXPECT_EQ(q.GetLevel(), 2);
    EXPECT_EQ(q.DownCount(), 0);
}

// Moves out of 0 .. N keep the level and start counting again.
TEST(HysteresisQuantizer, TheEndLevelsAreNeverLeft)
{
    HysteresisQuantizer q({35, 80}, 0, 100, 2, 2, 2);
    q.SetLevel(0);
    // Both readings are at or below the lower bound 0 and complete the count of two, but there is
    // no level below. The count drops to 0, and the next such reading makes it 1.
    Feed(q, {0, -3});
    EXPECT_EQ(q.GetLevel(), 0);
    EXPECT_EQ(q.DownCount(), 0);
    q.UpdateLevel(0);
    EXPECT_EQ(q.DownCount(), 1);

    q.SetLevel(2);
    Feed(q, {100, 1000});
    EXPECT_EQ(q.GetLevel(), 2);
    EXPECT_EQ(q.UpCount(), 0);

    // With the largest highest bound (2^31 as a float) a size reading never counts upwards.
    HysteresisQuantizer top({35, 80}, 0, INT_MAX, 2, 5, 2);
    top.SetLevel(2);
    Feed(top, {1e9f, 640.0f});
    EXPECT_EQ(top.GetLevel(), 2);
    EXPECT_EQ(top.UpCount(), 0);
}
