#pragma once
// The two sideways slides of a board's 2D root frame: out of view (accelerating) and into view
// (decelerating). PercentageX 50 is the centred position; -50 and 150 lie outside the parent.
#include <cstdint>

#include "boards/CBoardTransition.h"
#include "core/Converters.h"

namespace brisko {

enum ETransitionScrollDirection : int32_t {
    TRANSITION_SCROLL_DIRECTION_Left = 0,
    TRANSITION_SCROLL_DIRECTION_Right = 1,
};
const CStringConverterEnum& TransitionScrollDirectionConverter();
const CSerializerEnum& TransitionScrollDirectionSerializer();

class CTransitionScrollOut : public CBoardTransition {
    BRISKO_REFLECTED_CLASS(CTransitionScrollOut, CBoardTransition)
public:
    CTransitionScrollOut() { BRISKO_CONSTRUCT_CLASS(); }

    void Start() override;
    void Update(float elapsedSeconds) override;
    void Stop() override;

    ETransitionScrollDirection GetDirection() const { return m_direction; }
    void SetDirection(ETransitionScrollDirection v) { m_direction = v; }

private:
    ETransitionScrollDirection m_direction = TRANSITION_SCROLL_DIRECTION_Left;
};

class CTransitionScrollIn : public CBoardTransition {
    BRISKO_REFLECTED_CLASS(CTransitionScrollIn, CBoardTransition)
public:
    CTransitionScrollIn() { BRISKO_CONSTRUCT_CLASS(); }

    void Start() override;
    void Update(float elapsedSeconds) override;
    void Stop() override;

    ETransitionScrollDirection GetDirection() const { return m_direction; }
    void SetDirection(ETransitionScrollDirection v) { m_direction = v; }

private:
    ETransitionScrollDirection m_direction = TRANSITION_SCROLL_DIRECTION_Left;
};

}  // namespace brisko
