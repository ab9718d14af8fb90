// The shape fit: weights and offset, hips rule, player halves, stamping (clamping, 2 x 2 stamps
// and the spare row, boxes without extent), the fallbacks without tuning or game data, and a
// body mask rebuilt by the avatar against a map whose opening is that body.
#include <algorithm>
#include <cmath>
#include <limits>

#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "wall/CAvatarManager.h"
#include "wallobjects/WallObjects.h"

namespace brisko {

// A wall whose map and box are given directly.
class CTestShapedWall : public CWallBasedObject {
    BRISKO_REFLECTED_CLASS(CTestShapedWall, CWallBasedObject)
public:
    CTestShapedWall() { BRISKO_CONSTRUCT_CLASS(); }
    bool GetShapeMap(const std::vector<int8_t>*& out) const override {
        out = &map;
        return hasShape;
    }
    CVector3 GetShapeBoxMin() const override { return boxMin; }
    CVector3 GetShapeBoxMax() const override { return boxMax; }
    std::vector<int8_t> map;
    bool hasShape = true;
    CVector3 boxMin{0, 0, 0}, boxMax{128, 64, 0.2f};
};
BRISKO_IMPLEMENT_CLASS(CTestShapedWall, CWallBasedObject, false)
void CTestShapedWall::RegisterProperties(CClassInfo*) {}

namespace {

constexpr int32_t kX = 128, kY = 64;

class ShapeFitTest : public test::WallObjectsTest {
protected:
    void SetUp() override {
        WallObjectsTest::SetUp();
        wall.SetGameData(&game);
        wall.SetWallShapeGameData(&tuning);
        wall.SetCalcScoreOnlyFromLegsUp(false);
        wall.map.assign(kX * kY, 0);
    }
    // Cells [c0, c1) x [r0, r1) get the category.
    void Paint(int32_t c0, int32_t c1, int32_t r0, int32_t r1, int8_t category) {
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c) wall.map[r * kX + c] = category;
    }
    // Points on the centres of the cells [c0, c1) x [r0, r1) of the 128 x 64 unit box.
    static std::vector<SAvatarPoint> Cells(int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
        std::vector<SAvatarPoint> p;
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c) p.push_back({float(c), float(r), 0, 0});
        return p;
    }
    float FitOf(const std::vector<SAvatarPoint>& points, int32_t players = CWallBasedObject::kPlayersBoth) {
        grid.assign(kX * kY + kX + 1, 0);
        wall.RasterisePoints(points.data(), int32_t(points.size()), grid);
        counts = SShapeFitCounts();
        wall.CountCategoryCells(wall.map, grid, kX, kY, players, wall.ChooseHipRow(kY), counts);
        const SShapeTuning shapeTuning(wall.GetWallShapeGameData());
        const int32_t* w = shapeTuning.weights;
        score = best = 0;
        for (int i = 0; i < 5; ++i) score += w[i] * counts.covered[i];
        best = w[3] * counts.totals[3] + w[4] * counts.totals[4];
        return std::max(0.0f, best > 0 ? float(score) / float(best) + game.GetCompletionOffset()
                                        : game.GetCompletionOffset());
    }

    CGameData game;
    CWallShapeGameData tuning;
    CTestShapedWall wall;
    std::vector<uint8_t> grid;
    SShapeFitCounts counts;
    int32_t score = 0, best = 0;
};

TEST_F(ShapeFitTest, ExactOpeningScoresOnePlusOffsetAndSolidWallScoresNothing) {
    Paint(40, 80, 10, 50, 4);
    Paint(40, 80, 10, 11, 3);
    EXPECT_FLOAT_EQ(FitOf(Cells(40, 80, 10, 50)), 1.0f + 0.3f);
    EXPECT_EQ(counts.covered[3], 40);
    EXPECT_EQ(counts.covered[4], 40 * 39);
    EXPECT_EQ(FitOf(Cells(0, 20, 0, 40)), 0.0f);
    EXPECT_EQ(counts.covered[0], 800);
}

