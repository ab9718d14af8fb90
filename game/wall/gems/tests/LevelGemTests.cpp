// The level drives the pickup, spline-gem and bumper managers it links by Id: their objects
// enter the track by distance, gems are collected as the track passes the player, and the
// managers' objects count in the end time and the maximum score.
#include "brisko_wall_level_testing/LevelFixture.h"
#include "wallgems/CBumperManager.h"
#include "wall/CFlashManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"

namespace brisko::test {
namespace {

class LevelGemTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        RegisterGemObjectClasses();
        one = Make<CGameAvatar>();
        one->SetId("ID_GAME_AVATAR");
        avatars->SetPlayerOne(one);
        pickups = Make<CPickupManager>();
        pickups->SetId("ID_PICKUP_MANAGER");
        splines = Make<CSplineGemManager>();
        splines->SetId("ID_SPLINE_GEM_MANAGER");
        bumpers = Make<CBumperManager>();
        bumpers->SetId("ID_BUMPER_MANAGER");
        data->SetTrackSpeed(10.0f);
        data->SetStartTime(0.0f);
        for (float t : {3.0f, 4.0f}) {
            auto* r = Make<CPickupData>();
            r->SetStartTime(t);
            pickups->AddPickupsData(r);
        }
        auto* row = Make<CSplineGemData>();
        row->SetGemCount(3);
        row->SetStartTime(5.0f);
        splines->AddSplineGemsData(row);
        auto* b = Make<CBumperData>();
        b->SetStartTime(6.0f);
        bumpers->AddBumpersData(b);
    }
    void TearDown() override {
        // A level never initialised is deleted by the base fixture.
        if (initialised) {
            level->Uninitialize();
            initialised = false;
            level = nullptr;
        }
        LevelTest::TearDown();
    }
    CGameAvatar* one = nullptr;
    CPickupManager* pickups = nullptr;
    CSplineGemManager* splines = nullptr;
    CBumperManager* bumpers = nullptr;
};

TEST_F(LevelGemTest, ManagersBuildCountAndCollectThroughTheLevel) {
    level->SetId("ID_LEVEL");
    Start();
    ASSERT_EQ(pickups->GetPickups().size(), 2u);
    ASSERT_EQ(splines->GetGems().size(), 3u);
    ASSERT_EQ(bumpers->GetBumpers().size(), 1u);
    EXPECT_FLOAT_EQ(level->GetLastObjectTime(), 6.0f);
    EXPECT_EQ(level->ComputeMaxScore(), 5 * game->GetPickupScore() + game->GetBumperScore());
    // The player stands where the first gem passes.
    std::vector<SAvatarPoint> body = {{0.0f, 0.0f, 0.0f, 0.0f}};
    one->SetPlayerPoints(body);
    CPickupObject* first = pickups->GetPickups()[0];
    Run(0.05f, 200, [&] { return first->IsCollected(); });
    ASSERT_TRUE(first->IsCollected());
    EXPECT_TRUE(first->GetIsOnTrack());
    EXPECT_NEAR(level->GetTimeCursor(), 3.0f, 0.1f);
    EXPECT_EQ(Left()->GetGemsPoints() + Right()->GetGemsPoints(), game->GetPickupScore());
    // The spline's first gem follows at 5 s.
    CPickupObject* gem = splines->GetGems()[0];
    Run(0.05f, 200, [&] { return gem->IsCollected(); });
    EXPECT_TRUE(gem->IsCollected());
    EXPECT_NEAR(level->GetTimeCursor(), 5.0f, 0.1f);
}

TEST_F(LevelGemTest, FlashesReachThePickupBatchAndTheDebrisGroups) {
    auto* debris = Make<CPhysicalObjectsManager>();
    level->SetPhysicalObjectsManager(debris);
    ASSERT_NE(debris->GetFlashShaderGroup(), nullptr);
    EXPECT_EQ(level->GetDebrisShaderGroup(), debris->GetFlashShaderGroup());
    EXPECT_EQ(FlashRuleOf(pickups->GetClassName(), false), EFlashRule::PickupManager);
    auto* owner = dynamic_cast<IFlashShaderGroupOwner*>(static_cast<CSceneNode*>(pickups));
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner->GetFlashShaderGroup(), nullptr);
    level->SetPhysicalObjectsManager(nullptr);
    EXPECT_EQ(level->GetDebrisShaderGroup(), nullptr);
}

}  // namespace
}  // namespace brisko::test
