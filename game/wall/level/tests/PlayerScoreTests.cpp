// Player score: category counters, the score step from the level's maximum, the reset of a
// new level and the unsaved properties.
#include "brisko_wall_level_testing/LevelFixture.h"

namespace brisko {
namespace {

using test::LevelTest;

TEST_F(LevelTest, CategoryPointsGoToTheirCounterOnly) {
    CPlayerScore* s = Left();
    ASSERT_NE(s, nullptr);
    s->AddCategoryPoints(10, CPlayerScore::kBumpers);
    // Category 4 matches none of the four counters: the bumper count stays at 10 instead of 20,
    // and the others hold only their own points.
    s->AddCategoryPoints(10, 4);
    s->AddCategoryPoints(7, CPlayerScore::kGems);
    s->AddCategoryPoints(3, CPlayerScore::kSquids);
    s->AddCategoryPoints(5, CPlayerScore::kWalls);
    EXPECT_EQ(s->GetBumpersPoints(), 10);
    EXPECT_EQ(s->GetGemsPoints(), 7);
    EXPECT_EQ(s->GetSquidsPoints(), 3);
    EXPECT_EQ(s->GetWallsPoints(), 5);
    // Category points do not add up into the score itself, which has its own setter.
    EXPECT_EQ(s->GetScorePoints(), 0);
}

TEST_F(LevelTest, ScoreStepFromTheMaximum) {
    grades[4]->SetCompletionScore(100);
    for (int i = 0; i < 10; ++i) Wall(1.0f + static_cast<float>(i));   // maximum 1000
    Start();
    CPlayerScore* s = Left();
    s->SetLevel(level);
    s->SetLevelData(data);
    struct Case {
        int32_t points;
        int32_t step;
    };
    // A step is reached only by a score strictly above its threshold. With the maximum of 1000, 50
    // points still give step 0 and 51 give step 1, while 750 give step 4 and 751 give step 5.
    for (Case c : {Case{750, 4}, Case{751, 5}, Case{50, 0}, Case{51, 1}, Case{160, 2}, Case{310, 3}}) {
        s->SetScorePoints(c.points);
        s->ComputeScoreStep();
        EXPECT_EQ(s->GetScoreStep(), c.step) << c.points;
    }
    // A maximum of 0: any positive score reaches step 5, a score of 0 none.
    game->SetCompletionHighData(nullptr);
    s->SetScorePoints(1);
    s->ComputeScoreStep();
    EXPECT_EQ(s->GetScoreStep(), 5);
    // The step is worked out afresh on each call, so it also falls, here from 5 back to 0.
    s->SetScorePoints(0);
    s->ComputeScoreStep();
    EXPECT_EQ(s->GetScoreStep(), 0);
    // Without the level the step stays.
    s->SetLevel(nullptr);
    // 900 points would give step 5 if the step were computed, so the 0 left from before shows that
    // the call changed nothing.
    s->SetScorePoints(900);
    s->ComputeScoreStep();
    EXPECT_EQ(s->GetScoreStep(), 0);
}

TEST_F(LevelTest, NewLevelClearsCountersButNotTheStep) {
    CPlayerScore* s = Left();
    s->SetScorePoints(40);
    s->SetWallsPoints(40);
    // Start clears the points and the high-score flag but leaves this value, so a step from before
    // lasts until ComputeScoreStep runs with a level set.
    s->SetScoreStep(3);
    s->SetHasShownHiScore(true);
    Start();
    EXPECT_EQ(s->GetScorePoints(), 0);
    EXPECT_EQ(s->GetWallsPoints(), 0);
    EXPECT_FALSE(s->GetHasShownHiScore());
    EXPECT_EQ(s->GetScoreStep(), 3);
}

TEST_F(LevelTest, ScorePropertiesAreNotSaved) {
    for (const char* name : {"ScorePoints", "ScoreStep", "WallsPoints", "GemsPoints", "SquidsPoints", "BumpersPoints",
                             "LevelData", "Level", "HasShownHiScore"}) {
        CPropertyInfo* p = Left()->FindProperty(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FALSE(p->IsSaved()) << name;
    }
    // FindValue reports success by its result and writes the value through its second argument, so
    // both are checked.
    int32_t side = -1;
    EXPECT_TRUE(AvatarSideConverter().FindValue("Right", side));
    EXPECT_EQ(side, AVATAR_SIDE_Right);
}

}  // namespace
}  // namespace brisko
