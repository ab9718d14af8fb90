#pragma once
// Resets the depth camera's calibration and background and waits for the camera to be occluded.
#include "calibration/CCalibrationBoard.h"
#include "core/BridgePaths.h"

namespace brisko {

class CCalibrationStartBoard : public CCalibrationBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationStartBoard, CCalibrationBoard)
public:
    // Empty: the middleware has no such event.
    static constexpr const char* kCameraOcclusionEvent = bridge::EventLevelScreenSignal;

    CCalibrationStartBoard() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override { return CCalibrationBoard::Initialize(); }
    void OnOpen() override;
    void OnClose() override;
    void OnCameraOcclusion();
};

}  // namespace brisko
