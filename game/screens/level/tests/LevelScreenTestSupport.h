#pragma once
// The wall game with the real level screens: the game object and its managers, the flow's
// screen doubles for every other board, a level board scene whose level has level data and
// one wall at a chosen time, the two avatars with scripted point counts, the level music with a
// chosen length and a renderer that keeps named floats.
#include <string>

#include "brisko_wall_game_testing/WallGameTestSupport.h"
#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "levelscreens/CLevelBoard.h"
#include "levelscreens/CPauseMenuData.h"
#include "render/CRenderer.h"
#include "wall/CAvatarManager.h"
#include "wall/CGameAvatar.h"
#include "wall/CLevelData.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"

namespace brisko::test {

class LevelScreenTest : public WallGameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game, its boards and the level board; the level is made in the level board scene
    // (game type, its last wall at lastWall seconds) but not shown.
    void PrepareLevel(int32_t gameType = 0, float lastWall = 150.0f, const std::string& ini = {});
    // Shows the level board in the game's flow.
    void ShowLevelBoard();
    // Frames through the board manager (the avatars keep their scripted points).
    void Frames(int n, float dt);
    float Completion() const;
    CPlayerScore* Score(bool left) const;

    CRenderer* m_renderer = nullptr;
    CLevelBoard* m_board = nullptr;
    CLevel* m_runningLevel = nullptr;
    CLevelData* m_data = nullptr;
    CPauseMenuData* m_pause = nullptr;
    CGameAvatar* m_one = nullptr;
    CGameAvatar* m_two = nullptr;
    CSoundAsset* m_music = nullptr;
};

}  // namespace brisko::test
