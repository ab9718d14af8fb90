#pragma once
// A HUD text showing a number: it can count up from one value to another over a time and
// swells briefly (a bump) when points arrive.
#include <cstdint>

#include "core/ClassMacros.h"
#include "hud/CHudText.h"

namespace brisko {

class CHudScoreText : public CHudText {
    BRISKO_REFLECTED_CLASS(CHudScoreText, CHudText)
public:
    CHudScoreText() { BRISKO_CONSTRUCT_CLASS(); }

    void Update(float elapsedSeconds) override;

    void StartBump();
    void StartCountUp(int32_t from, int32_t to, float duration);

    bool GetTestBumping() const { return m_testBumping; }
    void StoreTestBumping(bool v) { m_testBumping = v; }
    void SetTestBumping(bool v);
    float GetBumpingDuration() const { return m_bumpingDuration; }
    void SetBumpingDuration(float v) { m_bumpingDuration = v; }

    bool IsBumping() const { return m_bumping; }
    bool IsCounting() const { return m_counting; }
    float GetBumpProgress() const { return m_bumpProgress; }

private:
    bool m_testBumping = false;
    float m_bumpingDuration = 0.25f;
    bool m_bumping = false;
    float m_bumpProgress = 0.0f;
    bool m_counting = false;
    int32_t m_countFrom = 0;
    int32_t m_countTo = 0;
    float m_countElapsed = 0.0f;
    float m_countDuration = 0.0f;
};

}  // namespace brisko