TEST_F(ShapeFitTest, HipRowChoosesTheCountedRows) {
    wall.SetCalcScoreOnlyFromLegsUp(true);
    // A tracker whose joints, scaled to the grid, put the hip on a chosen row.
    struct GridJointTracker : CWebcamTrackerOff {
        float hip = 10.0f;
        bool skeleton = true;
        bool JointsScaledTo(int32_t w, int32_t h, std::vector<CVector2>& joints) const override {
            EXPECT_EQ(w, kX);
            EXPECT_EQ(h, kY);
            joints = {CVector2(5.0f, hip), CVector2(0, 0)};
            return skeleton;
        }
    } tracker;
    SetWebcamTracker(&tracker);
    float& hip = tracker.hip;
    bool& skeleton = tracker.skeleton;
    const std::pair<float, int32_t> cases[] = {{10.0f, 53}, {10.9f, 53}, {0.0f, 63}, {63.0f, 0}, {64.0f, 0},
                                               {-1.0f, 0},  {NAN, 0}};
    for (const auto& [y, firstRow] : cases) {
        hip = y;
        FitOf({});
        EXPECT_EQ(counts.totals[0], (kY - firstRow) * kX) << y;
    }
    skeleton = false;
    FitOf({});
    EXPECT_EQ(counts.totals[0], kY * kX);
    // Legs below the hips are not counted.
    hip = 32.0f;
    skeleton = true;
    FitOf(Cells(0, 10, 0, 20));
    EXPECT_EQ(counts.covered[0], 0);
    SetWebcamTracker(nullptr);
}

TEST_F(ShapeFitTest, HipRowFromTheTrackersMaskJoints) {
    wall.SetCalcScoreOnlyFromLegsUp(true);
    IWebcamTracker& saved = WebcamTracker();
    // A tracker with a 320 x 240 mask and one hip joint while it has a skeleton.
    struct HipJointTracker : CWebcamTrackerOff {
        std::vector<uint8_t> mask = std::vector<uint8_t>(320 * 240, 0);
        bool skeleton = true;
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            w = 320;
            h = 240;
            return mask.data();
        }
        bool ScaledJoints(std::vector<CVector3>& joints) const override {
            if (!skeleton) return false;
            joints = {CVector3(160.0f, 40.0f, 1.0f)};   // 40 of 240 mask rows: grid row 10 of 64
            return true;
        }
    } tracker;
    SetWebcamTracker(&tracker);
    FitOf({});
    EXPECT_EQ(counts.totals[0], (kY - 53) * kX);
    tracker.skeleton = false;
    FitOf({});
    EXPECT_EQ(counts.totals[0], kY * kX);
    SetWebcamTracker(&saved);
}

TEST_F(ShapeFitTest, PlayersZeroAndOneCountTheirHalf) {
    FitOf(Cells(0, kX, 0, 1), CWallBasedObject::kPlayerLeft);
    EXPECT_EQ(counts.totals[0], kY * kX / 2);
    EXPECT_EQ(counts.covered[0], kX / 2);
    FitOf(Cells(kX / 2 - 1, kX / 2 + 1, 0, 1), CWallBasedObject::kPlayerRight);
    EXPECT_EQ(counts.covered[0], 1);
    EXPECT_EQ(counts.totals[0], kY * kX / 2);
}

TEST_F(ShapeFitTest, PointsOutsideTheBoxAreClampedAndDoubleDotsUseTheSpareRow) {
    FitOf({{-50.0f, 1000.0f, 0, 0}, {1e9f, -3.0f, 0, 0}});
    EXPECT_EQ(grid[(kY - 1) * kX + 0], 1);
    EXPECT_EQ(grid[0 * kX + kX - 1], 1);
    tuning.SetDoublePlayerDots(true);
    // Last column of row 5: column 0 of row 6 gets the second stamp.
    FitOf({{127.0f, 5.0f, 0, 0}});
    EXPECT_EQ(grid[5 * kX + 127], 1);
    EXPECT_EQ(grid[6 * kX + 0], 1);
    EXPECT_EQ(grid[6 * kX + 127], 1);
    EXPECT_EQ(grid[7 * kX + 0], 1);
    // Last row: the stamp above lands in the spare row, which is never counted.
    FitOf({{10.0f, 63.0f, 0, 0}});
    EXPECT_EQ(grid[kY * kX + 10], 1);
    EXPECT_EQ(grid[kY * kX + 11], 1);
    EXPECT_EQ(counts.covered[0], 2);
}

