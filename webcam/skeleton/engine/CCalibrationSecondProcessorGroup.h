#pragma once
// CALIB's second stage: the warning manager, the encoder and the manager updater, always.
#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSecondProcessorGroup.h"

class VYR3D_SKELETON_API CCalibrationSecondProcessorGroup : public CSecondProcessorGroup {
public:
    CCalibrationSecondProcessorGroup();
    CCalibrationSecondProcessorGroup(const CCalibrationSecondProcessorGroup&) = default;
    CCalibrationSecondProcessorGroup& operator=(const CCalibrationSecondProcessorGroup&) = default;
    ~CCalibrationSecondProcessorGroup() override;

    EReturnCode Init() override;

private:
    static ILoggerPointer s_logger;
};
