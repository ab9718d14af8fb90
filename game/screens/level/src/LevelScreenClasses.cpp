/*
 * Registers the classes of the level screens, with the menu base class that the pause board needs,
 * and tells the game which class to use for its level board.
 */
#include "levelscreens/LevelScreenClasses.h"

#include "core/ClassRegistration.h"
#include "levelscreens/CAnimatedSnapshot.h"
#include "levelscreens/CLevelBoard.h"
#include "levelscreens/CLoadingBoard.h"
#include "levelscreens/CReturnToGameBoard.h"
#include "levelscreens/CScoreBoard.h"
#include "levelscreens/CScoreResultsBoard.h"
#include "levelscreens/CSnapshotBoard.h"
#include "levelscreens/CPauseMenuData.h"
#include "levelscreens/CPauseQXLBoard.h"
#include "menus/CBoardQXL.h"
#include "wallgame/CQuillmoorGame.h"

namespace brisko {

void RegisterLevelScreenClasses() {
    static const ClassInfoGetter table[] = {
        &CPauseMenuData::GetClassInfo,
        &CLevelBoard::GetClassInfo,
        // The pause board derives from the menu board base.
        &CBoardQXL::GetClassInfo,
        &CPauseQXLBoard::GetClassInfo,
        &CLoadingBoard::GetClassInfo,
        &CReturnToGameBoard::GetClassInfo,
        &CScoreResultsBoard::GetClassInfo,
        &CScoreBoard::GetClassInfo,
        &CAnimatedSnapshot::GetClassInfo,
        &CSnapshotBoard::GetClassInfo,
    };
    // The count is computed from the table itself, so a new class needs no more than its own entry
    // above.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // The game receives the class by name, so this code passes it no board object.
    CQuillmoorGame::SetLevelBoardClass(CLevelBoard::kClassName);
}

}  // namespace brisko
