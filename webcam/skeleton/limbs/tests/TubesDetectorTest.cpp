// The tubes detector: widths, tables, chains, pairs, drawing and the width calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CCalibrationData.h"
#include "limbs/CTubesDetector.h"
#include "tests/LimbTestFrames.h"
#include "tests/TubesReference.h"

using namespace limbtest;

namespace {

using O = CTubesDetector;

struct TubesRun {
    CTubesDetector stage;
    explicit TubesRun(int32_t distanceState = 3)
    {
        EXPECT_EQ(stage.Init(), RC_OK);
        stage.Input().m_distanceState = distanceState;
    }
    // Edge maps by index X1, X2, Y1, Y2, F1, F2, B1, B2; missing ones are empty.
    std::shared_ptr<CFrameData> Run(const std::vector<std::vector<uint8_t>>& maps, uint32_t id = 1)
    {
        auto frame = Frame(id);
        for (int i = 0; i < kNumEdgeMaps; ++i) {
            frame->m_edgeMaps[i] = Plane(i < static_cast<int>(maps.size()) ? maps[i] : Flat(0));
        }
        EXPECT_EQ(stage.ProcessFrame(frame), RC_OK);
        return frame;
    }
};

std::vector<uint8_t> VerticalPair(int left, int right, int top, int bottom)
{
    std::vector<uint8_t> map = Flat(0);
    DrawLine(map, left, top, left, bottom);
    DrawLine(map, right, top, right, bottom);
    return map;
}

int Count(const uint8_t* map, uint8_t value)
{
    return static_cast<int>(std::count(map, map + kQvgaPixels, value));
}

} // namespace

TEST(TubesDetector, WidthsAndHalfLengthsFollowTheDistanceState)
{
    const struct {
        int state;
        float scale;
        int minWidth, maxWidth, straight, diagonal;
    } cases[] = {{1, 0.7225f, 4, 15, 2, 3}, {2, 0.85f, 5, 18, 3, 5}, {3, 1.0f, 6, 22, 4, 6},
                 {4, 1.17647f, 7, 25, 4, 6}, {5, 1.38408f, 8, 30, 5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const float s = CTubesDetector::DistanceScale(c.state);
        EXPECT_NEAR(s, c.scale, 1e-4f);
        EXPECT_EQ(static_cast<int>(6.0f * s), c.minWidth);
        EXPECT_EQ(static_cast<int>(22.0f * s), c.maxWidth);
        int straight = 0;
        int diagonal = 0;
        CTubesDetector::HalfLengths(s, straight, diagonal);
        EXPECT_EQ(straight, c.straight);
        EXPECT_EQ(diagonal, c.diagonal);
    }
    // A tube 16 pixels across is a limb at state 3 (6..22) but too wide at state 1 (4..15).
    for (const auto& [state, found] : {std::pair{3, true}, std::pair{1, false}}) {
        TubesRun run(state);
        auto frame = run.Run({VerticalPair(100, 117, 60, 120)});
        EXPECT_EQ(Count(frame->m_tubeMaps[0]->m_data, 255) > 0, found) << state;
    }
}

TEST(TubesDetector, WidthFactorTables)
{
    TubesRun run;
    const CTubesDetector& t = run.stage;
    // Bin 0 is 1 degree, bin 5 is 46, bin 10 folds 91 to 89.
    EXPECT_NEAR(t.ScanWidthFactor(O::ORIENT_X, 0), 1.0f / std::cos(1.0f * M_PI / 180), 1e-6);
    EXPECT_FLOAT_EQ(t.ScanWidthFactor(O::ORIENT_X, 10), 1.4f);
    EXPECT_FLOAT_EQ(t.ScanWidthFactor(O::ORIENT_X, 5), 1.4f);
    EXPECT_NEAR(t.TubeWidthFactor(O::ORIENT_X, 5), 1.0f / std::cos(46.0f * M_PI / 180), 1e-5);
    EXPECT_NEAR(t.TubeWidthFactor(O::ORIENT_X, 10), 1.0f / std::cos(89.0f * M_PI / 180), 1e-2);
    EXPECT_FLOAT_EQ(t.ScanWidthFactor(O::ORIENT_Y, 0), 1.4f);
    EXPECT_NEAR(t.ScanWidthFactor(O::ORIENT_Y, 10), 1.0f / std::sin(89.0f * M_PI / 180), 1e-6);
    EXPECT_NEAR(t.ScanWidthFactor(O::ORIENT_Y, 30), 1.0f / std::sin(89.0f * M_PI / 180), 1e-6);   // 271 -> 89
    for (int n = 0; n < 40; ++n) {
        EXPECT_FLOAT_EQ(t.ScanWidthFactor(O::ORIENT_F, n), 1.0f);
        EXPECT_FLOAT_EQ(t.ScanWidthFactor(O::ORIENT_B, n), 1.0f);
        EXPECT_LE(t.ScanWidthFactor(O::ORIENT_X, n), 1.4f);
    }
    EXPECT_FLOAT_EQ(t.TubeWidthFactor(O::ORIENT_F, 7), 1.0f);
}

TEST(TubesDetector, DirectionBinsAndTheirCircularMean)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(CTubesDetector::calcDegree(0.0f), 0);
    EXPECT_EQ(CTubesDetector::calcDegree(inf), 10);
    EXPECT_EQ(CTubesDetector::calcDegree(-inf), 10);
    EXPECT_EQ(CTubesDetector::calcDegree(1.0f), 5);     // 45 degrees: trunc(230.5) mod 180 / 9
    EXPECT_EQ(CTubesDetector::calcDegree(-1.0f), 15);   // -45: 140 / 9
    EXPECT_EQ(CTubesDetector::MeanBin(2, 17), 19);
    EXPECT_EQ(CTubesDetector::MeanBin(4, 12), 8);
    EXPECT_EQ(CTubesDetector::MeanBin(3, 13), 8);
    EXPECT_EQ(CTubesDetector::MeanBin(0, 19), 19);   // ((0 + 19 + 20) / 2) mod 20
    EXPECT_EQ(CTubesDetector::MeanBin(0, 10), 5);
}

