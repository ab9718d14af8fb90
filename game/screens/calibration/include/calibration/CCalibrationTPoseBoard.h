#pragma once
// Up to three tries of a ten-second countdown, the T-pose start command and five seconds of
// calibration, then five seconds of saving.
#include <cstdint>

#include "calibration/CCalibrationBoard.h"
#include "core/BridgePaths.h"

namespace brisko {

class CCalibrationTPoseBoard : public CCalibrationBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationTPoseBoard, CCalibrationBoard)
public:
    // Empty: the middleware has no such command or events.
    static constexpr const char* kStartCommand = bridge::CmdTPoseCalibrationStart;
    static constexpr const char* kSucceededEvent = bridge::EventTPoseCalibrationDone;
    static constexpr const char* kFailedEvent = bridge::EventTPoseCalibrationFailed;

    CCalibrationTPoseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override { return CCalibrationBoard::Initialize(); }
    void OnUpdate(float dt) override;
    void OnOpen() override;
    void OnClose() override;
    void OnCalibrationSucceeded();
    void OnCalibrationFailed();

    float Countdown = 10.0f;
    float CalibratingTime = 0.0f;
    bool CalibrationStarted = false;
    bool SavingStarted = false;
    float SavingTimer = 5.0f;
    int32_t TryNumber = 0;
    bool CloseRequested = false;

private:
    void StartTry();
};

}  // namespace brisko
