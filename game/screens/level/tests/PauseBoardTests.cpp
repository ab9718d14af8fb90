// The pause board over a paused level in the game's flow: the darkening, the frozen background
// and 2D parent, what each entry leads to, the keys and the no-player display.
#include "LevelScreenTestSupport.h"
#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "hud/CHudGauge.h"
#include "levelscreens/CPauseQXLBoard.h"
#include "wall/CFlashManager.h"
#include "wall/WallLinks.h"
#include "wallgame/CLevelSelectionManager.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudDepthMap.h"

namespace brisko::test {
namespace {

using Flow = CQuillmoorGame;

// Fixture that puts a real pause board into the flow and drives it with scripted point counts, key
// codes and fixed frame steps. Tests call MakePause first, set up what they need, then call
// PauseWithNobody to reach the pause state.
class PauseBoardTest : public LevelScreenTest {
protected:
    void TearDown() override {
        // Set only when MakePause had to create the manager itself, so a manager that already
        // existed is left alone here.
        if (m_selection) m_selection->Uninitialize();
        ResetWallTracking();
        LevelScreenTest::TearDown();
    }
    // The level prepared, a real pause board in place of the flow's double with six entries and
    // its four items; the mouse device exists unless told.
    void MakePause(bool mouse = true) {
        // Comes first because the lines below need m_game and its level board scene.
        PrepareLevel();
        CLevelSelectionManager* selection = CLevelSelectionManager::Get();
        if (!selection) {
            m_selection = selection = CLevelSelectionManager::GetInstance();
            selection->Initialize();
        }
        // Without these pointers the menu stays in MENU_STATE_WaitingForHand, which one test
        // relies on.
        if (mouse) selection->CreatePointers();
        if (!selection->GetHudCursorGauge()) selection->SetHudCursorGauge(Make<CHudGauge>());
        // The real board takes the id of the flow's double; the SetPauseQXLBoard call at the end
        // hands it to the game.
        m_pauseBoard = MakeBoard<CPauseQXLBoard>("ID_PAUSE_QXL_BOARD");
        m_pauseBoard->SetBoardScene(m_game->GetLevelBoardSceneObject());
        m_pauseBoard->SetParentNode2d(Make<CSceneNode>());
        // Entries count from 1 and each sits at its own height: entry 3 is at 30 percent. The
        // validation effect moves to the chosen entry, so its height tells the tests which entry
        // was picked.
        for (int32_t i = 1; i <= 6; ++i) {
            auto* entry = Make<CCoolButton>();
            entry->SetPercentageX(50.0f);
            entry->SetPercentageY(10.0f * static_cast<float>(i));
            m_pauseBoard->SetMenuEntry(i, entry);
        }
        m_pauseBoard->SetValidationEffect(Make<CHudCustomShaderBitmap>());
        m_message = Item();
        m_warning = Item();
        m_missing = Item();
        m_depthMap = Make<CHudDepthMap>();
        m_depthMap->SetAppearDuration(0.0f);
        m_pauseBoard->SetNoPlayerMessage(m_message);
        m_pauseBoard->SetWarningMessage(m_warning);
        m_pauseBoard->SetWarningPlayerMissing(m_missing);
        m_pauseBoard->SetDepthMap(m_depthMap);
        m_game->SetPauseQXLBoard(m_pauseBoard);
    }
    // Both fades take no time, so a show or hide is complete without extra frames and Shown can be
    // checked straight after it.
    CHudBitmap* Item() {
        auto* item = Make<CHudBitmap>();
        item->SetAppearDuration(0.0f);
        item->SetDisappearDuration(0.0f);
        return item;
    }
    // Nobody in view: the level board leaves for the pause board past the pause timer.
    void PauseWithNobody() {
        m_one->SetPlayerPointCount(0);
        m_two->SetPlayerPointCount(0);
        ShowLevelBoard();
        Frames(22, 0.5f);
        ASSERT_EQ(m_game->GetFlowState(), Flow::kStatePause);
        ASSERT_EQ(Current(), m_pauseBoard);
    }
    // Frames until the flow leaves the pause state (at most 40).
    void RunUntilClosed() {
        // Covers at most 4 s (40 frames of 0.1 s) and ends quietly if the board is still open, so
        // callers check the flow state or the result themselves.
        for (int i = 0; i < 40 && m_game->GetFlowState() == Flow::kStatePause; ++i) Frames(1, 0.1f);
    }
    // Any state other than hidden counts as shown, including an item that is still appearing or
    // disappearing.
    bool Shown(CHudItem* item) const { return item->VisibilityState != HUD_STATE_Hidden; }

