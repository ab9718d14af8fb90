/*
 * Chooses where a new particle starts and which way it heads, with one class for each spawn
 * geometry. The emitter calls GetSpawnPoint once per spawn and Update once per frame, then applies
 * scattering and its world matrix itself, so the results here are in the emitter's own space. Most
 * shapes draw a random point and keep no state; the helixes advance m_path with each spawn and the
 * curve advances it with each Update. The gizmos draw wire outlines of the shapes that have a size
 * to show.
 */
#include "particles/CParticleEmitterShape.h"

#include <cmath>
#include <cstdlib>

#include "core/MathFunctions.h"
#include "core/PropertyRegistration.h"
#include "particles/CParticleEmitter.h"
#include "platform/os/Random.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

namespace {

constexpr float kTwoPi = 6.2831855f;
const CColor kGizmoYellow(1.0f, 1.0f, 0.0f, 1.0f);

float U(float a, float b) { return RandomFloat(a, b); }

// Draws a centred wire box in yellow; the colour is white again afterwards.
Result DrawBoxGizmo(const CVector3& size) {
    if (IScenePrimitives* draw = GetScenePrimitives()) {
        draw->SetColor(kGizmoYellow);
        draw->DrawCenteredBox(size, kDrawWire);
        draw->SetColor(CColor::White());
    }
    return kOk;
}

// Both helixes' side position at path h with radius rho.
void HelixPoint(float h, float n, float height, float rho, bool clockwise, CVector3& position) {
    // The height rises evenly over n turns while the angle makes one full turn per unit of h. With
    // n = 3, a height of 2 and h = 1.5, y is 1 and the point is half a turn from its start.
    // Callers rule out n = 0, which would divide by zero.
    position.y = h / n * height;
    position.x = std::cos(kTwoPi * h) * rho;
    if (!clockwise) position.x = -position.x;
    position.z = std::sin(kTwoPi * h) * rho;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CParticleEmitterShape, CBaseClass, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapePoint, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeLine, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeQuad, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeDisc, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeSphere, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeCube, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeCylindricalHelix, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeCapsuleHelix, CParticleEmitterShape, false)
BRISKO_IMPLEMENT_CLASS(CParticleEmitterShapeCurve, CParticleEmitterShape, false)

#define BRISKO_FLOAT_PROPERTY(Name, def) \
    RegisterValueProperty<float, C>(ci, #Name, &C::Get##Name, nullptr, &C::Set##Name, def)
#define BRISKO_INT_PROPERTY(Name, def) \
    RegisterValueProperty<int32_t, C>(ci, #Name, &C::Get##Name, nullptr, &C::Set##Name, def)
#define BRISKO_BOOL_PROPERTY(Name, def) \
    RegisterValueProperty<bool, C>(ci, #Name, &C::Get##Name, nullptr, &C::Set##Name, def)

void CParticleEmitterShape::RegisterProperties(CClassInfo*) {}
void CParticleEmitterShapePoint::RegisterProperties(CClassInfo*) {}

// The property macros rely on the names `C` and `ci` of the function they are used in, so each of
// these functions needs its own alias `C`.
void CParticleEmitterShapeLine::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeLine;
    BRISKO_FLOAT_PROPERTY(Length, 1.0f);
}

void CParticleEmitterShapeQuad::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeQuad;
    BRISKO_FLOAT_PROPERTY(Length, 1.0f);
    BRISKO_FLOAT_PROPERTY(Width, 1.0f);
}

void CParticleEmitterShapeDisc::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeDisc;
    BRISKO_FLOAT_PROPERTY(RadiusMax, 1.0f);
    BRISKO_FLOAT_PROPERTY(RadiusMin, 1.0f);
    // Angles are stored in radians and shown in degrees; the range is one full turn and the step
    // is one degree.
    for (CPropertyInfo* angle : {BRISKO_FLOAT_PROPERTY(NormalAngleMax, 0.0f), BRISKO_FLOAT_PROPERTY(NormalAngleMin, 0.0f)}) {
        angle->SetDisplayUnit(kUnitDegrees);
        angle->SetRange(0.0f, 6.2831855f, 0.017453292f);
    }
    BRISKO_BOOL_PROPERTY(EmitteOnlyFromBorder, false);
}

void CParticleEmitterShapeSphere::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeSphere;
    BRISKO_FLOAT_PROPERTY(RadiusMax, 1.0f);
    BRISKO_FLOAT_PROPERTY(RadiusMin, 1.0f);
    BRISKO_BOOL_PROPERTY(EmitteOnlyFromBorder, false);
}

