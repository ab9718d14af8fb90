// The limb path finder: its tables against their rules, the distance state, the evidence images,
// the ranked lists, the penalties, the ridge test and the limbs it hands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "framework/CCalibrationData.h"
#include "framework/kernels/SimdLevel.h"
#include "skeleton_head_testing/ScratchConfig.h"
#include "limbs/CLimbPathFinder.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;
using namespace limbpath;

namespace {

// Sorts a copy and keeps repeated values, so comparing two results also compares how often each
// offset occurs.
std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Each direction owns four consecutive strips, for widths 4 to 7: direction 20 with width 7 is
// entry 4 * 20 + 3 = 83. Only the first count offsets are returned, because the rest of the array
// is padding.
std::vector<int> StripOf(int d, int w)
{
    const Strip& s = Tables().strips[4 * d + w - 4];
    return std::vector<int>(s.offsets, s.offsets + s.count);
}

// The second form of the stencil rule: angle 9d + 1 degrees, across u, along t.
std::vector<int> StencilByAngle(int d, int w)
{
    const double a = (9.0 * d + 1.0) * std::numbers::pi / 180.0;
    std::vector<int> v;
    // The width is laid around the axis, with the extra pixel of an even width on the positive
    // side: width 4 gives u from -1 to 2, width 7 gives -3 to 3.
    const int first = -((w - 1) / 2);
    for (int u = first; u <= w - 1 + first; ++u) {
        for (int t = 0; t < 5; ++t) {
            // Adding 0.5 and taking the floor rounds to the nearest pixel on both sides of zero; a
            // bare cast would pull negative values towards zero and shift the strips that point
            // left or up.
            const int dx = static_cast<int>(std::floor(u * std::cos(a) - t * std::sin(a) + 0.5));
            const int dy = static_cast<int>(std::floor(u * std::sin(a) + t * std::cos(a) + 0.5));
            // Offsets count pixels in the search image, which is 160 wide. Two pairs of u and t
            // may round to the same pixel; both stay in the list, so it always has 5 * w entries.
            v.push_back(dy * 160 + dx);
        }
    }
    return Sorted(v);
}

// An initialised finder with blank input, so that a test paints only the pixels it is about. The
// first three maps and the palm map start at 0, the others at 255, the value that the tube tests
// below treat as no tube.
struct Finder {
    CLimbPathFinder finder;
    Finder()
    {
        EXPECT_EQ(finder.Init(), RC_OK);
        CLimbPathFinderInput& in = finder.Input();
        for (int slot = 0; slot < kNumCombinedMaps; ++slot) {
            in.m_combinedMaps[slot] = Plane(Flat(slot < 3 ? 0 : 255));
        }
        in.m_palmMap = Plane(Flat(0));
    }
    // Points into the finder's own input, so writes take effect on the next call. The maps are 320
    // pixels wide, unlike the 160 wide search image.
    uint8_t* Map(int slot) { return finder.Input().m_combinedMaps[slot]->m_data; }
};

// The start, direction and length are the same for every elbow made here, so the insertion test
// depends on the end point and the score alone.
Shoulder_Elbow ElbowAt(int x, int y, int score)
{
    Shoulder_Elbow e;
    e.Set(CPoint(0, 0), CPoint(x, y), 0, 5, 0.0f, score);
    return e;
}

// Lets one EXPECT_EQ compare both coordinates and print them when it fails.
std::pair<int, int> AsPair(const CPoint& p)
{
    return {p.x, p.y};
}

} // namespace

// Directions 0, 30 and 20 are written out by hand as blocks pointing down, right and up. Their
// true angles are 1, 271 and 181 degrees, but over five pixels the odd degree vanishes in the
// rounding. The loop at the end then checks every direction and width against the angle form.
TEST(LimbPathTables, StripsFollowTheRule)
{
    EXPECT_EQ(StripOf(0, 4), (std::vector<int>{-1, 0, 1, 2, 159, 160, 161, 162, 319, 320, 321, 322, 479, 480, 481, 482,
                                                639, 640, 641, 642}));
    std::vector<int> right;
    for (int dy = -2; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 4; ++dx) {
            right.push_back(160 * dy + dx);
        }
    }
    EXPECT_EQ(StripOf(30, 4), Sorted(right));
    std::vector<int> up;
    for (int dy = -4; dy <= 0; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            up.push_back(160 * dy + dx);
        }
    }
    EXPECT_EQ(StripOf(20, 7), Sorted(up));
    const Strip& s = Tables().strips[4 * 20 + 3];
    // Width 7 uses 7 * 5 = 35 entries and the rest up to 40 are 0. Since 0 is also a real offset,
    // the base pixel itself, a reader has to go by count and cannot take a 0 as the end.
    EXPECT_TRUE(std::all_of(s.offsets + 35, s.offsets + 40, [](int v) { return v == 0; }));
    for (int d = 0; d < kDirections; ++d) {
        for (int w = 4; w <= 7; ++w) {
            EXPECT_EQ(StripOf(d, w), StencilByAngle(d, w)) << d << " " << w;
        }
    }
}

