#include "wallgame/WallGameClasses.h"

#include "boards/IBoardManagerAccess.h"
#include "core/ClassRegistration.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CLanguageManager.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/CQuillmoorGame.h"
#include "walllevel/CLevel.h"

namespace brisko {

void RegisterWallGameClasses() {
    // The running level, its scores, music, texts, tutorials and snapshots.
    RegisterLevelClasses();
    static const ClassInfoGetter table[] = {
        &CBoardManager::GetClassInfo,
        &CBoardScene::GetClassInfo,
        &CLevelBoardScene::GetClassInfo,
        &CQuillmoorLevelBoardScene::GetClassInfo,
        &CQuillmoorMenuBoardScene::GetClassInfo,
        &CLanguageManager::GetClassInfo,
        &CLevelSelectionManager::GetClassInfo,
        &CQuillmoorGame::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // Boards loaded without a game of their own get a board manager on first need.
    SetBoardManagerFactory([] { CBoardManager::CreateInstance()->Initialize(); });
}

}  // namespace brisko
