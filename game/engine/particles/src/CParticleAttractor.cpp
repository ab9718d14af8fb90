/*
 * Pushes particles with three kinds of force field: one constant everywhere, one pulling towards
 * the centre of a sphere and one pushing along the axis of a cylinder. An emitter calls ApplyForce
 * for each particle right after stepping it, so what is added here takes effect in that particle's
 * next step. Forces add up, so several attractors can act on one particle.
 */
#include "particles/CParticleAttractor.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "MarkerGizmo.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CParticleAttractor, CSceneFrame, false)
BRISKO_IMPLEMENT_CLASS(CParticleAttractorWorld, CParticleAttractor, false)
BRISKO_IMPLEMENT_CLASS(CParticleAttractorSphere, CParticleAttractor, false)
BRISKO_IMPLEMENT_CLASS(CParticleAttractorCylinder, CParticleAttractor, false)

void CParticleAttractor::RegisterProperties(CClassInfo*) {}

void CParticleAttractorWorld::RegisterProperties(CClassInfo* ci) {
    using C = CParticleAttractorWorld;
    RegisterValueProperty<float, C>(ci, "ForceX", &C::GetForceX, nullptr, &C::SetForceX, 1.0f)
        ->SetRange(-10.0f, 10.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "ForceY", &C::GetForceY, nullptr, &C::SetForceY, 1.0f)
        ->SetRange(-10.0f, 10.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "ForceZ", &C::GetForceZ, nullptr, &C::SetForceZ, 1.0f)
        ->SetRange(-10.0f, 10.0f, 0.1f);
}

void CParticleAttractorSphere::RegisterProperties(CClassInfo* ci) {
    using C = CParticleAttractorSphere;
    RegisterValueProperty<float, C>(ci, "Radius", &C::GetRadius, nullptr, &C::SetRadius, 2.0f);
    RegisterValueProperty<float, C>(ci, "Force", &C::GetForce, nullptr, &C::SetForce, 1.0f)
        ->SetRange(-10.0f, 10.0f, 0.1f);
}

void CParticleAttractorCylinder::RegisterProperties(CClassInfo* ci) {
    using C = CParticleAttractorCylinder;
    RegisterValueProperty<float, C>(ci, "Height", &C::GetHeight, nullptr, &C::SetHeight, 2.0f);
    RegisterValueProperty<float, C>(ci, "Radius", &C::GetRadius, nullptr, &C::SetRadius, 1.0f);
    RegisterValueProperty<float, C>(ci, "AxialForce", &C::GetAxialForce, nullptr, &C::SetAxialForce, 1.0f);
}

Result CParticleAttractor::RenderGizmos() {
    DrawMarkerGizmo(*this, CColor(1.0f, 0.0f, 0.0f, 1.0f));
    return CSceneFrame::RenderGizmos();
}

float CParticleAttractor::GetPickDistance3d(const CRay& ray, float bestDistance) {
    return PickMarkerGizmo(*this, ray, bestDistance);
}

void CParticleAttractorWorld::ApplyForce(CParticle& particle) { particle.AddForce(m_force); }

// The pull has the same strength throughout the inside, with no fall-off: with a radius of 2 and a
// force of 1, a particle 1.5 away gets a force of length 1 and one exactly 2 away gets none. A
// negative force pushes outwards.
void CParticleAttractorSphere::ApplyForce(CParticle& particle) {
    const CVector3 toCentre = GetWorldMatrix().GetTranslation() - particle.position;
    const float distance = toCentre.Length();
    // The centre itself has no direction: no force there.
    if (distance < m_radius && distance > 0.0f) particle.AddForce(toCentre / distance * m_force);
}

void CParticleAttractorCylinder::ApplyForce(CParticle& particle) {
    const CMatrix& world = GetWorldMatrix();
    // This runs per particle and per step, so the inverse is kept until the world matrix changes.
    if (!m_inverseComputed || !m_inverseOf.BitwiseEquals(world)) {
        m_inverseOf = world;
        m_inverse = world;
        m_inverseValid = m_inverse.Invert();
        m_inverseComputed = true;
    }
    // A singular placement (a zero scale) has no inside.
    if (!m_inverseValid) return;
    CVector3 q;
    m_inverse.TransformPoint(particle.position, q);
    // The base lies at y = 0, not the middle. The factor of mass cancels the division in
    // CParticle::Update, so heavy and light particles accelerate alike.
    if (q.y > 0.0f && q.y <= m_height && std::sqrt(q.x * q.x + q.z * q.z) < m_radius)
        particle.AddForce(world.GetAxis(1) * (m_axialForce * particle.mass));
}

}  // namespace brisko