// Bins start 5 pixels apart along the direction, and each start is rounded from the exact
// position, not added up from the previous one.
TEST(LimbPathTables, BinStartsAndLengthSamples)
{
    const auto starts = [](int d) {
        const int32_t* offsets = Tables().lengthOffsets[d];
        return std::vector<int>(offsets, offsets + kBins);
    };
    // Five rows of 160 make 800 per bin. At bin 6 the single degree of tilt has grown to 30 *
    // sin(1 degree) = 0.52 pixels, which rounds to one pixel left: 30 * 160 - 1 = 4799.
    EXPECT_EQ(starts(0), (std::vector<int>{0, 800, 1600, 2400, 3200, 4000, 4799}));
    // The same tilt at 91 degrees lifts the last bin by one row: -160 - 30 = -190.
    EXPECT_EQ(starts(10), (std::vector<int>{0, -5, -10, -15, -20, -25, -190}));
    // At 46 degrees the first step is 3.6 left and 3.5 down, rounded to 4 and 3: 3 * 160 - 4 =
    // 476.
    EXPECT_EQ(starts(5), (std::vector<int>{0, 476, 1113, 1589, 2226, 2702, 3338}));
    const int expectedDx[7] = {0, -1, -2, -3, -3, -4, -5};
    for (int j = 0; j < 7; ++j) {
        const int32_t* list = nullptr;
        int32_t offset = 0, dx = 0, dy = 0;
        // The third argument is the strip index, here direction 1 with width 6. The list comes
        // back as a pointer into the shared tables, not as a copy, which is why the check below
        // compares addresses.
        CLimbPathFinder::GetLimbBinPixeslList(1, j, 4 * 1 + 2, list, offset, dx, dy);
        EXPECT_EQ(dx, expectedDx[j]);
        EXPECT_EQ(dy, 5 * j);
        EXPECT_EQ(offset, 160 * dy + dx);
        EXPECT_EQ(list, Tables().strips[6].offsets);
    }
}

// Bins 5 to 10 swing from down-left to straight left: their starts and stencils by the angle rule.
TEST(LimbPathTables, BinsFiveToTenFollowTheAngleRule)
{
    for (int d = 5; d <= 10; ++d) {
        const double a = (9.0 * d + 1.0) * std::numbers::pi / 180.0;
        for (int j = 0; j < kBins; ++j) {
            const int32_t* list = nullptr;
            int32_t offset = 0, dx = 0, dy = 0;
            CLimbPathFinder::GetLimbBinPixeslList(d, j, 4 * d + 3, list, offset, dx, dy);
            EXPECT_EQ(dx, static_cast<int>(std::floor(-5.0 * j * std::sin(a) + 0.5))) << d << " " << j;
            EXPECT_EQ(dy, static_cast<int>(std::floor(5.0 * j * std::cos(a) + 0.5))) << d << " " << j;
            EXPECT_EQ(offset, 160 * dy + dx);
            EXPECT_EQ(list, Tables().strips[4 * d + 3].offsets);
        }
        // The last bin is the farthest from the base, so its sign shows plainly that all six
        // directions lean left.
        EXPECT_LT(Tables().lengthDx[d][6], 0) << d;
    }
    // Bin 10 is straight left: width 4 holds dx -4..0 for dy -1..2.
    std::vector<int> left;
    for (int dy = -1; dy <= 2; ++dy) {
        for (int dx = -4; dx <= 0; ++dx) {
            left.push_back(160 * dy + dx);
        }
    }
    EXPECT_EQ(StripOf(10, 4), Sorted(left));
    // Bin 5 is 46 degrees: 20 offsets, sorted ascending.
    const std::vector<int> five = StripOf(5, 4);
    // Four across times five along, with repeated pixels counted.
    EXPECT_EQ(five.size(), 20u);
    EXPECT_TRUE(std::is_sorted(five.begin(), five.end()));
    EXPECT_EQ(five, StencilByAngle(5, 4));
}

