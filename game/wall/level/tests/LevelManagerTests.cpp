// The managers the level drives through their interfaces: the invasion step each frame, bricks
// by grade (whole and per side), the debris node's flags on pause and reset, battle walls filed
// as they register, and invasion objects in the maximum score.
#include <limits>
#include <string>
#include <vector>

#include "brisko_wall_level_testing/LevelFixture.h"

namespace brisko {
namespace {

// Writes down each call the level makes, so that a test can compare the whole sequence and not
// just the fact of a call.
class CStandInInvasions : public CBaseClass, public ILevelInvasionManager {
    BRISKO_REFLECTED_CLASS(CStandInInvasions, CBaseClass)
public:
    CStandInInvasions() { BRISKO_CONSTRUCT_CLASS(); }
    void Reset() override { calls.push_back("Reset"); }
    void SetUpGroups() override { calls.push_back("SetUpGroups"); }
    void DetachAll() override { calls.push_back("DetachAll"); }
    void UpdateObjects(float, float, int32_t& value, float nextWallTime) override {
        calls.push_back("UpdateObjects");
        nextWalls.push_back(nextWallTime);
        // A recognisable value: "ScoreHits 7" in the record proves that the level hands on what
        // UpdateObjects wrote.
        value = 7;
    }
    void ScoreHits(int32_t value, float) override { calls.push_back("ScoreHits " + std::to_string(value)); }
    void ActivateDueObjects(float) override { calls.push_back("ActivateDueObjects"); }
    void RecallAll() override { calls.push_back("RecallAll"); }
    // Enters the maximum score as four objects, each worth the game data's invasion score.
    int32_t ObjectCount() const override { return 4; }
    std::vector<std::string> calls;
    std::vector<float> nextWalls;
};
BRISKO_IMPLEMENT_CLASS(CStandInInvasions, CBaseClass, false)
void CStandInInvasions::RegisterProperties(CClassInfo*) {}

// Records one entry per spawn, true for lots and false for few, so an empty list means no bricks
// were asked for.
class CStandInDebris : public CBaseClass, public ILevelDebris {
    BRISKO_REFLECTED_CLASS(CStandInDebris, CBaseClass)
public:
    CStandInDebris() { BRISKO_CONSTRUCT_CLASS(); }
    CSceneNode* DebrisNode() override { return node; }
    void SpawnBricks(bool lots) override { spawns.push_back(lots); }
    void ClearBricks() override { ++clears; }
    void UpdateDebris(float) override { ++updates; }
    CSceneNode* node = nullptr;
    std::vector<bool> spawns;
    int clears = 0, updates = 0;
};
BRISKO_IMPLEMENT_CLASS(CStandInDebris, CBaseClass, false)
void CStandInDebris::RegisterProperties(CClassInfo*) {}

class LevelManagerTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        invasions = Make<CStandInInvasions>();
        // The Ids must be set before Start, because the level finds its managers by Id while it
        // initialises.
        invasions->SetId("ID_INVASION_OBJECT_MANAGER");
        debris = Make<CStandInDebris>();
        debris->node = Make<CSceneNode>();
        debris->SetId("ID_PHYSICAL_OBJECTS_MANAGER");
    }
    CStandInInvasions* invasions = nullptr;
    CStandInDebris* debris = nullptr;
};

TEST_F(LevelManagerTest, InvasionStepRunsInOrderWithTheNextWallAndRecallsNearTheEnd) {
    data->SetTrackLength(10.0f);   // recall once the track time passes 10 - 5
    // A start time above the two second delay makes the first update run the level. That update
    // works from 4.9, below the limit of 5, and moves the time to 5.1 for the next one.
    data->SetStartTime(4.9f);
    Wall(5.5f);
    Start();
    EXPECT_EQ(invasions->calls, (std::vector<std::string>{"Reset", "SetUpGroups"}));
    invasions->calls.clear();
    level->Update(0.2f);
    EXPECT_EQ(invasions->calls,
              (std::vector<std::string>{"UpdateObjects", "ScoreHits 7", "ActivateDueObjects"}));
    EXPECT_FLOAT_EQ(invasions->nextWalls.back(), 5.5f);
    invasions->calls.clear();
    level->Update(0.2f);   // track time 5.1
    EXPECT_EQ(invasions->calls.back(), "RecallAll");
    level->SetTrackCursor(1000.0f);   // no wall left: the largest float
    level->Update(0.0f);
    EXPECT_EQ(invasions->nextWalls.back(), std::numeric_limits<float>::max());
    // One wall at the top grade gives 500, and the four invasion objects add their score.
    EXPECT_EQ(level->ComputeMaxScore(), 500 + 4 * game->GetInvasionScore());
}