// Doubled dots on scattered points (edges, corners, outside the box) over a grid that already
// holds cells: each point stamps its cell, the next one and the two below, and nothing else.
TEST_F(ShapeFitTest, DoubleDotsStampFourCellsPerPointOverWhatTheGridHolds) {
    tuning.SetDoublePlayerDots(true);
    std::vector<SAvatarPoint> points = {{0, 0, 0, 0},     {120, 0, 0, 0},  {0, 63, 0, 0},   {127, 63, 0, 0},
                                        {-5, 30, 0, 0},   {300, 12, 0, 0}, {64.4f, 31.6f, 0, 0}};
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float px = float(seed >> 8 & 0xFFFF) / 65535.0f * 120.0f + 4.0f;
        seed = seed * 1664525u + 1013904223u;
        const float py = float(seed >> 8 & 0xFFFF) / 65535.0f * 56.0f + 4.0f;
        points.push_back({px, py, 0, 0});
    }
    std::vector<uint8_t> expected(kX * kY + kX + 1, 0);
    for (int32_t c = 0; c < kX; c += 7) expected[static_cast<size_t>(c) * 3] = 1;
    grid = expected;
    for (const SAvatarPoint& p : points) {
        const int32_t column = std::clamp(int32_t(std::clamp(p.x / 128.0f * kX + 0.5f, 0.0f, kX - 1.0f)), 0, kX - 1);
        const int32_t row = std::clamp(int32_t(std::clamp(p.y / 64.0f * kY + 0.5f, 0.0f, kY - 1.0f)), 0, kY - 1);
        const int32_t at = row * kX + column;
        expected[at] = expected[at + 1] = expected[at + kX] = expected[at + kX + 1] = 1;
    }
    wall.RasterisePoints(points.data(), int32_t(points.size()), grid);
    EXPECT_EQ(grid, expected);
}

// Every point lands in the cell of the written formula whichever width of vector places it:
// alone (one at a time), in fours, in eights and in a mixed batch, on boxes of awkward sizes, with
// points on cell borders, outside the box, signed zeros, subnormals, huge values, infinities and NaN.
TEST_F(ShapeFitTest, PointsLandInTheSameCellsAtEveryVectorWidth) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<SAvatarPoint> points = {{0, 0, 0, 0},       {-0.0f, -0.0f, 0, 0}, {0.5f, 0.5f, 0, 0},
                                        {127.5f, 63.5f, 0, 0}, {128, 64, 0, 0},  {-0.5f, -0.49999997f, 0, 0},
                                        {1e-40f, -1e-40f, 0, 0}, {3e38f, -3e38f, 0, 0}, {inf, 5, 0, 0},
                                        {5, -inf, 0, 0},    {nan, 5, 0, 0},       {5, nan, 0, 0},
                                        {64.4999f, 31.5001f, 0, 0}, {2.1e9f, 2.2e9f, 0, 0}};
    for (int c = 0; c <= 128; c += 9) points.push_back({c - 0.5f, c * 0.5f - 0.5f, 0, 0});
    uint32_t seed = 777;
    for (int i = 0; i < 1500; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float px = float(seed >> 8 & 0xFFFF) / 65535.0f * 140.0f - 6.0f;
        seed = seed * 1664525u + 1013904223u;
        points.push_back({px, float(seed >> 8 & 0xFFFF) / 65535.0f * 76.0f - 6.0f, 0, 0});
    }
    const struct {
        CVector3 min, max;
    } boxes[] = {{{0, 0, 0}, {128, 64, 0.2f}}, {{-1.37f, 0.11f, 0}, {1.93f, 2.2f, 0.2f}},
                 {{3.3f, -7.7f, 0}, {131.1f, 51.9f, 0.2f}}, {{0, 0, 0}, {0, 64, 0.2f}}, {{5, 5, 0}, {-5, -5, 0}}};
    const int32_t spare = kX * kY;
    for (const auto& box : boxes) {
        wall.boxMin = box.min;
        wall.boxMax = box.max;
        // The written formula; points without a place go to the spare row.
        const float sx = box.max.x - box.min.x, sy = box.max.y - box.min.y;
        std::vector<uint8_t> all(kX * kY + kX + 1, 0);
        for (const SAvatarPoint& p : points) {
            const float u = (p.x - box.min.x) / sx * float(kX) + 0.5f;
            const float v = (p.y - box.min.y) / sy * float(kY) + 0.5f;
            int32_t at = spare;
            if (std::isfinite(u) && std::isfinite(v))
                at = int32_t(std::clamp(v, 0.0f, kY - 1.0f)) * kX + int32_t(std::clamp(u, 0.0f, kX - 1.0f));
            all[at] = 1;
            for (int copies : {1, 4, 8, 13}) {
                const std::vector<SAvatarPoint> same(size_t(copies), p);
                grid.assign(kX * kY + kX + 1, 0);
                wall.RasterisePoints(same.data(), copies, grid);
                std::vector<uint8_t> one(grid.size(), 0);
                one[at] = 1;
                ASSERT_EQ(grid, one) << p.x << ", " << p.y << " in " << copies << " copies, box " << box.min.x;
            }
        }
        grid.assign(kX * kY + kX + 1, 0);
        wall.RasterisePoints(points.data(), int32_t(points.size()), grid);
        EXPECT_EQ(grid, all) << "box " << box.min.x;
    }
}

