/*
 * Registers the test doubles with the class system, keeps one log that the doubles write their
 * calls to, and gives the fixture its helpers. SetUp registers the classes, puts the level
 * selection double in place, points settings and data at a temporary folder and makes the
 * application. StartGame then makes the game, and MakeAllBoards needs that game because it hands
 * it the level double. FinishCurrentBoard moves the flow one step by closing the shown board and
 * updating the game. TearDown takes down the boards, the game, the settings and the application,
 * in that order.
 */
#include "brisko_wall_game_testing/WallGameTestSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/EngineSingletons.h"
#include "app/IniReader.h"
#include "sound/SoundClasses.h"
#include "boards/BoardClasses.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"
#include "wallgame/WallGameClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {

BRISKO_IMPLEMENT_CLASS(CFlowTestBoard, CBoard, false)
void CFlowTestBoard::RegisterProperties(CClassInfo*) {}
BRISKO_IMPLEMENT_CLASS(CFlowTestLevelBoard, CFlowTestBoard, false)
void CFlowTestLevelBoard::RegisterProperties(CClassInfo*) {}
BRISKO_IMPLEMENT_CLASS(CCountingBoardScene, CBoardScene, false)
void CCountingBoardScene::RegisterProperties(CClassInfo*) {}

// Points at the double made last, so a test can read what the game did with an object it never
// created itself; null until the double is made in that test.
CFlowTestLevelSelection* CFlowTestLevelSelection::last = nullptr;
// This form of the macro takes the creator as an argument, which leaves room for the handwritten
// CreateInstance below to record the instance.
BRISKO_IMPLEMENT_CLASS_COMMON(CFlowTestLevelSelection, CBaseClass, true, &CFlowTestLevelSelection::CreateInstance)
CBaseClass* CFlowTestLevelSelection::CreateInstance() {
    last = new CFlowTestLevelSelection();
    CObjectRegistry::Get()->AddLiveObject(last);
    return last;
}
void CFlowTestLevelSelection::RegisterProperties(CClassInfo*) {}

// The log is built on the first call and returned by reference, so doubles and tests work on the
// same vector. It outlives a single test, which is why the fixtures that compare it clear it in
// SetUp.
std::vector<std::string>& GameLog() {
    static std::vector<std::string> log;
    return log;
}

void RegisterWallGameTestClasses() {
    RegisterBoardClasses();
    RegisterSoundClasses();
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterScreenWidgetClasses();
    RegisterWallGameClasses();
    static const ClassInfoGetter doubles[] = {&CFlowTestBoard::GetClassInfo, &CFlowTestLevelBoard::GetClassInfo,
                                              &CCountingBoardScene::GetClassInfo,
                                              &CFlowTestLevelSelection::GetClassInfo};
    // The doubles are registered last, after the board and scene classes they derive from.
    RegisterClassTable(doubles, sizeof doubles / sizeof doubles[0]);
}

void WallGameTest::SetUp() {
    HudTest::SetUp();
    RegisterWallGameTestClasses();
    // Must stand before StartGame, since the game makes its level selection under the class name
    // and would otherwise get the real manager.
    SetSingletonClass("CLevelSelectionManager", "CFlowTestLevelSelection");
    CFlowTestLevelSelection::last = nullptr;
    GameLog().clear();
    // mkdtemp writes the unique name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brisko_wall_game_XXXXXX";
    m_folder = mkdtemp(pattern);
    // The variables are set before the settings object exists, so its first lookup already lands
    // in the test's own folder. The final 1 replaces a value the environment may already hold.
    setenv("BRISKO_SETTINGS_FILE", (m_folder + "/settings.ini").c_str(), 1);
    setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    setenv("HOME", m_folder.c_str(), 1);
    m_app = static_cast<CApplication*>(CApplication::CreateInstance());
    m_app->Settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    m_app->Settings->Initialize();
}

