/*
 * Slides a board sideways by changing the horizontal percentage of its root frame, with 50 as the
 * resting place. Scrolling out speeds up away from rest and scrolling in slows down towards it.
 * Stop returns the frame to rest and forgets the board, so a board has to be set again before the
 * next run.
 */
#include "boards/CTransitionScroll.h"

#include <cmath>

#include "boards/CBoard.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"

namespace brisko {

const CStringConverterEnum& TransitionScrollDirectionConverter() {
    static const CStringConverterEnum c(
        "TRANSITION_SCROLL_DIRECTION_",
        {{"TRANSITION_SCROLL_DIRECTION_Left", TRANSITION_SCROLL_DIRECTION_Left},
         {"TRANSITION_SCROLL_DIRECTION_Right", TRANSITION_SCROLL_DIRECTION_Right}});
    return c;
}
const CSerializerEnum& TransitionScrollDirectionSerializer() {
    // Calling the converter here makes sure it is built before the serializer that uses it.
    static const CSerializerEnum s(TransitionScrollDirectionConverter());
    return s;
}

void ScrollTransitionState::SetBoardPercentageX(float value) {
    // With no board or no root frame this does nothing, so an update after Stop has no effect.
    if (CSceneFrame2d* frame = Board ? Board->GetBoardRootFrame2d() : nullptr) frame->SetPercentageX(value);
}

void ScrollTransitionState::Stop() {
    // Must come before the board is dropped, or the frame would stay where the scroll left it.
    SetBoardPercentageX(50.0f);
    Board = nullptr;
}

template <typename C>
void ScrollTransitionState::RegisterDirection(CClassInfo* ci) {
    RegisterEnumProperty<ETransitionScrollDirection, C>(
        ci, "Direction", "ETransitionScrollDirection", TransitionScrollDirectionConverter(),
        TransitionScrollDirectionSerializer(), &C::GetDirection, nullptr, &C::SetDirection,
        TRANSITION_SCROLL_DIRECTION_Left);
}

BRISKO_IMPLEMENT_CLASS(CTransitionScrollOut, CBoardTransition, false)
void CTransitionScrollOut::RegisterProperties(CClassInfo* ci) { RegisterDirection<CTransitionScrollOut>(ci); }

void CTransitionScrollOut::Start() { SetBoardPercentageX(50.0f); }

void CTransitionScrollOut::Update(float) {
    const float e = std::pow(GetProgress(), 2.0f);
    // Half way, 0.5 squared is 0.25, so with Side() at 1 the frame stands at 25; at the end it
    // reaches -50.
    SetBoardPercentageX(50.0f - Side() * e * 100.0f);
}

BRISKO_IMPLEMENT_CLASS(CTransitionScrollIn, CBoardTransition, false)
void CTransitionScrollIn::RegisterProperties(CClassInfo* ci) { RegisterDirection<CTransitionScrollIn>(ci); }

void CTransitionScrollIn::Start() { SetBoardPercentageX(50.0f - Side() * 100.0f); }

void CTransitionScrollIn::Update(float) {
    const float p = GetProgress();
    // The mirrored curve: half way, e is 0.75, so with Side() at 1 the frame has come from -50 to
    // 25, and it ends at 50.
    const float e = 1.0f - (1.0f - p) * (1.0f - p);
    SetBoardPercentageX(50.0f - Side() * (1.0f - e) * 100.0f);
}

}  // namespace brisko
