// The running level: start delay, first update, cursors and seeks, pulsation, the end time,
// the wall cursor with grades, points, stops and versus sides, visibility and the maximum score.
#include <cmath>

#include "brisko_core_testing/TestStreams.h"
#include "brisko_wall_level_testing/LevelFixture.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"

namespace brisko {
namespace {

using test::LevelTest;

// The level's own properties stand in the order the property window lists them, and the saved
// text keeps that order in each of its two groups.
TEST_F(LevelTest, OwnPropertiesKeepOneOrderListedAndSaved) {
    // This list is the contract: a property added, removed or moved in the level's registration
    // must be changed here too.
    const std::vector<std::string> order = {"LevelNode",   "WallTransparentNode", "BatchData",          "GameData",
                                            "TrackData",   "Background",          "SpeedFactor",        "MusicCursor",
                                            "TrackCursor", "TimeCursor",          "SuccessTextManager", "PhysicalObjectsManager",
                                            "TutorialManager", "LevelEditor"};
    std::vector<std::string> names;
    for (const CPropertyInfo* p : CLevel::GetClassInfo()->GetOwnProperties()) names.push_back(p->GetName());
    EXPECT_EQ(names, order);
    level->SetSpeedFactor(0.5f);
    level->SetGameData(game);
    test::StringWriteStream out(false);
    {
        CStructuredStorage storage(&out);
        ASSERT_EQ(SaveObject(level, storage, ""), kOk);
    }
    const std::string text = out.Data();
    // The first brace divides the saved text into its two groups.
    const size_t links = text.find('{');
    ASSERT_NE(links, std::string::npos) << text;
    // Each group is searched on its own with the position starting again at 0, since the order
    // holds within a group and not across both.
    for (const auto& [from, to] : {std::pair<size_t, size_t>{0, links}, {links, text.size()}}) {
        const std::string group = text.substr(from, to - from);
        size_t last = 0;
        std::string previous;
        for (const std::string& name : order) {
            // The line start before the name and the space after it match a whole property name,
            // so GameData is not found inside a longer one.
            const size_t at = group.find("\n\t" + name + " ");
            // A name may be absent from a group, because it belongs to the other one or is not
            // saved at all, as LevelEditor.
            if (at == std::string::npos) continue;
            EXPECT_GT(at, last) << name << " before " << previous << " in\n" << text;
            last = at;
            previous = name;
        }
    }
    // Guards the loop above: if no name were found, it would skip them all and pass.
    EXPECT_NE(text.find("SpeedFactor"), std::string::npos) << text;
    EXPECT_NE(text.find("GameData"), std::string::npos) << text;
}

TEST_F(LevelTest, StartsOnlyAfterTwoSecondsAndMovesInThatUpdate) {
    Wall(30.0f);
    Start();
    level->Update(0.0f);
    EXPECT_EQ(level->GetState(), LEVELS_STATE_NOT_STARTED);
    // The delay is compared with the elapsed time before the frame's step is added. That is why
    // the update that begins at 2.0 still waits, although it ends at 2.5, and the following one
    // starts the level.
    for (int i = 0; i < 4; ++i) level->Update(0.5f);
    EXPECT_FLOAT_EQ(level->GetTimeElapsed(), 2.0f);
    level->Update(0.5f);   // elapsed exactly 2.0: not yet
    EXPECT_EQ(level->GetState(), LEVELS_STATE_NOT_STARTED);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 0.0f);
    level->Update(0.5f);   // elapsed 2.5: starts, and already advances
    EXPECT_EQ(level->GetState(), LEVELS_STATE_STARTED);
    EXPECT_FLOAT_EQ(level->GetSpeedFactor(), 1.0f);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 0.5f);
    // The starting update already moves: 0.5 s at a speed of 10 gives 5.
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 5.0f);
    // Five seconds after the last wall: 30 + 5.
    EXPECT_FLOAT_EQ(level->GetEndTime(), 35.0f);
    level->Update(0.5f);
    EXPECT_EQ(level->GetState(), LEVELS_STATE_PLAYING);
}

TEST_F(LevelTest, LaterStartTimeStartsOnTheFirstUpdate) {
    // 2.5 s lies beyond the two second delay, so an update of zero length is enough to start. The
    // track cursor stands at 2.5 x 10 = 25 before that.
    data->SetStartTime(2.5f);
    Start();
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 25.0f);
    level->Update(0.0f);
    EXPECT_EQ(level->GetState(), LEVELS_STATE_STARTED);
}