// Grid offsets count in a 320 wide image: one grid row is 7 image rows, 7 * 320 = 2240. The
// columns lie 5 pixels apart, with column 7 of the 15 on the base point.
TEST(LimbPathTables, GridBlock)
{
    const GridRecord& g = Tables().Grid(5, 7, 0);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(g.rowOffset[r], 2240 * r);
        EXPECT_EQ(g.rowDy[r], 7 * r);
    }
    for (int q = 0; q < 15; ++q) {
        EXPECT_EQ(g.columnDx[q], 5 * (q - 7));
        EXPECT_EQ(g.columnDy[q], 0);
    }
    std::vector<int> cells;
    for (int a = 0; a < 7; ++a) {
        // A cell spans 5 pixels across and 7 down, exactly the steps between grid points.
        // Neighbouring cells therefore meet without a gap or an overlap: one ends at u = 1 and the
        // next begins at 5 - 3 = 2.
        for (int u = -3; u <= 1; ++u) {
            cells.push_back(320 * a + u);
        }
    }
    EXPECT_EQ(std::vector<int>(g.cells, g.cells + 35), Sorted(cells));
    // Even bin counts start one pixel along; unused cells are 0.
    const GridRecord& e = Tables().Grid(2, 2, 0);
    // The 2 x 2 cell covers rows 1 and 2 and columns -1 and 0, so 319 is 320 - 1 and 639 is 640 -
    // 1. The fifth entry shows the padding.
    EXPECT_EQ(std::vector<int>(e.cells, e.cells + 5), (std::vector<int>{319, 320, 639, 640, 0}));
}

// The step from bin 0 to bin 1 lies between 7 and 8 degrees. Near the full turn, 358 must stay in
// bin 39, the last of the 40, and not wrap to 0.
TEST(LimbPathFinder, BinFromDegree)
{
    EXPECT_EQ(CLimbPathFinder::CalcBinFromDegree(0), 0);
    EXPECT_EQ(CLimbPathFinder::CalcBinFromDegree(7), 0);
    EXPECT_EQ(CLimbPathFinder::CalcBinFromDegree(8), 1);
    EXPECT_EQ(CLimbPathFinder::CalcBinFromDegree(358), 39);
}

// Each case sits in a block of its own, so its ScratchConfig is destroyed before the next one is
// made.
TEST(LimbPathFinder, InitReadsTheHeadWidthThresholds)
{
    {
        ScratchConfig config({{"Head", "ThresholdHeadWidth0", "10"},
                              {"Head", "ThresholdHeadWidth1", "20"},
                              {"Head", "ThresholdHeadWidth2", "30"}});
        CLimbPathFinder finder;
        ASSERT_EQ(finder.Init(), RC_OK);
        ASSERT_NE(finder.Quantizer(), nullptr);
        EXPECT_EQ(finder.Quantizer()->GetLevel(), 1);
        // Three thresholds part the head widths into four levels.
        EXPECT_EQ(finder.Quantizer()->LowerBounds().size(), 4u);
        // The upper bound of level 1 lies past the configured threshold of 20, not on it.
        EXPECT_EQ(finder.Quantizer()->UpperBounds()[1], 22);
        EXPECT_EQ(finder.CurrDistanceState(), 1);
        EXPECT_EQ(finder.NumBins(), 7);
        EXPECT_EQ(finder.WidthHand(), 6);
    }
    {
        ScratchConfig config({{"Head", "ThresholdHeadWidth1", "wide"}});
        CLimbPathFinder finder;
        // A threshold that is not a number must fail Init as a whole and leave no quantizer
        // behind.
        EXPECT_EQ(finder.Init(), RC_ERROR);
        EXPECT_EQ(finder.Quantizer(), nullptr);
    }
    {
        // A failed request of an earlier reader (the constructor's own read succeeds).
        ScratchConfig config;
        CLimbPathFinder finder;
        // The request goes through the one shared CConfig instance, so its failure reaches a
        // finder that did not make it. It has to come after the constructor and before Init, or
        // the case would test something else.
        CConfig::GetInstance().GetInteger(L"/Skeleton/NoSuchArea/NoSuchKey");
        EXPECT_EQ(finder.Init(), RC_ERROR);
        EXPECT_EQ(finder.Quantizer(), nullptr);
    }
}

