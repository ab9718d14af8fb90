#pragma once
// A HUD component that slides its item linearly between a start and a target pixel position: to
// the target when the item shows, back when it hides, or on demand through two test switches.
#include <cstdint>

#include "core/ClassMacros.h"
#include "hud/CHudComponent.h"

namespace brisko {

class CHudTranslationComponent : public CHudComponent {
    BRISKO_REFLECTED_CLASS(CHudTranslationComponent, CHudComponent)
public:
    CHudTranslationComponent() { BRISKO_CONSTRUCT_CLASS(); }

    void Update(float elapsedSeconds) override;
    void OnShow(bool immediate) override;
    void OnHide(bool immediate) override;

    void GoToTarget();
    void GoToStart();
    bool IsMoving() const { return m_active; }

    int32_t GetStartPositionX() const { return m_startX; }
    void SetStartPositionX(int32_t v) { m_startX = v; }
    int32_t GetStartPositionY() const { return m_startY; }
    void SetStartPositionY(int32_t v) { m_startY = v; }
    int32_t GetTargetPositionX() const { return m_targetX; }
    void SetTargetPositionX(int32_t v) { m_targetX = v; }
    int32_t GetTargetPositionY() const { return m_targetY; }
    void SetTargetPositionY(int32_t v) { m_targetY = v; }
    float GetToTargetDuration() const { return m_toTargetDuration; }
    void SetToTargetDuration(float v) { m_toTargetDuration = v; }
    float GetToStartDuration() const { return m_toStartDuration; }
    void SetToStartDuration(float v) { m_toStartDuration = v; }
    bool GetTestGoToTarget() const { return false; }
    void SetTestGoToTarget(bool v);
    bool GetTestGoToStart() const { return false; }
    void SetTestGoToStart(bool v);

private:
    // The item's durations when linked to show and hide and an item has called; the own ones otherwise.
    float MoveDuration(bool toTarget) const;
    void Jump(int32_t x, int32_t y);
    void StartMove(bool toTarget);

    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    float m_toTargetDuration = 1.0f;
    float m_toStartDuration = 0.5f;

    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    bool m_active = false;
    float m_fromX = 0.0f, m_fromY = 0.0f, m_toX = 0.0f, m_toY = 0.0f;
};

}  // namespace brisko