    CLevelSelectionManager* m_selection = nullptr;
    CPauseQXLBoard* m_pauseBoard = nullptr;
    CHudBitmap* m_message = nullptr;
    CHudBitmap* m_warning = nullptr;
    CHudBitmap* m_missing = nullptr;
    CHudDepthMap* m_depthMap = nullptr;
};

TEST_F(PauseBoardTest, InitialisationNamesTheRootFrameAndLinksTheBackground) {
    MakePause();
    EXPECT_EQ(m_pauseBoard->GetBoardRootFrame2d()->GetName(), "PauseQXLBoardFrame2d");
    EXPECT_EQ(m_pauseBoard->GetBoardRootFrame2d()->GetId(), "ID_PAUSE_QXL_BOARD_SCENE_FRAME_2D");
    // Made after the board and never passed to it, so the getter can return it only through its
    // id.
    auto* background = Make<CFreeObject>();
    background->SetId("ID_FREE_OBJECT_BACKGROUND");
    EXPECT_EQ(m_pauseBoard->GetLevelBackground(), background);
    EXPECT_FLOAT_EQ(m_pauseBoard->GetTimeForPlayerDetection(), 1.5f);
    EXPECT_FLOAT_EQ(m_pauseBoard->GetBackgroundOpacity(), 1.0f);
}

TEST_F(PauseBoardTest, PauseDarkensFreezesAndResumeThroughTheCountdownUndoesIt) {
    MakePause();
    auto* background = Make<CFreeObject>();
    auto* controller = Make<CAnimationController>();
    background->SetAnimationController(controller);
    m_pauseBoard->SetLevelBackground(background);
    // Half opacity and pure red are values the flash manager is later checked for, as paused
    // intensity 0.5 and the same colour.
    m_pauseBoard->SetBackgroundOpacity(0.5f);
    m_pauseBoard->SetBackgroundColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    CFlashManager* flash = m_runningLevel->GetFlashManager();
    ASSERT_NE(flash, nullptr);
    PauseWithNobody();
    // Activated: nothing chosen, the level tinted at half strength in red at once.
    EXPECT_EQ(m_pauseBoard->Result, CPauseQXLBoard::kNoResult);
    EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_Paused);
    EXPECT_FLOAT_EQ(flash->EnvelopeValue(), 1.0f);
    EXPECT_FLOAT_EQ(flash->GetPausedFlashIntensity(), 0.5f);
    EXPECT_EQ(flash->GetPausedFlashColor(), CColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(controller->GetSpeedFactor(), 0.0f);
    ASSERT_NE(m_pauseBoard->GetParentNode2d(), nullptr);
    EXPECT_FALSE(m_pauseBoard->GetParentNode2d()->GetProcessChildren());
    // The darkening lasts the whole pause.
    Frames(30, 0.1f);
    EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_Paused);
    EXPECT_FLOAT_EQ(flash->EnvelopeValue(), 1.0f);
    // The left arrow resumes: the validation plays over the first entry, the countdown follows.
    m_one->SetPlayerPointCount(50);
    m_game->OnKey(37, 0);
    EXPECT_EQ(m_pauseBoard->MenuState, MENU_STATE_Validating);
    EXPECT_TRUE(m_pauseBoard->BackRequested);
    // 10 percent is the height of entry 1, the resume entry.
    EXPECT_FLOAT_EQ(m_pauseBoard->GetValidationEffect()->GetPercentageY(), 10.0f);
    RunUntilClosed();
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateReturnToGame);
    EXPECT_EQ(m_pauseBoard->Result, CPauseQXLBoard::kResume);
    // The tint, the background speed and the 2D parent are already restored when the countdown
    // starts. That the level itself runs again is checked once the countdown board has finished.
    EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_None);
    EXPECT_FLOAT_EQ(controller->GetSpeedFactor(), 1.0f);
    EXPECT_TRUE(m_pauseBoard->GetParentNode2d()->GetProcessChildren());
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    EXPECT_FALSE(m_runningLevel->IsPaused());
}

