/*
 * Sets up CALIB's second stage by handing the inherited InitMembers two empty lists and one with
 * three registry indices, together with the logger and class name for its messages.
 */
#include "engine/CCalibrationSecondProcessorGroup.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CCalibrationSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CalibrationSecondProcessorGroup");

CCalibrationSecondProcessorGroup::CCalibrationSecondProcessorGroup() : CSecondProcessorGroup("CalibrationSecondProcessorGroup")
{
    VYR_INFO(s_logger, "Constructor completed");
}

CCalibrationSecondProcessorGroup::~CCalibrationSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CCalibrationSecondProcessorGroup::Init()
{
    return InitMembers({}, {}, {WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER}, s_logger, "CCalibrationSecondProcessorGroup");
}