// The level asks the object under "ID_LEVEL_EDITOR" (the editor's window) for its start time, with
// its level data; without that object, or when it asks for nothing, the level data's time holds.
TEST_F(LevelTest, TheLevelEditorLinkChoosesTheStartTime) {
    // A run-time link: never written into a saved level.
    ASSERT_NE(level->FindProperty("LevelEditor"), nullptr);
    EXPECT_FALSE(level->FindProperty("LevelEditor")->IsSaved());
    data->SetStartTime(2.5f);
    std::vector<std::pair<CBaseClass*, const CLevelData*>> asked;
    float answer = 0.0f;
    bool asks = true;
    // The hook reads answer and asks by reference, so the later parts of the test change its reply
    // without setting it again.
    GetLevelHooks().editorStartTime = [&](CBaseClass* editor, const CLevelData* levelData, float& start) {
        asked.emplace_back(editor, levelData);
        if (asks) start = answer;
        return asks;
    };
    // The link goes by Id, so an object of another class can play the window.
    CBaseClass* window = Make<CGameData>();
    window->SetId("ID_LEVEL_EDITOR");
    answer = 7.0f;
    Start();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, window);
    EXPECT_EQ(asked[0].second, data);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 7.0f);
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 70.0f);
    // Links and start time are settled while a level initialises, so each part of the test needs a
    // new level. Uninitialize frees the old one, and the flag stays false until Start sets it
    // again.
    level->Uninitialize();
    initialised = false;

    // Asking for nothing keeps the level data's time.
    level = static_cast<CLevel*>(CLevel::CreateInstance());
    asks = false;
    Start();
    // The hook was asked a second time, but its refusal leaves the 2.5 s of the level data in
    // force.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 2.5f);
    level->Uninitialize();
    initialised = false;

    // Without the window the hook is not asked.
    window->SetId("");
    level = static_cast<CLevel*>(CLevel::CreateInstance());
    asks = true;
    Start();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 2.5f);
}

TEST_F(LevelTest, FirstUpdateRunsWithLevelUpdateOff) {
    // Turns off this one option and leaves others at their defaults.
    GetLevelHooks().option = [](const char* name, bool def) { return std::string(name) == "DoLevelUpdate" ? false : def; };
    Start();
    // The first update adds its 0.25 s in spite of the option; the second is the one that must
    // change nothing.
    level->Update(0.25f);
    EXPECT_FLOAT_EQ(level->GetTimeElapsed(), 0.25f);
    level->Update(0.25f);
    EXPECT_FLOAT_EQ(level->GetTimeElapsed(), 0.25f);
}

TEST_F(LevelTest, EndsFiveSecondsAfterTheLastObject) {
    Wall(30.0f);
    Start();
    // 1000 frames are 100 s, far past the expected end, so a level that doesn't end fails the test
    // and can't hang it.
    const int frames = Run(0.1f, 1000, [&] { return level->GetState() == LEVELS_STATE_ENDED; });
    ASSERT_LT(frames, 1000);
    // The end is decided from the elapsed time before the last frame's step, so that step is taken
    // off again. The small tolerance covers the sum of many 0.1 s steps.
    EXPECT_GE(level->GetTimeElapsed() - 0.1f, 35.0f - 1e-3f);
    // The time cursor stands still during the two second delay and stays that far behind: about
    // 35.1 - 2 = 33.1.
    EXPECT_NEAR(level->GetTimeCursor(), 33.1f, 0.05f);
    ASSERT_GE(lines.size(), 3u);
    // A search from the end limited to position 0 tests for a prefix, so whatever follows in the
    // log line is free to change.
    EXPECT_EQ(lines[lines.size() - 2].rfind("Changing state to LEVELS_STATE_ENDED, isMusicPlaying=false, m_eCurrentState=3", 0), 0u);
    EXPECT_EQ(lines.back().rfind("m_fTimeElapsed = ", 0), 0u);
}

