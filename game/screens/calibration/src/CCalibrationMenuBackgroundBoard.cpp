/*
 * Runs the background-learning screen as a timed step machine: preparing, checking with a
 * five-gauge countdown, snapshot, saving, done. OnOpen resets the steps and registers the snapshot
 * event with the depth bridge; OnUpdate counts StepTimer down and moves from step to step, except
 * that leaving the snapshot step waits for the bridge event. The steps steer the base board
 * through DisplayStep, ImageMode, AlternateGradient and ShowHandHelper, which its Render reads. At
 * the end the board closes by itself under the FloorCalibration option, and otherwise waits for a
 * circle gesture.
 */
#include "calibration/CCalibrationMenuBackgroundBoard.h"

#include <cmath>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudGauge.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

bool HasBridge() { return DepthBridge().Exists(); }

// A process without an application or settings counts as having the option off.
bool FloorCalibration() {
    CApplication* app = GetProcessApplication();
    CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    return settings && settings->GetOption("FloorCalibration");
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CCalibrationMenuBackgroundBoard, CCalibrationMenuBaseBoard, false)

void CCalibrationMenuBackgroundBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationMenuBackgroundBoard;
    RegisterValueProperty<float, C>(ci, "PreparationTime", &C::GetPreparationTime, nullptr, &C::SetPreparationTime, 5.0f);
    // The countdown bands in OnUpdate cover 0 to 5, so a longer checking time shows no gauge until
    // 5 are left: with 7, the first 2 pass without one.
    RegisterValueProperty<float, C>(ci, "CheckingTime", &C::GetCheckingTime, nullptr, &C::SetCheckingTime, 5.0f);
    RegisterValueProperty<float, C>(ci, "SavingTime", &C::GetSavingTime, nullptr, &C::SetSavingTime, 2.5f);
    RegisterValueProperty<float, C>(ci, "FlashTime", &C::GetFlashTime, nullptr, &C::SetFlashTime, 0.5f);
    RegisterPointerProperty<CHudBitmap, C>(ci, "ProcessingImage", "CHudBitmap", &C::m_processingImage,
                                           &C::GetProcessingImage, nullptr, &C::SetProcessingImage);
    RegisterPointerProperty<CHudGauge, C>(ci, "TimerOne", "CHudGauge", &C::m_timerOne, &C::GetTimerOne, nullptr,
                                          &C::SetTimerOne);
    RegisterPointerProperty<CHudGauge, C>(ci, "TimerTwo", "CHudGauge", &C::m_timerTwo, &C::GetTimerTwo, nullptr,
                                          &C::SetTimerTwo);
    RegisterPointerProperty<CHudGauge, C>(ci, "TimerThree", "CHudGauge", &C::m_timerThree, &C::GetTimerThree,
                                          nullptr, &C::SetTimerThree);
    RegisterPointerProperty<CHudGauge, C>(ci, "TimerFour", "CHudGauge", &C::m_timerFour, &C::GetTimerFour, nullptr,
                                          &C::SetTimerFour);
    RegisterPointerProperty<CHudGauge, C>(ci, "TimerFive", "CHudGauge", &C::m_timerFive, &C::GetTimerFive, nullptr,
                                          &C::SetTimerFive);
}

CCalibrationMenuBackgroundBoard::~CCalibrationMenuBackgroundBoard() {
    m_processingImage.Reset();
    for (CObjectRef* timer : {&m_timerOne, &m_timerTwo, &m_timerThree, &m_timerFour, &m_timerFive}) timer->Reset();
}

CHudBitmap* CCalibrationMenuBackgroundBoard::GetProcessingImage() const {
    return static_cast<CHudBitmap*>(m_processingImage.Get());
}
void CCalibrationMenuBackgroundBoard::SetProcessingImage(CHudBitmap* b) { m_processingImage.Set(b); }
// The index must be 0 to 4; it is not checked. The order of this table ties index 0 to TimerOne,
// the last gauge of the countdown.
CObjectRef& CCalibrationMenuBackgroundBoard::Timer(int32_t index) {
    CObjectRef* timers[] = {&m_timerOne, &m_timerTwo, &m_timerThree, &m_timerFour, &m_timerFive};
    return *timers[index];
}
// The const_cast lets the const getter share the one index table in Timer; nothing is modified
// through it.
CHudGauge* CCalibrationMenuBackgroundBoard::GetTimer(int32_t index) const {
    return static_cast<CHudGauge*>(const_cast<CCalibrationMenuBackgroundBoard*>(this)->Timer(index).Get());
}
void CCalibrationMenuBackgroundBoard::SetTimer(int32_t index, CHudGauge* gauge) { Timer(index).Set(gauge); }

// The zero-length update after hiding lets each gauge process its new state without advancing
// time.
void CCalibrationMenuBackgroundBoard::ResetGauges() {
    for (int32_t i = 0; i < 5; ++i)
        if (CHudGauge* gauge = GetTimer(i)) gauge->Hide(true);
    for (int32_t i = 0; i < 5; ++i)
        if (CHudGauge* gauge = GetTimer(i)) gauge->Update(0.0f);
}

