#pragma once
// Counts ten seconds down, asks for the background snapshot, and closes five seconds later.
#include "calibration/CCalibrationBoard.h"

namespace brisko {

class CCalibrationBackgroundLearningBoard : public CCalibrationBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationBackgroundLearningBoard, CCalibrationBoard)
public:
    CCalibrationBackgroundLearningBoard() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override { return CCalibrationBoard::Initialize(); }
    void OnUpdate(float dt) override;
    void OnOpen() override;

    float Countdown = 10.0f;
    bool SnapshotSent = false;
    bool CloseRequested = false;
};

}  // namespace brisko