TEST_F(LevelTest, TrackCursorOnAWallSkipsIt) {
    CWallBasedObject* a = Wall(1.0f);
    Wall(2.0f);
    Wall(3.0f);
    Start();
    struct Case {
        float cursor;
        int32_t next;
    };
    // Walls stand at 10, 20 and 30. A cursor exactly on a wall counts it as passed, so 10 already
    // gives index 1, and 35 gives 3, the number of walls, which means none is left.
    for (Case c : {Case{0.0f, 0}, Case{10.0f, 1}, Case{10.01f, 1}, Case{20.0f, 2}, Case{35.0f, 3}}) {
        level->SetTrackCursor(c.cursor);
        EXPECT_EQ(level->GetNextWallIndex(), c.next) << c.cursor;
    }
    // A backward seek shows the wall again.
    level->SetTimeCursor(0.5f);
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 5.0f);
    EXPECT_FLOAT_EQ(level->GetTimeElapsed(), 0.5f);
    EXPECT_TRUE(a->GetIsOnTrack());
    EXPECT_EQ(level->GetNextWallIndex(), 0);
}

TEST_F(LevelTest, PulsationOnAndBetweenBeats) {
    Start();
    // Half a beat, 1/3 s, is the low point with 0. The time -1 s lies one and a half beats before
    // the start and still gives the full 0.15, so negative times take the value at 0.
    struct Case {
        float t;
        float expected;
    };
    // BPM 90: a beat every 2/3 s; default amplitude 0.15.
    for (Case c : {Case{-1.0f, 0.15f}, Case{0.0f, 0.15f}, Case{1.0f / 3.0f, 0.0f}, Case{2.0f / 3.0f - 1e-4f, 0.15f}})
        EXPECT_NEAR(level->ComputePulsation(c.t), c.expected, 1e-3f) << c.t;
}

TEST_F(LevelTest, PulseCurveInterpolatesAndSameTimeTakesTheLaterValue) {
    auto pulse = [&](float t, float v) {
        auto* p = Make<CPulseData>();
        p->SetTime(t);
        p->SetValue(v);
        data->AddPulseData(p);
    };
    // Added out of time order on purpose; the two pulses at 2 s keep the order in which they were
    // added, 1.0 before 0.5.
    pulse(2.0f, 1.0f);
    pulse(0.0f, 0.0f);
    pulse(2.0f, 0.5f);
    pulse(4.0f, 0.5f);
    data->SetTrackBPM(60.0f);   // beats on whole seconds: the beat term is 1 there
    Start();
    // Halfway from 0 at 0 s to 1 at 2 s.
    EXPECT_NEAR(level->ComputePulsation(1.0f), 0.5f, 1e-4f);
    const float atTwo = level->ComputePulsation(2.0f);
    // The two pulses at 2 s span no time, so interpolating between them would divide by zero. The
    // value must be finite and is that of the earlier pulse, reached at the end of its span.
    EXPECT_TRUE(std::isfinite(atTwo));
    EXPECT_NEAR(atTwo, 1.0f, 1e-4f);
    EXPECT_NEAR(level->ComputePulsation(3.0f), 0.5f, 1e-4f);   // after the two pulses at 2 s: the later one
    // After questions about later times, a seek back must make the first span answer again.
    level->SetTrackCursor(0.0f);
    EXPECT_NEAR(level->ComputePulsation(1.0f), 0.5f, 1e-4f);
}

TEST_F(LevelTest, CompletionGradesAreStrict) {
    Start();
    struct Case {
        float fill;
        int grade;
    };
    // A fill equal to a limit stays in the lower grade: 0.3 is still grade 0 and 0.31 is grade 1.
    // A fill above 1 keeps the top grade.
    for (Case c : {Case{0.0f, 0}, Case{0.3f, 0}, Case{0.31f, 1}, Case{0.5f, 1}, Case{0.7f, 2}, Case{0.9f, 3},
                   Case{0.91f, 4}, Case{1.3f, 4}})
        EXPECT_EQ(level->SelectCompletionData(c.fill), grades[c.grade]) << c.fill;
}

