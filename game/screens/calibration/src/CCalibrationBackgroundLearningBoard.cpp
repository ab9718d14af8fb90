/*
 * Drives the whole screen from one countdown that keeps running below zero: while positive it is
 * shown, at zero the snapshot command goes out, and below -5 the board closes. Two flags make the
 * command and the close happen once per opening, and OnOpen rearms them.
 */
#include "calibration/CCalibrationBackgroundLearningBoard.h"
#include "core/BridgePaths.h"

#include <algorithm>
#include <cstdio>

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationBackgroundLearningBoard, CCalibrationBoard, false)
void CCalibrationBackgroundLearningBoard::RegisterProperties(CClassInfo*) {}

void CCalibrationBackgroundLearningBoard::OnOpen() {
    CCalibrationBoard::OnOpen();
    Countdown = 10.0f;
    SnapshotSent = false;
    CloseRequested = false;
    Send(bridge::CmdBackgroundReset);
}

void CCalibrationBackgroundLearningBoard::OnUpdate(float dt) {
    // Time spent in the entry transition does not count.
    if (GetTransitionState() != BOARD_TRANSITION_STATE_EntryTransitionDone) return;
    Countdown -= dt;
    if (Countdown > 0.0f) {
        char text[64];
        // The cast truncates, so 9.98 shows as 9 and 0.4 as 0.
        std::snprintf(text, sizeof text, "Background learning in %i seconds",
                      std::clamp(static_cast<int32_t>(Countdown), 0, 10));
        SetMessage(text);
        return;
    }
    if (!SnapshotSent) {
        Send(bridge::CmdBackgroundTakeSnapshot);
        SnapshotSent = true;
    }
    SetMessage("...Saving (Don't move)");
    if (Countdown < -5.0f && !CloseRequested) {
        CloseRequested = true;
        Close(false);
    }
}

}  // namespace brisko
