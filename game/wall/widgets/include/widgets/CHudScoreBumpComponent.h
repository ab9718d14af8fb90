#pragma once
// A pop-in: each time its item is shown, the item shrinks and grows back to its full size.
#include "core/ClassMacros.h"
#include "hud/CHudComponent.h"

namespace brisko {

class CHudScoreBumpComponent : public CHudComponent {
    BRISKO_REFLECTED_CLASS(CHudScoreBumpComponent, CHudComponent)
public:
    CHudScoreBumpComponent() { BRISKO_CONSTRUCT_CLASS(); }

    void Update(float elapsedSeconds) override;
    void OnShow(bool immediate) override;

    float GetShowDelay() const { return m_showDelay; }
    void SetShowDelay(float v) { m_showDelay = v; }
    float GetBumpDuration() const { return m_bumpDuration; }
    void SetBumpDuration(float v) { m_bumpDuration = v; }
    float GetSuperSizeFactor() const { return m_superSizeFactor; }
    void SetSuperSizeFactor(float v) { m_superSizeFactor = v; }

    bool IsActive() const { return m_active; }

private:
    float m_showDelay = 0.025f;
    float m_bumpDuration = 0.55f;
    float m_superSizeFactor = 0.75f;
    bool m_active = false;
    float m_elapsed = 0.0f;
    float m_savedWidth = 1.0f;
    float m_savedHeight = 1.0f;
};

}  // namespace brisko