TEST_F(LevelTest, WallsScoreAtTheLineAndEarnTheirGrade) {
    // A fill of 0.3 sits exactly on the lowest limit and so earns the lowest grade, worth 0
    // points.
    CWallBasedObject* high = Wall(3.0f, 1.0f);
    CWallBasedObject* low = Wall(4.0f, 0.3f);
    Start();
    // Stops just short of the first wall at 30, to show that nearness alone doesn't score it.
    Run(0.05f, 200, [&] { return level->GetTrackCursor() >= 29.0f; });
    EXPECT_FALSE(high->GetScored());
    EXPECT_EQ(level->GetUpcomingWall(), high);
    Run(0.05f, 200, [&] { return high->GetScored(); });
    EXPECT_GE(level->GetTrackCursor(), 30.0f);
    // One frame moves the cursor by 0.05 x 10 = 0.5, so the wall must score within about a frame
    // of its position.
    EXPECT_LT(level->GetTrackCursor(), 30.6f);
    EXPECT_EQ(level->GetLastScoredWall(), high);
    EXPECT_FLOAT_EQ(level->GetLastFillScore(), 1.0f);
    EXPECT_EQ(Left()->GetWallsPoints(), 500);
    Run(0.05f, 200, [&] { return low->GetScored(); });
    EXPECT_EQ(Left()->GetWallsPoints(), 500);   // the lowest grade gives 0
    EXPECT_EQ(Right()->GetWallsPoints(), 0);
    EXPECT_EQ(Left()->GetScorePoints(), 0);     // credited by the score texts only
    // One fit for each wall, with both players taken together, since this is not a versus level.
    EXPECT_EQ(fits, (std::vector<int32_t>{CWallBasedObject::kPlayersBoth, CWallBasedObject::kPlayersBoth}));
}