TEST(TubesDetector, ChainsShorterThanEighteenPointsLeaveNoTrace)
{
    const RotationTables& tables = GetRotationTables();
    std::vector<uint8_t> visited(kQvgaPixels);
    std::vector<uint8_t> direction(kQvgaPixels);
    TubeRowLists rows;
    for (const auto& [length, kept] : {std::pair{17, false}, std::pair{18, true}}) {
        SCOPED_TRACE(length);
        // A vertical chain seeded at its top row 30.
        std::vector<uint8_t> x = Flat(0);
        DrawLine(x, 100, 30, 100, 30 + length - 1);
        CTubesDetector::CollectChains(O::ORIENT_X, tables.pixelToCell[ROTATION_0], x.data(), visited.data(),
                                      direction.data(), rows);
        EXPECT_EQ(Count(visited.data(), 255), kept ? length : 0);
        EXPECT_EQ(Count(direction.data(), 0), kept ? length : 0);   // vertical: bin 0
        EXPECT_EQ(Count(direction.data(), 255), kQvgaPixels - (kept ? length : 0));
        EXPECT_EQ(rows.counts[30 + 80], kept ? 1 : 0);
        if (kept) {
            EXPECT_EQ(rows.Row(30 + 80)[0], 100 + 40);
        }
    }
    // A horizontal chain found by the column scan is bin 10.
    std::vector<uint8_t> y = Flat(0);
    DrawLine(y, 40, 50, 80, 50);
    CTubesDetector::CollectChains(O::ORIENT_Y, tables.pixelToCell[ROTATION_90], y.data(), visited.data(),
                                  direction.data(), rows);
    EXPECT_EQ(direction[50 * kQvgaWidth + 60], 10);
    EXPECT_EQ(Count(visited.data(), 255), 41);   // two overlapping chains seeded at x = 42 and 63
}

// Chains that reach 18 points only because every step after a point of no slack adds one: the
// collection must not give up on them early. Seeded on the last seed row or column, so that no
// later seed can pick the chain up again.
TEST(TubesDetector, ChainsThatReachEighteenOnlyAtTheirLastStepAreKept)
{
    using Points = std::vector<std::pair<int, int>>;   // (dx, dy) from the seed, seed excluded
    // Straight: one miss right after the seed, then 17 points in a line.
    Points down;
    Points right;
    for (int k = 2; k <= 18; ++k) {
        down.emplace_back(0, k);
        right.emplace_back(k, 0);
    }
    // Diagonal (s: column sign of the second direction): 12 diagonal steps, 3 misses, then five
    // single column or row steps up to u = 18.
    auto diagonal = [](int s) {
        Points p;
        for (int i = 1; i <= 12; ++i) {
            p.emplace_back(s * i, i);
        }
        for (const auto& [u, v] : {std::pair{16, 15}, {16, 16}, {17, 16}, {17, 17}, {18, 17}}) {
            p.emplace_back(s * u, v);
        }
        return p;
    };
    // Diagonal: one miss right after the seed, then 17 corner steps up to u = v = 18.
    auto corners = [](int s) {
        Points p;
        for (int k = 2; k <= 18; ++k) {
            p.emplace_back(s * k, k);
        }
        return p;
    };
    const RotationTables& tables = GetRotationTables();
    struct Case {
        int orientation;
        ERotation rotation;
        int x, y;   // the seed
        Points points;
    } cases[] = {{O::ORIENT_X, ROTATION_0, 100, 219, down},
                 {O::ORIENT_Y, ROTATION_90, 300, 100, right},
                 {O::ORIENT_F, ROTATION_45, 150, 219, diagonal(-1)},
                 {O::ORIENT_B, ROTATION_135, 150, 219, diagonal(1)},
                 {O::ORIENT_F, ROTATION_45, 150, 219, corners(-1)},
                 {O::ORIENT_B, ROTATION_135, 150, 219, corners(1)}};
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << (whole ? " whole" : " short"));
            std::vector<uint8_t> map = Flat(0);
            map[c.y * kQvgaWidth + c.x] = 255;
            const size_t used = whole ? c.points.size() : c.points.size() - 1;
            for (size_t i = 0; i < used; ++i) {
                map[(c.y + c.points[i].second) * kQvgaWidth + c.x + c.points[i].first] = 255;
            }
            TubeChain chain;
            if (c.orientation >= O::ORIENT_F) {
                CTubesDetector::TraceDiagonal(map.data(), c.x, c.y, c.orientation == O::ORIENT_F, chain);
            } else {
                CTubesDetector::TraceStraight(map.data(), c.x, c.y, c.orientation == O::ORIENT_Y, chain);
            }
            ASSERT_EQ(chain.count, whole ? 18 : 17);
            std::vector<uint8_t> visited(kQvgaPixels);
            std::vector<uint8_t> direction(kQvgaPixels);
            TubeRowLists rows;
            CTubesDetector::CollectChains(c.orientation, tables.pixelToCell[c.rotation], map.data(), visited.data(),
                                          direction.data(), rows);
            EXPECT_EQ(visited, whole ? map : Flat(0));
        }
    }
}

