#include "calibration/CalibrationBoardClasses.h"

#include "calibration/CCalibrationMenuBaseBoard.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "core/ClassRegistration.h"

namespace brisko {

void RegisterCalibrationBoardClasses() {
    static const ClassInfoGetter table[] = {
        &CCalibrationMenuBaseBoard::GetClassInfo,
        &CCalibrationMenuVyrBoard::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
