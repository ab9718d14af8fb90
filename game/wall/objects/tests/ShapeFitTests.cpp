// The shape fit: weights and offset, hips rule, player halves, stamping (clamping, 2 x 2 stamps
// and the spare row, boxes without extent), the fallbacks without tuning or game data, and a
// body mask rebuilt by the avatar against a map whose opening is that body.
#include <cmath>

#include "WallObjectsFixture.h"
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
    float hip = 10.0f;
    bool skeleton = true;
    GetWallObjectHooks().scaledJoints = [&](int32_t w, int32_t h, std::vector<CVector2>& joints) {
        EXPECT_EQ(w, kX);
        EXPECT_EQ(h, kY);
        joints = {CVector2(5.0f, hip), CVector2(0, 0)};
        return skeleton;
    };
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
}

TEST_F(ShapeFitTest, HipRowFromTheTrackersMaskJoints) {
    wall.SetCalcScoreOnlyFromLegsUp(true);
    WallTrackingHook saved = GetWallTrackingHook();
    static const std::vector<uint8_t> mask(320 * 240, 0);
    GetWallTrackingHook().gameMask = [](int32_t& w, int32_t& h) -> const uint8_t* {
        w = 320;
        h = 240;
        return mask.data();
    };
    GetWallTrackingHook().scaledJoints = [](std::vector<CVector3>& joints) {
        joints = {CVector3(160.0f, 40.0f, 1.0f)};   // 40 of 240 mask rows: grid row 10 of 64
        return true;
    };
    FitOf({});
    EXPECT_EQ(counts.totals[0], (kY - 53) * kX);
    GetWallTrackingHook().scaledJoints = [](std::vector<CVector3>&) { return false; };
    FitOf({});
    EXPECT_EQ(counts.totals[0], kY * kX);
    GetWallTrackingHook() = saved;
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