TEST(TubesDetector, TracersFollowBendsJumpsAndMisses)
{
    // A slanted chain: one column to the right every 4 rows, a two-pixel jump at row 62 and a gap
    // at rows 70 and 71.
    std::vector<uint8_t> x = Flat(0);
    for (int r = 40; r <= 80; ++r) {
        if (r == 70 || r == 71) {
            continue;
        }
        const int c = 100 + (r - 40) / 4 + (r >= 62 ? 2 : 0);
        x[r * kQvgaWidth + c] = 255;
    }
    TubeChain chain;
    CTubesDetector::TraceStraight(x.data(), 105, 60, false, chain);
    // Up: 18 steps (rows 42..59). Down: rows 61..78 minus the two misses.
    EXPECT_EQ(chain.count, 1 + 18 + 16);
    EXPECT_EQ(chain.endAy, -18);
    EXPECT_EQ(chain.endAx, (42 - 40) / 4 + 100 - 105);
    EXPECT_EQ(chain.endBy, 18);
    EXPECT_EQ(chain.endBx, (78 - 40) / 4 + 2 + 100 - 105);
    // A "/" chain for the F tracer: each row up one column right.
    std::vector<uint8_t> f = Flat(0);
    for (int i = -30; i <= 30; ++i) {
        f[(120 - i) * kQvgaWidth + 160 + i] = 255;
    }
    CTubesDetector::TraceDiagonal(f.data(), 160, 120, true, chain);
    EXPECT_GE(chain.count, 18);
    for (int i = 1; i < chain.count; ++i) {
        ASSERT_EQ(chain.dx[i], -chain.dy[i]);
    }
    // The B tracer does not follow a "/" chain beyond the seed.
    CTubesDetector::TraceDiagonal(f.data(), 160, 120, false, chain);
    EXPECT_LT(chain.count, 18);
}

TEST(TubesDetector, DiagonalChainsFillTheirFrameRows)
{
    // A "/" line for F and a "\\" line for B over rows 111..130, seeded at their top (row 111):
    // one chain of 19 points, 18 steps down from the seed.
    std::vector<uint8_t> f = Flat(0);
    std::vector<uint8_t> b = Flat(0);
    for (int i = 0; i < 20; ++i) {
        f[(130 - i) * kQvgaWidth + 100 + i] = 255;
        b[(111 + i) * kQvgaWidth + 100 + i] = 255;
    }
    const RotationTables& tables = GetRotationTables();
    std::vector<uint8_t> visited(kQvgaPixels);
    std::vector<uint8_t> direction(kQvgaPixels);
    for (const auto& [orientation, rotation, map] :
         {std::tuple{O::ORIENT_F, ROTATION_45, &f}, std::tuple{O::ORIENT_B, ROTATION_135, &b}}) {
        SCOPED_TRACE(orientation);
        TubeRowLists rows;
        CTubesDetector::CollectChains(orientation, tables.pixelToCell[rotation], map->data(), visited.data(),
                                      direction.data(), rows);
        const int points = Count(visited.data(), 255);
        EXPECT_EQ(points, 19);
        EXPECT_EQ(Count(direction.data(), 0), kQvgaPixels);   // diagonal chains carry bin 0
        int listed = 0;
        for (int r = 0; r < TubeRowLists::kRows; ++r) {
            listed += rows.counts[r];
        }
        // F: every point in its row and the row above, the seed also in the row below.
        EXPECT_EQ(listed, orientation == O::ORIENT_F ? 2 * points + 1 : points);
        // Every point's cell column is listed in its own frame row.
        for (int p = 0; p < kQvgaPixels; ++p) {
            if (visited[p] != 0) {
                const int cell = tables.pixelToCell[rotation][p];
                const int16_t* row = rows.Row(cell / kCellFrameSide);
                const int n = rows.counts[cell / kCellFrameSide];
                EXPECT_NE(std::find(row, row + n, cell % kCellFrameSide), row + n) << p;
            }
        }
    }
}