TEST_F(ShapeFitTest, BoxWithoutExtentStampsNothing) {
    wall.boxMax = CVector3(0, 64, 0);
    FitOf(Cells(0, 5, 0, 5));
    EXPECT_EQ(counts.covered[0], 0);
    wall.boxMax = CVector3(128, 0, 0);
    FitOf(Cells(0, 5, 0, 5));
    EXPECT_EQ(counts.covered[0], 0);
}

TEST_F(ShapeFitTest, ComputeShapeFitFallsBackAndRejectsMapsOfAnotherGrid) {
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    ASSERT_NE(avatars, nullptr);
    SShapeFitCounts c;
    std::vector<uint8_t> buffer;
    int32_t maxScore = -1, sum = -1;
    Paint(0, kX, 0, kY, 4);
    // No players: the sum is 0, the fit is the offset and lands in FillScore.
    game.SetCompletionOffset(0.25f);
    EXPECT_FLOAT_EQ(wall.ComputeShapeFit(c, buffer, 2, &maxScore, &sum), 0.25f);
    EXPECT_EQ(maxScore, kX * kY);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(game.GetFillScore(), 0.25f);
    EXPECT_EQ(buffer.size(), size_t(kX * kY + kX + 1));
    // Without game data: offset 0.3 and nothing written.
    wall.SetGameData(nullptr);
    game.SetFillScore(-1.0f);
    EXPECT_FLOAT_EQ(wall.ComputeShapeFit(c, buffer, 2), 0.3f);
    EXPECT_EQ(game.GetFillScore(), -1.0f);
    // Without tuning the grid is 128 x 64 with the default weights.
    wall.SetWallShapeGameData(nullptr);
    EXPECT_FLOAT_EQ(wall.ComputeShapeFit(c, buffer, 2, &maxScore), 0.3f);
    EXPECT_EQ(maxScore, kX * kY * 1);
    // A map of another size, no map, or a grid out of range give 0.
    wall.SetWallShapeGameData(&tuning);
    tuning.SetPixelCountOnX(64);
    EXPECT_EQ(wall.ComputeShapeFit(c, buffer, 2), 0.0f);
    tuning.SetPixelCountOnX(0);
    EXPECT_EQ(wall.ComputeShapeFit(c, buffer, 2), 0.0f);
    tuning.SetPixelCountOnX(kX);
    wall.hasShape = false;
    EXPECT_EQ(wall.ComputeShapeFit(c, buffer, 2), 0.0f);
}

TEST_F(ShapeFitTest, BodyMaskRebuiltByTheAvatarFitsItsOwnOpening) {
    // A 320 x 240 mask of a standing figure; the box is the avatar's 4 x 3 metre frame.
    std::vector<uint8_t> mask(320 * 240, 0);
    auto fill = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) mask[y * 320 + x] = 255;
    };
    fill(145, 175, 40, 70);    // head
    fill(130, 190, 70, 150);   // body
    fill(135, 155, 150, 239);  // legs
    fill(165, 185, 150, 239);
    auto* avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    avatar->UpdateFromMask(SMaskView{mask.data(), 320, 240});
    ASSERT_GT(avatar->GetPlayerPointCount(), 1000);
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    avatars->SetPlayerOne(avatar);
    wall.boxMin = CVector3(-2, 0, 0);
    wall.boxMax = CVector3(2, 3, 0.2f);
    // The opening is exactly the stamped body.
    std::vector<uint8_t> body(kX * kY + kX + 1, 0);
    wall.RasterisePlayerPoints(avatar, body);
    std::vector<uint8_t> solid(kX * kY);
    for (int i = 0; i < kX * kY; ++i) solid[i] = body[i] ? 0 : 1;
    wall.map = ClassifyShapeCells(solid, kX, kY, 4, 2);
    SShapeFitCounts c;
    std::vector<uint8_t> buffer;
    EXPECT_FLOAT_EQ(wall.ComputeShapeFit(c, buffer, 2), 1.3f);
    EXPECT_EQ(c.covered[0] + c.covered[1], 0);
    // Moved half a metre aside it hits the wall and loses.
    wall.boxMin.x += 0.5f;
    wall.boxMax.x += 0.5f;
    EXPECT_LT(wall.ComputeShapeFit(c, buffer, 2), 0.3f);
    avatars->SetPlayerOne(nullptr);
    avatar->Uninitialize();
}

}  // namespace
}  // namespace brisko
