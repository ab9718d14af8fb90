/*
 * Counts down before play goes on, drawing one of three bitmaps according to the time left.
 * ActivateControls fills RemainingTime, OnUpdate lowers it, and Render asks CurrentStep which
 * bitmap to draw.
 */
#include "levelscreens/CReturnToGameBoard.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CReturnToGameBoard, CBoard, false)

void CReturnToGameBoard::RegisterProperties(CClassInfo* ci) {
    using C = CReturnToGameBoard;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, FirstStep);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, SecondStep);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, ThirdStep);
    BRISKO_WALL_REGISTER_VALUE(float, TimerDuration, 1.5f);
}

CReturnToGameBoard::~CReturnToGameBoard() {
    m_FirstStep.Reset();
    m_SecondStep.Reset();
    m_ThirdStep.Reset();
}

Result CReturnToGameBoard::Initialize() { return Failed(CBoard::Initialize()) ? kGenericFailure : kOk; }
Result CReturnToGameBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

void CReturnToGameBoard::ActivateControls() { RemainingTime = GetTimerDuration(); }

void CReturnToGameBoard::OnUpdate(float dt) {
    RemainingTime -= dt;
    // The timer also runs during the entry transition, so it can be below zero before the board is
    // allowed to close.
    if (GetTransitionState() == BOARD_TRANSITION_STATE_EntryTransitionDone && RemainingTime < 0.0f) Close(false);
}

CHudBitmap* CReturnToGameBoard::CurrentStep() const {
    // A duration of 0 or less draws the first step.
    const float duration = GetTimerDuration();
    // Scales the time left to 0..3, so the bitmaps appear from third to first. With a duration of
    // 1.5, 1.2 left gives 2.4 and the third step, 0.75 gives 1.5 and the second, 0.3 gives 0.6 and
    // the first. The full time gives exactly 3, which falls through to the third step.
    float k = duration > 0.0f ? RemainingTime / duration * 3.0f : 0.0f;
    k = k < 0.0f ? 0.0f : (k > 3.0f ? 3.0f : k);
    const int32_t i = static_cast<int32_t>(k);
    if (i == 0) return GetFirstStep();
    if (i == 1) return GetSecondStep();
    return GetThirdStep();
}

Result CReturnToGameBoard::Render() {
    if (CHudBitmap* step = CurrentStep()) step->Render2d();
    return kOk;
}

}  // namespace brisko