TEST_F(PauseBoardTest, EachEntryLeadsWhereTheFlowReadsItAndKeepsTheLevelDark) {
    // One row per entry: its number in the menu, the result the board must report and the flow
    // state that follows. Entry and result are separate numberings: help is entry 4 but gives
    // result 2.
    struct Case {
        const char* name;
        void (*choose)(CPauseQXLBoard*);
        int32_t entry;
        int32_t result;
        int32_t state;
    };
    const Case cases[] = {
        {"recalibrate", [](CPauseQXLBoard* b) { b->OnRecalibrateChosen(); }, 3, 3, Flow::kStateCalibration},
        {"help", [](CPauseQXLBoard* b) { b->OnHelpChosen(); }, 4, 2, Flow::kStateHelp},
        {"back to menu", [](CPauseQXLBoard* b) { b->OnBackToMenuChosen(); }, 5, 1, Flow::kStateBackToMenu},
        {"quit", [](CPauseQXLBoard* b) { b->OnQuitChosen(); }, 6, 4, Flow::kStateQuitConfirmation},
    };
    MakePause();
    CFlashManager* flash = m_runningLevel->GetFlashManager();
    ASSERT_NE(flash, nullptr);
    PauseWithNobody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one paused level: each goes straight back to the pause state without
        // resuming, so the tint has to survive all four.
        m_game->GoToState(Flow::kStatePause);
        ASSERT_EQ(Current(), m_pauseBoard);
        Frames(1, 0.1f);
        // Entry 2 has no callback.
        EXPECT_TRUE(m_pauseBoard->EntryCallbacks[1].IsEmpty());
        // The callback array counts from 0 while entries count from 1, so entry 3 is at index 2.
        EXPECT_FALSE(m_pauseBoard->EntryCallbacks[static_cast<size_t>(c.entry - 1)].IsEmpty());
        c.choose(m_pauseBoard);
        EXPECT_FLOAT_EQ(m_pauseBoard->GetValidationEffect()->GetPercentageY(), 10.0f * static_cast<float>(c.entry));
        // Stays false here, unlike after the left arrow, which resumes as a back request.
        EXPECT_FALSE(m_pauseBoard->BackRequested);
        RunUntilClosed();
        EXPECT_EQ(m_pauseBoard->Result, c.result);
        EXPECT_EQ(m_game->GetFlowState(), c.state);
        // The next screen opens over the still paused, darkened level.
        EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_Paused);
        EXPECT_FALSE(m_pauseBoard->GetParentNode2d()->GetProcessChildren());
        EXPECT_TRUE(m_runningLevel->IsPaused());
    }
}

