/*
 * Registers the class info of the calibration boards in one pass, then gives CQuillmoorGame the
 * depth map board by class name instead of by type.
 */
#include "calibration/CalibrationBoardClasses.h"

#include "calibration/CCalibrationMenuBaseBoard.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "calibration/CDepthMapBoard.h"
#include "calibration/CCalibrationMenuBackgroundBoard.h"
#include "calibration/CCalibrationMenuCameraBoard.h"
#include "calibration/CCalibrationMenuTPoseBoard.h"
#include "calibration/CCalibrationBackgroundLearningBoard.h"
#include "calibration/CCalibrationBoard.h"
#include "calibration/CCalibrationStartBoard.h"
#include "calibration/CCalibrationTPoseBoard.h"
#include "core/ClassRegistration.h"
#include "wallgame/CQuillmoorGame.h"

namespace brisko {

void RegisterCalibrationBoardClasses() {
    // The rows are pointers to the getters, so building the table calls none of them.
    static const ClassInfoGetter table[] = {
        &CCalibrationMenuBaseBoard::GetClassInfo,
        &CCalibrationMenuVyrBoard::GetClassInfo,
        &CCalibrationMenuCameraBoard::GetClassInfo,
        &CCalibrationMenuBackgroundBoard::GetClassInfo,
        &CCalibrationMenuTPoseBoard::GetClassInfo,
        &CDepthMapBoard::GetClassInfo,
        &CCalibrationBoard::GetClassInfo,
        &CCalibrationBackgroundLearningBoard::GetClassInfo,
        &CCalibrationStartBoard::GetClassInfo,
        &CCalibrationTPoseBoard::GetClassInfo,
    };
    // The count comes from the array itself, so a further board needs only its row and its
    // include.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // Taking the name from kClassName keeps it in step with the class if that is ever renamed.
    CQuillmoorGame::SetDepthMapBoardClass(CDepthMapBoard::kClassName);
}

}  // namespace brisko
