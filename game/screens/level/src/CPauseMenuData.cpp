/*
 * Holds two registered settings, a flag that defaults to true and a timer of 10.0, without logic.
 */
#include "levelscreens/CPauseMenuData.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPauseMenuData, CBaseClass, false)

void CPauseMenuData::RegisterProperties(CClassInfo* ci) {
    using C = CPauseMenuData;
    BRISKO_WALL_REGISTER_VALUE(bool, PauseTriggerOn, true);
    BRISKO_WALL_REGISTER_VALUE(float, PauseTimer, 10.0f);
}

}  // namespace brisko
