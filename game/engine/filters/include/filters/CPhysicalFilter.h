/*
 * Declares a base class that holds the timing, reset and regulation state, and two filters that
 * chase a CVector3 and a single float. The base has virtual hooks with empty or zero defaults, and
 * the derived filters override them with their own motion, pass-through and movement measure. Each
 * derived filter keeps a limit as it was set and, separately, an effective limit, so regulation
 * can alter the second without losing the first. The chased value is the input, and the position
 * or value is the output.
 */
#pragma once
// Base of the chase filters: switching on and off, fixed physics steps per frame, the reset
// and first-sample rules, and auto-regulation of the limits by the recent movement of the
// chased value, measured through a linked value history.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

// A forward declaration is enough here because the history is only passed by pointer. Code that
// uses its members needs the full type.
class CValueHistory;

class CPhysicalFilter : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPhysicalFilter, CBaseClass)
public:
    // Most physics steps one update runs; beyond it the steps lengthen.
    static constexpr int32_t kMaxStepsPerUpdate = 1000;

    // Runs before the constructor of a derived filter, so the base members already have their
    // values there.
    CPhysicalFilter();
    ~CPhysicalFilter() override;

    virtual void Update(float elapsed);
    // Has an empty body and is not pure, so the base class can be instantiated and a derived
    // filter overrides only what it needs. The argument is the length of one step, not of the
    // whole update.
    virtual void Step(float /*duration*/) {}
    virtual void PassThrough(float /*elapsed*/) {}
    virtual void OnReset() {}
    virtual void AutoRegulate(float elapsed);
    // The base measures no movement and reports 0; a derived filter supplies a real measure.
    virtual float GetMovementQuantity() { return 0.0f; }
    virtual void ApplyRegulationWeight(float /*weight*/) {}

    bool GetIsActive() const { return m_isActive; }
    void SetIsActive(bool v) { m_isActive = v; }
    // Reset is an action in the shape of a bool property. No state is stored, so reading it gives
    // false even right after Reset was called.
    bool GetReset() const { return false; }
    // The reset action; the value is ignored.
    void Reset(bool = true);
    int32_t GetTargetFramesPerSecond() const { return m_targetFramesPerSecond; }
    // Stored without a check, so zero and negative rates are kept as given. Callers should pass a
    // positive rate.
    void SetTargetFramesPerSecond(int32_t v) { m_targetFramesPerSecond = v; }
    bool GetInitializeAtFirstFrame() const { return m_initializeAtFirstFrame; }
    void SetInitializeAtFirstFrame(bool v);
    bool GetUseAutoRegulation() const { return m_useAutoRegulation; }
    void SetUseAutoRegulation(bool v);
    float GetCurrentMovementQuantity() const { return m_currentMovementQuantity; }
    // Open to callers as well, so the stored quantity is not necessarily one that the filter
    // measured itself.
    void SetCurrentMovementQuantity(float v) { m_currentMovementQuantity = v; }
    float GetMinMovementQuantity() const { return m_minMovementQuantity; }
    // Not compared with the neutral or maximum quantity. The three can thus be set in any order,
    // but the caller has to see that they end up as minimum, neutral, maximum.
    void SetMinMovementQuantity(float v) { m_minMovementQuantity = v; }
    float GetNeutralMovementQuantity() const { return m_neutralMovementQuantity; }
    void SetNeutralMovementQuantity(float v) { m_neutralMovementQuantity = v; }
    float GetMaxMovementQuantity() const { return m_maxMovementQuantity; }
    void SetMaxMovementQuantity(float v) { m_maxMovementQuantity = v; }
    float GetMinAutoRegulationWeight() const { return m_minAutoRegulationWeight; }
    // The weight bounds are likewise stored as given, with no check that the minimum stays below
    // the maximum.
    void SetMinAutoRegulationWeight(float v) { m_minAutoRegulationWeight = v; }
    float GetMaxAutoRegulationWeight() const { return m_maxAutoRegulationWeight; }
    void SetMaxAutoRegulationWeight(float v) { m_maxAutoRegulationWeight = v; }
    // Defined elsewhere because turning the stored base reference into a CValueHistory needs the
    // complete type, which this header does not have.
    CValueHistory* GetMovementQuantityHistory() const;
    void SetMovementQuantityHistory(CValueHistory* history);

    // False for a new filter. Outside code can read this state but has no setter for it.
    bool IsFilterInitialized() const { return m_initialized; }
    // The regulation weight of a measured movement m (pure function of the scale).
    float RegulationWeight(float m) const;

