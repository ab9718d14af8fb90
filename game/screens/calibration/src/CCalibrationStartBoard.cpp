/*
 * Opens the calibration sequence: it resets the depth bridge's calibration and background, then
 * waits for the camera to be covered, which closes the board.
 */
#include "calibration/CCalibrationStartBoard.h"

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationStartBoard, CCalibrationBoard, false)
void CCalibrationStartBoard::RegisterProperties(CClassInfo*) {}

void CCalibrationStartBoard::OnOpen() {
    CCalibrationBoard::OnOpen();
    SetMessage("Calibration, occlude camera to continue to background learning");
    if (!HasBridge()) return;
    IDepthBridge& bridge = DepthBridge();
    // OnClose does not turn the UI on again; CCalibrationTPoseBoard does so when it saves or
    // closes.
    bridge.SetUIEnabled(false);
    Send(bridge::CmdCalibrationReset);
    Send(bridge::CmdBackgroundReset);
    bridge.SetEventCallback(kCameraOcclusionEvent, [this](int32_t) { OnCameraOcclusion(); });
    CApplication* app = GetProcessApplication();
    CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    // With the option off, the bridge keeps the clipping planes it has. The box here is 2.6 wide,
    // 2.5 high and reaches from 0.06 to 2.25 in depth.
    if (settings && settings->GetOption("SetClippingPlanes")) {
        const std::pair<const char*, float> box[] = {
            {bridge::ParamClippingMinZ, 0.06f},  {bridge::ParamClippingMaxZ, 2.25f},
            {bridge::ParamClippingMinY, -1.25f}, {bridge::ParamClippingMaxY, 1.25f},
            {bridge::ParamClippingMinX, -1.3f},  {bridge::ParamClippingMaxX, 1.3f}};
        for (auto [path, value] : box) bridge.SetFloatParameter(value, path, -1);
    }
}

void CCalibrationStartBoard::OnCameraOcclusion() {
    // Covering the camera while the entry transition still runs is ignored.
    if (GetTransitionState() == BOARD_TRANSITION_STATE_EntryTransitionDone) Close(false);
}

void CCalibrationStartBoard::OnClose() {
    if (HasBridge()) DepthBridge().RemoveEventCallback(kCameraOcclusionEvent);
    CCalibrationBoard::OnClose();
}

}  // namespace brisko
