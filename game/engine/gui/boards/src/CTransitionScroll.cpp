#include "boards/CTransitionScroll.h"

#include <cmath>

#include "boards/CBoard.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"

namespace brisko {

namespace {

// +1 slides towards the left, -1 towards the right; any value but Left counts as Right.
float Side(ETransitionScrollDirection d) { return d == TRANSITION_SCROLL_DIRECTION_Left ? 1.0f : -1.0f; }

CSceneFrame2d* RootFrame(CBoard* board) { return board ? board->GetBoardRootFrame2d() : nullptr; }

void SetPercentageX(CBoard* board, float value) {
    if (CSceneFrame2d* frame = RootFrame(board)) frame->SetPercentageX(value);
}

// Both scrolls end by centring the frame again and letting the board go.
void Recentre(CBoard*& board) {
    SetPercentageX(board, 50.0f);
    board = nullptr;
}

template <typename C>
void RegisterDirection(CClassInfo* ci) {
    RegisterEnumProperty<ETransitionScrollDirection, C>(
        ci, "Direction", "ETransitionScrollDirection", TransitionScrollDirectionConverter(),
        TransitionScrollDirectionSerializer(), &C::GetDirection, nullptr, &C::SetDirection,
        TRANSITION_SCROLL_DIRECTION_Left);
}

}  // namespace

const CStringConverterEnum& TransitionScrollDirectionConverter() {
    static const CStringConverterEnum c(
        "TRANSITION_SCROLL_DIRECTION_",
        {{"TRANSITION_SCROLL_DIRECTION_Left", TRANSITION_SCROLL_DIRECTION_Left},
         {"TRANSITION_SCROLL_DIRECTION_Right", TRANSITION_SCROLL_DIRECTION_Right}});
    return c;
}
const CSerializerEnum& TransitionScrollDirectionSerializer() {
    static const CSerializerEnum s(TransitionScrollDirectionConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CTransitionScrollOut, CBoardTransition, false)
void CTransitionScrollOut::RegisterProperties(CClassInfo* ci) { RegisterDirection<CTransitionScrollOut>(ci); }

void CTransitionScrollOut::Start() { SetPercentageX(Board, 50.0f); }

void CTransitionScrollOut::Update(float) {
    const float e = std::pow(GetProgress(), 2.0f);
    SetPercentageX(Board, 50.0f - Side(m_direction) * e * 100.0f);
}

void CTransitionScrollOut::Stop() { Recentre(Board); }

BRISKO_IMPLEMENT_CLASS(CTransitionScrollIn, CBoardTransition, false)
void CTransitionScrollIn::RegisterProperties(CClassInfo* ci) { RegisterDirection<CTransitionScrollIn>(ci); }

void CTransitionScrollIn::Start() { SetPercentageX(Board, 50.0f - Side(m_direction) * 100.0f); }

void CTransitionScrollIn::Update(float) {
    const float p = GetProgress();
    const float e = 1.0f - (1.0f - p) * (1.0f - p);
    SetPercentageX(Board, 50.0f - Side(m_direction) * (1.0f - e) * 100.0f);
}

void CTransitionScrollIn::Stop() { Recentre(Board); }

}  // namespace brisko
