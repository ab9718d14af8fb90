#pragma once
// Pause tuning: the level board's automatic pause ends after PauseTimer seconds.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "wall/WallFields.h"

namespace brisko {

class CPauseMenuData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPauseMenuData, CBaseClass)
public:
    CPauseMenuData() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(bool, PauseTriggerOn, true)
    BRISKO_WALL_VALUE(float, PauseTimer, 10.0f)
};

}  // namespace brisko
