#pragma once
// The mouse as a HUD pointer: reads the window toolkit's cursor position and the platform
// mouse's primary button every frame, raises click, press, release and move, and places its HUD
// cursor relative to the reference rectangle.
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "hud/CHudPointingDevice.h"

namespace brisko {

class CMousePointingDevice : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(CMousePointingDevice, CHudPointingDevice)
public:
    CMousePointingDevice() { BRISKO_CONSTRUCT_CLASS(); }

    bool IsActive() override { return GetDeactivationTimer() > IdleTime; }
    void ForceDeactivation() override { IdleTime = GetDeactivationTimer(); }
    void Update(float elapsedSeconds) override;

    float GetMouseDeviceClickDelay() const { return m_clickDelay; }
    void SetMouseDeviceClickDelay(float v) { m_clickDelay = v; }

    bool ButtonWasDown = false;
    CVector2 MousePosition{0.0f, 0.0f};
    CVector2 PreviousMousePosition{0.0f, 0.0f};
    float IdleTime = 0.0f;

private:
    float m_clickDelay = 0.5f;
};

}  // namespace brisko
