#pragma once
// An entry or exit animation of a board. The board owns the clock: it sets Board and Elapsed before
// Start, advances Elapsed before each Update and decides when the transition is complete.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CBoard;

class CBoardTransition : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBoardTransition, CBaseClass)
public:
    CBoardTransition() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBoardTransition() override;

    virtual void Start();
    virtual void Update(float elapsedSeconds);
    virtual void Stop();

    // Elapsed over Duration clamped to 0..1; 1 when Duration is not positive.
    float GetProgress() const;

    float GetDuration() const { return m_duration; }
    void SetDuration(float v) { m_duration = v; }

    float Elapsed = 0.0f;
    CBoard* Board = nullptr;

private:
    float m_duration = 1.0f;
};

}  // namespace brisko