void CParticleEmitterShapeCube::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeCube;
    BRISKO_FLOAT_PROPERTY(Length, 1.0f);
    BRISKO_FLOAT_PROPERTY(Width, 1.0f);
    BRISKO_FLOAT_PROPERTY(Height, 1.0f);
    BRISKO_BOOL_PROPERTY(EmitteOnlyFromBorder, false);
}

void CParticleEmitterShapeCylindricalHelix::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeCylindricalHelix;
    BRISKO_FLOAT_PROPERTY(Radius, 0.8f);
    BRISKO_INT_PROPERTY(NumberCircle, 3);
    // With a step of 0.03, three turns take about a hundred particles from bottom to top.
    BRISKO_FLOAT_PROPERTY(CircleStep, 0.03f);
    BRISKO_FLOAT_PROPERTY(Height, 2.0f);
    BRISKO_BOOL_PROPERTY(RotationClockwise, true);
}

void CParticleEmitterShapeCapsuleHelix::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeCapsuleHelix;
    BRISKO_FLOAT_PROPERTY(Radius, 0.8f);
    BRISKO_FLOAT_PROPERTY(RadiusTop, 0.4f);
    BRISKO_FLOAT_PROPERTY(RadiusBottom, 0.4f);
    BRISKO_INT_PROPERTY(NumberCircle, 3);
    BRISKO_FLOAT_PROPERTY(CircleStep, 0.03f);
    BRISKO_FLOAT_PROPERTY(Height, 2.0f);
    BRISKO_BOOL_PROPERTY(RotationClockwise, true);
    BRISKO_BOOL_PROPERTY(StopEmittingAtEnd, false);
}

void CParticleEmitterShapeCurve::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitterShapeCurve;
    BRISKO_INT_PROPERTY(Branch, 3);
    BRISKO_FLOAT_PROPERTY(Parameter1, 3.0f);
    BRISKO_FLOAT_PROPERTY(Parameter2, 1.0f);
    BRISKO_FLOAT_PROPERTY(LineStep, 0.03f);
}

#undef BRISKO_FLOAT_PROPERTY
#undef BRISKO_INT_PROPERTY
#undef BRISKO_BOOL_PROPERTY

// ---- Spawn points.

bool CParticleEmitterShape::GetSpawnPoint(CVector3& position, CVector3& direction) {
    // True means that both outputs were written; an override returns false when it has no point to
    // give, and the emitter then spawns nothing.
    position = CVector3(0.0f, 0.0f, 0.0f);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    return true;
}

bool CParticleEmitterShapeLine::GetSpawnPoint(CVector3& position, CVector3& direction) {
    position = CVector3(U(-m_length / 2, m_length / 2), 0.0f, 0.0f);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    return true;
}

bool CParticleEmitterShapeQuad::GetSpawnPoint(CVector3& position, CVector3& direction) {
    // Each coordinate is drawn in a statement of its own because C++ does not fix the order in
    // which arguments are evaluated; this way a given random sequence yields the same point with
    // every compiler.
    const float x = U(-m_length / 2, m_length / 2);
    const float z = U(-m_width / 2, m_width / 2);
    position = CVector3(x, 0.0f, z);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    return true;
}

bool CParticleEmitterShapeDisc::GetSpawnPoint(CVector3& position, CVector3& direction) {
    const float theta = U(0.0f, kTwoPi);
    // The radius is drawn evenly, not by area, so particles lie denser towards the inner edge.
    const float r = m_onlyFromBorder ? m_radiusMax : U(m_radiusMin, m_radiusMax);
    position = CVector3(std::cos(theta) * r, 0.0f, std::sin(theta) * r);
    float alpha = m_normalAngleMax;
    // Equal radii leave no range to interpolate over: the tilt of the border applies.
    if (!m_onlyFromBorder && m_radiusMax != m_radiusMin)
        alpha = ((m_radiusMax - r) * m_normalAngleMax + (r - m_radiusMin) * m_normalAngleMin) /
                (m_radiusMax - m_radiusMin);
    // The angle alpha tilts the direction outwards from the vertical: 0 goes straight up and a
    // quarter turn points away from the centre along the disc. The result has length 1 for any
    // pair of angles.
    direction = CVector3(std::sin(alpha) * std::cos(theta), std::cos(alpha), std::sin(alpha) * std::sin(theta));
    return true;
}

