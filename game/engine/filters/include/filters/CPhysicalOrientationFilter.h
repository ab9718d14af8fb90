/*
 * Keeps the target, the limits and the moving state of a rotation chaser. A caller sets the chased
 * orientation, lets the base class's Update run Step in slices of the elapsed time, or PassThrough
 * while inactive, and reads the orientation back. The rotation is held twice, as a matrix for
 * callers and as a quaternion for integration; SetOrientation, OnReset and Step write both
 * together.
 */
#pragma once
// Chases a rotation like a body with limited angular speed and acceleration and drag: a
// unit quaternion integrated from an angular velocity; the output is its rotation matrix.
#include "core/CMatrix.h"
#include "filters/CPhysicalFilter.h"

namespace brisko {

// x, y, z, w; w is the scalar part.
struct FilterQuat {
    // The defaults are the identity rotation. A quaternion and its negation describe the same
    // rotation, so signs are aligned before two of them are compared.
    float x = 0, y = 0, z = 0, w = 1;
};

class CPhysicalOrientationFilter : public CPhysicalFilter {
    BRISKO_REFLECTED_CLASS(CPhysicalOrientationFilter, CPhysicalFilter)
public:
    CPhysicalOrientationFilter() { BRISKO_CONSTRUCT_CLASS(); }

    void Step(float h) override;
    void PassThrough(float) override { m_orientation = m_chasedOrientation; }
    void OnReset() override;
    float GetMovementQuantity() override;
    void ApplyRegulationWeight(float w) override;

    const CMatrix& GetOrientation() const { return m_orientation; }
    void SetOrientation(const CMatrix& m);
    const CVector3& GetAngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const CVector3& v) { m_angularVelocity = v; }
    const CVector3& GetAngularAcceleration() const { return m_angularAcceleration; }
    void SetAngularAcceleration(const CVector3& v) { m_angularAcceleration = v; }
    const CMatrix& GetChasedOrientation() const { return m_chasedOrientation; }
    void SetChasedOrientation(const CMatrix& m);
    const CVector3& GetChasedAngularVelocity() const { return m_chasedAngularVelocity; }
    void SetChasedAngularVelocity(const CVector3& v) { m_chasedAngularVelocity = v; }
    float GetVelocityLimit() const { return m_velocityLimit; }
    // Sets the effective limit too, so a new limit counts at once without auto regulation; with
    // it, the next weight recomputes the effective value from this base.
    void SetVelocityLimit(float v) { m_velocityLimit = m_effectiveVelocityLimit = v; }
    float GetVelocityLimitAngleOffset() const { return m_velocityLimitAngleOffset; }
    // Angle to the target, in radians, below which the wanted speed shrinks in proportion.
    void SetVelocityLimitAngleOffset(float v) { m_velocityLimitAngleOffset = v; }
    float GetAccelerationLimit() const { return m_accelerationLimit; }
    void SetAccelerationLimit(float v) { m_accelerationLimit = m_effectiveAccelerationLimit = v; }
    float GetAccelerationLimitVelocityOffset() const { return m_accelerationLimitVelocityOffset; }
    void SetAccelerationLimitVelocityOffset(float v) { m_accelerationLimitVelocityOffset = v; }
    float GetDragCoefficient() const { return m_dragCoefficient; }
    void SetDragCoefficient(float v) { m_dragCoefficient = v; }
    const FilterQuat& GetStateQuaternion() const { return m_state; }
    float GetEffectiveVelocityLimit() const { return m_effectiveVelocityLimit; }
    float GetEffectiveAccelerationLimit() const { return m_effectiveAccelerationLimit; }

private:
    CMatrix m_orientation{CMatrix::Identity()};
    CVector3 m_angularVelocity{0, 0, 0};
    CVector3 m_angularAcceleration{0, 0, 0};
    CMatrix m_chasedOrientation{CMatrix::Identity()};
    CVector3 m_chasedAngularVelocity{0, 0, 0};
    float m_velocityLimit = 3.1415927f;
    float m_velocityLimitAngleOffset = 0.9424779f;
    float m_accelerationLimit = 1.5707964f;
    float m_accelerationLimitVelocityOffset = 1.5707964f;
    float m_dragCoefficient = 0.0f;
    // Step integrates this quaternion and derives m_orientation from it, so a change to the matrix
    // alone is overwritten by the next step.
    FilterQuat m_state;
    float m_effectiveVelocityLimit = 0.0f;
    float m_effectiveAccelerationLimit = 0.0f;
    // The target before the latest one, kept for GetMovementQuantity.
    CMatrix m_previousChasedOrientation{CMatrix::Identity()};
};

}  // namespace brisko
