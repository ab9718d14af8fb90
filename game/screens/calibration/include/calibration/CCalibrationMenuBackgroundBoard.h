/*
 * Declares a menu board whose progress is kept in the public BackgroundStep, with two public
 * timers beside it and the phase lengths in private settings. It overrides the update, open,
 * close, render and circle-gesture hooks of the base board, which contributes the pictures and
 * texts. The processing image and the gauges are links held in CObjectRef members, and the named
 * gauge accessors all go through GetTimer and SetTimer.
 */
#pragma once
// Background learning: a preparation time, a check countdown on five one-second gauges, the
// snapshot request, the saving, a flash of the alternate gradient, then the validation (or the
// board closes by itself with the floor calibration).
#include <cstdint>

#include "calibration/CCalibrationMenuBaseBoard.h"
#include "core/BridgePaths.h"

namespace brisko {

class CHudGauge;

class CCalibrationMenuBackgroundBoard : public CCalibrationMenuBaseBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationMenuBackgroundBoard, CCalibrationMenuBaseBoard)
public:
    static constexpr const char* kSnapshotDoneEvent = bridge::EventBackgroundSnapshotDone;
    // The int32_t underlying type matches BackgroundStep, which stores the step as a plain
    // integer.
    enum EStep : int32_t { kPreparing = 0, kChecking = 1, kSnapshot = 2, kSaving = 3, kDone = 4 };

    CCalibrationMenuBackgroundBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CCalibrationMenuBackgroundBoard() override;
    Result Initialize() override { return CCalibrationMenuBaseBoard::Initialize(); }
    void OnUpdate(float dt) override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;
    void OnCircleGesture() override;
    void OnSnapshotDone();

    float GetPreparationTime() const { return m_preparationTime; }
    void SetPreparationTime(float v) { m_preparationTime = v; }
    float GetCheckingTime() const { return m_checkingTime; }
    void SetCheckingTime(float v) { m_checkingTime = v; }
    float GetSavingTime() const { return m_savingTime; }
    void SetSavingTime(float v) { m_savingTime = v; }
    float GetFlashTime() const { return m_flashTime; }
    void SetFlashTime(float v) { m_flashTime = v; }
    CHudBitmap* GetProcessingImage() const;
    void SetProcessingImage(CHudBitmap* b);
    // Gauges 0..4: TimerOne (the last second) to TimerFive.
    CHudGauge* GetTimer(int32_t index) const;
    void SetTimer(int32_t index, CHudGauge* gauge);
// Names count from one and indices from zero: TimerThree with 2 yields GetTimerThree, which
// returns GetTimer(2), and SetTimerThree, which calls SetTimer(2, g). The macro is undefined
// afterwards so that it does not reach including files.
#define BRISKO_BACKGROUND_TIMER(Name, Index)                                                                          \
    CHudGauge* Get##Name() const { return GetTimer(Index); }                                                        \
    void Set##Name(CHudGauge* g) { SetTimer(Index, g); }
    BRISKO_BACKGROUND_TIMER(TimerOne, 0)
    BRISKO_BACKGROUND_TIMER(TimerTwo, 1)
    BRISKO_BACKGROUND_TIMER(TimerThree, 2)
    BRISKO_BACKGROUND_TIMER(TimerFour, 3)
    BRISKO_BACKGROUND_TIMER(TimerFive, 4)
#undef BRISKO_BACKGROUND_TIMER

    int32_t BackgroundStep = kPreparing;
    float StepTimer = 0.0f;
    float FlashTimer = 0.0f;

private:
    void ResetGauges();
    void StartSnapshot();

    float m_preparationTime = 5.0f;
    // The default of 5 matches the five one-second gauges. Their number is fixed by the members
    // below and does not follow this setting.
    float m_checkingTime = 5.0f;
    float m_savingTime = 2.5f;
    float m_flashTime = 0.5f;
    CObjectRef m_processingImage;
    CObjectRef m_timerOne, m_timerTwo, m_timerThree, m_timerFour, m_timerFive;
    // Returns the link itself by reference, so code working by index can replace a gauge as well
    // as read it.
    CObjectRef& Timer(int32_t index);
    bool m_closeRequested = false;
};

}  // namespace brisko