TEST(TubesDetector, NoSeedInTheMargins)
{
    std::vector<uint8_t> x = Flat(0);
    DrawLine(x, 10, 0, 10, 239);     // left of column 18
    DrawLine(x, 305, 0, 305, 239);   // from column 302 on
    DrawLine(x, 150, 0, 150, 17);    // above row 18
    DrawLine(x, 200, 222, 200, 239); // from row 222 on
    std::vector<uint8_t> visited(kQvgaPixels);
    std::vector<uint8_t> direction(kQvgaPixels);
    TubeRowLists rows;
    CTubesDetector::CollectChains(O::ORIENT_X, GetRotationTables().pixelToCell[ROTATION_0], x.data(), visited.data(),
                                  direction.data(), rows);
    EXPECT_EQ(Count(visited.data(), 255), 0);
}

TEST(TubesDetector, PairGapsAtTheWidthLimits)
{
    const RotationTables& tables = GetRotationTables();
    const float ones[40] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<uint8_t> direction = Flat(0);
    // Row 150: gaps 6 (kept), 22 (dropped); row 151: gaps 5 (dropped), 21 (kept), unsorted input.
    TubeRowLists rows;
    TubeRowLists left;
    TubeRowLists right;
    for (int v : {100, 107, 130}) {
        rows.Append(150, static_cast<int16_t>(v));
    }
    for (int v : {128, 100, 106}) {
        rows.Append(151, static_cast<int16_t>(v));
    }
    CTubesDetector::PairFilter(tables.cellToPixel[ROTATION_0], rows, direction.data(), ones, 6, 22, left, right);
    ASSERT_EQ(left.counts[150], 1);
    EXPECT_EQ(left.Row(150)[0], 100);
    EXPECT_EQ(right.Row(150)[0], 107);
    ASSERT_EQ(left.counts[151], 1);
    EXPECT_EQ(left.Row(151)[0], 106);
    EXPECT_EQ(right.Row(151)[0], 128);

    // Drawing: R - L equal to minWidth is drawn, equal to maxWidth is not.
    TubeRowLists pl[2];
    TubeRowLists pr[2];
    pl[0].Append(150, 100);
    pr[0].Append(150, 106);
    pl[1].Append(160, 100);
    pr[1].Append(160, 122);
    const TubeRowLists* lefts[2] = {&pl[0], &pl[1]};
    const TubeRowLists* rights[2] = {&pr[0], &pr[1]};
    std::vector<uint8_t> mask = Flat(0);
    std::vector<uint8_t> out = Flat(0);
    const uint8_t* dirs[2] = {direction.data(), direction.data()};
    CTubesDetector::createTubes(tables.cellToPixel[ROTATION_0], 4, 6, 22, lefts, rights, mask.data(), out.data(), ones,
                                dirs);
    EXPECT_EQ(Count(mask.data(), 255), 9);
    for (int c = 103 - 4; c <= 103 + 4; ++c) {
        const int p = (150 - 80) * kQvgaWidth + c - 40;
        EXPECT_EQ(mask[p], 255);
        EXPECT_EQ(out[p], 0);
    }
    EXPECT_EQ(Count(out.data(), 255), kQvgaPixels - 9);
}

