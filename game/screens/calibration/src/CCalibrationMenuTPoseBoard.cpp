/*
 * Runs the T-pose calibration of the menu through the depth bridge, with retries. OnUpdate starts
 * an attempt when the waiting time is over, and the bridge then reports success or failure through
 * events. A failure leads back to waiting while attempts remain; otherwise ShowResult starts a
 * cool-down, after which a circle gesture may close the board.
 */
#include "calibration/CCalibrationMenuTPoseBoard.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

bool HasDepthBridge() { return DepthBridge().Exists(); }

void Send(const char* path) {
    if (HasDepthBridge()) DepthBridge().SendCommand(path);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CCalibrationMenuTPoseBoard, CCalibrationMenuBaseBoard, false)

void CCalibrationMenuTPoseBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationMenuTPoseBoard;
    RegisterValueProperty<int32_t, C>(ci, "CalibrationAttemptLimit", &C::GetCalibrationAttemptLimit, nullptr,
                                      &C::SetCalibrationAttemptLimit, 10);
    RegisterValueProperty<float, C>(ci, "StartupTime", &C::GetStartupTime, nullptr, &C::SetStartupTime, 10.0f);
    RegisterValueProperty<float, C>(ci, "RetryTime", &C::GetRetryTime, nullptr, &C::SetRetryTime, 5.0f);
    RegisterValueProperty<float, C>(ci, "CoolDownTime", &C::GetCoolDownTime, nullptr, &C::SetCoolDownTime, 5.0f);
}

void CCalibrationMenuTPoseBoard::SendReset() {
    Send(bridge::CmdCalibrationReset);
    Send(kRestartCommand);
}

void CCalibrationMenuTPoseBoard::OnOpen() {
    CCalibrationMenuBaseBoard::OnOpen();
    DisplayStep = 1;
    ImageMode = 2;
    if (HasDepthBridge()) {
        IDepthBridge& bridge = DepthBridge();
        // An empty parameter path is skipped by testing its first character.
        if (*kPrepareParameter) bridge.SetBoolParameter(kPrepareParameter, false);
        // The reset goes out before the event callbacks are registered and before the first start
        // command.
        SendReset();
        bridge.SetEventCallback(kSucceededEvent, [this](int32_t) { OnTPoseSucceeded(); });
        bridge.SetEventCallback(kFailedEvent, [this](int32_t) { OnTPoseFailed(); });
    }
    if (CHudBitmap* picture = GetTPoseBitmap()) picture->Show(false);
    TPoseStep = kWaiting;
    AttemptCount = 0;
    StepTimer = m_startupTime;
}

void CCalibrationMenuTPoseBoard::OnUpdate(float dt) {
    CCalibrationMenuBaseBoard::OnUpdate(dt);
    // The timer keeps running below zero during an attempt; OnTPoseFailed builds on that value.
    StepTimer -= dt;
    if (TPoseStep == kWaiting && StepTimer <= 0.0f) {
        if (CHudBitmap* picture = GetTPoseBitmap()) picture->Show(false);
        Send(kStartCommand);
        ++AttemptCount;
        TPoseStep = kCalibrating;
    }
    // The result is already on show during the cool-down; reaching kDone is what lets the gesture
    // close the board.
    if (TPoseStep == kCoolDown && StepTimer <= 0.0f) {
        TPoseStep = kDone;
        DisplayStep = 5;
    }
}

// Reached after a success and also when the attempts are used up. Mode 4 draws the player mask in
// the second avatar colour over the depth picture.
void CCalibrationMenuTPoseBoard::ShowResult() {
    DisplayStep = 5;
    ImageMode = 4;
    AvatarColorIndex = 1;
    TPoseStep = kCoolDown;
    ShowHandHelper = true;
    StepTimer = m_coolDownTime;
}

void CCalibrationMenuTPoseBoard::OnTPoseSucceeded() {
    float matrix[16] = {};
    // Without the first player or its source points the placement cannot be checked: a failure.
    if (!DepthExtractors().PlayerOneCameraToWorld(matrix) || matrix[14] < 0.0f) {
        OnTPoseFailed();
        return;
    }
    ShowResult();
}

void CCalibrationMenuTPoseBoard::OnTPoseFailed() {
    SendReset();
    if (AttemptCount < m_attemptLimit) {
        TPoseStep = kWaiting;
        ++AttemptCount;
        // The retry time is added to the overrun, so it counts from when the attempt started: a
        // failure 2 seconds in leaves -2 + 5 = 3 seconds to wait.
        StepTimer += m_retryTime;
        return;
    }
    ShowResult();
}

void CCalibrationMenuTPoseBoard::OnCircleGesture() {
    if (TPoseStep == kDone) Close(false);
}

void CCalibrationMenuTPoseBoard::OnClose() {
    CCalibrationMenuBaseBoard::OnClose();
    if (!HasDepthBridge()) return;
    // Both callbacks capture this board and must not outlive its opening.
    DepthBridge().RemoveEventCallback(kSucceededEvent);
    DepthBridge().RemoveEventCallback(kFailedEvent);
    // The leave command has an empty path: the bridge sends nothing for it.
}

}  // namespace brisko
