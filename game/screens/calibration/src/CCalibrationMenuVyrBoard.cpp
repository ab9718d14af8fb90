/*
 * Guides the player through the webcam tracker's calibration and closes when it is complete.
 * OnOpen starts or restarts the tracker's streams; OnUpdate follows its skeleton state, switches
 * from the instruction to the webcam picture, then calibrates the menu pointer and the shoulder
 * height. It also keeps the picture and its borders fitted to the parent's size.
 */
#include "calibration/CCalibrationMenuVyrBoard.h"

#include "shell/CApplication.h"
#include "shell/CApplicationWindow.h"
#include "shell/ProcessState.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CSceneFrame2d.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationMenuVyrBoard, CCalibrationMenuBaseBoard, false)

void CCalibrationMenuVyrBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationMenuVyrBoard;
    RegisterValueProperty<float, C>(ci, "UIHelperTextYPercentage", &C::GetUIHelperTextYPercentage, nullptr,
                                    &C::SetUIHelperTextYPercentage, 87.5f);
    RegisterValueProperty<int32_t, C>(ci, "NumOfShoulderHeightCalibrationCycles",
                                      &C::GetNumOfShoulderHeightCalibrationCycles, nullptr,
                                      &C::SetNumOfShoulderHeightCalibrationCycles, 60);
}

Result CCalibrationMenuVyrBoard::Initialize() {
    // No real parent has a size of -1, so the first update with a picture fits it.
    FittedParentWidth = FittedParentHeight = -1;
    return Failed(CCalibrationMenuBaseBoard::Initialize()) ? kGenericFailure : kOk;
}

Result CCalibrationMenuVyrBoard::Render() {
    return Failed(CCalibrationMenuBaseBoard::Render()) ? kGenericFailure : kOk;
}

// Hands the error text to the window before asking the application to exit. Without an application
// it does nothing.
void CCalibrationMenuVyrBoard::QuitWithError(const std::string& text) {
    CApplication* app = GetProcessApplication();
    if (!app) return;
    if (CApplicationWindow* window = app->GetWindow()) window->SetError(text);
    app->RequestExit();
}

void CCalibrationMenuVyrBoard::OnOpen() {
    CCalibrationMenuBaseBoard::OnOpen();
    CalibrationSeen = false;
    m_closeRequested = false;
    IWebcamTracker& tracker = WebcamTracker();
    if (tracker.Exists()) {
        WebcamPointers().ResetMenuPointer();
        bool started = true;
        if (tracker.State() > 2) {
            // A streaming tracker (a later calibration) starts again from its parameters.
            tracker.ShutdownApi();
            tracker.SetState(1);
            std::string error;
            if (!tracker.Init(error)) {
                QuitWithError(error);
                // A failed Init has already requested the exit, so the streams are not started on
                // top of it.
                started = false;
            }
        }
        if (started) {
            std::string error;
            if (!tracker.StartStreams(error)) QuitWithError(error);
        }
    }
    DisplayStep = 2;
    ImageMode = 0;
    AvatarColorIndex = 0;
    ShowHandHelper = false;
    TrackedFrameCount = 0;
}

void CCalibrationMenuVyrBoard::OnUpdate(float dt) {
    IWebcamTracker& tracker = WebcamTracker();
    if (tracker.Exists()) {
        const int32_t s = tracker.SkeletonState();
        // The flag latches: once state 2 has been seen in this opening, the board does not fall
        // back to the instruction step. States above 2 have no effect before that.
        if (s == 2) CalibrationSeen = true;
        if (!CalibrationSeen) {
            DisplayStep = 2;
        } else {
            DisplayStep = 3;
            ImageMode = 1;
            if (s > 2) {
                if (!WebcamPointers().MenuPointerCalibrated()) WebcamPointers().CalibrateMenuPointer();
                // Samples are taken from the sixth tracked frame on.
                if (TrackedFrameCount++ > 4 && tracker.CalibrateShoulderHeight(m_shoulderCycles) &&
                    !m_closeRequested) {
                    m_closeRequested = true;
                    Close(false);
                }
            }
        }
    }
    if (CHudBitmap* picture = GetDepthMapBitmap()) {
        CIntRect parent;
        picture->GetParentRect(parent);
        const int32_t w = parent.right - parent.left, h = parent.bottom - parent.top;
        // Fitting is repeated only when the parent's size changes. Picture and borders get the
        // same arguments so that they stay aligned.
        if (w != FittedParentWidth || h != FittedParentHeight) {
            FitFrameToAspectRatio(picture, 0.6f, 4.0f / 3.0f);
            FitFrameToAspectRatio(GetDepthMapBorders(), 0.6f, 4.0f / 3.0f);
            FittedParentWidth = w;
            FittedParentHeight = h;
        }
    }
    CCalibrationMenuBaseBoard::OnUpdate(dt);
}

}  // namespace brisko