TEST(TubesDetector, PairFilterMatchesThePlainRule)
{
    TubesRun run;
    const RotationTables& tables = GetRotationTables();
    std::mt19937 rng(5);
    for (int orientation : {O::ORIENT_X, O::ORIENT_Y}) {
        const ERotation rotation = orientation == O::ORIENT_X ? ROTATION_0 : ROTATION_90;
        float factors[40];
        for (int n = 0; n < 40; ++n) {
            factors[n] = run.stage.ScanWidthFactor(orientation, n);
        }
        float tubeFactors[20];
        for (int n = 0; n < 20; ++n) {
            tubeFactors[n] = run.stage.TubeWidthFactor(orientation, n);
        }
        const std::vector<int32_t> copy(tables.cellToPixel[rotation], tables.cellToPixel[rotation] + kCellCount);
        std::vector<uint8_t> direction(kQvgaPixels);
        for (auto& d : direction) {
            d = static_cast<uint8_t>(rng() % 20);
        }
        for (int trial = 0; trial < 20; ++trial) {
            TubeRowLists rows;
            for (int r = 0; r < TubeRowLists::kRows; ++r) {
                const int n = static_cast<int>(rng() % 41);
                for (int i = 0; i < n; ++i) {
                    // Columns of the image in this frame, with repeats; odd rows span the whole frame
                    // (cells off the image, the last words of the bit set).
                    rows.Append(r, static_cast<int16_t>(r % 2 == 0 ? 80 + rng() % 240 : rng() % kCellFrameSide));
                }
            }
            TubeRowLists a[2];
            TubeRowLists b[2];
            const int minWidth = 3 + trial % 5;
            const int maxWidth = 12 + trial;
            PlainPairFilter(tables.cellToPixel[rotation], rows, direction.data(), factors, minWidth, maxWidth, b[0], b[1]);
            // The frame's own table (its cells are computed) and a copy of it (read as it is).
            for (const int32_t* toPixel : {tables.cellToPixel[rotation], copy.data()}) {
                CTubesDetector::PairFilter(toPixel, rows, direction.data(), factors, minWidth, maxWidth, a[0], a[1]);
                for (int r = 0; r < TubeRowLists::kRows; ++r) {
                    ASSERT_EQ(a[0].counts[r], b[0].counts[r]) << r;
                    for (int i = 0; i < a[0].counts[r]; ++i) {
                        ASSERT_EQ(a[0].Row(r)[i], b[0].Row(r)[i]);
                        ASSERT_EQ(a[1].Row(r)[i], b[1].Row(r)[i]);
                    }
                }
            }
            // Drawing the pairs, also those whose segments leave the image, reads both alike.
            const TubeRowLists* lefts[2] = {&a[0], &b[0]};
            const TubeRowLists* rights[2] = {&a[1], &b[1]};
            const uint8_t* dirs[2] = {direction.data(), direction.data()};
            std::vector<uint8_t> mask[2] = {Flat(0), Flat(0)};
            std::vector<uint8_t> out[2] = {Flat(0), Flat(0)};
            const int32_t* toPixel[2] = {tables.cellToPixel[rotation], copy.data()};
            for (int k = 0; k < 2; ++k) {
                CTubesDetector::createTubes(toPixel[k], 45, minWidth, maxWidth, lefts, rights, mask[k].data(),
                                            out[k].data(), tubeFactors, dirs);
            }
            EXPECT_GT(Count(mask[0].data(), 255), 1000);
            ASSERT_EQ(mask[0], mask[1]);
            ASSERT_EQ(out[0], out[1]);
        }
    }
}

TEST(TubesDetector, FullRowsDropFurtherPoints)
{
    // 50 vertical chains cross every row between 40 and 100 of the X frame.
    std::vector<uint8_t> x = Flat(0);
    for (int i = 0; i < 50; ++i) {
        DrawLine(x, 30 + 5 * i, 40, 30 + 5 * i, 100);
    }
    std::vector<uint8_t> visited(kQvgaPixels);
    std::vector<uint8_t> direction(kQvgaPixels);
    TubeRowLists rows;
    CTubesDetector::CollectChains(O::ORIENT_X, GetRotationTables().pixelToCell[ROTATION_0], x.data(), visited.data(),
                                  direction.data(), rows);
    EXPECT_EQ(rows.counts[70 + 80], TubeRowLists::kRowCapacity);
    EXPECT_EQ(rows.Row(70 + 80)[TubeRowLists::kRowCapacity - 1], 30 + 5 * 39 + 40);
}

TEST(TubesDetector, DrawsTubesAcrossParallelEdgesOfEveryOrientation)
{
    TubesRun run(3);
    std::vector<std::vector<uint8_t>> maps(kNumEdgeMaps, Flat(0));
    maps[0] = VerticalPair(100, 115, 60, 120);   // X1: a vertical arm 14 pixels across
    auto frame = run.Run(maps);
    const uint8_t* mask = frame->m_tubeMaps[0]->m_data;
    const uint8_t* dirX = frame->m_tubeMaps[1]->m_data;
    // Middle column 107, half length 4, on the rows of the chains.
    for (int r = 60; r <= 120; r += 10) {
        for (int c = 103; c <= 111; ++c) {
            EXPECT_EQ(mask[r * kQvgaWidth + c], 255) << r << "," << c;
            EXPECT_EQ(dirX[r * kQvgaWidth + c], 0);
        }
        EXPECT_EQ(mask[r * kQvgaWidth + 102], 0);
        EXPECT_EQ(mask[r * kQvgaWidth + 112], 0);
    }
    EXPECT_EQ(Count(frame->m_tubeMaps[2]->m_data, 255), kQvgaPixels);   // nothing in Y
    EXPECT_EQ(frame->m_tubeMaps[0], run.stage.Output().m_tubeMaps[0]);

    // Y1: a horizontal arm; F1: a "/" arm; B1: a "\" arm. Each draws into its own direction image.
    for (const int map : {2, 4, 6}) {
        SCOPED_TRACE(map);
        std::vector<std::vector<uint8_t>> m(kNumEdgeMaps, Flat(0));
        m[map] = Flat(0);
        if (map == 2) {
            DrawLine(m[map], 60, 100, 140, 100);
            DrawLine(m[map], 60, 114, 140, 114);
        } else if (map == 4) {
            DrawLine(m[map], 100, 160, 160, 100);
            DrawLine(m[map], 110, 170, 170, 110);
        } else {
            DrawLine(m[map], 100, 100, 160, 160);
            DrawLine(m[map], 110, 90, 170, 150);
        }
        TubesRun r(3);
        auto f = r.Run(m);
        const int out = 1 + map / 2;
        EXPECT_GT(Count(f->m_tubeMaps[0]->m_data, 255), 20);
        EXPECT_EQ(Count(f->m_tubeMaps[out]->m_data, 255) + Count(f->m_tubeMaps[0]->m_data, 255), kQvgaPixels);
        if (map == 2) {
            EXPECT_EQ(f->m_tubeMaps[out]->m_data[107 * kQvgaWidth + 100], 10);
        } else {
            // Diagonal segments always carry bin 0.
            EXPECT_EQ(Count(f->m_tubeMaps[out]->m_data, 0), Count(f->m_tubeMaps[0]->m_data, 255));
        }
    }
}

