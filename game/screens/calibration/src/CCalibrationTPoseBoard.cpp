/*
 * Runs a T-pose calibration with up to three tries, each a countdown, a calibrating phase and a
 * saving phase. StartTry resets the timers and flags that OnUpdate works through, and the bridge
 * events cut the calibrating phase short or begin the next try.
 */
#include "calibration/CCalibrationTPoseBoard.h"

#include <cstdio>

#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationTPoseBoard, CCalibrationBoard, false)
void CCalibrationTPoseBoard::RegisterProperties(CClassInfo*) {}

void CCalibrationTPoseBoard::StartTry() {
    Countdown = 10.0f;
    CalibrationStarted = SavingStarted = false;
    CalibratingTime = 0.0f;
    SavingTimer = 5.0f;
}

void CCalibrationTPoseBoard::OnOpen() {
    TryNumber = 0;
    Send(bridge::CmdCalibrationReset);
    TryNumber = 1;
    StartTry();
    CloseRequested = false;
    if (HasBridge()) {
        DepthBridge().SetEventCallback(kSucceededEvent, [this](int32_t) { OnCalibrationSucceeded(); });
        DepthBridge().SetEventCallback(kFailedEvent, [this](int32_t) { OnCalibrationFailed(); });
    }
    CCalibrationBoard::OnOpen();
}

void CCalibrationTPoseBoard::OnUpdate(float dt) {
    // The countdown does not run until the board has fully appeared.
    if (GetTransitionState() != BOARD_TRANSITION_STATE_EntryTransitionDone) return;
    if (SavingStarted) {
        SavingTimer -= dt;
        SetMessage("...Saving (Don't move)");
        // The flag keeps the save commands and the close from being sent twice while the board is
        // leaving.
        if (SavingTimer < 0.0f && !CloseRequested) {
            Send(bridge::CmdCalibrationSave);
            if (HasBridge()) DepthBridge().SetUIEnabled(true);
            Send(bridge::CmdSaveSystemParameters);
            CloseRequested = true;
            Close(false);
        }
        return;
    }
    if (CalibrationStarted) {
        SetMessage("Calibrating");
        CalibratingTime += dt;
        // With no event from the bridge, saving begins once 5 seconds have passed.
        if (CalibratingTime > 5.0f) SavingStarted = true;
        return;
    }
    // Clamping to exactly zero is what makes the equality test below reliable.
    Countdown = Countdown - dt > 0.0f ? Countdown - dt : 0.0f;
    const char* format = TryNumber == 2   ? "TPose calibration in %i seconds (second try)"
                         : TryNumber == 3 ? "TPose calibration in %i seconds (third try)"
                                          : "TPose calibration in %i seconds";
    char text[96];
    // The cast cuts off the fraction, so 9.9 seconds left reads as 9.
    std::snprintf(text, sizeof text, format, static_cast<int32_t>(Countdown));
    SetMessage(text);
    if (Countdown == 0.0f) {
        Send(kStartCommand);
        CalibrationStarted = true;
    }
}

// StartTry has set SavingTimer to 5, so the full saving time runs from here.
void CCalibrationTPoseBoard::OnCalibrationSucceeded() { SavingStarted = true; }

// A failure on the third try closes the board without sending the save commands.
void CCalibrationTPoseBoard::OnCalibrationFailed() {
    if (TryNumber < 3) {
        Send(bridge::CmdCalibrationReset);
        ++TryNumber;
        StartTry();
        return;
    }
    CloseRequested = true;
    Close(false);
}

void CCalibrationTPoseBoard::OnClose() {
    if (HasBridge()) {
        IDepthBridge& bridge = DepthBridge();
        bridge.RemoveEventCallback(kSucceededEvent);
        bridge.RemoveEventCallback(kFailedEvent);
        // Also covers closing after the last failure, where the saving phase did not enable the
        // UI.
        bridge.SetUIEnabled(true);
    }
    CCalibrationBoard::OnClose();
}

}  // namespace brisko
