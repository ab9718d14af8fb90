#pragma once
// The webcam hand pointer of the menus: maps the tracker's pointer position into the context
// frame, moves the HUD cursor there and snaps it onto the item under it.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "hud/CHudPointingDevice.h"

namespace brisko {

// The snap tuning saved in the game's packages.
class VyrUIPointingDeviceParams : public CBaseClass {
    BRISKO_REFLECTED_CLASS(VyrUIPointingDeviceParams, CBaseClass)
public:
    VyrUIPointingDeviceParams() { BRISKO_CONSTRUCT_CLASS(); }

    float GetTimeToStartSnapOut() const { return m_timeToStartSnapOut; }
    void SetTimeToStartSnapOut(float v) { m_timeToStartSnapOut = v; }
    float GetSnapDuration() const { return m_snapDuration; }
    void SetSnapDuration(float v) { m_snapDuration = v; }
    float GetRadiusInSparePercent() const { return m_radiusInSparePercent; }
    void SetRadiusInSparePercent(float v) { m_radiusInSparePercent = v; }
    bool GetInstantSnapOut() const { return m_instantSnapOut; }
    void SetInstantSnapOut(bool v) { m_instantSnapOut = v; }

private:
    float m_timeToStartSnapOut = 0.3f;
    float m_snapDuration = 1.0f;
    float m_radiusInSparePercent = 0.05f;
    bool m_instantSnapOut = false;
};

class VyrUIPointingDevice : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(VyrUIPointingDevice, CHudPointingDevice)
public:
    enum ESnapState : int32_t { kSnapNone = 0, kSnapIn = 1, kSnapOut = 2 };

    VyrUIPointingDevice() { BRISKO_CONSTRUCT_CLASS(); }

    bool IsActive() override { return active; }
    void ForceDeactivation() override {}
    void Update(float dt) override;

    // Copies the four tuning values.
    void ApplyParams(const VyrUIPointingDeviceParams& params);
    void Reset();
    void CancelSnap();
    void StartSnap(const CVector2& position);
    // Needs the tracker's held skeleton, tracked: makes a calibrated translator the tracker's.
    bool Activate();
    void HideCursor(float dt);
    CVector2 GetDisplayPosition(float dt, const CVector2& hand);
    float AdvanceSnap(float dt);

    float timeToStartSnapOut = 0.3f;
    float snapDuration = 1.0f;
    float radiusInSparePercent = 0.05f;
    bool instantSnapOut = false;
    bool active = false;
    // Set by an update that placed the cursor at a tracked hand, cleared by one that found none.
    bool handFollowed = false;
    bool cursorShown = false;
    CVector2 forcedPosition{-1.0f, -1.0f};
    int32_t snapState = kSnapNone;
    float snapTime = 0.0f;
    float outsideTime = 0.0f;
    float snapRadius = -1.0f;
    CVector2 snapTarget{-1.0f, -1.0f};
    CVector2 snapStart{-1.0f, -1.0f};

private:
    void ShowCursor();
};

}  // namespace brisko
