#include "menus/MenuClasses.h"

#include "core/ClassRegistration.h"
#include "menus/CBoardQXL.h"
#include "menus/ConfirmationBoards.h"
#include "menus/LanguageBoards.h"
#include "menus/MenuBoards.h"
#include "menus/CQuillmoorLevelSelectorEntry.h"
#include "menus/SelectionBoards.h"
#include "menus/CCreditsBoard.h"
#include "menus/CTutorialBoard.h"
#include "wallgame/CLevelSelectionManager.h"

namespace brisko {

void RegisterMenuScreenClasses() {
    static const ClassInfoGetter table[] = {
        &CBoardQXL::GetClassInfo,
        &CMainMenuQXLBoard::GetClassInfo,
        &CGameTypeSelectionQXLBoard::GetClassInfo,
        &CSetupQXLBoard::GetClassInfo,
        &CHelpQXLBoard::GetClassInfo,
        &CConfirmationBoard::GetClassInfo,
        &CExitBoard::GetClassInfo,
        &CLanguageSelectionBoard::GetClassInfo,
        &CLanguageConfirmationBoard::GetClassInfo,
        &CQuillmoorLevelSelectorEntry::GetClassInfo,
        &CTrackSelectionSet::GetClassInfo,
        &CThemeSelectionQXLBoard::GetClassInfo,
        &CTrackSelectionQXLBoard::GetClassInfo,
        &CCreditsBoard::GetClassInfo,
        &CTutorialBoard::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // The level selection collects the menus' level entries.
    CLevelSelectionManager::SetLevelEntryClass(CQuillmoorLevelSelectorEntry::kClassName);
}

}  // namespace brisko