bool CParticleEmitterShapeSphere::GetSpawnPoint(CVector3& position, CVector3& direction) {
    const float theta = U(0.0f, kTwoPi);
    const float phi = U(0.0f, kTwoPi);
    // The factors of the two angles form a vector of length 1, so border points lie exactly at
    // RadiusMax. Because the angles are drawn evenly, points gather towards the two ends of the z
    // axis.
    if (m_onlyFromBorder) {
        position = CVector3(std::cos(theta) * m_radiusMax * std::cos(phi), std::sin(theta) * m_radiusMax * std::cos(phi),
                            std::sin(phi) * m_radiusMax);
    } else {
        // Each axis gets its own radius, so the point does not lie along the drawn angles, yet its
        // distance from the centre still falls between the two radii as long as 0 <= RadiusMin <=
        // RadiusMax.
        const float rx = U(m_radiusMin, m_radiusMax);
        const float ry = U(m_radiusMin, m_radiusMax);
        const float rz = U(m_radiusMin, m_radiusMax);
        position = CVector3(rx * std::cos(theta) * std::cos(phi), ry * std::sin(theta) * std::cos(phi), rz * std::sin(phi));
    }
    const float length = position.Length();
    // A point at the centre has no outward direction: it goes up.
    direction = length > 0.0f && std::isfinite(length) ? position / length : CVector3(0.0f, 1.0f, 0.0f);
    return true;
}

bool CParticleEmitterShapeCube::GetSpawnPoint(CVector3& position, CVector3& direction) {
    // Length runs along x, height along y and width along z, as in the gizmo.
    const float hl = m_length / 2, hh = m_height / 2, hw = m_width / 2;
    if (!m_onlyFromBorder) {
        const float x = U(-hl, hl);
        const float y = U(-hh, hh);
        const float z = U(-hw, hw);
        position = CVector3(x, y, z);
        // A point inside the volume has no face to point away from, so its direction is random.
        direction.SetRandomDirection();
        return true;
    }
    // Faces 0 and 1 are front and back in z, 2 and 3 bottom and top, 4 and 5 the two sides in x.
    // The pick ignores their areas, so on a flat box the narrow sides are more densely covered
    // than the large ones.
    const int face = os::Rand() % 6;
    float a = 0.0f, b = 0.0f;
    switch (face) {
    case 0:
    case 1:
        a = U(-hl, hl);
        b = U(-hh, hh);
        position = CVector3(a, b, face == 0 ? hw : -hw);
        direction = CVector3(0.0f, 0.0f, face == 0 ? 1.0f : -1.0f);
        break;
    case 2:
    case 3:
        a = U(-hl, hl);
        b = U(-hw, hw);
        position = CVector3(a, face == 3 ? hh : -hh, b);
        direction = CVector3(0.0f, face == 3 ? 1.0f : -1.0f, 0.0f);
        break;
    default:
        a = U(-hh, hh);
        b = U(-hw, hw);
        position = CVector3(face == 4 ? hl : -hl, a, b);
        direction = CVector3(face == 4 ? 1.0f : -1.0f, 0.0f, 0.0f);
        break;
    }
    return true;
}

bool CParticleEmitterShapeCylindricalHelix::GetSpawnPoint(CVector3& position, CVector3& direction) {
    // No turns: nothing to walk along (and no height to divide by).
    if (m_numberCircle <= 0) return false;
    const float n = static_cast<float>(m_numberCircle);
    // The point is taken before the path advances, so a run begins at the very bottom. The path
    // moves per particle, not by time, which means the emitter's spawn interval sets how fast the
    // helix is climbed.
    HelixPoint(m_path, n, m_height, m_radius, m_rotationClockwise, position);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    m_path += m_circleStep;
    // After the last turn the path returns to the start and emission stops; the particle of this
    // call is still spawned. Switching emission on again climbs the helix anew from the bottom.
    if (m_path > n) {
        m_path = 0.0f;
        if (CParticleEmitter* emitter = GetEmitter()) emitter->SetIsEmitting(false);
    }
    return true;
}

