/*
 * Registers the classes of the screen widgets in one call, by handing a table of their class-info
 * getters to the class registration. A widget class is added by including its header and listing
 * its getter.
 */
#include "widgets/WidgetClasses.h"

#include "core/ClassRegistration.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCirclingBitmap.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudDepthMap.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CHudMenuRing.h"
#include "widgets/CHudScoreBumpComponent.h"
#include "widgets/CHudScoreComponent.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CHudSizeComponent.h"
#include "widgets/CHudStars.h"
#include "widgets/CLevelButton.h"
#include "widgets/CMenuManager.h"
#include "widgets/CScoreVisualGame.h"
#include "widgets/CScoreVisualText.h"
#include "widgets/CTutorialItem.h"

namespace brisko {

void RegisterScreenWidgetClasses() {
    // The table holds getter functions, not class infos, so building it runs none of them.
    static const ClassInfoGetter table[] = {
        &CHudSizeComponent::GetClassInfo,  &CHudScoreBumpComponent::GetClassInfo, &CHudScoreComponent::GetClassInfo,
        &CHudScoreText::GetClassInfo,      &CHudStars::GetClassInfo,              &CScoreVisualGame::GetClassInfo,
        &CScoreVisualText::GetClassInfo,   &CMenuManager::GetClassInfo,           &CCoolButton::GetClassInfo,
        &CLevelButton::GetClassInfo,       &CHudCirclingBitmap::GetClassInfo,     &CHudHandHelper::GetClassInfo,
        &CHudCustomShaderBitmap::GetClassInfo, &CHudMenuRing::GetClassInfo,       &CHudDepthMap::GetClassInfo,
        &CTutorialItem::GetClassInfo,
    };
    // The count is derived from the array itself, so it follows the table when entries are added
    // or removed.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
