#include "calibration/CCalibrationStartBoard.h"

#include "app/CApplication.h"
#include "app/CApplicationSettings.h"
#include "app/ProcessState.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationStartBoard, CCalibrationBoard, false)
void CCalibrationStartBoard::RegisterProperties(CClassInfo*) {}

void CCalibrationStartBoard::OnOpen() {
    CCalibrationBoard::OnOpen();
    SetMessage("Calibration, occlude camera to continue to background learning");
    if (!HasBridge()) return;
    WallTrackingHook& hook = GetWallTrackingHook();
    if (hook.setDepthUIEnabled) hook.setDepthUIEnabled(false);
    Send("SCENE.CALIBRATION.Reset");
    Send("SCENE.BACKGROUND.Reset");
    if (hook.setDepthEventCallback)
        hook.setDepthEventCallback(kCameraOcclusionEvent, [this](int32_t) { OnCameraOcclusion(); });
    CApplication* app = GetProcessApplication();
    CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    if (settings && settings->GetOption("SetClippingPlanes") && hook.setFloatParameter) {
        const std::pair<const char*, float> box[] = {{"SCENE.CLIPPING.MinZ", 0.06f}, {"SCENE.CLIPPING.MaxZ", 2.25f},
                                                     {"SCENE.CLIPPING.MinY", -1.25f}, {"SCENE.CLIPPING.MaxY", 1.25f},
                                                     {"SCENE.CLIPPING.MinX", -1.3f},  {"SCENE.CLIPPING.MaxX", 1.3f}};
        for (auto [path, value] : box) hook.setFloatParameter(value, path, -1);
    }
}

void CCalibrationStartBoard::OnCameraOcclusion() {
    if (GetTransitionState() == BOARD_TRANSITION_STATE_EntryTransitionDone) Close(false);
}

void CCalibrationStartBoard::OnClose() {
    WallTrackingHook& hook = GetWallTrackingHook();
    if (HasBridge() && hook.removeDepthEventCallback) hook.removeDepthEventCallback(kCameraOcclusionEvent);
    CCalibrationBoard::OnClose();
}

}  // namespace brisko