void CCalibrationMenuBackgroundBoard::OnOpen() {
    // The base OnOpen sets DisplayStep, ImageMode and the flags to their neutral values, so it has
    // to run before this board sets its own.
    CCalibrationMenuBaseBoard::OnOpen();
    DisplayStep = 1;
    ImageMode = 2;
    ShowHandHelper = false;
    m_closeRequested = false;
    if (HasBridge()) {
        IDepthBridge& bridge = DepthBridge();
        // The callback captures this, so OnClose has to remove it.
        bridge.SetEventCallback(kSnapshotDoneEvent, [this](int32_t) { OnSnapshotDone(); });
        bridge.SetBackgroundMode();
        bridge.SendCommand(bridge::CmdBackgroundReset);
    }
    BackgroundStep = kPreparing;
    StepTimer = m_preparationTime;
    FlashTimer = 0.0f;
    if (CHudBitmap* image = GetProcessingImage()) {
        image->Hide(true);
        image->Update(0.0f);
    }
    ResetGauges();
}

// StepTimer has run below zero since the checking step ended, so it must be set anew here;
// otherwise the next update would end the saving step at once.
void CCalibrationMenuBackgroundBoard::OnSnapshotDone() {
    BackgroundStep = kSaving;
    StepTimer = m_savingTime;
}

// Replaces the base behaviour of closing on any circle gesture: before the last step the gesture
// is ignored.
void CCalibrationMenuBackgroundBoard::OnCircleGesture() {
    if (BackgroundStep == kDone) Close(false);
}

// No timer ends this step: OnSnapshotDone moves the board on to saving.
void CCalibrationMenuBackgroundBoard::StartSnapshot() {
    BackgroundStep = kSnapshot;
    if (HasBridge()) DepthBridge().SendCommand(bridge::CmdBackgroundTakeSnapshot);
    DisplayStep = 4;
    if (CHudBitmap* image = GetProcessingImage()) {
        image->SetRotationAngle(0.0f);
        image->Show(false);
    }
}

void CCalibrationMenuBackgroundBoard::OnUpdate(float dt) {
    StepTimer -= dt;
    CHudBitmap* image = GetProcessingImage();
    if (image) image->Update(dt);
    // The steps below are separate ifs, not an else chain, so a step entered here is already
    // handled in the same update.
    if (BackgroundStep == kPreparing && StepTimer < 0.0f) {
        StepTimer = m_checkingTime;
        BackgroundStep = kChecking;
    }
    if (BackgroundStep == kChecking) {
        ResetGauges();
        // Each gauge stands for one unit of remaining time. At t = 3.25 the index is 3 and the
        // gauge is filled to 1 - 0.25 = 0.75; at 2.9 index 2 takes over at about 0.1. The top band
        // includes 5.0 itself because the default checking time starts exactly there.
        const float t = StepTimer;
        int32_t index = -1;
        if (t >= 4.0f && t <= 5.0f) index = 4;
        else if (t >= 3.0f && t < 4.0f) index = 3;
        else if (t >= 2.0f && t < 3.0f) index = 2;
        else if (t >= 1.0f && t < 2.0f) index = 1;
        else if (t >= 0.0f && t < 1.0f) index = 0;
        if (CHudGauge* gauge = index >= 0 ? GetTimer(index) : nullptr) {
            gauge->Show(true);
            gauge->SetTargetGaugePercentage(1.0f - std::fmod(t, 1.0f));
        }
        // ResetGauges hid the gauges above, so the one shown now needs this update with the real
        // dt to move towards its target.
        for (int32_t i = 0; i < 5; ++i)
            if (CHudGauge* g = GetTimer(i)) g->Update(dt);
        if (StepTimer < 0.0f) StartSnapshot();
    }
    // The image turns by one angle unit per unit of dt while the board waits for the bridge and
    // during saving.
    if ((BackgroundStep == kSnapshot || BackgroundStep == kSaving) && image)
        image->SetRotationAngle(image->GetRotationAngle() + dt);
    if (BackgroundStep == kSaving && StepTimer < 0.0f) {
        if (image) image->Hide(false);
        BackgroundStep = kDone;
        AlternateGradient = true;
    }
    // AlternateGradient stays on until FlashTimer reaches the flash time. With 0.5 and a dt of
    // 0.25, two updates fill the timer and the third ends the flash.
    if (BackgroundStep == kDone) {
        if (FlashTimer >= m_flashTime) {
            if (FloorCalibration()) {
                // This branch is reached on every update after the flash, so the flag keeps it
                // from requesting the close again.
                if (!m_closeRequested) {
                    m_closeRequested = true;
                    Close(false);
                }
            } else {
                DisplayStep = 5;
            }
            ShowHandHelper = true;
            AlternateGradient = false;
        } else {
            FlashTimer += dt;
        }
    }
    CCalibrationMenuBaseBoard::OnUpdate(dt);
}

Result CCalibrationMenuBackgroundBoard::Render() {
    // The base draws the picture and texts first, so the processing image and gauges land on top
    // of them.
    CCalibrationMenuBaseBoard::Render();
    if (CHudBitmap* image = GetProcessingImage()) image->Render2d();
    for (int32_t i = 0; i < 5; ++i)
        if (CHudGauge* gauge = GetTimer(i)) gauge->Render2d();
    return kOk;
}

void CCalibrationMenuBackgroundBoard::OnClose() {
    CCalibrationMenuBaseBoard::OnClose();
    if (HasBridge()) DepthBridge().RemoveEventCallback(kSnapshotDoneEvent);
    ResetGauges();
    // The leave command has an empty path: the bridge sends nothing for it.
}

}  // namespace brisko
