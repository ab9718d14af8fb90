#pragma once
// The hand-pointer hint: a help text, a circling arrow and a hand that orbits the arrow.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CHudBitmap;
class CHudCirclingBitmap;

class CHudHandHelper : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudHandHelper, CHudItem)
public:
    CHudHandHelper();
    ~CHudHandHelper() override;

    Result Render2d() override;
    // Puts the hand on its orbit around the arrow for an application time in seconds.
    void PlaceHand(float applicationTime);

    CHudBitmap* GetHelpText() const;
    void SetHelpText(CHudBitmap* b);
    CHudCirclingBitmap* GetArrowBitmap() const;
    void SetArrowBitmap(CHudCirclingBitmap* b);
    CHudBitmap* GetHandBitmap() const;
    void SetHandBitmap(CHudBitmap* b);
    float GetDistanceFromCenterInPercentage() const { return m_distance; }
    void SetDistanceFromCenterInPercentage(float v) { m_distance = v; }
    float GetSpeedFactor() const { return m_speedFactor; }
    void SetSpeedFactor(float v) { m_speedFactor = v; }
    float GetArrowShift() const { return m_arrowShift; }
    void SetArrowShift(float v) { m_arrowShift = v; }

private:
    CObjectRef m_helpText;
    CObjectRef m_arrowBitmap;
    CObjectRef m_handBitmap;
    float m_distance = 50.0f;
    float m_speedFactor = 1.2f;
    float m_arrowShift = 1.5707964f;
};

}  // namespace brisko