void WallGameTest::TearDown() {
    // Newest first, and before the game, which was given the level board by pointer.
    for (auto it = m_boards.rbegin(); it != m_boards.rend(); ++it) (*it)->Uninitialize();
    m_boards.clear();
    // Null when a test never called StartGame.
    if (m_game) m_game->Uninitialize();
    m_game = nullptr;
    SetSingletonClass("CLevelSelectionManager", "");
    ResetWallTracking();
    SetGameDiagnostics(nullptr);
    m_app->Settings->Uninitialize();
    m_app->Settings = nullptr;
    m_app->Uninitialize();
    HudTest::TearDown();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that can't be deleted does not fail the
    // test.
    std::filesystem::remove_all(m_folder, ec);
    unsetenv("BRISKO_SETTINGS_FILE");
}

void WallGameTest::ReadIni(const std::string& text) {
    const std::string path = m_folder + "/Config_Test.ini";
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before it is read back below.
    std::ofstream(path) << text;
    ASSERT_TRUE(Succeeded(ReadIniFile(path, *m_app->Settings)));
}

void WallGameTest::StartGame() {
    m_game = static_cast<CQuillmoorGame*>(CQuillmoorGame::CreateInstance());
    m_game->SetApplication(m_app);
    // A failed assertion leaves this helper but not the test. m_game is already set by then, so
    // TearDown still uninitialises the game.
    ASSERT_EQ(m_game->Initialize(), kOk);
    m_game->SetId("ID_GAME");
}

void WallGameTest::MakeAllBoards() {
    for (const char* id :
         {"ID_INTRODUCTION_BOARD", "ID_WARNING_BOARD", "ID_CALIBRATION_MENU_VYR_BOARD", "ID_MAIN_MENU_QXL_BOARD",
          "ID_SETUP_QXL_BOARD", "ID_LANGUAGE_SELECTION_BOARD", "ID_LANGUAGE_CONFIRMATION_BOARD",
          "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD", "ID_BACK_TO_MENU_CONFIRMATION_BOARD",
          "ID_QUIT_GAME_CONFIRMATION_BOARD", "ID_CREDITS_BOARD", "ID_THEME_SELECTION_QXL_BOARD",
          "ID_TRACK_SELECTION_QXL_BOARD", "ID_PAUSE_QXL_BOARD", "ID_HELP_QXL_BOARD", "ID_LOADING_BOARD",
          "ID_TUTORIAL_BOARD", "ID_SCORE_RESULTS_BOARD", "ID_SCORE_BOARD", "ID_SNAPSHOT_BOARD",
          "ID_END_OF_LEVEL_SPLASH_SCREEN", "ID_EXIT_BOARD"})
        MakeBoard(id);
    m_level = MakeBoard<CFlowTestLevelBoard>("ID_FLOW_TEST_LEVEL_BOARD");
    // The level double is handed over by pointer, so StartGame must have run before.
    m_game->SetLevelBoard(m_level);
}

// Returns null for an Id that was never made or was removed. The cast relies on m_boards holding
// boards from MakeBoard, with CFlowTestBoard or a class derived from it.
CFlowTestBoard* WallGameTest::Board(const std::string& id) const {
    for (CBoard* b : m_boards)
        if (b->GetId() == id) return static_cast<CFlowTestBoard*>(b);
    return nullptr;
}

void WallGameTest::RemoveBoard(const std::string& id) {
    CFlowTestBoard* board = Board(id);
    ASSERT_NE(board, nullptr);
    // Taken off the list before it is uninitialised, so TearDown does not uninitialise it a second
    // time.
    std::erase(m_boards, static_cast<CBoard*>(board));
    if (board == m_level) m_level = nullptr;
    board->Uninitialize();
}

void WallGameTest::FinishCurrentBoard() {
    CBoardManager* boards = CBoardManager::Get();
    ASSERT_NE(boards, nullptr);
    ASSERT_NE(boards->GetCurrentBoard(), nullptr);
    // Close starts the exit; OnClose and the finished delegate run inside the update that follows,
    // so both calls are needed for one step of the flow.
    boards->GetCurrentBoard()->Close(false);
    m_game->Update(0.1f);
}

// Null both when there is no manager and when the manager shows no board.
CBaseClass* WallGameTest::Current() const {
    CBoardManager* boards = CBoardManager::Get();
    return boards ? boards->GetCurrentBoard() : nullptr;
}

}  // namespace brisko::test