// Each scored wall is recorded in its order with its fit, the grade's name and the grade's points.
TEST_F(LevelTest, ScoredWallsAreRecordedWithTheirFitGradeAndPoints) {
    const char* names[5] = {"Lower", "Low", "Average", "Good", "High"};
    for (int32_t i = 0; i < 5; ++i) grades[i]->SetName(names[i]);
    Wall(3.0f, 1.0f);
    Wall(4.0f, 0.6f);
    Wall(5.0f, 0.1f);
    Start();
    EXPECT_TRUE(level->GetScoredWalls().empty());
    // 400 frames are 20 s, which covers the start delay and the last wall at 5 s.
    Run(0.05f, 400, [&] { return level->GetScoredWalls().size() == 3; });
    const auto& scored = level->GetScoredWalls();
    ASSERT_EQ(scored.size(), 3u);
    // 0.6 lies above 0.5 but not above 0.7, so it is Average with 200 points; 0.1 is under the
    // first limit and earns none. Together the three walls give the left score 500 + 200 + 0 =
    // 700.
    const struct {
        float fill;
        const char* grade;
        int32_t points;
    } expected[] = {{1.0f, "High", 500}, {0.6f, "Average", 200}, {0.1f, "Lower", 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(scored[i].fill, expected[i].fill) << i;
        EXPECT_EQ(scored[i].grade, expected[i].grade) << i;
        EXPECT_EQ(scored[i].points, expected[i].points) << i;
        EXPECT_EQ(scored[i].shape, "") << i;   // not a wall with a shape
    }
    EXPECT_EQ(Left()->GetWallsPoints(), 700);
}

TEST_F(LevelTest, WallPassedOffsetZeroScoresOnTheFirstFrameAtThePosition) {
    CWallBasedObject* w = Wall(3.0f, 1.0f);
    data->SetStartTime(2.5f);   // starts at the first update, track cursor 25
    Start();
    level->Update(0.0f);
    // Two steps of 2.5 bring the cursor from 25 to 30. Quarter seconds are exact in a float, so
    // the loop ends on the position itself and not a rounding error beside it.
    while (level->GetTrackCursor() < 30.0f) {
        level->Update(0.25f);   // exact steps: the cursor lands on 30
        if (level->GetTrackCursor() < 30.0f) {
            EXPECT_FALSE(w->GetScored()) << level->GetTrackCursor();
        }
    }
    // Scoring works from the cursor as it stood before the frame's movement, so the frame that
    // lands on 30 doesn't score the wall; the next one does.
    EXPECT_FALSE(w->GetScored());
    level->Update(0.25f);   // first frame with the cursor at the position
    EXPECT_TRUE(w->GetScored());
}

TEST_F(LevelTest, StopOfZeroFinishesOnTheSecondFrameAndHoldsLaterWalls) {
    grades[4]->SetStopWall(true);
    grades[4]->SetStopWallTime(0.0f);
    grades[4]->SetShakeEffect(true);
    grades[4]->SetShakeTime(0.7f);
    grades[4]->SetFlashAvatar(true);
    grades[4]->SetFlashTime(0.4f);
    CWallBasedObject* w = Wall(3.0f, 1.0f);
    // Only 0.1 behind the first wall, less than one frame's movement of 0.5, so nothing but the
    // stop can hold it back.
    CWallBasedObject* next = Wall(3.01f, 1.0f);
    Start();
    Run(0.05f, 200, [&] { return w->GetScored(); });
    EXPECT_TRUE(level->IsStopped());
    EXPECT_EQ(level->GetHeldWalls().size(), 1u);
    EXPECT_FLOAT_EQ(w->GetFlashDuration(), 0.4f);
    EXPECT_FLOAT_EQ(w->GetFadeDuration(), game->GetDisappearTime());
    EXPECT_GT(level->GetCameraController()->GetShakeDamping() + level->GetCameraController()->GetShakeStartTime() + 1.0f, 0.0f);
    // The timer is tested before the step is taken off: this frame finds 0, which is not below 0,
    // and leaves -0.05 for the next. A stop of zero therefore still lasts one full frame.
    level->Update(0.05f);   // timer 0 - dt
    EXPECT_FALSE(w->GetFinished());
    EXPECT_FALSE(next->GetScored());   // held back while the stop runs
    level->Update(0.05f);   // timer below 0: finished
    EXPECT_TRUE(w->GetFinished());
    EXPECT_FALSE(level->IsStopped());
    // Finishing and retiring are separate steps: the wall leaves the track one frame after it
    // finished, and the held wall scores in the frame after that.
    level->Update(0.05f);   // retired
    EXPECT_FALSE(w->GetIsOnTrack());
    EXPECT_TRUE(level->GetHeldWalls().empty());
    level->Update(0.05f);
    EXPECT_TRUE(next->GetScored());
}

// The pair says whether the left side's grade stops the wall, and whether the right side's does.
class VersusTest : public LevelTest, public ::testing::WithParamInterface<std::pair<bool, bool>> {};

TEST_P(VersusTest, ScoresEachSideAndStopsOnlyWhenBothStop) {
    // With fills of 1.0 and 0.8 the left side is graded High and the right side Good, so the flags
    // on grades 4 and 3 belong to one side each.
    const auto [leftStops, rightStops] = GetParam();
    grades[4]->SetStopWall(leftStops);
    grades[4]->SetStopWallTime(2.0f);
    grades[3]->SetStopWall(rightStops);
    grades[3]->SetStopWallTime(1.0f);
    grades[4]->SetShakeEffect(true);
    grades[4]->SetShakeTime(0.8f);
    grades[3]->SetShakeEffect(true);
    grades[3]->SetShakeTime(0.3f);
    level->SetLevelGameType(LEVEL_GAME_TYPE_Versus);
    CWallBasedObject* w = Wall(3.0f, 1.0f, 0.8f);
    Start();
    Run(0.05f, 200, [&] { return w->GetScored(); });
    // A stop on one side alone must not hold up the other player.
    EXPECT_EQ(level->IsStopped(), leftStops && rightStops);
    if (leftStops && rightStops) {
        EXPECT_FLOAT_EQ(level->GetStopTimer(), 1.0f);   // the shorter stop
    }
    EXPECT_EQ(Left()->GetWallsPoints(), 500);
    EXPECT_EQ(Right()->GetWallsPoints(), 300);
    // The sides are fitted separately, left before right, and no fit for both players is asked
    // for.
    EXPECT_EQ(fits, (std::vector<int32_t>{CWallBasedObject::kPlayerLeft, CWallBasedObject::kPlayerRight}));
}
INSTANTIATE_TEST_SUITE_P(Stops, VersusTest,
                         ::testing::Values(std::make_pair(true, false), std::make_pair(true, true)));

TEST_F(LevelTest, CoopLevelCreditsTheRightSideToTheLeftScore) {
    level->SetLevelGameType(LEVEL_GAME_TYPE_Versus);
    // The running level stays Versus, so the sides are still fitted apart. The Coop type reaches
    // the scoring through the avatar manager's level, which is a second level that isn't run here.
    auto* coop = Make<CLevel>();
    coop->SetLevelGameType(LEVEL_GAME_TYPE_Coop);
    avatars->SetLevel(coop);
    CWallBasedObject* w = Wall(3.0f, 0.8f, 1.0f);
    Start();
    Run(0.05f, 200, [&] { return w->GetScored(); });
    // Good on the left gives 300 and High on the right 500, all in the left score.
    EXPECT_EQ(Left()->GetWallsPoints(), 800);
    EXPECT_EQ(Right()->GetWallsPoints(), 0);
}

TEST_F(LevelTest, WithoutGameDataWallsAreScoredButEarnNothing) {
    CWallBasedObject* w = Wall(3.0f, 1.0f);
    Start();
    // Cleared after Start, because initialising links the record by Id and would fill the link
    // again.
    level->SetGameData(nullptr);
    Run(0.05f, 200, [&] { return w->GetScored(); });
    EXPECT_FLOAT_EQ(level->GetLastFillScore(), 1.0f);
    EXPECT_EQ(Left()->GetWallsPoints(), 0);
    EXPECT_EQ(level->ComputeMaxScore(), 0);
}

TEST_F(LevelTest, WithoutLevelDataTheCursorsStandStill) {
    Start();
    // As with the game data, the link has to be cleared after Start.
    level->SetLevelData(nullptr);
    // Sixty frames are 6 s, enough for the level to end on elapsed time while its cursors stay at
    // 0.
    for (int i = 0; i < 60; ++i) level->Update(0.1f);
    EXPECT_EQ(level->GetState(), LEVELS_STATE_ENDED);
    EXPECT_FLOAT_EQ(level->GetTimeCursor(), 0.0f);
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 0.0f);
    EXPECT_FLOAT_EQ(level->ComputePulsation(1.0f), 0.0f);
}

