// The flow of screens: every row of the flow table with screen doubles, and its edge cases.
#include <functional>
#include <set>

#include "brisko_wall_game_testing/WallGameTestSupport.h"
#include "wallgame/CLanguageManager.h"

namespace brisko::test {
namespace {

// Each test starts with all boards made, the game running and the introduction shown in state 1.
class GameFlowTest : public WallGameTest {
protected:
    void SetUp() override {
        WallGameTest::SetUp();
        // The order matters: the boards need the game, because the level double is handed to it,
        // and Start needs the boards, because it shows the introduction at once.
        StartGame();
        MakeAllBoards();
        m_game->Start();
    }
    // Puts the choices back to the doubles' defaults, so one case can't leak into the next. The
    // counters and framedKind are left alone, so tests that use those compare against a known
    // start. It reads m_level, so it can't be used once the level board has been removed.
    void ResetChoices() {
        for (CBoard* b : m_boards) {
            auto* board = static_cast<CFlowTestBoard*>(b);
            board->entry = -1;
            board->kind = 5;
            board->answer = -1;
            board->action = 0;
            board->returnTarget = 0;
            board->back = board->tutorial = false;
            board->loadingDone = true;
        }
        // The level double is in m_boards too, so the loop has reset its common fields; these
        // three are its own.
        m_level->left = m_level->paused = m_level->tutorialRequest = false;
    }
    // Shows the state's board, lets the case set the choices, finishes the board.
    void Run(int32_t from, const std::function<void()>& choose) {
        // Reset comes before the board is shown and the choices after it, so a case has the last
        // word over anything written to the double while it was being shown.
        ResetChoices();
        m_game->GoToState(from);
        if (choose) choose();
        FinishCurrentBoard();
    }
    CFlowTestBoard* B(const char* id) { return Board(id); }
};

TEST_F(GameFlowTest, EnteringGameModeShowsTheIntroductionInGameMode) {
    EXPECT_EQ(m_game->GetFlowState(), 1);
    EXPECT_EQ(Current(), Board("ID_INTRODUCTION_BOARD"));
    EXPECT_TRUE(CBoardManager::Get()->GetGameMode());
    EXPECT_TRUE(m_game->IsRunning());
    // Showing a board also activates its controls, once per showing.
    EXPECT_EQ(Board("ID_INTRODUCTION_BOARD")->activations, 1);
}

// Each row shows a state's board, makes a choice, finishes the board and checks the next state and
// its board. All rows run on one game, so they depend on Run to start each from a clean set of
// choices.
TEST_F(GameFlowTest, EveryRowOfTheTableLeadsToItsState) {
    struct Case {
        const char* name;
        int32_t from;
        std::function<void()> choose;
        int32_t to;
        const char* board;   // Id of the board shown after; null for none
    };
    // A null choose means the defaults are the choice: "23 choice" has neither back nor tutorial
    // set and so goes on to 26. Where the state stays the same and the board is null, as in "11
    // other entry" with entry 7, no transition matched and the finished board is not shown again.
    // States 4 and 27 do not appear as starting points, since where they lead depends on how they
    // were reached; tests below cover that.
    const Case cases[] = {
        {"1 -> 2", 1, nullptr, 2, "ID_WARNING_BOARD"},
        {"2 -> calibration", 2, nullptr, 4, "ID_CALIBRATION_MENU_VYR_BOARD"},
        {"11 entry 0", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 0; }, 22, "ID_THEME_SELECTION_QXL_BOARD"},
        {"11 entry 1", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 1; }, 20, "ID_CREDITS_BOARD"},
        {"11 entry 2", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 2; }, 12, "ID_SETUP_QXL_BOARD"},
        {"11 entry 3", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 3; }, 27, "ID_TUTORIAL_BOARD"},
        {"11 entry 4", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 4; }, 17, "ID_QUIT_GAME_CONFIRMATION_BOARD"},
        {"11 other entry", 11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 7; }, 11, nullptr},
        {"12 entry 0", 12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 0; }, 4, "ID_CALIBRATION_MENU_VYR_BOARD"},
        {"12 entry 1", 12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 1; }, 13, "ID_LANGUAGE_SELECTION_BOARD"},
        {"12 entry 2", 12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 2; }, 20, "ID_CREDITS_BOARD"},
        {"12 other", 12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 9; }, 11, "ID_MAIN_MENU_QXL_BOARD"},
        {"13 back", 13, [&] { B("ID_LANGUAGE_SELECTION_BOARD")->back = true; }, 12, "ID_SETUP_QXL_BOARD"},
        {"13 choice", 13, nullptr, 14, "ID_LANGUAGE_CONFIRMATION_BOARD"},
        {"14 no", 14, [&] { B("ID_LANGUAGE_CONFIRMATION_BOARD")->answer = 1; }, 13, "ID_LANGUAGE_SELECTION_BOARD"},
        {"14 other answer", 14, nullptr, 14, nullptr},
        {"15", 15, nullptr, 28, nullptr},
        {"16 yes", 16, [&] { B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->kind = 2; B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->answer = 0; },
         23, "ID_TRACK_SELECTION_QXL_BOARD"},
        {"16 no", 16, [&] { B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->kind = 2; B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->answer = 1; },
         24, "ID_PAUSE_QXL_BOARD"},
        {"16 other kind", 16, [&] { B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->kind = 3; B("ID_BACK_TO_MENU_CONFIRMATION_BOARD")->answer = 0; },
         16, nullptr},
        {"17 yes from pause", 17, [&] { B("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind = 1; B("ID_QUIT_GAME_CONFIRMATION_BOARD")->answer = 0; },
         28, nullptr},
        {"17 no from pause", 17, [&] { B("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind = 1; B("ID_QUIT_GAME_CONFIRMATION_BOARD")->answer = 1; },
         24, "ID_PAUSE_QXL_BOARD"},
        {"17 no from menu", 17, [&] { B("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind = 0; B("ID_QUIT_GAME_CONFIRMATION_BOARD")->answer = 1; },
         11, "ID_MAIN_MENU_QXL_BOARD"},
        {"17 no answer", 17, nullptr, 17, nullptr},
        {"20", 20, nullptr, 11, "ID_MAIN_MENU_QXL_BOARD"},
        {"22 tutorial", 22, [&] { B("ID_THEME_SELECTION_QXL_BOARD")->tutorial = true; }, 27, "ID_TUTORIAL_BOARD"},
        {"22 back", 22, [&] { B("ID_THEME_SELECTION_QXL_BOARD")->back = true; }, 11, "ID_MAIN_MENU_QXL_BOARD"},
        {"22 choice", 22, nullptr, 23, "ID_TRACK_SELECTION_QXL_BOARD"},
        {"23 tutorial", 23, [&] { B("ID_TRACK_SELECTION_QXL_BOARD")->tutorial = true; }, 27, "ID_TUTORIAL_BOARD"},
        {"23 back", 23, [&] { B("ID_TRACK_SELECTION_QXL_BOARD")->back = true; }, 22, "ID_THEME_SELECTION_QXL_BOARD"},
        {"23 choice", 23, nullptr, 26, "ID_LOADING_BOARD"},
        {"24 resume", 24, [&] { B("ID_PAUSE_QXL_BOARD")->back = true; }, 15, "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD"},
        {"24 leave", 24, [&] { B("ID_PAUSE_QXL_BOARD")->action = 1; }, 16, "ID_BACK_TO_MENU_CONFIRMATION_BOARD"},
        {"24 help", 24, [&] { B("ID_PAUSE_QXL_BOARD")->action = 2; }, 25, "ID_HELP_QXL_BOARD"},
        {"24 calibration", 24, [&] { B("ID_PAUSE_QXL_BOARD")->action = 3; }, 4, "ID_CALIBRATION_MENU_VYR_BOARD"},
        {"24 quit", 24, [&] { B("ID_PAUSE_QXL_BOARD")->action = 4; }, 17, "ID_QUIT_GAME_CONFIRMATION_BOARD"},
        {"24 nothing", 24, nullptr, 24, nullptr},
        {"25 to menu", 25, [&] { B("ID_HELP_QXL_BOARD")->returnTarget = 0; }, 11, "ID_MAIN_MENU_QXL_BOARD"},
        {"25 to pause", 25, [&] { B("ID_HELP_QXL_BOARD")->returnTarget = 1; }, 24, "ID_PAUSE_QXL_BOARD"},
        {"26 loaded", 26, nullptr, 28, nullptr},
        {"26 not loaded", 26, [&] { B("ID_LOADING_BOARD")->loadingDone = false; }, 23, "ID_TRACK_SELECTION_QXL_BOARD"},
        {"28 left", 28, [&] { m_level->left = true; }, 23, "ID_TRACK_SELECTION_QXL_BOARD"},
        {"28 ended", 28, nullptr, 29, "ID_SCORE_RESULTS_BOARD"},
        {"28 paused", 28, [&] { m_level->paused = true; }, 24, "ID_PAUSE_QXL_BOARD"},
        {"28 tutorial", 28, [&] { m_level->paused = m_level->tutorialRequest = true; }, 27, "ID_TUTORIAL_BOARD"},
        {"29", 29, nullptr, 30, "ID_SCORE_BOARD"},
        {"30", 30, nullptr, 31, "ID_SNAPSHOT_BOARD"},
        {"31", 31, nullptr, 32, "ID_END_OF_LEVEL_SPLASH_SCREEN"},
        {"32", 32, nullptr, 23, "ID_TRACK_SELECTION_QXL_BOARD"},
        {"33", 33, nullptr, 33, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.from, c.choose);
        EXPECT_EQ(m_game->GetFlowState(), c.to);
        // Rows that end in 28 leave the board null, because the level double is given to the game
        // by pointer and is compared directly.
        if (c.to == 28) {
            EXPECT_EQ(Current(), m_level);
        } else {
            CBaseClass* expected = c.board ? Board(c.board) : nullptr;
            // The message adds the Id of the board actually shown, which a bare pointer mismatch
            // would not tell.
            EXPECT_EQ(Current(), expected) << (Current() ? Current()->GetId() : std::string("none"));
        }
    }
}

// The kind of the quit question decides what yes does: 0 closes the application, 1 first goes
// through the level. Escape does not set the kind, so the value from the last time the question
// was asked still counts.
TEST_F(GameFlowTest, EscapeKeepsTheQuitKind) {
    // A quit asked from the pause and answered no...
    m_game->GoToState(24);
    Board("ID_PAUSE_QXL_BOARD")->action = 4;
    FinishCurrentBoard();
    // The flow set this 1 itself when the pause's action 4 led here.
    ASSERT_EQ(Board("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind, 1);
    Board("ID_QUIT_GAME_CONFIRMATION_BOARD")->answer = 1;
    FinishCurrentBoard();
    ASSERT_EQ(m_game->GetFlowState(), 24);
    // ...then Escape on the main menu shows it again with that kind; yes goes through the level.
    m_game->GoToState(11);
    m_game->OnKey(27, 0);
    EXPECT_EQ(m_game->GetFlowState(), 17);
    EXPECT_EQ(Current(), Board("ID_QUIT_GAME_CONFIRMATION_BOARD"));
    EXPECT_EQ(Board("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind, 1);
    // Key 37 answers yes, the same as setting answer to 0.
    m_game->OnKey(37, 0);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 28);
    EXPECT_EQ(GameLog().back(), "open ID_FLOW_TEST_LEVEL_BOARD");
    // The whole log is searched because the request comes before the level board opens, so it is
    // not the last entry.
    EXPECT_NE(std::find(GameLog().begin(), GameLog().end(), "RequestApplicationQuit"), GameLog().end());
}

// In the listed states Escape leads straight to state 17; in the other states tried here it
// changes neither the state nor the board.
TEST_F(GameFlowTest, EscapeShowsTheQuitConfirmationOnlyInTheMenuStates) {
    const std::set<int32_t> quitStates = {4, 11, 12, 13, 20, 22, 23, 27};
    for (int32_t state : {1, 2, 4, 11, 12, 13, 14, 15, 16, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}) {
        SCOPED_TRACE(state);
        m_game->GoToState(state);
        // Taken before the key, since some of these states may show a board and the check needs
        // the same one afterwards.
        const CBaseClass* shown = Current();
        m_game->OnKey(27, 0);
        if (quitStates.count(state)) {
            EXPECT_EQ(m_game->GetFlowState(), 17);
            EXPECT_EQ(Current(), Board("ID_QUIT_GAME_CONFIRMATION_BOARD"));
        } else {
            // The pause command: the board stays and the flow with it.
            EXPECT_EQ(m_game->GetFlowState(), state);
            EXPECT_EQ(Current(), shown);
        }
    }
}

TEST_F(GameFlowTest, QuitFromTheMainMenuClosesTheApplication) {
    m_game->GoToState(11);
    Board("ID_MAIN_MENU_QXL_BOARD")->entry = 4;
    FinishCurrentBoard();
    // Coming from the main menu the kind is 0, so yes ends in state 0 with no board, instead of
    // state 28 as it does from the pause.
    EXPECT_EQ(Board("ID_QUIT_GAME_CONFIRMATION_BOARD")->kind, 0);
    m_game->OnKey(37, 0);   // yes
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 0);
    EXPECT_EQ(Current(), nullptr);
    // The flow asks the application to exit; the request is a flag that can be read here without
    // the application stopping.
    EXPECT_TRUE(m_app->IsExitRequested());
}

// Drives the game through OnKey and OnCommand instead of setting the doubles' fields, so it covers
// how input reaches the shown board.
TEST_F(GameFlowTest, KeysAndPauseCommand) {
    m_game->GoToState(24);
    m_game->OnKey(39, 0);
    // Key 39 calls ChooseLeave on the pause, which sets action to 1; key 37 calls ChooseResume,
    // which sets back and counts a resume.
    EXPECT_EQ(Board("ID_PAUSE_QXL_BOARD")->action, 1);
    m_game->OnKey(37, 0);
    EXPECT_TRUE(Board("ID_PAUSE_QXL_BOARD")->back);
    // Escape in the pause sends the pause command: without a player seen nothing resumes.
    const int32_t resumes = Board("ID_PAUSE_QXL_BOARD")->resumes;
    m_game->OnKey(27, 0);
    // Compared with the saved count and not with zero, since key 37 above already counted one
    // resume.
    EXPECT_EQ(Board("ID_PAUSE_QXL_BOARD")->resumes, resumes);
    // In the level it asks the level board to pause without a tutorial.
    m_game->GoToState(28);
    m_game->OnCommand("cmdPause", nullptr, nullptr);
    EXPECT_EQ(GameLog().back(), "RequestPause 0");
    // Right in the calibration closes the calibration board with its exit transition.
    m_game->GoToState(4);
    m_game->OnKey(39, 0);
    // The close has begun but no update has run, so the board is still in its exit transition and
    // has not yet finished.
    EXPECT_EQ(Board("ID_CALIBRATION_MENU_VYR_BOARD")->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    // Outside game mode keys do nothing.
    m_game->Stop();
    m_game->GoToState(11);
    m_game->OnKey(27, 0);
    EXPECT_EQ(m_game->GetFlowState(), 11);
}

// With one entry there is nothing to choose, so finishing the theme selection selects entry 0 and
// goes from 22 to 26, past state 23.
TEST_F(GameFlowTest, MinimumMenuWithOneEntrySkipsTheTrackSelection) {
    // Non-null shows that the game made the double in place of the real manager; the test steers
    // the flow through it.
    ASSERT_NE(CFlowTestLevelSelection::last, nullptr);
    CFlowTestLevelSelection::last->entryCount = 1;
    Run(22, nullptr);
    // The double starts with selected at -1, so 0 can only come from the flow's own call.
    EXPECT_EQ(CFlowTestLevelSelection::last->selected, 0);
    EXPECT_EQ(m_game->GetFlowState(), 26);
    EXPECT_EQ(Current(), Board("ID_LOADING_BOARD"));
    // Two entries: the track selection is shown.
    CFlowTestLevelSelection::last->entryCount = 2;
    Run(22, nullptr);
    EXPECT_EQ(m_game->GetFlowState(), 23);
    // The main menu's first entry chooses the single game type.
    Run(11, [&] { B("ID_MAIN_MENU_QXL_BOARD")->entry = 0; });
    EXPECT_EQ(CFlowTestLevelSelection::last->gameType, 0);
}

// The pause is tried first and the other two ways after it, so a return to the pause that was kept
// from the first run would show up as 24 instead of 11.
TEST_F(GameFlowTest, CalibrationReturnsToThePauseOnlyFromThePause) {
    Run(24, [&] { B("ID_PAUSE_QXL_BOARD")->action = 3; });
    ASSERT_EQ(m_game->GetFlowState(), 4);
    // Run ended on the calibration board, so this second finish is the one that leaves the
    // calibration.
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 24);
    Run(12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 0; });
    FinishCurrentBoard();
    // From the setup screen the calibration goes on to the main menu, state 11, and not back to
    // the setup, state 12.
    EXPECT_EQ(m_game->GetFlowState(), 11);
    Run(2, nullptr);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 11);
}

TEST_F(GameFlowTest, LanguageYesSelectsTheLanguageAndReturnsToSetup) {
    Run(12, [&] { B("ID_SETUP_QXL_BOARD")->entry = 1; });
    ASSERT_EQ(m_game->GetFlowState(), 13);
    // The flow asks the selection board once, on showing it, to use the back button as its last
    // entry.
    EXPECT_EQ(Board("ID_LANGUAGE_SELECTION_BOARD")->backButtonUses, 1);
    // The screen double does not pick a language, so the test sets the pending one by hand.
    CLanguageManager::Get()->SetPendingLanguage(2);
    FinishCurrentBoard();
    ASSERT_EQ(m_game->GetFlowState(), 14);
    Board("ID_LANGUAGE_CONFIRMATION_BOARD")->answer = 0;
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 12);
    EXPECT_EQ(Current(), Board("ID_SETUP_QXL_BOARD"));
    // Yes turns the pending language 2 into the current one.
    EXPECT_EQ(CLanguageManager::Get()->GetCurrentLanguage(), 2);
}

// Once the packages are loaded the game gives the back-to-menu, language and update questions their kinds
// and names their frames; the quit question keeps its kind until it opens.
TEST_F(GameFlowTest, StartupGivesTheQuestionsTheirKindsAndFrames) {
    // Called by hand, since neither Start nor the fixture's SetUp does this step.
    m_game->OnStartupComplete();
    const struct {
        const char* id;
        int32_t kind, framed;
    } cases[] = {{"ID_BACK_TO_MENU_CONFIRMATION_BOARD", 2, 2},
                 {"ID_LANGUAGE_CONFIRMATION_BOARD", 3, 3},
                 {"ID_QUIT_GAME_CONFIRMATION_BOARD", 5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(B(c.id)->kind, c.kind) << c.id;
        // SetupFrameForKind copies the kind held at that moment, so framedKind equals the kind
        // only if SetKind ran first; in the other order it would be 5.
        EXPECT_EQ(B(c.id)->framedKind, c.framed) << c.id;
    }
    // The language question keeps its kind over a refusal and a second opening.
    m_game->GoToState(12);
    B("ID_SETUP_QXL_BOARD")->entry = 1;
    // Two finishes: the first goes from the setup, 12, to the selection, 13, and the second from
    // there to the confirmation, 14.
    FinishCurrentBoard();
    FinishCurrentBoard();
    ASSERT_EQ(m_game->GetFlowState(), 14);
    Board("ID_LANGUAGE_CONFIRMATION_BOARD")->answer = 1;
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 13);
    EXPECT_EQ(B("ID_LANGUAGE_CONFIRMATION_BOARD")->kind, 3);
}

// From state 30 the flow would go through 31 and 32; with both boards gone it passes over them to
// 23.
TEST_F(GameFlowTest, TheResultsChainSkipsMissingBoards) {
    RemoveBoard("ID_SNAPSHOT_BOARD");
    RemoveBoard("ID_END_OF_LEVEL_SPLASH_SCREEN");
    // Uninitialising a board also drops the game's link to it, which is how the flow knows it is
    // missing.
    ASSERT_EQ(m_game->GetSnapshotBoard(), nullptr);
    Run(30, nullptr);
    EXPECT_EQ(m_game->GetFlowState(), 23);
    // The missing snapshot board was shown as none; its finish goes on without the closing image.
    m_game->GoToState(31);
    // Called directly, because FinishCurrentBoard needs a current board and here there is none.
    m_game->OnBoardFinished();
    EXPECT_EQ(m_game->GetFlowState(), 23);
}

// A tutorial asked for from the level returns through the countdown in state 15, or straight to
// the level when the countdown board is missing.
TEST_F(GameFlowTest, ATutorialFromTheLevelResumesTheLevel) {
    Run(28, [&] { m_level->paused = m_level->tutorialRequest = true; });
    ASSERT_EQ(m_game->GetFlowState(), 27);
    EXPECT_EQ(m_game->GetTutorialReturnStateDone(), 15);
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 15);
    // Without the countdown board the level is resumed and shown directly.
    RemoveBoard("ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD");
    m_game->GoToState(28);
    Run(28, [&] { m_level->paused = m_level->tutorialRequest = true; });
    // Cleared so that the ResumeLevel found below must come from this finish and not from the
    // first half of the test.
    GameLog().clear();
    FinishCurrentBoard();
    EXPECT_EQ(m_game->GetFlowState(), 28);
    EXPECT_EQ(Current(), m_level);
    EXPECT_NE(std::find(GameLog().begin(), GameLog().end(), "ResumeLevel"), GameLog().end());
}

// Without the boards they depend on, these transitions leave the state as it was.
TEST_F(GameFlowTest, MissingBoardsMakeUntestedTransitionsDoNothing) {
    // This also sets m_level to null, so the test uses GoToState and OnBoardFinished directly
    // instead of Run, which reads m_level.
    RemoveBoard("ID_FLOW_TEST_LEVEL_BOARD");
    // State 15 still has its own board, but going on from it needs the level board; state 28 has
    // lost the board it shows.
    for (int32_t state : {15, 28}) {
        SCOPED_TRACE(state);
        m_game->GoToState(state);
        m_game->OnBoardFinished();
        EXPECT_EQ(m_game->GetFlowState(), state);
    }
    RemoveBoard("ID_LANGUAGE_CONFIRMATION_BOARD");
    m_game->GoToState(14);
    m_game->OnBoardFinished();
    EXPECT_EQ(m_game->GetFlowState(), 14);
}

// The report is remembered and acted on later, in an update or when a board finishes, and not
// inside OnSensorError.
TEST_F(GameFlowTest, ALostSensorLeadsToTheExitBoard) {
    m_game->OnSensorError(CQuillmoorGame::kSensorLostCode, "lost", true);
    // Not while the introduction is shown...
    m_game->Update(0.0f);
    EXPECT_EQ(m_game->GetFlowState(), 1);
    // ...but when it finishes.
    FinishCurrentBoard();
    // Without the report the introduction would lead to state 2, so the lost sensor takes
    // precedence over the flow table.
    EXPECT_EQ(m_game->GetFlowState(), 33);
    EXPECT_EQ(Current(), Board("ID_EXIT_BOARD"));
    // From any other state the next frame moves there; not from loading.
    for (int32_t state : {11, 24, 28, 26}) {
        SCOPED_TRACE(state);
        m_game->GoToState(state);
        // One report is enough for all four passes: it still holds after the exit board has been
        // shown and another state entered. State 26 is the one that stays.
        m_game->Update(0.0f);
        EXPECT_EQ(m_game->GetFlowState(), state == 26 ? 26 : 33);
    }
    // Non-fatal reports are ignored.
    EXPECT_FALSE(m_app->IsExitRequested());
}

}  // namespace
}  // namespace brisko::test