bool CParticleEmitterShapeCapsuleHelix::GetSpawnPoint(CVector3& position, CVector3& direction) {
    if (m_numberCircle <= 0) return false;
    const float n = static_cast<float>(m_numberCircle);
    // The path is split into thirds: the radius goes from RadiusBottom to Radius, stays there,
    // then goes to RadiusTop. With 3 turns and the default radii, h = 0.5 gives 0.4 + 0.5 * 0.4 =
    // 0.6. In the last third the divisor 2a - n is negative, which turns the sum into a decrease:
    // h = 2.5 gives 0.8 - 0.5 * 0.4 = 0.6.
    const float a = n / 3.0f;
    const float h = m_path;
    float rho = m_radius;
    if (h < a) rho = m_radiusBottom + (h / a) * (m_radius - m_radiusBottom);
    else if (h > 2.0f * a) rho = m_radius + (h - 2.0f * a) / (2.0f * a - n) * (m_radius - m_radiusTop);
    HelixPoint(h, n, m_height, rho, m_rotationClockwise, position);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    m_path += m_circleStep;
    // Unlike the cylindrical helix, this one starts over and keeps emitting unless
    // StopEmittingAtEnd is set.
    if (m_path > n) {
        m_path = 0.0f;
        if (m_stopEmittingAtEnd)
            if (CParticleEmitter* emitter = GetEmitter()) emitter->SetIsEmitting(false);
    }
    return true;
}

bool CParticleEmitterShapeCurve::GetSpawnPoint(CVector3& position, CVector3& direction) {
    // Two circular motions are added, one running m times as fast as the other and in the opposite
    // sense. Parameter1 weights the fast one and Parameter2 scales the whole figure. With the
    // defaults m is 2: a path of 0 gives x = 3 + 2 = 5, and half a turn later x = 3 - 2 = 1. As m
    // is a whole number, the figure closes after a path of one full turn.
    const float m = static_cast<float>(m_branch) - 1.0f;
    const float c = m_path;
    position = CVector3((m_parameter1 * std::cos(m * c) + m * std::cos(c)) * m_parameter2, 0.0f,
                        (m * std::sin(c) - m_parameter1 * std::sin(m * c)) * m_parameter2);
    direction = CVector3(0.0f, 1.0f, 0.0f);
    return true;
}

// The path moves per update and not per spawn, so several particles spawned in one update share a
// starting point. With a step of 0.03, one round takes about 209 updates.
void CParticleEmitterShapeCurve::Update(float) { m_path += m_lineStep; }

// ---- Gizmos.

Result CParticleEmitterShapeLine::DrawGizmo() { return DrawBoxGizmo(CVector3(m_length, 0.01f, 0.01f)); }
// The quad has no height; the small value just gives the wire box a visible thickness.
Result CParticleEmitterShapeQuad::DrawGizmo() { return DrawBoxGizmo(CVector3(m_length, 0.02f, m_width)); }
Result CParticleEmitterShapeCube::DrawGizmo() { return DrawBoxGizmo(CVector3(m_length, m_height, m_width)); }

Result CParticleEmitterShapeDisc::DrawGizmo() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kOk;
    // The world matrix is shared by whatever draws next, so it is put back at the end; otherwise
    // later gizmos would be turned as well.
    const CMatrix saved = draw->GetWorldMatrix();
    CMatrix turned;
    turned.SetRotationX(kTwoPi / 4.0f);
    // The quarter turn about x comes first and the emitter's placement second. It swings a circle
    // from the xy plane into the xz plane, where the disc spawns its particles.
    draw->SetWorldMatrix(turned * saved);
    draw->SetColor(kGizmoYellow);
    draw->DrawCircle(m_radiusMax, kDrawWire);
    draw->DrawCircle(m_radiusMin, kDrawWire);
    draw->SetColor(CColor::White());
    draw->SetWorldMatrix(saved);
    return kOk;
}

// Both radii are drawn, so the shell between them shows where particles can start when emission is
// not limited to the border.
Result CParticleEmitterShapeSphere::DrawGizmo() {
    if (IScenePrimitives* draw = GetScenePrimitives()) {
        draw->SetColor(kGizmoYellow);
        draw->DrawSphere(m_radiusMax, kDrawWire);
        draw->DrawSphere(m_radiusMin, kDrawWire);
        draw->SetColor(CColor::White());
    }
    return kOk;
}

}  // namespace brisko
