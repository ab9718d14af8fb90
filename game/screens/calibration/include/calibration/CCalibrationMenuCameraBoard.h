#pragma once
// The camera check: the depth map with the hand helper, its text moved to a configurable height;
// the circle gesture closes it.
#include "calibration/CCalibrationMenuBaseBoard.h"

namespace brisko {

class CCalibrationMenuCameraBoard : public CCalibrationMenuBaseBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationMenuCameraBoard, CCalibrationMenuBaseBoard)
public:
    CCalibrationMenuCameraBoard() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override { return CCalibrationMenuBaseBoard::Initialize(); }
    void OnOpen() override;
    void OnClose() override;

    float GetUIHelperTextYPercentage() const { return m_helperTextY; }
    void SetUIHelperTextYPercentage(float v) { m_helperTextY = v; }
    float SavedHelpTextPercentageY = 0.0f;

private:
    float m_helperTextY = 87.5f;
};

}  // namespace brisko
