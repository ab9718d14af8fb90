/*
 * Lists the class-info getters of the gem, bumper, invasion and debris classes in one table and
 * registers them in one call. That call also ties the pickup manager's class name to its flash
 * rule.
 */
#include "wallgems/GemObjectClasses.h"

#include "wall/CFlashManager.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CInvasionObjectManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"

namespace brisko {

const ClassInfoGetter* GemObjectClassTable(size_t& count) {
    // Static, so the pointer handed back stays valid after the return.
    static const ClassInfoGetter table[] = {
        &CPickupVisual::GetClassInfo,       &CPickupData::GetClassInfo,           &CPickupObject::GetClassInfo,
        &CPickupManager::GetClassInfo,      &CSplineGemAnimation::GetClassInfo,   &CSplineGemData::GetClassInfo,
        &CSplineGemManager::GetClassInfo,   &CBumperData::GetClassInfo,           &CBumperTouchData::GetClassInfo,
        &CBumperObject::GetClassInfo,       &CBumperManager::GetClassInfo,        &CInvasionObject::GetClassInfo,
        &CInvasionGroup::GetClassInfo,      &CInvasionObjectManager::GetClassInfo, &CPhysicalObject::GetClassInfo,
        &CPhysicalObjectsManager::GetClassInfo,
    };
    // Derived from the table itself, so a getter added above is counted without another edit; the
    // sixteen listed give 16.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterGemObjectClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = GemObjectClassTable(count);
    RegisterClassTable(table, count);
    SetFlashRule(CPickupManager::kClassName, EFlashRule::PickupManager);
}

}  // namespace brisko
