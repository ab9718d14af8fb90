#include "menus/MenuClasses.h"

#include "core/ClassRegistration.h"
#include "menus/CBoardQXL.h"
#include "menus/ConfirmationBoards.h"
#include "menus/LanguageBoards.h"
#include "menus/MenuBoards.h"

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
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
