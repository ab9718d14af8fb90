/*
 * Hands the class info getters of the splash and start boards to the registry as one table, whose
 * length is computed, so a new row needs no count changed.
 */
#include "startboards/StartBoardClasses.h"

#include "core/ClassRegistration.h"
#include "startboards/CShowImageBoard.h"
#include "startboards/CSimpleStartBoard.h"
#include "startboards/CVideoSplashScreen.h"

namespace brisko {

void RegisterStartBoardClasses() {
    static const ClassInfoGetter table[] = {
        &CVideoSplashScreen::GetClassInfo,
        &CShowImageBoard::GetClassInfo,
        &CSimpleStartBoard::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
