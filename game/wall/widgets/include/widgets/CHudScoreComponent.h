/*
 * Holds one timed animation that is either idle, in one of two growth phases or sliding; a single
 * phase and a single clock serve all of them, so showing and hiding cannot animate side by side.
 * The tunable sizes, positions, angles and durations are stored apart from the from and to values
 * of the running phase. Update is the one method that receives the passing time.
 */
#pragma once
// Grows its item in two stages when the item is shown; slides and spins it sideways when the
// item is hidden.
#include <cstdint>

#include "core/ClassMacros.h"
#include "hud/CHudComponent.h"

namespace brisko {

class CHudScoreComponent : public CHudComponent {
    BRISKO_REFLECTED_CLASS(CHudScoreComponent, CHudComponent)
public:
    enum EPhase : int32_t { kIdle = 0, kFirstGrowth = 1, kSecondGrowth = 2, kSlide = 3 };

    // Reset runs in the constructor body, after the member initialisers, so whatever it assigns
    // replaces the defaults written below.
    CHudScoreComponent() {
        BRISKO_CONSTRUCT_CLASS();
        Reset();
    }

    void Update(float elapsedSeconds) override;
    void OnShow(bool immediate) override;
    void OnHide(bool immediate) override;

    void GoToTarget();
    void GoToStart();
    void Reset();

// Each use adds a getter, a setter and a private field: StartAngle gives GetStartAngle,
// SetStartAngle and m_StartAngle. The closing public label matters, since without it the next
// accessors would be private.
#define BRISKO_SCORE_COMPONENT_FLOAT(Name, def)             \
    float Get##Name() const { return m_##Name; }            \
    void Set##Name(float v) { m_##Name = v; }               \
                                                            \
private:                                                    \
    float m_##Name = def;                                   \
                                                            \
public:
    // The default widths are 0, 128 and 64, so the final size is half the intermediate one.
    BRISKO_SCORE_COMPONENT_FLOAT(StartPercentageWidth, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(IntermediatePercentageWidth, 128.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(FinalPercentageWidth, 64.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(StartPercentageHeight, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(IntermediatePercentageHeight, 128.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(FinalPercentageHeight, 64.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(PercentageY, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(StartPercentageX, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(FinalPercentageX, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(StartAngle, 0.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(FinalAngle, 360.0f)
    BRISKO_SCORE_COMPONENT_FLOAT(ToFinalSizeDuration, 0.5f)
    BRISKO_SCORE_COMPONENT_FLOAT(ToIntermediateSizeDuration, 0.5f)
    BRISKO_SCORE_COMPONENT_FLOAT(ToFinalPositionDuration, 0.5f)
#undef BRISKO_SCORE_COMPONENT_FLOAT

    bool GetTestGoToTarget() const { return false; }
    // Works as a trigger: the getter is fixed at false and StoreTrigger drops its argument, so no
    // value is ever kept.
    void SetTestGoToTarget(bool);
    bool GetTestGoToStart() const { return false; }
    void SetTestGoToStart(bool);
    void StoreTrigger(bool) {}

    int32_t GetPhase() const { return m_phase; }
    bool IsAnimating() const { return m_animating; }

private:
    void WriteSize(float t);
    void WriteAngle(float degrees);

    float m_elapsed = 0.0f;
    float m_phaseDuration = 0.0f;
    bool m_animating = false;
    int32_t m_phase = kIdle;
    float m_fromW = 0.0f, m_fromH = 0.0f;
    float m_toW = 0.0f, m_toH = 0.0f;
    float m_slideFromX = 50.0f, m_slideToX = 50.0f;
    float m_angleFrom = 0.0f, m_angleTo = 0.0f;
};

}  // namespace brisko
