#pragma once
// The mouse boards' depth pointer: the first player's remote hand moves the HUD cursor and every
// new click gesture counted by the bridge is a click. Beside it, the controller timing and circle
// gesture limits saved in the packages, passed on to the SDK when changed at run time.
#include <cstdint>

#include "core/BridgePaths.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "hud/CHudPointingDevice.h"

namespace brisko {

class CUlvoRemotePointingDevice : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(CUlvoRemotePointingDevice, CHudPointingDevice)
public:
    CUlvoRemotePointingDevice();

    bool IsActive() override { return true; }
    void ForceDeactivation() override {}
    void SetDeactivationTime(float) override {}
    void Update(float elapsedSeconds) override;
    CVector2 GetPosition() override;
    void Reset();
    // A remote hand (-1..1, y up) as a position 0..1 with y downwards.
    static CVector2 HandPosition(float x, float y);

    CVector2 position;   // 0..1, y downwards
    int32_t lastClickCount = 0;
};

// Each value: name, default, the SDK parameter it feeds.
#define BRISKO_ULVO_GESTURE_VALUES(X)                                             \
    X(PointersDeactivationTime, 2000.0f, bridge::ParamControllerDeactivationTime) \
    X(BoxDestructionTime, 0.0f, bridge::ParamControllerDestructionTime)           \
    X(CircleMinRadius, 0.07f, bridge::ParamCircleMinRadius)                       \
    X(CircleMaxRadius, 0.4f, bridge::ParamCircleMaxRadius)                        \
    X(CircleMaxTime, 2000.0f, bridge::ParamCircleMaxTime)

class CUlvoUIGestureParameters : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoUIGestureParameters, CBaseClass)
public:
    CUlvoUIGestureParameters() { BRISKO_CONSTRUCT_CLASS(); }
    // Links the bridge; loaded values are not pushed.
    Result Initialize() override;

    template <float CUlvoUIGestureParameters::*Member>
    float Get() const { return this->*Member; }
    template <float CUlvoUIGestureParameters::*Member>
    void Store(float value) { this->*Member = value; }
    // Stores and, with a linked bridge, sets the SDK parameter.
    template <float CUlvoUIGestureParameters::*Member>
    void Set(float value);

#define BRISKO_ULVO_GESTURE_MEMBER(name, value, path) float name = value;
    BRISKO_ULVO_GESTURE_VALUES(BRISKO_ULVO_GESTURE_MEMBER)
#undef BRISKO_ULVO_GESTURE_MEMBER
    bool bridgeLinked = false;

private:
    void Push(float value, const char* path);
};

template <float CUlvoUIGestureParameters::*Member>
void CUlvoUIGestureParameters::Set(float value) {
    this->*Member = value;
#define BRISKO_ULVO_GESTURE_PUSH(name, v, path) \
    if (Member == &CUlvoUIGestureParameters::name) Push(value, path);
    BRISKO_ULVO_GESTURE_VALUES(BRISKO_ULVO_GESTURE_PUSH)
#undef BRISKO_ULVO_GESTURE_PUSH
}

}  // namespace brisko
