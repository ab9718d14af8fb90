/*
 * Runs a single size tween at a time, with one clock and one from/to pair shared by both
 * directions. The configured start and target sizes are kept apart from that pair, so their
 * setters do not touch a tween under way.
 */
#pragma once
// Tweens its item's percentage size between a start and a target size, timed by the item's
// appear and disappear durations.
#include "core/ClassMacros.h"
#include "hud/CHudComponent.h"

namespace brisko {

class CHudSizeComponent : public CHudComponent {
    BRISKO_REFLECTED_CLASS(CHudSizeComponent, CHudComponent)
public:
    CHudSizeComponent() { BRISKO_CONSTRUCT_CLASS(); }

    void Update(float elapsedSeconds) override;
    void OnShow(bool immediate) override;
    void OnHide(bool immediate) override;

    void GoToTarget();
    void GoToStart();

    float GetStartWidth() const { return m_startWidth; }
    void SetStartWidth(float v) { m_startWidth = v; }
    float GetStartHeight() const { return m_startHeight; }
    void SetStartHeight(float v) { m_startHeight = v; }
    float GetTargetWidth() const { return m_targetWidth; }
    void SetTargetWidth(float v) { m_targetWidth = v; }
    float GetTargetHeight() const { return m_targetHeight; }
    void SetTargetHeight(float v) { m_targetHeight = v; }
    bool GetTestGoToTarget() const { return false; }
    // The getter is fixed at false and StoreTrigger ignores its argument, so this property is an
    // action, not a stored state.
    void SetTestGoToTarget(bool);
    bool GetTestGoToStart() const { return false; }
    void SetTestGoToStart(bool);
    void StoreTrigger(bool) {}

    bool IsAnimating() const { return m_animating; }

private:
    void WriteSize(float w, float h);

    // The defaults go from 80 x 100 to 100 x 80: the width rises while the height falls.
    float m_startWidth = 80.0f;
    float m_startHeight = 100.0f;
    float m_targetWidth = 100.0f;
    float m_targetHeight = 80.0f;
    float m_elapsed = 0.0f;
    // Not a property of this class, unlike the sizes above.
    float m_duration = 0.0f;
    bool m_animating = false;
    float m_fromW = 0.0f, m_fromH = 0.0f;
    float m_toW = 0.0f, m_toH = 0.0f;
};

}  // namespace brisko
