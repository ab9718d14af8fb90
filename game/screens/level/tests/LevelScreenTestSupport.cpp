/*
 * Builds a running wall game around one real level board, so the tests can drive level screens
 * frame by frame. SetUp registers the screen classes and creates the renderer; PrepareLevel then
 * starts the game, fills in the other boards and gives the level a single wall. ShowLevelBoard and
 * Frames come after that, since both work on what PrepareLevel started. Completion and Score read
 * results back from the renderer and the avatar manager.
 */
#include "LevelScreenTestSupport.h"

#include "shell/ProcessState.h"
#include "core/CFilename.h"
#include "levelscreens/LevelScreenClasses.h"
#include "levelscreens/LevelScreenServices.h"
#include "wallgame/CBoardScene.h"
#include "wallobjects/WallObjects.h"

namespace brisko::test {

void LevelScreenTest::SetUp() {
    WallGameTest::SetUp();
    RegisterLevelScreenClasses();
    SetProcessApplication(m_app);
    m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    m_renderer->Initialize();
}

// Clears the test clock first, so a clock set by one test does not carry over into the next. The
// renderer is uninitialised last, after the base teardown has run.
void LevelScreenTest::TearDown() {
    levelscreens::SetClockForTesting({});
    WallGameTest::TearDown();
    SetProcessApplication(nullptr);
    m_renderer->Uninitialize();
}

void LevelScreenTest::PrepareLevel(int32_t gameType, float lastWall, const std::string& ini) {
    m_data = Make<CLevelData>();
    m_data->SetId("ID_LEVEL_DATA");
    m_pause = Make<CPauseMenuData>();
    m_pause->SetId("ID_PAUSE_MENU_DATA");
    m_one = Make<CGameAvatar>();
    m_one->SetId("ID_GAME_AVATAR");
    m_two = Make<CGameAvatar>();
    m_two->SetId("ID_GAME_AVATAR_TWO");
    m_one->SetPlayerPointCount(100);
    m_two->SetPlayerPointCount(100);
    m_music = Make<CSoundAsset>();
    m_music->SetId("ID_SOUND_LEVEL_MUSIC");
    m_music->LoadConvertedFile(CFilename("/nonexistent/music.ogg", "music.ogg", false));
    StartGame();
    // Read after the game registered its defaults, as the program reads its ini file.
    if (!ini.empty()) ReadIni(ini);
    // The game makes its level board itself; the flow's doubles replace every other board.
    m_board = dynamic_cast<CLevelBoard*>(m_game->GetLevelBoard());
    // A failed ASSERT returns from this helper alone; the calling test carries on with
    // m_runningLevel still null.
    ASSERT_NE(m_board, nullptr);
    EXPECT_EQ(m_board->GetId(), "ID_LEVEL_BOARD");
    MakeAllBoards();
    // Set again after MakeAllBoards, so the game holds the board it made itself.
    m_game->SetLevelBoard(m_board);
    m_board->SetBoardScene(m_game->GetLevelBoardSceneObject());
    // The boards that run over the level share its scene, as the game assigns them.
    for (const char* id : {"ID_PAUSE_QXL_BOARD", "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD", "ID_SCORE_RESULTS_BOARD",
                           "ID_SCORE_BOARD", "ID_SNAPSHOT_BOARD", "ID_BACK_TO_MENU_CONFIRMATION_BOARD"})
        if (CBoard* board = Board(id)) board->SetBoardScene(m_game->GetLevelBoardSceneObject());
    m_game->Start();
    m_game->GetLevelBoardSceneObject()->OnEnterGameMode();
    m_runningLevel = m_board->GetLevel();
    ASSERT_NE(m_runningLevel, nullptr);
    m_runningLevel->SetLevelGameType(gameType);
    auto* wall = Make<CWallBasedObject>();
    wall->SetLevelData(m_data);
    wall->SetTrackTimePosition(lastWall);
    // Time and position must agree: the default 150 seconds gives 150 times the track speed.
    wall->SetTrackPosition(lastWall * m_data->GetTrackSpeed());
    m_runningLevel->RegisterWall(wall);
}

void LevelScreenTest::ShowLevelBoard() { m_game->GoToState(CQuillmoorGame::kStateLevel); }

void LevelScreenTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) CBoardManager::Get()->Update(dt);
}

float LevelScreenTest::Completion() const {
    // Stays at -1 when the renderer writes no value, which tells a missing float from a completion
    // of 0.
    float value = -1.0f;
    m_renderer->GetNamedFloat("LevelCompletion", value);
    return value;
}

CPlayerScore* LevelScreenTest::Score(bool left) const {
    CAvatarManager* avatars = CAvatarManager::Get();
    return dynamic_cast<CPlayerScore*>(left ? avatars->GetLeftScore() : avatars->GetRightScore());
}

}  // namespace brisko::test