TEST_F(LevelTest, ObjectsShowByGroupDistanceAndRetireBehindTheCursor) {
    auto object = [&](float position, EVisibilityType type) {
        auto* o = Make<CTrackObject>();
        o->SetVisibilityType(type);
        o->SetTrackPosition(position);
        level->AddTrackObject(o);
        return o;
    };
    // The positions sit around the limits: 50 is exactly the Close distance, 129 is inside the
    // Medium one, and 261 is beyond the Far one until the cursor moves to 1.5.
    CTrackObject* close = object(50.0f, VISIBILITY_TYPE_Close);
    CTrackObject* medium = object(129.0f, VISIBILITY_TYPE_Medium);
    CTrackObject* far = object(261.0f, VISIBILITY_TYPE_Far);
    Start();
    // Strict: at cursor 0 an object exactly at the far plane is not in sight.
    EXPECT_FALSE(close->GetIsOnTrack());
    EXPECT_TRUE(medium->GetIsOnTrack());
    EXPECT_FALSE(far->GetIsOnTrack());
    level->SetTrackCursor(1.5f);
    EXPECT_TRUE(close->GetIsOnTrack());
    EXPECT_TRUE(far->GetIsOnTrack());
    level->SetTrackCursor(52.0f);   // ZVisibilityOffset 2: not yet behind
    // An update of zero length runs a frame without moving the cursor. At 52 the offset of 2 puts
    // the limit at 50, equal to the object's position and so not past it; at 52.1 the limit is
    // 50.1 and the object retires.
    level->Update(0.0f);
    EXPECT_TRUE(close->GetIsOnTrack());
    level->SetTrackCursor(52.1f);
    level->Update(0.0f);
    EXPECT_FALSE(close->GetIsOnTrack());
    EXPECT_EQ(level->RetiredCount(VISIBILITY_TYPE_Close), 1u);
    EXPECT_EQ(level->ActiveCount(VISIBILITY_TYPE_Medium), 1u);
}

TEST_F(LevelTest, MaxScoreCountsTheTrackEntriesAtTheTopGrade) {
    Wall(1.0f);
    Wall(2.0f);
    Wall(3.0f);
    Start();
    // Three track entries at the top grade's 500 points; without a top grade there is nothing to
    // multiply and the result is 0.
    EXPECT_EQ(level->ComputeMaxScore(), 1500);
    game->SetCompletionHighData(nullptr);
    EXPECT_EQ(level->ComputeMaxScore(), 0);
}

}  // namespace
}  // namespace brisko
