/*
 * Registers the HUD classes from one table and names the HUD manager's class for the engine's
 * singleton list. The pixel test fixture calls it after the scene and toolkit registrations and
 * before it creates HUD objects.
 */
#include "hud/HudClasses.h"

#include "shell/EngineSingletons.h"
#include "core/ClassRegistration.h"
#include "hud/CHighlightedBitmap.h"
#include "hud/CHudBackgroundColor.h"
#include "hud/CHudBitmapLerper.h"
#include "hud/CHudButton.h"
#include "hud/CHudComponent.h"
#include "hud/CHudCursor.h"
#include "hud/CHudEditBitmap.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CHudQuad.h"
#include "hud/CHudText.h"
#include "hud/CHudViewport.h"
#include "hud/CMousePointingDevice.h"

namespace brisko {

void RegisterHudClasses() {
    // Holds getter addresses, so building the table calls none of them. CHudPointingDevice
    // precedes CMousePointingDevice and CHudItem precedes CHudViewport, which puts those bases
    // ahead of their derived classes.
    static const ClassInfoGetter table[] = {
        &CSceneFrame2d::GetClassInfo,      &CHudComponent::GetClassInfo,  &CHudItem::GetClassInfo,
        &CHudBitmap::GetClassInfo,         &CHudCursorData::GetClassInfo, &CHudCursor::GetClassInfo,
        &CHudPointingDevice::GetClassInfo, &CMousePointingDevice::GetClassInfo, &CHudManager::GetClassInfo,
        &CHudText::GetClassInfo,           &CHudGauge::GetClassInfo,
        // The widgets, in the program's registration order.
        &CHudViewport::GetClassInfo,       &CHudButton::GetClassInfo,     &CHudQuad::GetClassInfo,
        &CHudBackgroundColor::GetClassInfo, &CHudBitmapLerper::GetClassInfo, &CHudEditBitmap::GetClassInfo,
        &CHighlightedBitmap::GetClassInfo,
        &CHighlightedGaugeButton::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // This records the class name; no manager is created here.
    GetSubsystemSingletons().hudManager = CHudManager::kClassName;
}

}  // namespace brisko
