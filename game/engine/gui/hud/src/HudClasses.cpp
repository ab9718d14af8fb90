#include "hud/HudClasses.h"

#include "core/ClassRegistration.h"
#include "hud/CHudComponent.h"
#include "hud/CHudCursor.h"
#include "hud/CHudEditBitmap.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CHudText.h"
#include "hud/CMousePointingDevice.h"

namespace brisko {

void RegisterHudClasses() {
    static const ClassInfoGetter table[] = {
        &CSceneFrame2d::GetClassInfo,      &CHudComponent::GetClassInfo,  &CHudItem::GetClassInfo,
        &CHudBitmap::GetClassInfo,         &CHudCursorData::GetClassInfo, &CHudCursor::GetClassInfo,
        &CHudPointingDevice::GetClassInfo, &CMousePointingDevice::GetClassInfo, &CHudManager::GetClassInfo,
        &CHudText::GetClassInfo,           &CHudGauge::GetClassInfo,      &CHudEditBitmap::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
