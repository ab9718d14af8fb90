#include "boards/BoardClasses.h"

#include "boards/CBoard.h"
#include "boards/CBoardTransition.h"
#include "boards/CHudTranslationComponent.h"
#include "boards/CMouseBoard.h"
#include "boards/CToggleBitmap.h"
#include "boards/CTransitionFade.h"
#include "boards/CTransitionScroll.h"
#include "core/ClassRegistration.h"

namespace brisko {

void RegisterBoardClasses() {
    static const ClassInfoGetter table[] = {
        &CBoard::GetClassInfo,
        &CBoardTransition::GetClassInfo,
        &CHudTranslationComponent::GetClassInfo,
        &CTransitionScrollOut::GetClassInfo,
        &CTransitionScrollIn::GetClassInfo,
        &CTransitionFadeOut::GetClassInfo,
        &CTransitionFadeIn::GetClassInfo,
        &CToggleBitmap::GetClassInfo,
        &CMouseBoard::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