// Runs the same heads through both modes. The levels are checked after a run of equal frames and
// not after the first, so the test does not fix how fast the level moves.
TEST(LimbPathFinder, DistanceStateSetsWidthAndBins)
{
    for (bool children : {false, true}) {
        CLimbPathFinder finder;
        ASSERT_EQ(finder.Init(), RC_OK);
        finder.SetChildrenMode(children);
        auto head = std::make_shared<CHead>(1, 1);
        head->m_halfWidth = 17.0f;   // width 34
        for (uint32_t id = 1; id <= 10; ++id) {
            auto frame = Frame(id);
            frame->m_head = head;
            EXPECT_EQ(finder.ProcessFrame(frame), RC_OK);
        }
        EXPECT_EQ(finder.Quantizer()->GetLevel(), 3);
        // Children mode leaves the quantizer at level 3 but maps it to state 1. Width and bins
        // then depend on the mode as well as the state: here state 1 goes with 5 bins and width 4,
        // in the Init test with 7 and 6.
        EXPECT_EQ(finder.CurrDistanceState(), children ? 1 : 3);
        EXPECT_EQ(finder.NumBins(), children ? 5 : 7);
        EXPECT_EQ(finder.WidthHand(), children ? 4 : 6);
        // A head width of 0 never takes the level below 0.
        head->m_halfWidth = 0.0f;
        // The ids go on from 11, so the finder sees one unbroken sequence. The head object is
        // shared by all the frames and was changed in place.
        for (uint32_t id = 11; id <= 60; ++id) {
            auto frame = Frame(id);
            frame->m_head = head;
            finder.ProcessFrame(frame);
        }
        EXPECT_EQ(finder.CurrDistanceState(), 0);
        EXPECT_EQ(finder.NumBins(), 4);
        EXPECT_EQ(finder.WidthHand(), 3);
    }
}