TEST_F(PauseBoardTest, RightThenLeftOnTheConfirmationEndsOnTheTracks) {
    MakePause();
    // The data set gives this confirmation the pause's back-to-menu kind.
    Board("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->kind = 2;
    PauseWithNobody();
    Frames(1, 0.1f);
    // Key 39 is the right arrow; on the pause board it leads to the back-to-menu confirmation.
    m_game->OnKey(39, 0);
    RunUntilClosed();
    ASSERT_EQ(m_game->GetFlowState(), Flow::kStateBackToMenu);
    // Key 37 is the left arrow. It resumes on the pause board, but on this confirmation it gives
    // answer 0, which the flow follows to the track selection.
    m_game->OnKey(37, 0);
    EXPECT_EQ(Board("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->answer, 0);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateTrackSelection);
}

TEST_F(PauseBoardTest, EscapeResumesOnlyWhenAPlayerIsSeen) {
    MakePause();
    PauseWithNobody();
    Frames(1, 0.1f);
    // With both avatars at 0 points Escape changes nothing: no validation starts and no result is
    // set.
    m_game->OnKey(27, 0);
    EXPECT_NE(m_pauseBoard->MenuState, MENU_STATE_Validating);
    EXPECT_EQ(m_pauseBoard->Result, CPauseQXLBoard::kNoResult);
    // A single point on the second avatar is enough for a player to count as seen.
    m_two->SetPlayerPointCount(1);
    m_game->OnKey(27, 0);
    EXPECT_EQ(m_pauseBoard->MenuState, MENU_STATE_Validating);
    // The result is already set when the validation starts, before the board closes.
    EXPECT_EQ(m_pauseBoard->Result, CPauseQXLBoard::kResume);
}

TEST_F(PauseBoardTest, NoPlayerDisplayAfterTheDetectionTimeAndHiddenWhenSomeoneIsSeen) {
    // Counts the depth image extractors it makes.
    struct CountingExtractors : CDepthExtractorsOff {
        int made = 0;
        CBaseClass* last = nullptr;
        CBaseClass* CreateDepthImageExtractor() override {
            ++made;
            // Released by the board's uninitialisation, as the tracker's extractor is.
            last = CSceneNode::CreateInstance();
            last->Initialize();
            return last;
        }
    } counting;
    SetDepthExtractors(&counting);
    // References, not copies, so the later checks read the current count and the latest object.
    const int& extractors = counting.made;
    CBaseClass* const& extractor = counting.last;
    MakePause();
    PauseWithNobody();
    // Hidden at activation, and still after 1.4 s.
    EXPECT_FALSE(Shown(m_message));
    Frames(14, 0.1f);
    EXPECT_FALSE(Shown(m_message));
    EXPECT_FALSE(Shown(m_depthMap));
    // Past 1.5 s (1.6 s) the message, the warning and the camera picture fade in.
    Frames(2, 0.1f);
    EXPECT_TRUE(Shown(m_message));
    EXPECT_TRUE(Shown(m_warning));
    EXPECT_TRUE(Shown(m_depthMap));
    // The missing-player warning is a separate item and is not part of this display.
    EXPECT_FALSE(Shown(m_missing));
    EXPECT_EQ(extractors, 1);
    EXPECT_EQ(m_pauseBoard->GetDepthImageData(), extractor);
    // They dim with the menu.
    m_pauseBoard->SetEntriesOpacity(0.25f);
    for (CHudItem* item : {static_cast<CHudItem*>(m_message), static_cast<CHudItem*>(m_warning),
                           static_cast<CHudItem*>(m_missing), static_cast<CHudItem*>(m_depthMap)})
        EXPECT_FLOAT_EQ(item->GetOpacity(), 0.25f);
    // A player seen hides them at once and the count starts over.
    m_one->SetPlayerPointCount(10);
    Frames(1, 0.1f);
    EXPECT_FALSE(Shown(m_message));
    EXPECT_FALSE(Shown(m_warning));
    EXPECT_FALSE(Shown(m_depthMap));
    EXPECT_FLOAT_EQ(m_pauseBoard->NoPlayerTime, 0.0f);
    m_one->SetPlayerPointCount(0);
    // Shows that the count restarted from 0: these 14 frames reach 1.4 s, below the 1.5 s limit.
    // Had it continued from 1.6 s, the message would already be back.
    Frames(14, 0.1f);
    EXPECT_FALSE(Shown(m_message));
    Frames(2, 0.1f);
    EXPECT_TRUE(Shown(m_message));
    // One camera picture per showing; it goes when the board closes.
    EXPECT_EQ(extractors, 1);
    m_game->OnKey(37, 0);
    RunUntilClosed();
    // Closing the board drops its depth image data.
    EXPECT_EQ(m_pauseBoard->GetDepthImageData(), nullptr);
}

// The warning message is optional: with it set to null, the message and the depth map still appear
// after 1.6 s.
TEST_F(PauseBoardTest, WithoutWarningMessageTheDisplayStillComes) {
    MakePause();
    m_pauseBoard->SetWarningMessage(nullptr);
    PauseWithNobody();
    Frames(16, 0.1f);
    EXPECT_TRUE(Shown(m_message));
    EXPECT_TRUE(Shown(m_depthMap));
}

TEST_F(PauseBoardTest, NeverShownWhileTheMenuWaitsForAHand) {
    // No pointers are created, so the menu keeps waiting for a hand and the no-player count never
    // starts.
    MakePause(false);
    PauseWithNobody();
    ASSERT_EQ(m_pauseBoard->MenuState, MENU_STATE_WaitingForHand);
    // Shown by hand first, so finding it hidden later proves that the board hides it during the
    // wait.
    m_missing->Show(true);
    // Five seconds, more than three times the detection time of 1.5 s.
    Frames(50, 0.1f);
    EXPECT_EQ(m_pauseBoard->MenuState, MENU_STATE_WaitingForHand);
    EXPECT_FALSE(Shown(m_message));
    EXPECT_FALSE(Shown(m_warning));
    EXPECT_FALSE(Shown(m_depthMap));
    EXPECT_FALSE(Shown(m_missing));
    EXPECT_FLOAT_EQ(m_pauseBoard->NoPlayerTime, 0.0f);
}

TEST_F(PauseBoardTest, PointerFoundOrLostRestartsTheWait) {
    MakePause();
    PauseWithNobody();
    Frames(16, 0.1f);
    ASSERT_TRUE(Shown(m_message));
    // Called directly with no frame after it, so the display must hide and the count return to 0
    // within the call itself.
    m_pauseBoard->OnHandPointerLost();
    EXPECT_FALSE(Shown(m_message));
    EXPECT_FLOAT_EQ(m_pauseBoard->NoPlayerTime, 0.0f);
}

}  // namespace
}  // namespace brisko::test
