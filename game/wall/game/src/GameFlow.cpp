// The flow of screens: which board follows which.
#include "boards/CBoard.h"
#include "shell/CApplication.h"
#include "core/CLevelSelector.h"
#include "wall/CCalibrationHelper.h"
#include "wall/CFirstRunManager.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CLanguageManager.h"
#include "wallgame/CQuillmoorGame.h"
#include "GameLinks.h"

namespace brisko {

namespace {

// A null object or one that is not a CBoard is skipped, so callers can pass the result of a board
// getter unchecked.
void PointAt(CBaseClass* board, CBaseClass* scene) {
    if (CBoard* b = BoardOf(board)) b->SetBoardScene(scene);
}

void TutorialOpenedFromMenu(CBaseClass* board, bool fromMenu) {
    if (auto* tutorial = As<ITutorialMode>(board)) tutorial->SetOpenedFromMenu(fromMenu);
}

}  // namespace

// Gives null for kStateNone and for a state with no case here. GoToState passes that null on to
// Show, which still records the state.
CBaseClass* CQuillmoorGame::BoardOfState(int32_t state) const {
    switch (state) {
    case kStateIntroduction: return GetIntroductionBoard();
    case kStateWarning: return GetWarningBoard();
    case kStateCalibration: return GetCalibrationMenuVyrBoard();
    case kStateMainMenu: return GetMainMenuQXLBoard();
    case kStateSetup: return GetSetupQXLBoard();
    case kStateLanguageSelection: return GetLanguageSelectionBoard();
    case kStateLanguageConfirmation: return GetLanguageConfirmationBoard();
    case kStateReturnToGame: return GetReturnToGameBoard();
    case kStateBackToMenu: return GetBackToMenuConfirmationBoard();
    case kStateQuitConfirmation: return GetQuitGameConfirmationBoard();
    case kStateCredits: return GetCreditsBoard();
    case kStateThemeSelection: return GetThemeSelectionQXLBoard();
    case kStateTrackSelection: return GetTrackSelectionQXLBoard();
    case kStatePause: return GetPauseQXLBoard();
    case kStateHelp: return GetHelpQXLBoard();
    case kStateLoading: return GetLoadingBoard();
    case kStateTutorial: return GetTutorialBoard();
    case kStateLevel: return GetLevelBoard();
    case kStateScoreResults: return GetScoreResultsBoard();
    case kStateScore: return GetScoreBoard();
    case kStateSnapshot: return GetSnapshotBoard();
    case kStateEndOfLevel: return GetEndOfLevelScreenBoard();
    case kStateExit: return GetExitBoard();
    default: return nullptr;
    }
}

// Every state change in this flow ends here. The state is recorded even when the board is null or
// there is no board manager, so m_flowState tells which step is current, not that its board is
// really on screen.
void CQuillmoorGame::Show(CBaseClass* board, int32_t state) {
    // The board changes before m_flowState does, so code that runs inside ChangeBoard still reads
    // the previous state.
    if (CBoardManager* boards = CBoardManager::Get()) boards->ChangeBoard(BoardOf(board));
    m_flowState = state;
}

// One quit confirmation board serves both the menus and the level, so it has to be given the scene
// of the place it will open over before it is shown.
void CQuillmoorGame::QuitBoardJoins(CBaseClass* scene) { PointAt(GetQuitGameConfirmationBoard(), scene); }

// Only the main menu, track selection and level states move the quit board to another scene. Going
// from the level to pause leaves it on the level scene, so a quit asked for from pause opens over
// the level. The second argument is ignored.
void CQuillmoorGame::GoToState(int32_t state, CBaseClass*) {
    if (state == kStateMainMenu || state == kStateTrackSelection) QuitBoardJoins(m_menuBoardScene);
    else if (state == kStateLevel) QuitBoardJoins(m_levelBoardScene);
    Show(BoardOfState(state), state);
}

// Stores where OnTutorialFinished goes: the first state when the tutorial board's back flag is
// set, the second otherwise. Set both before showing the tutorial, or the values of an earlier
// visit apply.
void CQuillmoorGame::SetTutorialReturn(int32_t done, int32_t notDone) {
    m_tutorialReturnDone = done;
    m_tutorialReturnNotDone = notDone;
}

// Repeats the quit board binding that GoToState does for kStateLevel, because it calls Show
// directly. The state becomes kStateLevel even without a level board, so the callers check for
// ILevelBoardControl first.
void CQuillmoorGame::ResumeLevelAndShow() {
    if (auto* level = As<ILevelBoardControl>(GetLevelBoard())) level->ResumeLevel();
    QuitBoardJoins(m_levelBoardScene);
    Show(GetLevelBoard(), kStateLevel);
}

// The next step is chosen from m_flowState, not from the board that finished, so the state has to
// match the board being shown. While the FPS test runs, the flow is bypassed and the state stays
// as it is.
void CQuillmoorGame::OnBoardFinished() {
    if (m_fpsTestRunning) {
        if (IGameDiagnostics* diagnostics = GetGameDiagnostics()) diagnostics->NextFpsTestLevel();
        return;
    }
    // A state without a row in the table, such as kStateExit, gives a null handler and nothing
    // happens.
    if (FlowHandler finished = FinishedHandlerOf(m_flowState)) (this->*finished)();
}

// What follows the board of each state; a state not listed stays where it is.
CQuillmoorGame::FlowHandler CQuillmoorGame::FinishedHandlerOf(int32_t state) {
    struct Step {
        int32_t state;
        FlowHandler finished;
    };
    // The kStateNone row starts the flow: the first finish in that state shows the introduction.
    // Both language states share one handler, which looks at m_flowState again to tell them apart.
    static const Step kSteps[] = {
        {kStateNone, &CQuillmoorGame::ShowIntroduction},
        {kStateIntroduction, &CQuillmoorGame::OnIntroductionFinished},
        {kStateWarning, &CQuillmoorGame::EnterCalibration},
        {kStateCalibration, &CQuillmoorGame::OnCalibrationBoardFinished},
        {kStateMainMenu, &CQuillmoorGame::OnMainMenuFinished},
        {kStateSetup, &CQuillmoorGame::OnSetupFinished},
        {kStateLanguageSelection, &CQuillmoorGame::OnLanguageBoardFinished},
        {kStateLanguageConfirmation, &CQuillmoorGame::OnLanguageBoardFinished},
        {kStateReturnToGame, &CQuillmoorGame::OnReturnToGameFinished},
        {kStateBackToMenu, &CQuillmoorGame::OnBackToMenuFinished},
        {kStateQuitConfirmation, &CQuillmoorGame::OnQuitConfirmationFinished},
        {kStateCredits, &CQuillmoorGame::GoToMainMenu},
        {kStateThemeSelection, &CQuillmoorGame::OnThemeSelectionFinished},
        {kStateTrackSelection, &CQuillmoorGame::OnTrackSelectionFinished},
        {kStatePause, &CQuillmoorGame::OnPauseFinished},
        {kStateHelp, &CQuillmoorGame::OnHelpFinished},
        {kStateLoading, &CQuillmoorGame::OnLoadingFinished},
        {kStateTutorial, &CQuillmoorGame::OnTutorialFinished},
        {kStateLevel, &CQuillmoorGame::OnLevelFinished},
        {kStateScoreResults, &CQuillmoorGame::OnScoreResultsFinished},
        {kStateScore, &CQuillmoorGame::OnScoreFinished},
        {kStateSnapshot, &CQuillmoorGame::OnSnapshotFinished},
        {kStateEndOfLevel, &CQuillmoorGame::OnEndOfLevelFinished},
    };
    for (const Step& step : kSteps)
        if (step.state == state) return step.finished;
    return nullptr;
}

void CQuillmoorGame::ShowIntroduction() { Show(GetIntroductionBoard(), kStateIntroduction); }

// The flag is read once, as the introduction ends. kStateExit has no follow-up step, so the flow
// does not move on from it by itself.
void CQuillmoorGame::OnIntroductionFinished() { GoToState(m_sensorLost.load() ? kStateExit : kStateWarning); }

void CQuillmoorGame::OnMainMenuFinished() {
    auto* menu = As<IMenuBoardChoice>(GetMainMenuQXLBoard());
    if (!menu) return;
    // Entries count from 0, and this order has to match the order of the entries on the menu
    // board. An entry outside 0 to 4 leaves the main menu state in place.
    switch (menu->GetSelectedEntry()) {
    case 0:
        if (ILevelSelectionFlow* selection = LevelSelection()) selection->SetCurrentGameType(LEVEL_GAME_TYPE_Single);
        Show(GetThemeSelectionQXLBoard(), kStateThemeSelection);
        break;
    case 1: Show(GetCreditsBoard(), kStateCredits); break;
    case 2: Show(GetSetupQXLBoard(), kStateSetup); break;
    case 3: ShowTutorialFromMenu(kStateMainMenu); break;
    case 4:
        if (auto* quit = As<IConfirmationChoice>(GetQuitGameConfirmationBoard())) {
            // The kind tells OnQuitConfirmationFinished where the question came from: 0 for the
            // main menu, 1 for pause. The board is shared, so without this line a kind of 1 left
            // by an earlier visit from pause would send the player back to pause.
            quit->SetKind(0);
            Show(GetQuitGameConfirmationBoard(), kStateQuitConfirmation);
        }
        break;
    default: break;
    }
}

void CQuillmoorGame::OnSetupFinished() {
    auto* setup = As<IMenuBoardChoice>(GetSetupQXLBoard());
    // A missing setup board or one without a menu interface counts as entry -1, which falls
    // through to the main menu like any other unlisted entry.
    const int32_t entry = setup ? setup->GetSelectedEntry() : -1;
    if (entry == 0) EnterCalibration();
    else if (entry == 1) EnterLanguageSelection();
    else if (entry == 2) Show(GetCreditsBoard(), kStateCredits);
    else GoToMainMenu();
}

void CQuillmoorGame::OnReturnToGameFinished() {
    // Without the level board there is nothing to resume.
    if (As<ILevelBoardControl>(GetLevelBoard())) ResumeLevelAndShow();
}

void CQuillmoorGame::OnBackToMenuFinished() {
    auto* confirm = As<IConfirmationChoice>(GetBackToMenuConfirmationBoard());
    // Only kind 2 belongs to this question. With another kind or no board the flow stays in
    // kStateBackToMenu.
    if (!confirm || confirm->GetKind() != 2) return;
    // Answer 0 leaves for track selection and answer 1 returns to pause; any other value changes
    // nothing.
    if (confirm->GetAnswer() == 0) {
        auto* level = As<ILevelBoardControl>(GetLevelBoard());
        if (!level) return;
        level->ClearPauseFlags();
        QuitBoardJoins(m_menuBoardScene);
        Show(GetTrackSelectionQXLBoard(), kStateTrackSelection);
    } else if (confirm->GetAnswer() == 1) {
        Show(GetPauseQXLBoard(), kStatePause);
    }
}

// Answer 0 confirms and answer 1 goes back to where the question was asked. Any other answer
// leaves the question open.
void CQuillmoorGame::OnQuitConfirmationFinished() {
    auto* quit = As<IConfirmationChoice>(GetQuitGameConfirmationBoard());
    if (!quit) return;
    const bool fromPause = quit->GetKind() == 1;
    if (quit->GetAnswer() == 0) {
        if (fromPause) {
            auto* level = As<ILevelBoardControl>(GetLevelBoard());
            if (!level) return;
            // From pause the application is not told to exit here: the request is handed to the
            // level board and the flow returns to the level state.
            level->RequestApplicationQuit();
            GoToState(kStateLevel);
        } else {
            // kStateNone has no board, so the board manager is given null before the application
            // is asked to exit.
            GoToState(kStateNone);
            if (CApplication* app = GetApplication()) app->RequestExit();
        }
    } else if (quit->GetAnswer() == 1) {
        GoToState(fromPause ? kStatePause : kStateMainMenu);
    }
}

void CQuillmoorGame::OnThemeSelectionFinished() {
    CBaseClass* themeBoard = GetThemeSelectionQXLBoard();
    auto* tutorial = As<ITutorialEntryChoice>(themeBoard);
    auto* menu = As<IMenuBoardChoice>(themeBoard);
    ILevelSelectionFlow* selection = LevelSelection();
    // The order of the tests sets the priority: a tutorial request wins over back, and back wins
    // over the shortcut past track selection.
    if (themeBoard && tutorial && tutorial->GetTutorialFlag()) {
        ShowTutorialFromMenu(kStateThemeSelection);
    } else if (themeBoard && menu && menu->GetBackFlag()) {
        GoToState(kStateMainMenu);
    } else if (Option("MinimumMenu") && selection && selection->GetCollectedEntryCount() == 1) {
        // With MinimumMenu on and exactly one collected entry there is nothing to choose, so entry
        // 0 is selected and track selection is skipped. With 0 or 2 entries the track board is
        // shown.
        selection->SelectEntry(0);
        GoToLoading();
    } else {
        QuitBoardJoins(m_menuBoardScene);
        Show(GetTrackSelectionQXLBoard(), kStateTrackSelection);
    }
}

void CQuillmoorGame::OnTrackSelectionFinished() {
    CBaseClass* trackBoard = GetTrackSelectionQXLBoard();
    auto* tutorial = As<ITutorialEntryChoice>(trackBoard);
    auto* menu = As<IMenuBoardChoice>(trackBoard);
    // Without a track board the flow goes on to loading instead of stopping. With one, the
    // tutorial flag is tested before the back flag, as on the theme board.
    if (!trackBoard) GoToLoading();
    else if (tutorial && tutorial->GetTutorialFlag()) ShowTutorialFromMenu(kStateTrackSelection);
    else if (menu && menu->GetBackFlag()) Show(GetThemeSelectionQXLBoard(), kStateThemeSelection);
    else GoToLoading();
}

void CQuillmoorGame::OnPauseFinished() {
    CBaseClass* pauseBoard = GetPauseQXLBoard();
    auto* menu = As<IMenuBoardChoice>(pauseBoard);
    auto* pause = As<IPauseChoice>(pauseBoard);
    if (!pauseBoard) return;
    // Back means resume, and it is handled before the selected action, which is then not read. The
    // return board comes first when there is one, and OnReturnToGameFinished resumes the level
    // later; otherwise the level resumes at once.
    if (menu && menu->GetBackFlag()) {
        if (GetReturnToGameBoard()) Show(GetReturnToGameBoard(), kStateReturnToGame);
        else if (As<ILevelBoardControl>(GetLevelBoard())) ResumeLevelAndShow();
        return;
    }
    // A board without IPauseChoice gives action 0, which matches no case, so the flow stays in
    // pause.
    switch (pause ? pause->GetSelectedAction() : 0) {
    case 1: GoToState(kStateBackToMenu); break;
    case 2:
        if (CBaseClass* help = GetHelpQXLBoard()) {
            // Help opened from pause has to sit over the level scene and must be told to return to
            // pause. OnHelpFinished reads that target and would otherwise follow whatever target
            // the board already held.
            PointAt(help, m_levelBoardScene);
            if (auto* target = As<IHelpReturn>(help)) target->SetReturnToPause();
        }
        GoToState(kStateHelp);
        break;
    case 3: EnterCalibration(); break;
    case 4:
        if (auto* quit = As<IConfirmationChoice>(GetQuitGameConfirmationBoard())) {
            // Kind 1 makes the answer handler quit through the level or return to pause instead of
            // the main menu.
            quit->SetKind(1);
            GoToState(kStateQuitConfirmation);
        }
        break;
    default: break;
    }
}

void CQuillmoorGame::OnHelpFinished() {
    auto* help = As<IHelpReturn>(GetHelpQXLBoard());
    if (!help) return;
    // Target 0 is the main menu and 1 is pause; any other value leaves help on screen.
    if (help->GetReturnTarget() == 0) GoToState(kStateMainMenu);
    else if (help->GetReturnTarget() == 1) GoToState(kStatePause);
}

void CQuillmoorGame::OnLoadingFinished() {
    auto* loading = As<ILoadingProgress>(GetLoadingBoard());
    // The whole || expression is the condition of the ?:. A missing loading board counts as loaded
    // and leads to the level, while a board that is not done, or has no ILoadingProgress, leads
    // back to track selection.
    GoToState(!GetLoadingBoard() || (loading && loading->IsLoadingDone()) ? kStateLevel : kStateTrackSelection);
}

void CQuillmoorGame::OnTutorialFinished() {
    CBaseClass* tutorialBoard = GetTutorialBoard();
    if (!tutorialBoard) return;
    auto* menu = As<IMenuBoardChoice>(tutorialBoard);
    // The two targets differ only for the tutorial that GoToLoading puts before a versus game: the
    // back flag leads to track selection, and its absence to loading. Elsewhere both hold the same
    // state, so the flag makes no difference.
    const int32_t next = menu && menu->GetBackFlag() ? m_tutorialReturnDone : m_tutorialReturnNotDone;
    // Back into a paused level without a countdown: resumed as the pause board's resume does.
    if (next == kStateLevel && As<ILevelBoardControl>(GetLevelBoard())) ResumeLevelAndShow();
    else GoToState(next);
}

void CQuillmoorGame::OnLevelFinished() {
    auto* level = As<ILevelBoardControl>(GetLevelBoard());
    if (!level) return;
    // The order matters: leaving is tested first, then a level that ended without being paused
    // goes to its results. Only a paused level gets as far as the tutorial request or the pause
    // board.
    if (level->GetLeftFlag()) {
        GoToState(kStateTrackSelection);
    } else if (!level->GetPausedFlag()) {
        GoToState(kStateScoreResults);
    } else if (level->GetTutorialRequestFlag()) {
        // Back into the paused level: through the countdown board when there is one.
        const int32_t resume = GetReturnToGameBoard() ? kStateReturnToGame : kStateLevel;
        SetTutorialReturn(resume, resume);
        TutorialOpenedFromMenu(GetTutorialBoard(), false);
        GoToState(kStateTutorial);
    } else {
        GoToState(kStatePause);
    }
}

void CQuillmoorGame::OnScoreResultsFinished() { GoToState(kStateScore); }

// The snapshot board is optional. Without it the flow goes straight to track selection, so the end
// of level screen, reached only from the snapshot state, is passed over too.
void CQuillmoorGame::OnScoreFinished() { GoToState(GetSnapshotBoard() ? kStateSnapshot : kStateTrackSelection); }

void CQuillmoorGame::OnSnapshotFinished() {
    GoToState(GetEndOfLevelScreenBoard() ? kStateEndOfLevel : kStateTrackSelection);
}

void CQuillmoorGame::OnEndOfLevelFinished() { GoToState(kStateTrackSelection); }

// The tutorial opened from a menu returns to that menu, done or not.
void CQuillmoorGame::ShowTutorialFromMenu(int32_t menuState) {
    // The return states and the menu flag are set before Show, so the board already has them when
    // it appears.
    SetTutorialReturn(menuState, menuState);
    TutorialOpenedFromMenu(GetTutorialBoard(), true);
    Show(GetTutorialBoard(), kStateTutorial);
}

void CQuillmoorGame::EnterCalibration() {
    // This has to come before Show, which overwrites m_flowState. The handler that runs at the end
    // compares the saved state with kStatePause.
    m_calibrationReturnState = m_flowState;
    ShareCalibrationScene();
    Show(GetCalibrationMenuVyrBoard(), kStateCalibration);
}

// Joins the four calibration boards to the scene on screen, so that calibration opens over the
// menu or the level, whichever is current. Without a current scene the boards keep the scene they
// had, and boards that do not exist are skipped.
void CQuillmoorGame::ShareCalibrationScene() {
    CBoardManager* boards = CBoardManager::Get();
    CBoardScene* scene = boards ? boards->GetCurrentBoardScene() : nullptr;
    if (!scene) return;
    for (CBaseClass* board : {GetCalibrationMenuVyrBoard(), GetCalibrationMenuCameraBoard(),
                              GetCalibrationMenuBackgroundBoard(), GetCalibrationMenuTPoseBoard()})
        PointAt(board, scene);
}

void CQuillmoorGame::OnCalibrationBoardFinished() {
    ShareCalibrationScene();
    // Any finish of calibration ends the first run, and it is saved at once. The cast relies on
    // FindSingleton returning an object of the class that was asked for by name.
    if (CBaseClass* firstRun = FindSingleton("CFirstRunManager")) {
        auto* manager = static_cast<CFirstRunManager*>(firstRun);
        manager->FirstRun = false;
        manager->SaveFirstRun();
    }
    if (CBaseClass* helper = FindSingleton("CCalibrationHelper"))
        static_cast<CCalibrationHelper*>(helper)->ApplyCalibration();
    // Only pause is returned to. Calibration entered from the warning or from setup ends in the
    // main menu, so a player coming from setup does not land there again.
    if (m_calibrationReturnState == kStatePause) GoToState(kStatePause);
    else GoToMainMenu();
}

// Has the same effect as GoToState(kStateMainMenu), in a form without arguments that the step
// table can point to.
void CQuillmoorGame::GoToMainMenu() {
    QuitBoardJoins(m_menuBoardScene);
    Show(GetMainMenuQXLBoard(), kStateMainMenu);
}

void CQuillmoorGame::EnterLanguageSelection() {
    if (auto* languages = As<ILanguageSelectionChoice>(GetLanguageSelectionBoard())) languages->UseBackButtonAsLastEntry();
    // Saved before Show replaces m_flowState. Entered from setup, this holds kStateSetup, which is
    // where a confirmed choice leads back to.
    m_languageReturnState = m_flowState;
    Show(GetLanguageSelectionBoard(), kStateLanguageSelection);
}

void CQuillmoorGame::OnLanguageBoardFinished() {
    // The same handler runs for both language boards. On the selection board, back returns to
    // setup and anything else asks for confirmation; the rest of the method handles the answer.
    if (m_flowState == kStateLanguageSelection) {
        auto* selection = As<IMenuBoardChoice>(GetLanguageSelectionBoard());
        if (selection && selection->GetBackFlag()) Show(GetSetupQXLBoard(), kStateSetup);
        else Show(GetLanguageConfirmationBoard(), kStateLanguageConfirmation);
        return;
    }
    auto* confirm = As<IConfirmationChoice>(GetLanguageConfirmationBoard());
    if (!confirm) return;
    if (confirm->GetAnswer() == 0) {
        if (CLanguageManager* languages = CLanguageManager::Get()) {
            // The choice stays pending until it is confirmed here. It is selected first and
            // written afterwards, so the stored setting follows the new language.
            languages->SelectLanguage(languages->GetPendingLanguage());
            languages->WriteToRegistry();
        }
        GoToState(m_languageReturnState);
    } else if (confirm->GetAnswer() == 1) {
        // Uses Show rather than EnterLanguageSelection, which would save the confirmation state as
        // the return state and lose the one recorded on entry.
        Show(GetLanguageSelectionBoard(), kStateLanguageSelection);
    }
}

// Shows the loading board, or first the tutorial when the selected level is a versus game and the
// tutorial index is still below 3. With no tutorial board, first run manager or selected entry it
// goes straight to loading.
void CQuillmoorGame::GoToLoading() {
    bool versusTutorial = false;
    if (GetTutorialBoard()) {
        if (CBaseClass* firstRun = FindSingleton("CFirstRunManager")) {
            auto* manager = static_cast<CFirstRunManager*>(firstRun);
            CBaseClass* selector = manager->GetLevelSelector();
            CLevelSelectorEntry* entry = selector && selector->IsKindOf("CLevelSelector")
                                             ? static_cast<CLevelSelector*>(selector)->GetSelectedLevelEntry()
                                             : nullptr;
            // The game type is read through the entry's property table. Only int and enum
            // properties are accepted because the accessor writes into an int32_t; otherwise
            // gameType stays -1.
            const CPropertyInfo* p = entry ? entry->FindProperty("GameType") : nullptr;
            int32_t gameType = -1;
            if (p && p->GetValueAccessor() && (p->GetTypeCode() == kTypeInt || p->GetTypeCode() == kTypeEnum))
                p->GetValueAccessor()->GetValue(entry, &gameType);
            // For a versus level, an index of 2 still brings up the tutorial, while 3 goes
            // directly to loading.
            versusTutorial = gameType == LEVEL_GAME_TYPE_Versus && manager->TutorialIndex < 3;
        }
    }
    if (versusTutorial) {
        // After the tutorial, kStateLoading is entered through GoToState and not through this
        // method, so the versus test is not repeated and the tutorial cannot loop.
        SetTutorialReturn(kStateTrackSelection, kStateLoading);
        TutorialOpenedFromMenu(GetTutorialBoard(), false);
        Show(GetTutorialBoard(), kStateTutorial);
    } else {
        Show(GetLoadingBoard(), kStateLoading);
    }
}

}  // namespace brisko