// A 2 x 2 block becomes the number of its pixels that are not 255, and one direction. Direction 0
// is a real tube, so four zeros count 4, and where 7 and 9 meet the result is 7.
TEST(LimbPathFinder, TubeBlocksReduceToCountAndDirection)
{
    const struct {
        uint8_t tl, tr, bl, br;
        int count, direction;
    } cases[] = {{5, 255, 255, 255, 1, 5}, {255, 255, 255, 255, 0, 255}, {255, 7, 9, 255, 2, 7}, {0, 0, 0, 0, 4, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> src = Flat(255);
        // Pixels 0, 1, 320 and 321 form the top left block, which reduces to output pixel 0.
        src[0] = c.tl;
        src[1] = c.tr;
        src[320] = c.bl;
        src[321] = c.br;
        std::vector<uint8_t> direction(kSearchPixels), count(kSearchPixels);
        CLimbPathFinder::DecimateTubesXYImage(src.data(), direction.data(), count.data());
        EXPECT_EQ(count[0], c.count);
        EXPECT_EQ(direction[0], c.direction);
    }
}

// The vector body against the plain one on random blocks: mostly no tube, every byte value among
// the rest, so sums over 255 and counts of 0 occur.
TEST(LimbPathFinder, TubeBlockReductionVectorEqualsPlain)
{
    std::mt19937 rng(17);
    std::vector<uint8_t> src(kQvgaPixels);
    for (auto& b : src) {
        b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : 255;
    }
    std::vector<uint8_t> direction[2], count[2];
    const SimdLevel levels[2] = {SimdLevel::Avx512, SimdLevel::Sse2};
    for (int l = 0; l < 2; ++l) {
        const SimdLevelLimit limit(levels[l]);
        direction[l].assign(kSearchPixels, 1);
        // The buffers start with values of their own: 9 is a count that no block of four can have,
        // so a pixel skipped by only one of the two bodies shows up as a difference.
        count[l].assign(kSearchPixels, 9);
        CLimbPathFinder::DecimateTubesXYImage(src.data(), direction[l].data(), count[l].data());
    }
    EXPECT_EQ(direction[0], direction[1]);
    EXPECT_EQ(count[0], count[1]);
}

TEST(LimbPathFinder, EvidenceImagesTakeTheTubeBonus)
{
    CalibrationScope calibration(false, -1);
    Finder f;
    // This is the weight of the tube bonus, the most a tube can add to the arm map.
    f.finder.Input().m_partitionValues[0] = 100;
    std::fill(f.Map(CLimbPathFinder::ARM), f.Map(CLimbPathFinder::ARM) + kQvgaPixels, 100);
    // Reduced pixel 0: arm 200, an X tube of direction 0 on the whole block.
    for (int i : {0, 1, 320, 321}) {
        f.Map(CLimbPathFinder::ARM)[i] = 200;
        f.Map(CLimbPathFinder::SLEEVE_TUBES)[i] = 0;
    }
    // Reduced pixel 1: an F value of 0; pixel 2: a B value of 255 stays without bonus.
    for (int i : {2, 3, 322, 323}) {
        f.Map(CLimbPathFinder::SLEEVE_TUBES + 2)[i] = 0;
    }
    // The order matters: the direction maps are built from the reduced images that the first call
    // makes.
    f.finder.DecimateInputImages();
    f.finder.IntegrateImagesBeforeRotation();
    for (int k = 0; k < 20; ++k) {
        // A tube has no front or back, so 20 maps of 9 degrees cover the half turn and the index
        // wraps. Direction 0 spreads two maps to each side: 18, 19, 0, 1 and 2.
        const bool spread = k <= 2 || k >= 18;
        // 200 + 100 saturates (wrapping would give 44).
        EXPECT_EQ(f.finder.DirMap(0, k)[0], spread ? 255 : 200) << k;
        // The diagonal tube feeds the five maps around 5, which is 46 degrees. Its value of 0
        // earns the full weight, 100 + 100 = 200.
        const bool fKind = k >= 3 && k <= 7;
        EXPECT_EQ(f.finder.DirMap(0, k)[1], fKind ? 200 : 100) << k;
        EXPECT_EQ(f.finder.DirMap(0, k)[2], 100) << k;
    }
}

// The diagonal bonus falls with the tube value: weight - weight * value / 255, rounded down in
// the division, on an arm map of 0 so that the bonus shows alone.
TEST(LimbPathFinder, DiagonalBonusFallsWithTheTubeValue)
{
    CalibrationScope calibration(false, -1);
    Finder f;
    f.finder.Input().m_partitionValues[0] = 250;
    const struct {
        uint8_t value;
        int bonus;
    } cases[] = {{0, 250}, {1, 250}, {2, 249}, {128, 125}, {253, 2}, {254, 1}, {255, 0}};
    // Each case fills the block of its own reduced pixel, c, so the seven lie side by side in the
    // first row. With weight 250, value 2 takes away 500 / 255 = 1 and leaves 249, while value 1
    // takes away 250 / 255 = 0 and leaves all 250.
    for (int c = 0; c < 7; ++c) {
        for (int i : {0, 1, 320, 321}) {
            f.Map(CLimbPathFinder::SLEEVE_TUBES + 2)[2 * c + i] = cases[c].value;
        }
    }
    f.finder.DecimateInputImages();
    f.finder.IntegrateImagesBeforeRotation();
    for (int k = 3; k <= 7; ++k) {
        for (int c = 0; c < 7; ++c) {
            // The value is turned into an int for the message, since a uint8_t would print as a
            // character.
            EXPECT_EQ(f.finder.DirMap(0, k)[c], cases[c].bonus) << "value " << int{cases[c].value} << " k " << k;
        }
    }
    // Map 10 lies outside the diagonal group and must stay at the arm value of 0, even where the
    // bonus is largest.
    EXPECT_EQ(f.finder.DirMap(0, 10)[0], 0);
}

// The arguments are the elbow direction, the hand direction and whether it is the left side. The
// penalties multiply, as the three factors of the first case show.
TEST(LimbPathFinder, PenaltyFactor)
{
    CLimbPathFinder finder;
    ASSERT_EQ(finder.Init(), RC_OK);
    float f = 0.0f;
    finder.CalcPenaltyFactor(10, 30, true, f);
    EXPECT_FLOAT_EQ(f, 0.4f * 0.98f * 0.8f);
    finder.CalcPenaltyFactor(0, 15, false, f);
    EXPECT_FLOAT_EQ(f, 0.9f);
    finder.CalcPenaltyFactor(0, 3, false, f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    // Right side, elbow direction 7 (a' = 7): the joint limit zeroes q in 1..19.
    for (int h = 0; h < 40; ++h) {
        // Adding 40 before the remainder keeps it from going negative. Hand direction 7 gives q =
        // 20 and 27 gives q = 0, both still allowed; the directions between, from 28 through 39
        // and 0 to 6, give 19 down to 1 and are ruled out.
        const int q = 20 - ((7 - h + 40) % 40);
        finder.CalcPenaltyFactor(7, h, false, f);
        if (q >= 1 && q <= 19) {
            EXPECT_EQ(f, 0.0f) << h;
        } else {
            EXPECT_GT(f, 0.0f) << h;
        }
    }
    // a' = 2 keeps the full factor.
    finder.CalcPenaltyFactor(2, 0, false, f);
    EXPECT_FLOAT_EQ(f, 1.0f);
}

// The three cases fit a centre at index / 8 with 1/8 to each side, cut off at 0 and 1. Eighths are
// exact in a float, which allows plain equality.
TEST(LimbPathFinder, PartitionRanges)
{
    float low = 0.0f, high = 0.0f;
    CLimbPathFinder::CalcPartitionRange(0, low, high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.125f);
    CLimbPathFinder::CalcPartitionRange(8, low, high);
    EXPECT_EQ(low, 0.875f);
    EXPECT_EQ(high, 1.0f);
    CLimbPathFinder::CalcPartitionRange(4, low, high);
    EXPECT_EQ(low, 0.375f);
    EXPECT_EQ(high, 0.625f);
}

// The list holds pointers into storage, so storage gets its full size first and must not grow
// afterwards. The limit of 10 is passed with each call and is smaller than the 30 records present.
TEST(LimbPathFinder, ElbowInsertionRanksAndCrowds)
{
    Finder f;
    CLimbPathFinder& finder = f.finder;
    std::vector<Shoulder_Elbow> storage(30);
    std::vector<Shoulder_Elbow*> list;
    for (auto& e : storage) {
        list.push_back(&e);
    }
    int count = 0;
    CLimbPathFinder::InitElbowArray(count, list.data());
    // Captures by reference, so each call reads the list and the count as they are at that moment.
    const auto scores = [&] {
        std::vector<int> v;
        for (int i = 0; i < count; ++i) {
            v.push_back(list[i]->m_score);
        }
        return v;
    };
    // Equal scores: the earlier stays in front.
    finder.InsertElbow(list.data(), count, 10, ElbowAt(10, 10, 50));
    Shoulder_Elbow twin = ElbowAt(100, 100, 50);
    // The angle marks the later of the two equal elbows, which could not be told apart by score.
    twin.m_angle = 7;
    finder.InsertElbow(list.data(), count, 10, twin);
    EXPECT_EQ(scores(), (std::vector<int>{50, 50}));
    EXPECT_EQ(list[1]->m_angle, 7);
    // Three better ones near (10, 10): a fourth near them is dropped.
    finder.InsertElbow(list.data(), count, 10, ElbowAt(12, 10, 60));
    finder.InsertElbow(list.data(), count, 10, ElbowAt(10, 12, 55));
    EXPECT_EQ(scores(), (std::vector<int>{60, 55, 50, 50}));
    finder.InsertElbow(list.data(), count, 10, ElbowAt(11, 11, 40));
    EXPECT_EQ(scores(), (std::vector<int>{60, 55, 50, 50}));
    // Better than two of the three close ones: it replaces the worst close one below it.
    finder.InsertElbow(list.data(), count, 10, ElbowAt(11, 11, 58));
    // The record pushed out is the 50 at (10, 10). The other 50 lies far away at (100, 100) and
    // stays, which the x of the last entry confirms.
    EXPECT_EQ(scores(), (std::vector<int>{60, 58, 55, 50}));
    EXPECT_EQ(list[3]->m_end.x, 100);
    // A full list takes a better far candidate and loses its last record; an equal one is not taken.
    for (int i = 0; i < 6; ++i) {
        // Six elbows with scores 45 to 40, 20 pixels apart so that crowding drops none, bring the
        // four present up to ten.
        finder.InsertElbow(list.data(), count, 10, ElbowAt(20 * i + 30, 60, 45 - i));
    }
    EXPECT_EQ(count, 10);
    finder.InsertElbow(list.data(), count, 10, ElbowAt(150, 110, 70));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(list[0]->m_score, 70);
    // The 70 enters at the front and pushes out the 40, so 41 is now last.
    EXPECT_EQ(list[9]->m_score, 41);
}

// Hands crowd each other out only when elbow and palm are both near, and two close better ones are
// enough, where elbows need three.
TEST(LimbPathFinder, HandInsertionNeedsBothPointsClose)
{
    Finder f;
    std::vector<Combined_Hand> storage(15);
    std::vector<Combined_Hand*> list;
    for (auto& h : storage) {
        list.push_back(&h);
    }
    int count = 0;
    CLimbPathFinder::InitHandArray(count, list.data());
    // An empty slot carries -1, which ranks below any total of 0 or more.
    EXPECT_EQ(list[0]->m_totalScore, -1);
    const auto hand = [](int ex, int px, int total) {
        Combined_Hand h;
        h.m_elbowPart.m_end = CPoint(ex, 50);
        h.m_handPart.m_end = CPoint(px, 80);
        h.m_totalScore = total;
        return h;
    };
    f.finder.InsertHand(list.data(), count, hand(50, 50, 100));
    f.finder.InsertHand(list.data(), count, hand(52, 52, 90));
    // Two close ones above: dropped.
    f.finder.InsertHand(list.data(), count, hand(51, 51, 80));
    EXPECT_EQ(count, 2);
    // Same elbow, far palm: not close, kept.
    f.finder.InsertHand(list.data(), count, hand(51, 120, 80));
    EXPECT_EQ(count, 3);
    // Fills to 15; a total equal to the 15th is not taken.
    for (int i = 0; i < 12; ++i) {
        // Totals run from 70 down to 59, so 59 is the one that the newcomer must beat. These
        // elbows lie at 110 or less, which lets 155 identify the newcomer.
        f.finder.InsertHand(list.data(), count, hand(10 * i, 150, 70 - i));
    }
    EXPECT_EQ(count, 15);
    const int last = list[14]->m_totalScore;
    f.finder.InsertHand(list.data(), count, hand(155, 5, last));
    EXPECT_EQ(list[14]->m_totalScore, last);
    EXPECT_NE(list[14]->m_elbowPart.m_end.x, 155);
}

// The peak at index 7 must stand out on both sides. In the first row the values fall from 100 to
// 50 on the left and 60 on the right. In the second the left side drops only to 90 before it rises
// to 130, above the peak.
TEST(LimbPathFinder, RidgeTest)
{
    int row[15] = {0, 0, 0, 0, 50, 70, 90, 100, 95, 70, 60, 0, 0, 0, 0};
    EXPECT_TRUE(CLimbPathFinder::IsCandInLocalMax(row, 15, 7));
    int raised[15] = {0, 0, 0, 130, 90, 90, 90, 100, 95, 70, 60, 0, 0, 0, 0};
    EXPECT_FALSE(CLimbPathFinder::IsCandInLocalMax(raised, 15, 7));
    int flat[15] = {};
    EXPECT_FALSE(CLimbPathFinder::IsCandInLocalMax(flat, 15, 7));
    // A peak five times the level around it counts without a fall of 30.
    int low[15] = {2, 2, 2, 2, 2, 2, 2, 12, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_TRUE(CLimbPathFinder::IsCandInLocalMax(low, 15, 7));
    int smooth[5] = {10, 20, 30, 40, 50};
    CLimbPathFinder::SmoothHist(smooth, 5);
    // Each inner entry becomes the mean of itself and the next, 25 = (20 + 30) / 2, and the two
    // ends keep their values.
    EXPECT_EQ(std::vector<int>(smooth, smooth + 5), (std::vector<int>{10, 25, 35, 45, 50}));
}

TEST(LimbPathFinder, DistinctivityOfAForearm)
{
    Finder f;
    f.finder.SetDistanceStateFromUnitTest(3);
    uint8_t* skin = f.Map(CLimbPathFinder::SKIN_ARM);
    // Paints a stripe of skin 7 pixels wide around x = 160, the line the first forearm runs along.
    // The second forearm at x = 60 crosses only zeros and scores 0.
    for (int y = 40; y < 200; ++y) {
        for (int x = 157; x <= 163; ++x) {
            skin[y * 320 + x] = 200;
        }
    }
    // Forearm down from (80, 30) in the search image: 40 pixels, 70 in 320 x 240.
    EXPECT_FLOAT_EQ(f.finder.ProcessLimb(CPoint(160, 60), CPoint(160, 130), 70, 0), 1.0f);
    EXPECT_FLOAT_EQ(f.finder.ProcessLimb(CPoint(60, 60), CPoint(60, 130), 70, 0), 0.0f);
}

// Three scales meet here: candidates are in the 160 x 120 search image, the shoulders and the skin
// map in 320 x 240, and the limbes come out at 640 x 480.
TEST(LimbPathFinder, ChoiceOfTheHandAndOutput)
{
    CalibrationScope calibration(false, -1);
    Finder f;
    CLimbPathFinder& finder = f.finder;
    f.finder.SetDistanceStateFromUnitTest(3);
    finder.Input().m_leftShoulder = CPoint(120, 100);
    finder.Input().m_rightShoulder = CPoint(200, 100);
    finder.Input().m_isLearning = false;
    const auto hand = [](int ex, int ey, int px, int py, int total) {
        Combined_Hand h;
        h.m_elbowPart.Set(CPoint(60, 50), CPoint(ex, ey), 3, 15, 0.0f, 10);
        h.m_handPart.Set(CPoint(ex, ey), CPoint(px, py), 0, 35, 0.0f, 1);
        h.m_totalScore = total;
        return h;
    };
    // Left: the first has no ridge (factor 0.5), the second lies on a skin ridge (factor 1).
    uint8_t* skin = f.Map(CLimbPathFinder::SKIN_ARM);
    // In search coordinates the stripe is centred on x = 50 and runs from y = 60 to 99, so it
    // covers the second candidate's forearm from (50, 60) to (50, 95) and misses the first at x =
    // 30.
    for (int y = 120; y < 200; ++y) {
        for (int x = 97; x <= 103; ++x) {
            skin[y * 320 + x] = 200;
        }
    }
    finder.SetHandsFromUnitTest(true, {hand(30, 60, 30, 95, 1000), hand(50, 60, 50, 95, 900)});
    // Right: one candidate gives no limb.
    finder.SetHandsFromUnitTest(false, {hand(110, 60, 110, 95, 1000)});
    finder.ProcessCands();
    // A reference, so after the second ProcessCands below the same name shows the new result.
    const CLimbPathFinderOutput& out = finder.Output();
    EXPECT_EQ(out.m_leftCount, 1);
    EXPECT_EQ(out.m_rightCount, 0);
    // The factors turn the order round: 1000 * 0.5 = 500 loses to 900 * 1.
    EXPECT_EQ(out.m_leftLimb[0]->m_score, 900);
    EXPECT_EQ(AsPair(out.m_leftLimb[0]->m_upper->m_first), std::make_pair(240, 200));
    // Candidate points are multiplied by 4, so elbow (50, 60) becomes (200, 240).
    EXPECT_EQ(AsPair(out.m_leftLimb[0]->m_upper->m_second), std::make_pair(200, 240));
    EXPECT_EQ(AsPair(out.m_leftLimb[0]->m_lower->m_first), std::make_pair(200, 240));
    EXPECT_EQ(AsPair(out.m_leftLimb[0]->m_lower->m_second), std::make_pair(200, 380));
    EXPECT_EQ(out.m_leftMetadata[0]->m_upperDirection, 3);
    EXPECT_EQ(out.m_leftMetadata[0]->m_lowerLength, 35);
    // The shoulder comes from the input, doubled: (200, 100) gives (400, 200). The candidate's own
    // start, (60, 50), would have given (240, 200). It is set even though no right limb was
    // counted.
    EXPECT_EQ(AsPair(out.m_rightLimb[0]->m_upper->m_first), std::make_pair(400, 200));
    // While learning the list order decides and the score stays.
    finder.Input().m_isLearning = true;
    // The same two candidates again: without the ridge factor the first keeps its 1000 and wins,
    // and its elbow (30, 60) comes out as (120, 240).
    finder.SetHandsFromUnitTest(true, {hand(30, 60, 30, 95, 1000), hand(50, 60, 50, 95, 900)});
    finder.ProcessCands();
    EXPECT_EQ(out.m_leftLimb[0]->m_score, 1000);
    EXPECT_EQ(AsPair(out.m_leftLimb[0]->m_upper->m_second), std::make_pair(120, 240));
}