protected:
    // The first-sample rule: true when the new chased value is taken over directly (and
    // the filter becomes initialised).
    bool TakeFirstSample();

private:
    bool m_isActive = true;
    // A rate and not a duration: a larger number means shorter steps.
    int32_t m_targetFramesPerSecond = 30;
    bool m_initializeAtFirstFrame = true;
    // Regulation is off until it is asked for, so the quantities and weights below can be prepared
    // first.
    bool m_useAutoRegulation = false;
    float m_currentMovementQuantity = 0.0f;
    float m_minMovementQuantity = 0.0f;
    // The default neutral quantity lies midway between the minimum 0 and the maximum 1.
    float m_neutralMovementQuantity = 0.5f;
    float m_maxMovementQuantity = 1.0f;
    // The default weights 0.5 and 2 lie on either side of 1 and are each other's reciprocal.
    float m_minAutoRegulationWeight = 0.5f;
    float m_maxAutoRegulationWeight = 2.0f;
    // Holds the history as a general object reference, which is why the accessors work with
    // CValueHistory pointers while the field does not name that type.
    CObjectRef m_history;
    // TakeFirstSample turns this on when it takes a sample over directly.
    bool m_initialized = false;
};

// Chases a 3D position with limited speed and acceleration and drag.
class CPhysicalPositionFilter : public CPhysicalFilter {
    BRISKO_REFLECTED_CLASS(CPhysicalPositionFilter, CPhysicalFilter)
public:
    CPhysicalPositionFilter() { BRISKO_CONSTRUCT_CLASS(); }

    void Step(float h) override;
    // Jumps straight to the target and ignores the elapsed time. Speed and acceleration keep their
    // old values, so they do not describe this jump.
    void PassThrough(float) override { m_position = m_chasedPosition; }
    void OnReset() override;
    // Measures how far the target moved, not how far the filter is behind it. A target that went
    // from (0,0,0) to (3,4,0) gives 5. The result is a distance, not divided by time, and is never
    // negative.
    float GetMovementQuantity() override { return (m_chasedPosition - m_previousChasedPosition).Length(); }
    void ApplyRegulationWeight(float w) override;

    const CVector3& GetPosition() const { return m_position; }
    // Moves the output only. Speed, acceleration and the chased position stay as they were.
    void SetPosition(const CVector3& v) { m_position = v; }
    const CVector3& GetSpeed() const { return m_speed; }
    void SetSpeed(const CVector3& v) { m_speed = v; }
    const CVector3& GetAcceleration() const { return m_acceleration; }
    void SetAcceleration(const CVector3& v) { m_acceleration = v; }
    const CVector3& GetChasedPosition() const { return m_chasedPosition; }
    void SetChasedPosition(const CVector3& v);
    const CVector3& GetChasedSpeed() const { return m_chasedSpeed; }
    void SetChasedSpeed(const CVector3& v) { m_chasedSpeed = v; }
    float GetSpeedLimit() const { return m_speedLimit; }
    // Writes both fields, so a new limit counts at once and replaces any regulated value. After
    // SetSpeedLimit(4) both the set and the effective limit are 4.
    void SetSpeedLimit(float v) { m_speedLimit = m_effectiveSpeedLimit = v; }
    float GetSpeedLimitPositionOffset() const { return m_speedLimitPositionOffset; }
    void SetSpeedLimitPositionOffset(float v) { m_speedLimitPositionOffset = v; }
    float GetAccelerationLimit() const { return m_accelerationLimit; }
    // Follows the same rule as the speed limit: the effective value is overwritten together with
    // the set one.
    void SetAccelerationLimit(float v) { m_accelerationLimit = m_effectiveAccelerationLimit = v; }
    float GetAccelerationLimitSpeedOffset() const { return m_accelerationLimitSpeedOffset; }
    void SetAccelerationLimitSpeedOffset(float v) { m_accelerationLimitSpeedOffset = v; }
    float GetDragCoefficient() const { return m_dragCoefficient; }
    void SetDragCoefficient(float v) { m_dragCoefficient = v; }
    // Has no setter of its own. Compare it with GetSpeedLimit to see whether regulation has moved
    // the limit.
    float GetEffectiveSpeedLimit() const { return m_effectiveSpeedLimit; }
    float GetEffectiveAccelerationLimit() const { return m_effectiveAccelerationLimit; }

private:
    CVector3 m_position{0, 0, 0};
    CVector3 m_speed{0, 0, 0};
    CVector3 m_acceleration{0, 0, 0};
    CVector3 m_chasedPosition{0, 0, 0};
    CVector3 m_chasedSpeed{0, 0, 0};
    float m_speedLimit = 1.0f;
    float m_speedLimitPositionOffset = 1.0f;
    float m_accelerationLimit = 1.0f;
    float m_accelerationLimitSpeedOffset = 1.0f;
    float m_dragCoefficient = 0.0f;
    // Starts at 0 while m_speedLimit starts at 1; SetSpeedLimit makes the two equal. Only the two
    // limits have such a twin, the offsets and the drag do not.
    float m_effectiveSpeedLimit = 0.0f;
    float m_effectiveAccelerationLimit = 0.0f;
    // The reference point for GetMovementQuantity. It starts at the origin, so a first distance
    // may be measured from there.
    CVector3 m_previousChasedPosition{0, 0, 0};
};

