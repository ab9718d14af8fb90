// The level board in the game's flow: completion ratio, the end of the level, the automatic
// pause, players' presence, the quit and the depth bridge's user events.
#include <map>

#include "LevelScreenTestSupport.h"
#include "wall/WallLinks.h"

namespace brisko::test {
namespace {

using Flow = CQuillmoorGame;

TEST_F(LevelScreenTest, CompletionIsTrackTimeOverMusicLengthClamped) {
    PrepareLevel();
    m_music->GetSound()->StoreLength(150.0f);
    ShowLevelBoard();
    EXPECT_EQ(Current(), m_board);
    // The ratio published in a frame reads the track time before that frame's level update.
    for (int i = 0; i < 200 && m_runningLevel->GetTimeCursor() < 30.0f; ++i) Frames(1, 0.5f);
    ASSERT_FLOAT_EQ(m_runningLevel->GetTimeCursor(), 30.0f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(Completion(), 0.2f);
    m_music->GetSound()->StoreLength(20.0f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(Completion(), 1.0f);
    // A music without length, and a board without the game, give 0.
    m_music->GetSound()->StoreLength(0.0f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(Completion(), 0.0f);
    m_music->GetSound()->StoreLength(150.0f);
    m_board->SetGame(nullptr);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(Completion(), 0.0f);
}

TEST_F(LevelScreenTest, EndedLevelComputesBothStepsThenResultsFollow) {
    PrepareLevel(LEVEL_GAME_TYPE_Versus, 4.0f);
    ShowLevelBoard();
    Score(true)->SetScoreStep(-1);
    Score(false)->SetScoreStep(-1);
    int frames = 0;
    while (m_game->GetFlowState() == Flow::kStateLevel && frames < 200) {
        Frames(1, 0.25f);
        ++frames;
    }
    EXPECT_EQ(m_runningLevel->GetState(), LEVELS_STATE_ENDED);
    EXPECT_NE(Score(true)->GetScoreStep(), -1);
    EXPECT_NE(Score(false)->GetScoreStep(), -1);
    EXPECT_FALSE(m_board->Paused);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateScoreResults);
    EXPECT_EQ(Current(), Board("ID_SCORE_RESULTS_BOARD"));
    // Left for good: the score visuals are stopped and the level is no longer started.
    EXPECT_FALSE(m_board->LevelStarted);
}

TEST_F(LevelScreenTest, NobodyAtActivationPausesAndTheCountLeavesAfterPauseTimer) {
    PrepareLevel();
    m_one->SetPlayerPointCount(0);
    m_two->SetPlayerPointCount(0);
    ShowLevelBoard();
    EXPECT_TRUE(m_runningLevel->IsPaused());
    EXPECT_TRUE(m_board->PauseCountdownRunning);
    EXPECT_TRUE(m_board->Paused);
    // 20 frames of 0.5 s reach exactly 10 s: not past the timer yet.
    Frames(20, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    EXPECT_FLOAT_EQ(m_runningLevel->GetTimeCursor(), 0.0f);
    Frames(2, 0.5f);
    EXPECT_TRUE(m_board->LeftForPause);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStatePause);
    EXPECT_EQ(Current(), Board("ID_PAUSE_QXL_BOARD"));
    // Resume through the countdown: the level goes on from where it was.
    Board("ID_PAUSE_QXL_BOARD")->ChooseResume();
    m_one->SetPlayerPointCount(50);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateReturnToGame);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    EXPECT_FALSE(m_board->Resuming);
    EXPECT_FALSE(m_board->LeftForPause);
    EXPECT_FALSE(m_runningLevel->IsPaused());
}

TEST_F(LevelScreenTest, PauseTimerComesFromThePauseTuning) {
    PrepareLevel();
    m_pause->SetPauseTimer(2.0f);
    m_one->SetPlayerPointCount(0);
    m_two->SetPlayerPointCount(0);
    ShowLevelBoard();
    Frames(4, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    Frames(2, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStatePause);
}

TEST_F(LevelScreenTest, WithoutPauseTuningTheAutomaticPauseWaitsTenSeconds) {
    PrepareLevel();
    m_board->SetPauseMenuData(nullptr);
    m_one->SetPlayerPointCount(0);
    m_two->SetPlayerPointCount(0);
    ShowLevelBoard();
    ASSERT_TRUE(m_board->PauseCountdownRunning);
    Frames(20, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    Frames(2, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStatePause);
}

TEST_F(LevelScreenTest, VersusWithOnePlayerGoesOnWithTheWebcamPolling) {
    // A webcam tracker that exists and answers nothing else; it outlives the game's shutdown.
    struct ExistingTracker : CWebcamTrackerOff {
        bool Exists() const override { return true; }
    };
    static ExistingTracker tracker;
    SetWebcamTracker(&tracker);
    PrepareLevel(LEVEL_GAME_TYPE_Versus);
    m_two->SetPlayerPointCount(0);
    ShowLevelBoard();
    EXPECT_FALSE(m_runningLevel->IsPaused());
    Frames(10, 0.5f);
    // The polling saw player 2 leave; player 1 keeps the level running.
    EXPECT_FALSE(m_board->PlayerTwoPresent);
    EXPECT_TRUE(m_board->PlayerOnePresent);
    EXPECT_FALSE(m_runningLevel->IsPaused());
    EXPECT_GT(m_runningLevel->GetTimeCursor(), 0.0f);
    EXPECT_FALSE(m_board->GetWarningPlayerMissing());
    // Player 1 leaving too pauses the level; coming back resumes it.
    m_one->SetPlayerPointCount(0);
    Frames(1, 0.5f);
    EXPECT_TRUE(m_runningLevel->IsPaused());
    EXPECT_TRUE(m_board->PauseCountdownRunning);
    m_one->SetPlayerPointCount(10);
    Frames(1, 0.5f);
    EXPECT_FALSE(m_runningLevel->IsPaused());
    EXPECT_FALSE(m_board->PauseCountdownRunning);
}

TEST_F(LevelScreenTest, QuitFromThePauseRequestsTheExitOnEveryActiveFrame) {
    PrepareLevel();
    ShowLevelBoard();
    m_game->OnCommand("cmdPause", nullptr, nullptr);
    Frames(1, 0.1f);
    ASSERT_EQ(m_game->GetFlowState(), Flow::kStatePause);
    m_board->RequestApplicationQuit();
    m_game->GoToState(Flow::kStateLevel);
    EXPECT_TRUE(m_board->Resuming);
    EXPECT_TRUE(m_runningLevel->IsPaused());
    for (int frame = 0; frame < 3; ++frame) {
        m_app->ExitRequested = false;
        Frames(1, 0.1f);
        EXPECT_TRUE(m_app->IsExitRequested()) << frame;
        EXPECT_TRUE(m_board->QuitRequested);
    }
}

TEST_F(LevelScreenTest, EndAndPauseInOneFrameLeadToThePause) {
    PrepareLevel();
    m_one->SetPlayerPointCount(0);
    m_two->SetPlayerPointCount(0);
    ShowLevelBoard();
    Frames(20, 0.5f);
    m_runningLevel->SetState(LEVELS_STATE_ENDED);
    Frames(1, 0.5f);
    EXPECT_TRUE(m_board->Paused);
    Frames(1, 0.5f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStatePause);
}

// Records the callbacks the board binds with the depth bridge.
struct BridgeRecorder : CDepthBridgeOff {
    std::map<std::string, std::function<void(int32_t)>> callbacks;
    int starts = 0, stops = 0;
    bool started = false;
    // The board may still call the bridge after the test body: it must not reach a dead recorder.
    ~BridgeRecorder() override { SetDepthBridge(nullptr); }
    void Install() { SetDepthBridge(this); }
    bool Exists() const override { return true; }
    void SetEventCallback(const std::string& name, EventCallback f) override { callbacks[name] = std::move(f); }
    void RemoveEventCallback(const std::string& name) override { callbacks.erase(name); }
    void StartDevice() override {
        ++starts;
        started = true;
    }
    void StopDevice() override {
        ++stops;
        started = false;
    }
    bool DeviceStarted() const override { return started; }
};

TEST_F(LevelScreenTest, UserEventsOfTheDepthBridge) {
    BridgeRecorder bridge;
    bridge.Install();
    PrepareLevel(LEVEL_GAME_TYPE_Coop, 150.0f, "DoRegisterUlvoEvents = true\nDoUlvoUpdate = false\n");
    ShowLevelBoard();
    ASSERT_TRUE(bridge.callbacks.count("UM.UserActivated"));
    ASSERT_TRUE(bridge.callbacks.count("UM.UserDeactivated"));
    ASSERT_TRUE(bridge.callbacks.count("UM.UserTransfered"));
    // Ignored until the level has been updated once.
    bridge.callbacks["UM.UserDeactivated"](1);
    EXPECT_TRUE(m_board->PlayerOnePresent);
    Frames(1, 0.5f);
    bridge.callbacks["UM.UserDeactivated"](1);
    bridge.callbacks["UM.UserDeactivated"](2);
    EXPECT_FALSE(m_board->PlayerOnePresent);
    EXPECT_FALSE(m_board->PlayerTwoPresent);
    EXPECT_TRUE(m_runningLevel->IsPaused());
    // User 3 selects no avatar: neither linked avatar is it, so no flag is set, but the level resumes.
    bridge.callbacks["UM.UserActivated"](3);
    EXPECT_FALSE(m_board->PlayerOnePresent);
    EXPECT_FALSE(m_board->PlayerTwoPresent);
    EXPECT_FALSE(m_runningLevel->IsPaused());
    // With player two unlinked, user 3 counts as that unlinked avatar.
    bridge.callbacks["UM.UserDeactivated"](1);
    m_board->SetPlayerTwo(nullptr);
    bridge.callbacks["UM.UserActivated"](3);
    EXPECT_FALSE(m_board->PlayerOnePresent);
    EXPECT_TRUE(m_board->PlayerTwoPresent);
    bridge.callbacks["UM.UserActivated"](1);
    EXPECT_TRUE(m_board->PlayerOnePresent);
    // The device started at activation is stopped once the track time is past 8 s.
    EXPECT_EQ(bridge.starts, 1);
    while (m_runningLevel->GetTimeCursor() <= 8.0f) {
        EXPECT_EQ(bridge.stops, 0);
        Frames(1, 0.5f);
    }
    Frames(1, 0.5f);
    EXPECT_EQ(bridge.stops, 1);
    EXPECT_FALSE(m_one->IsUpdated());
    // A pause removes only the presence callbacks.
    m_game->OnCommand("cmdPause", nullptr, nullptr);
    Frames(1, 0.1f);
    EXPECT_FALSE(bridge.callbacks.count("UM.UserActivated"));
    EXPECT_TRUE(bridge.callbacks.count("UM.UserTransfered"));
}

TEST_F(LevelScreenTest, WithoutTheGameUserEventsAreIgnored) {
    BridgeRecorder bridge;
    bridge.Install();
    PrepareLevel(LEVEL_GAME_TYPE_Coop, 150.0f, "DoRegisterUlvoEvents = true\n");
    ShowLevelBoard();
    Frames(1, 0.5f);
    ASSERT_TRUE(bridge.callbacks.count("UM.UserDeactivated"));
    m_board->SetGame(nullptr);
    for (int32_t user : {1, 2}) bridge.callbacks["UM.UserDeactivated"](user);
    EXPECT_TRUE(m_board->PlayerOnePresent);
    EXPECT_TRUE(m_board->PlayerTwoPresent);
    EXPECT_FALSE(m_runningLevel->IsPaused());
}

}  // namespace
}  // namespace brisko::test