TEST(TubesDetector, WidthCalibrationFromTheForearms)
{
    CCalibrationData& calibration = CCalibrationData::GetInstance();
    TubesRun run(3);
    // Forearm edges 18 to 22 apart (peak 20) around column 100, rows 100..200 of the X map of source 1.
    const int wave[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    std::vector<uint8_t> forearm = Flat(0);
    DrawLine(forearm, 90, 100, 90, 200);
    for (int r = 100; r <= 200; ++r) {
        forearm[r * kQvgaWidth + 110 + wave[r % 8]] = 255;
    }
    run.Run({forearm});
    auto frame = Frame(2, CALIB);
    frame->m_skeleton = std::make_shared<CSkeleton>();
    frame->m_skeleton->m_leftArm->m_lower->m_first = CPoint(100, 200);   // elbow
    frame->m_skeleton->m_leftArm->m_lower->m_second = CPoint(100, 100);  // palm above it

    calibration.SetLongSleeve(false);
    EXPECT_EQ(run.stage.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_FLOAT_EQ(run.stage.MinTubeWidth(), 6.0f);

    calibration.SetLongSleeve(true);
    {
        LogCapture capture;
        EXPECT_EQ(run.stage.OnSuccessfulCalibration(Frame(3, CALIB)), RC_OK);
        EXPECT_TRUE(capture.Contains("CTubesDetector::OnSuccessfulCalibration: pointer skeleton is null. failed to "
                                     "retrieve frame data",
                                     LogLevel::Error));
        EXPECT_FLOAT_EQ(run.stage.MaxTubeWidth(), 22.0f);
    }
    EXPECT_EQ(run.stage.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_FLOAT_EQ(run.stage.MinTubeWidth(), 8.0f);
    EXPECT_NEAR(run.stage.MaxTubeWidth(), 33.333f, 1e-3f);

    // Forearm points off the map read nothing and leave the widths.
    TubesRun off(3);
    off.Run({VerticalPair(90, 110, 100, 200)});
    frame->m_skeleton->m_leftArm->m_lower->m_first = CPoint(900, 2000);
    frame->m_skeleton->m_leftArm->m_lower->m_second = CPoint(-700, -900);
    EXPECT_EQ(off.stage.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_FLOAT_EQ(off.stage.MinTubeWidth(), 6.0f);
    calibration.Reset();
}

TEST(TubesDetector, HistogramPassSamplesRowsBetweenElbowAndPalm)
{
    std::vector<uint8_t> direction = Flat(255);
    for (int r = 0; r < kQvgaHeight; ++r) {
        direction[r * kQvgaWidth + 90] = 0;
        direction[r * kQvgaWidth + 110] = 3;
    }
    int histogram[50] = {};
    int samples = 0;
    CTubesDetector::updateHist(histogram, direction.data(), 3, 25, CPoint(100, 200), CPoint(100, 100), samples);
    EXPECT_EQ(samples, 60);   // rows 125 .. 184
    EXPECT_EQ(histogram[20], 60);
    // Palm below the elbow: no rows.
    CTubesDetector::updateHist(histogram, direction.data(), 3, 25, CPoint(100, 100), CPoint(100, 200), samples);
    EXPECT_EQ(samples, 60);
}

TEST(TubesDetector, CopiesOwnTheirWorkImages)
{
    TubesRun run(3);
    run.Run({VerticalPair(100, 115, 60, 120)});
    CTubesDetector copy;
    copy = run.stage;
    const std::vector<uint8_t> before(copy.DirectionMap(O::ORIENT_X, 1), copy.DirectionMap(O::ORIENT_X, 1) + kQvgaPixels);
    EXPECT_NE(copy.DirectionMap(O::ORIENT_X, 1), run.stage.DirectionMap(O::ORIENT_X, 1));
    run.Run({Flat(0)}, 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), copy.DirectionMap(O::ORIENT_X, 1)));
    const CTubesDetector constructed(copy);
    EXPECT_NE(constructed.DirectionMap(O::ORIENT_X, 1), copy.DirectionMap(O::ORIENT_X, 1));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), constructed.DirectionMap(O::ORIENT_X, 1)));
    EXPECT_EQ(Count(run.stage.DirectionMap(O::ORIENT_X, 1), 255), kQvgaPixels);
    EXPECT_EQ(run.stage.Description(), "TubesDetector");
    EXPECT_EQ(CTubesDetector::kRegistryIndex, 6);
    CTubesDetector fresh;
    ASSERT_EQ(fresh.Init(), RC_OK);
    EXPECT_EQ(fresh.ProcessFrame(Frame(9)), RC_MISSING_OBJECT);   // no edge maps
}