// The same chase for one float.
class CPhysicalValueFilter : public CPhysicalFilter {
    BRISKO_REFLECTED_CLASS(CPhysicalValueFilter, CPhysicalFilter)
public:
    CPhysicalValueFilter() { BRISKO_CONSTRUCT_CLASS(); }

    void Step(float h) override;
    // As in the position filter, only the output changes, and the speed and acceleration stay.
    void PassThrough(float) override { m_value = m_chasedValue; }
    void OnReset() override;
    // Replaces the base's constant 0 with a measure for the single float.
    float GetMovementQuantity() override;
    void ApplyRegulationWeight(float w) override;

    float GetValue() const { return m_value; }
    // Sets the output without touching the speed, the acceleration or the chased value.
    void SetValue(float v) { m_value = v; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float v) { m_speed = v; }
    float GetAcceleration() const { return m_acceleration; }
    void SetAcceleration(float v) { m_acceleration = v; }
    float GetChasedValue() const { return m_chasedValue; }
    void SetChasedValue(float v);
    float GetChasedSpeed() const { return m_chasedSpeed; }
    void SetChasedSpeed(float v) { m_chasedSpeed = v; }
    float GetSpeedLimit() const { return m_speedLimit; }
    // Keeps the set and the effective limit in step, just as the position filter does, and so
    // discards an earlier regulation.
    void SetSpeedLimit(float v) { m_speedLimit = m_effectiveSpeedLimit = v; }
    float GetSpeedLimitValueOffset() const { return m_speedLimitValueOffset; }
    void SetSpeedLimitValueOffset(float v) { m_speedLimitValueOffset = v; }
    float GetAccelerationLimit() const { return m_accelerationLimit; }
    // Also overwrites the effective limit, so code that only wants a temporary change must not go
    // through this setter.
    void SetAccelerationLimit(float v) { m_accelerationLimit = m_effectiveAccelerationLimit = v; }
    float GetAccelerationLimitSpeedOffset() const { return m_accelerationLimitSpeedOffset; }
    void SetAccelerationLimitSpeedOffset(float v) { m_accelerationLimitSpeedOffset = v; }
    float GetDragCoefficient() const { return m_dragCoefficient; }
    // Takes the coefficient as given; 0, the initial value, is the setting without drag.
    void SetDragCoefficient(float v) { m_dragCoefficient = v; }
    float GetEffectiveSpeedLimit() const { return m_effectiveSpeedLimit; }
    float GetEffectiveAccelerationLimit() const { return m_effectiveAccelerationLimit; }

private:
    float m_value = 0.0f;
    float m_speed = 0.0f;
    float m_acceleration = 0.0f;
    float m_chasedValue = 0.0f;
    float m_chasedSpeed = 0.0f;
    float m_speedLimit = 1.0f;
    float m_speedLimitValueOffset = 1.0f;
    float m_accelerationLimit = 1.0f;
    float m_accelerationLimitSpeedOffset = 1.0f;
    float m_dragCoefficient = 0.0f;
    // Differs from m_speedLimit until SetSpeedLimit or regulation writes it, since the two start
    // at 0 and 1.
    float m_effectiveSpeedLimit = 0.0f;
    float m_effectiveAccelerationLimit = 0.0f;
    // The scalar counterpart of the previous chased position, starting at 0.
    float m_previousChasedValue = 0.0f;
};

}  // namespace brisko
