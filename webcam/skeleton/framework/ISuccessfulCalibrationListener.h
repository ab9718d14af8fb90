#pragma once
// Told once, on the frame on which calibration succeeded, so a stage can learn from that frame.
#include <memory>

#include "framework/SkeletonExport.h"
#include "infra/EReturnCode.h"

class CFrameData;

class VYR3D_SKELETON_API ISuccessfulCalibrationListener {
public:
    virtual ~ISuccessfulCalibrationListener() = default;
    virtual EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) = 0;
};