// A detector that has run earlier frames clears only what they marked: every later frame must give
// what a fresh detector gives, in the outputs and in every visited and direction map.
TEST(TubesDetector, LaterFramesMatchAFreshDetector)
{
    std::mt19937 rng(52);
    auto randomMaps = [&rng]() {
        std::vector<std::vector<uint8_t>> maps(kNumEdgeMaps, Flat(0));
        std::uniform_int_distribution<int> x(0, kQvgaWidth - 1);
        std::uniform_int_distribution<int> y(0, kQvgaHeight - 1);
        std::uniform_int_distribution<int> reach(-40, 40);
        for (auto& map : maps) {
            for (int line = 0; line < 60; ++line) {
                const int x0 = x(rng);
                const int y0 = y(rng);
                DrawLine(map, x0, y0, std::clamp(x0 + reach(rng), 0, kQvgaWidth - 1),
                         std::clamp(y0 + reach(rng), 0, kQvgaHeight - 1));
            }
        }
        return maps;
    };
    // Every frame leaves distance state 2 for the next.
    auto run = [](TubesRun& tubes, const std::vector<std::vector<uint8_t>>& maps, uint32_t id) {
        auto frame = Frame(id);
        frame->m_currDistanceState = 2;
        for (int i = 0; i < kNumEdgeMaps; ++i) {
            frame->m_edgeMaps[i] = Plane(maps[i]);
        }
        EXPECT_EQ(tubes.stage.ProcessFrame(frame), RC_OK);
        return frame;
    };
    TubesRun running(2);
    for (uint32_t id = 1; id <= 4; ++id) {
        const auto maps = randomMaps();
        TubesRun fresh(2);
        const auto got = run(running, maps, id);
        const auto want = run(fresh, maps, id);
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(std::equal(got->m_tubeMaps[i]->m_data, got->m_tubeMaps[i]->m_data + kQvgaPixels,
                                   want->m_tubeMaps[i]->m_data))
                << "frame " << id << " tube map " << i;
        }
        for (int o = 0; o < 4; ++o) {
            for (int s = 1; s <= 2; ++s) {
                EXPECT_TRUE(std::equal(running.stage.VisitedMap(o, s), running.stage.VisitedMap(o, s) + kQvgaPixels,
                                       fresh.stage.VisitedMap(o, s)))
                    << "frame " << id << " visited " << o << "/" << s;
                EXPECT_TRUE(std::equal(running.stage.DirectionMap(o, s),
                                       running.stage.DirectionMap(o, s) + kQvgaPixels, fresh.stage.DirectionMap(o, s)))
                    << "frame " << id << " direction " << o << "/" << s;
            }
        }
        EXPECT_GT(Count(got->m_tubeMaps[0]->m_data, 255), 0) << "frame " << id;
    }
}

// The collection stops hopeless chains early; what it keeps must be what tracing every seed to
// its end keeps, on maps dense with short and long chains of every slant.
TEST(TubesDetector, CollectionKeepsWhatFullTracingKeeps)
{
    const RotationTables& tables = GetRotationTables();
    const ERotation rotations[4] = {ROTATION_0, ROTATION_90, ROTATION_45, ROTATION_135};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, kQvgaWidth - 1);
    std::uniform_int_distribution<int> y(0, kQvgaHeight - 1);
    std::uniform_int_distribution<int> reach(-30, 30);
    std::uniform_int_distribution<int> speck(0, 19);
    int fullRows = 0;
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        std::vector<uint8_t> map = Flat(0);
        for (int line = 0; line < 400; ++line) {
            const int x0 = x(rng);
            const int y0 = y(rng);
            DrawLine(map, x0, y0, std::clamp(x0 + reach(rng), 0, kQvgaWidth - 1),
                     std::clamp(y0 + reach(rng), 0, kQvgaHeight - 1));
        }
        for (uint8_t& pixel : map) {
            if (speck(rng) == 0) {
                pixel = 255;
            }
        }
        // Every seed traced to its end with the public tracers, in the collection's seed order.
        std::vector<uint8_t> want(kQvgaPixels);
        TubeRowLists wantRows;
        int kept = 0;
        TubeChain chain;
        const bool columns = orientation == O::ORIENT_Y;
        for (int sy = O::kMargin; sy < kQvgaHeight - O::kMargin; sy += columns ? 1 : O::kSeedStep) {
            for (int sx = O::kMargin; sx < kQvgaWidth - O::kMargin; sx += columns ? O::kSeedStep : 1) {
                if (map[sy * kQvgaWidth + sx] == 0 || want[sy * kQvgaWidth + sx] != 0) {
                    continue;
                }
                if (orientation >= O::ORIENT_F) {
                    CTubesDetector::TraceDiagonal(map.data(), sx, sy, orientation == O::ORIENT_F, chain);
                } else {
                    CTubesDetector::TraceStraight(map.data(), sx, sy, columns, chain);
                }
                if (chain.count >= O::kMargin) {
                    ++kept;
                    for (int i = 0; i < chain.count; ++i) {
                        const int p = (sy + chain.dy[i]) * kQvgaWidth + sx + chain.dx[i];
                        want[p] = 255;
                        const int cell = tables.pixelToCell[rotations[orientation]][p];
                        const int row = cell / kCellFrameSide;
                        const auto column = static_cast<int16_t>(cell % kCellFrameSide);
                        // F points also count for the row above, the seed for the one below too.
                        const int first = orientation == O::ORIENT_F ? row - 1 : row;
                        const int last = orientation == O::ORIENT_F && i == 0 ? row + 1 : row;
                        for (int r = std::max(first, 0); r <= std::min(last, kCellFrameSide - 1); ++r) {
                            wantRows.Append(r, column);
                        }
                    }
                }
            }
        }
        std::vector<uint8_t> visited(kQvgaPixels);
        std::vector<uint8_t> direction(kQvgaPixels);
        TubeRowLists rows;
        CTubesDetector::CollectChains(orientation, tables.pixelToCell[rotations[orientation]], map.data(),
                                      visited.data(), direction.data(), rows);
        EXPECT_GT(kept, 20);
        EXPECT_EQ(visited, want);
        EXPECT_EQ(rows.counts, wantRows.counts);
        EXPECT_EQ(rows.values, wantRows.values);   // same points in the same order, full rows included
        fullRows += static_cast<int>(std::count(rows.counts.begin(), rows.counts.end(), TubeRowLists::kRowCapacity));
    }
    EXPECT_GT(fullRows, 0);
}

