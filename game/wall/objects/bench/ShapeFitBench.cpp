// The shape fit of one wall for two players, each rebuilt from a full-body 320 x 240 mask, on a
// 128 x 64 map with the hips rule: what the level does when a wall reaches the players.
#include <benchmark/benchmark.h>

#include <vector>

#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallObjects.h"

namespace {

using namespace brisko;

// A shaped wall whose map is an opening in the middle of the grid.
class CBenchShapedWall : public CWallBasedObject {
public:
    bool GetShapeMap(const std::vector<int8_t>*& out) const override {
        out = &map;
        return true;
    }
    CVector3 GetShapeBoxMin() const override { return CVector3(-2, 0, 0); }
    CVector3 GetShapeBoxMax() const override { return CVector3(2, 3, 0.2f); }
    std::vector<int8_t> map;
};

// Every pixel of the body: the worst case of a player filling the frame.
std::vector<uint8_t> FullBody() {
    std::vector<uint8_t> mask(320 * 240, 0);
    for (int y = 10; y < 240; ++y)
        for (int x = 20; x < 300; ++x) mask[y * 320 + x] = 255;
    return mask;
}

void BM_ShapeFitTwoPlayers(benchmark::State& state) {
    RegisterWallClasses();
    RegisterWallObjectClasses();
    // A tracker whose twenty joints sit at one point of the grid.
    struct FixedJointTracker : CWebcamTrackerOff {
        bool JointsScaledTo(int32_t, int32_t, std::vector<CVector2>& joints) const override {
            joints.assign(20, CVector2(64.0f, 30.0f));
            return true;
        }
    } tracker;
    SetWebcamTracker(&tracker);
    const std::vector<uint8_t> mask = FullBody();
    auto* one = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    auto* two = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    one->UpdateFromMask(SMaskView{mask.data(), 320, 240});
    two->UpdateFromMask(SMaskView{mask.data(), 320, 240});
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    avatars->SetPlayerOne(one);
    avatars->SetPlayerTwo(two);
    CGameData game;
    CWallShapeGameData tuning;
    CBenchShapedWall wall;
    wall.SetGameData(&game);
    wall.SetWallShapeGameData(&tuning);
    std::vector<uint8_t> solid(128 * 64, 1);
    for (int r = 0; r < 50; ++r)
        for (int c = 40; c < 88; ++c) solid[r * 128 + c] = 0;
    wall.map = ClassifyShapeCells(solid, 128, 64, 4, 2);
    SShapeFitCounts counts;
    std::vector<uint8_t> grid;
    for (auto _ : state) benchmark::DoNotOptimize(wall.ComputeShapeFit(counts, grid, 2));
    state.counters["points"] = double(one->GetPlayerPointCount() + two->GetPlayerPointCount());
    avatars->SetPlayerOne(nullptr);
    avatars->SetPlayerTwo(nullptr);
    SetWebcamTracker(nullptr);
}
BENCHMARK(BM_ShapeFitTwoPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