TEST_F(LevelManagerTest, BricksByGradeWholeAndPerSide) {
    struct Case {
        bool leftLots, leftFew, rightLots, rightFew;
        std::vector<bool> perSide;   // spawns of a versus wall
    };
    // Both sides must earn bricks for a versus wall to drop them, and the big amount needs lots on
    // both. Lots with few gives the small amount, few with nothing gives none, and there is one
    // spawn for the wall, not one per side.
    const Case cases[] = {
        {true, false, true, false, {true}},
        {true, false, false, true, {false}},
        {false, true, false, true, {false}},
        {false, true, false, false, {}},
        {true, false, false, false, {}},
        // A grade with both flags gives the big amount only.
        {true, true, true, true, {true}},
        {true, true, false, true, {false}},
        {true, true, false, false, {}},
    };
    // Left side graded High (1.0), right side Good (0.8).
    for (const Case& c : cases) {
        grades[4]->SetSpawnLotsOfBricks(c.leftLots);
        grades[4]->SetSpawnFewBricks(c.leftFew);
        grades[3]->SetSpawnLotsOfBricks(c.rightLots);
        grades[3]->SetSpawnFewBricks(c.rightFew);
        debris->spawns.clear();
        level->SetLevelGameType(LEVEL_GAME_TYPE_Versus);
        // Scores are set directly, without running a wall: 1.0 is above 0.9 and picks High, 0.8 is
        // above 0.7 and picks Good.
        level->SetFillScores(1.0f, 0.8f);
        auto* wall = Make<CWallBasedObject>();
        // Start is not called here, so the links that initialising would make by Id are set by
        // hand.
        level->SetGameData(game);
        level->SetPhysicalObjectsManager(debris);
        level->PlayCompletionEffectsPerSide(wall);
        EXPECT_EQ(debris->spawns, c.perSide) << c.leftLots << c.leftFew << c.rightLots << c.rightFew;
        // A whole wall follows its one grade: lots before few.
        debris->spawns.clear();
        level->SetLevelGameType(LEVEL_GAME_TYPE_Single);
        level->PlayCompletionEffects(wall);
        // The single wall is graded High, the left side's grade above, so the left flags alone
        // decide. With both flags set the result is one entry, true.
        const std::vector<bool> whole =
            c.leftLots ? std::vector<bool>{true} : c.leftFew ? std::vector<bool>{false} : std::vector<bool>{};
        EXPECT_EQ(debris->spawns, whole);
    }
}

TEST_F(LevelManagerTest, DebrisShowsWhileTheLevelRunsAndStopsWhenPaused) {
    // Hidden beforehand, so that the visible node after Start is the level's doing.
    debris->node->SetHidden(true);
    Start();
    EXPECT_FALSE(debris->node->IsHidden());
    level->Update(0.1f);
    EXPECT_EQ(debris->updates, 1);
    // Switched on by hand, so that Pause has something to clear and Resume something to bring
    // back.
    debris->node->SetUpdated(true);
    level->Pause();
    EXPECT_FALSE(debris->node->IsUpdated());
    level->Resume();
    EXPECT_TRUE(debris->node->IsUpdated());
    // Ended inside the test to look at the node afterwards. The debris and the invasions stay
    // alive, since the fixture's object list holds them until TearDown.
    level->Uninitialize();
    initialised = false;
    level = nullptr;   // freed by Uninitialize
    EXPECT_TRUE(debris->node->IsHidden());
    EXPECT_FALSE(debris->node->IsUpdated());
    EXPECT_GE(debris->clears, 1);
    EXPECT_EQ(invasions->calls.back(), "DetachAll");
}

}  // namespace
}  // namespace brisko
