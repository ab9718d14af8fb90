/*
 * Installs two callbacks into the HUD manager, one setting its user-interface percentages and one
 * invalidating its item layouts.
 */
#include "hud/HudServices.h"

#include "hud/CHudManager.h"
#include "scene/ViewportSources.h"
#include "toolkit/GuiServices.h"

namespace brisko {

void InstallHudServices() {
    SetUserInterfacePercentagesSetter([](CBaseClass* object, int32_t width, int32_t height) {
        if (!object || !object->IsKindOf("CHudManager")) return;
        auto* hud = static_cast<CHudManager*>(object);
        hud->UserInterfaceWidthPercentage = width;
        hud->UserInterfaceHeightPercentage = height;
    });
    HudLayoutInvalidator() = [] {
        // Looked up on each call, so the manager may be created after installation.
        if (CHudManager* hud = CHudManager::Instance()) hud->InvalidateItemLayouts();
    };
}

}  // namespace brisko