// The whole detection against the rules written out plainly, on dense maps: lines of every slant,
// specks, lines on and beside the seed bounds, and combs that fill rows past their 40 entries.
TEST(TubesDetector, MatchesThePlainRulesOnDenseMaps)
{
    std::mt19937 rng(2052);
    std::uniform_int_distribution<int> x(0, kQvgaWidth - 1);
    std::uniform_int_distribution<int> y(0, kQvgaHeight - 1);
    std::uniform_int_distribution<int> reach(-45, 45);
    std::uniform_int_distribution<int> speck(0, 24);
    auto denseMaps = [&](int frame) {
        std::vector<std::vector<uint8_t>> maps(kNumEdgeMaps, Flat(0));
        for (int i = 0; i < kNumEdgeMaps; ++i) {
            std::vector<uint8_t>& map = maps[i];
            for (int line = 0; line < 120; ++line) {
                const int x0 = x(rng);
                const int y0 = y(rng);
                DrawLine(map, x0, y0, std::clamp(x0 + reach(rng), 0, kQvgaWidth - 1),
                         std::clamp(y0 + reach(rng), 0, kQvgaHeight - 1));
            }
            // Seed bounds: the last seed column 301, the first column without seeds 302, and the
            // rows just inside and outside the seed rows; lines that start there and run inwards.
            const int edge = frame % 3;
            DrawLine(map, 301 + edge, 20, 301 + edge, 100);
            DrawLine(map, 17 + edge, 130, 17 + edge, 230);
            DrawLine(map, 100, 17 + edge, 180, 17 + edge);
            DrawLine(map, 120, 220 + edge, 220, 220 + edge);
            DrawLine(map, 302, 150, 250, 202);
            DrawLine(map, 17, 60, 69, 8);
            // A comb: more edge points than a row list holds in many frame rows.
            for (int c = 0; c < 48; ++c) {
                DrawLine(map, 20 + 6 * c, 150 + (i + c) % 4, 22 + 6 * c, 190);
            }
            for (uint8_t& pixel : map) {
                if (speck(rng) == 0) {
                    pixel = speck(rng) == 0 ? 128 : 255;   // a few non-edge values that still seed
                }
            }
        }
        return maps;
    };
    int tubePixels = 0;
    for (const int32_t state : {3, 0, 5}) {
        SCOPED_TRACE(state);
        TubesRun run(state);
        limbtest::PlainTubes plain;
        for (uint32_t id = 1; id <= 3; ++id) {
            const auto maps = denseMaps(static_cast<int>(id));
            auto frame = Frame(id);
            frame->m_currDistanceState = state;
            for (int i = 0; i < kNumEdgeMaps; ++i) {
                frame->m_edgeMaps[i] = Plane(maps[i]);
            }
            ASSERT_EQ(run.stage.ProcessFrame(frame), RC_OK);
            const uint8_t* edges[4][2];
            for (int o = 0; o < 4; ++o) {
                for (int s = 0; s < 2; ++s) {
                    edges[o][s] = maps[2 * o + s].data();
                }
            }
            plain.Run(edges, run.stage, state);
            ASSERT_EQ(plain.FirstDifference(*frame, run.stage), "") << "frame " << id;
            tubePixels += Count(frame->m_tubeMaps[0]->m_data, 255);
        }
    }
    EXPECT_GT(tubePixels, 10000);
}
