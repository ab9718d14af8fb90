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

// The Direction both slides share; CTransitionScrollOut and CTransitionScrollIn derive from
// CBoardTransition in the class registry.
class ScrollTransitionState : public CBoardTransition {
public:
    ETransitionScrollDirection GetDirection() const { return m_direction; }
    void SetDirection(ETransitionScrollDirection v) { m_direction = v; }
    // Centres the board's 2D root frame again and lets the board go.
    void Stop() override;

protected:
    ScrollTransitionState() = default;
    // +1 slides towards the left, -1 towards the right; any value but Left counts as Right.
    float Side() const { return m_direction == TRANSITION_SCROLL_DIRECTION_Left ? 1.0f : -1.0f; }
    void SetBoardPercentageX(float value);
    template <typename C>
    static void RegisterDirection(CClassInfo* ci);

private:
    ETransitionScrollDirection m_direction = TRANSITION_SCROLL_DIRECTION_Left;
};

class CTransitionScrollOut : public ScrollTransitionState {
    BRISKO_REFLECTED_CLASS(CTransitionScrollOut, CBoardTransition)
public:
    CTransitionScrollOut() { BRISKO_CONSTRUCT_CLASS(); }
    void Start() override;
    void Update(float elapsedSeconds) override;
};

class CTransitionScrollIn : public ScrollTransitionState {
    BRISKO_REFLECTED_CLASS(CTransitionScrollIn, CBoardTransition)
public:
    CTransitionScrollIn() { BRISKO_CONSTRUCT_CLASS(); }
    void Start() override;
    void Update(float elapsedSeconds) override;
};

}  // namespace brisko
