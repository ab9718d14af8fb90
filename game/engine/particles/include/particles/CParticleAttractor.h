#pragma once
// Scene nodes that add a force to the particles of the emitters listing them: the base adds
// nothing; a constant force, a spherical field and a cylinder accelerating along its axis.
#include "core/CMatrix.h"
#include "particles/CParticle.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CParticleAttractor : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CParticleAttractor, CSceneFrame)
public:
    CParticleAttractor() { BRISKO_CONSTRUCT_CLASS(); }

    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
    // The particle's position is taken as stored (world, or its emitter's space).
    virtual void ApplyForce(CParticle& /*particle*/) {}
};

class CParticleAttractorWorld : public CParticleAttractor {
    BRISKO_REFLECTED_CLASS(CParticleAttractorWorld, CParticleAttractor)
public:
    CParticleAttractorWorld() { BRISKO_CONSTRUCT_CLASS(); }
    void ApplyForce(CParticle& particle) override;
    float GetForceX() const { return m_force.x; }
    void SetForceX(float v) { m_force.x = v; }
    float GetForceY() const { return m_force.y; }
    void SetForceY(float v) { m_force.y = v; }
    float GetForceZ() const { return m_force.z; }
    void SetForceZ(float v) { m_force.z = v; }

private:
    CVector3 m_force{1.0f, 1.0f, 1.0f};
};

class CParticleAttractorSphere : public CParticleAttractor {
    BRISKO_REFLECTED_CLASS(CParticleAttractorSphere, CParticleAttractor)
public:
    CParticleAttractorSphere() { BRISKO_CONSTRUCT_CLASS(); }
    void ApplyForce(CParticle& particle) override;
    float GetRadius() const { return m_radius; }
    void SetRadius(float v) { m_radius = v; }
    float GetForce() const { return m_force; }
    void SetForce(float v) { m_force = v; }

private:
    float m_radius = 2.0f;
    float m_force = 1.0f;
};

class CParticleAttractorCylinder : public CParticleAttractor {
    BRISKO_REFLECTED_CLASS(CParticleAttractorCylinder, CParticleAttractor)
public:
    CParticleAttractorCylinder() { BRISKO_CONSTRUCT_CLASS(); }
    void ApplyForce(CParticle& particle) override;
    float GetHeight() const { return m_height; }
    void SetHeight(float v) { m_height = v; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float v) { m_radius = v; }
    float GetAxialForce() const { return m_axialForce; }
    void SetAxialForce(float v) { m_axialForce = v; }

private:
    float m_height = 2.0f;
    float m_radius = 1.0f;
    float m_axialForce = 1.0f;
    // The inverse of the world matrix it was computed from; false when that matrix was singular.
    CMatrix m_inverseOf;
    CMatrix m_inverse;
    bool m_inverseValid = false;
    bool m_inverseComputed = false;
};

}  // namespace brisko
