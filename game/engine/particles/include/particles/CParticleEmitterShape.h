/*
 * Each new particle gets its start position and leaving direction from one virtual call,
 * GetSpawnPoint. The point, line, quad, disc, sphere and cube keep only settings, while the two
 * helices and the curve also keep a path parameter that persists between spawns. The helices move
 * it inside GetSpawnPoint; the curve moves it in Update, once per emitter frame. The pointer back
 * to the emitter lets a shape act on it, as the cylindrical helix does when it stops emission at
 * the end of its path.
 */
#pragma once
// Where a new particle starts and in which direction it leaves, in the emitter's local space: the
// base (a point going up) and the nine shapes.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

// A forward declaration is enough because only a pointer is stored; the emitter's header declares
// the shape the same way, so neither header includes the other.
class CParticleEmitter;

class CParticleEmitterShape : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShape, CBaseClass)
public:
    CParticleEmitterShape() { BRISKO_CONSTRUCT_CLASS(); }

    // Reports success with nothing drawn. The point, both helices and the curve do not override
    // it, so they have no gizmo.
    virtual Result DrawGizmo() { return kOk; }
    // False when the shape has no point to give (the spawn then fails).
    virtual bool GetSpawnPoint(CVector3& position, CVector3& direction);
    // Only the curve overrides this; the other shapes ignore passing time.
    virtual void Update(float /*dt*/) {}
    // There is room for one emitter, and a second call replaces the first, so a shape given to two
    // emitters knows only the later one.
    virtual void SetEmitter(CParticleEmitter* emitter) { m_emitter = emitter; }
    CParticleEmitter* GetEmitter() const { return m_emitter; }

private:
    CParticleEmitter* m_emitter = nullptr;
};

// Overrides nothing, so its particles start and leave exactly as the base's GetSpawnPoint says.
class CParticleEmitterShapePoint : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapePoint, CParticleEmitterShape)
public:
    CParticleEmitterShapePoint() { BRISKO_CONSTRUCT_CLASS(); }
};

class CParticleEmitterShapeLine : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeLine, CParticleEmitterShape)
public:
    CParticleEmitterShapeLine() { BRISKO_CONSTRUCT_CLASS(); }
    Result DrawGizmo() override;
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetLength() const { return m_length; }
    void SetLength(float v) { m_length = v; }

private:
    float m_length = 1.0f;
};

class CParticleEmitterShapeQuad : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeQuad, CParticleEmitterShape)
public:
    CParticleEmitterShapeQuad() { BRISKO_CONSTRUCT_CLASS(); }
    Result DrawGizmo() override;
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetLength() const { return m_length; }
    void SetLength(float v) { m_length = v; }
    float GetWidth() const { return m_width; }
    void SetWidth(float v) { m_width = v; }

private:
    float m_length = 1.0f;
    float m_width = 1.0f;
};

class CParticleEmitterShapeDisc : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeDisc, CParticleEmitterShape)
public:
    CParticleEmitterShapeDisc() { BRISKO_CONSTRUCT_CLASS(); }
    Result DrawGizmo() override;
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetRadiusMax() const { return m_radiusMax; }
    // Each bound is stored as given, without a look at the other, so the two radius setters can be
    // called in either order.
    void SetRadiusMax(float v) { m_radiusMax = v; }
    float GetRadiusMin() const { return m_radiusMin; }
    void SetRadiusMin(float v) { m_radiusMin = v; }
    float GetNormalAngleMax() const { return m_normalAngleMax; }
    void SetNormalAngleMax(float v) { m_normalAngleMax = v; }
    float GetNormalAngleMin() const { return m_normalAngleMin; }
    void SetNormalAngleMin(float v) { m_normalAngleMin = v; }
    bool GetEmitteOnlyFromBorder() const { return m_onlyFromBorder; }
    void SetEmitteOnlyFromBorder(bool v) { m_onlyFromBorder = v; }

private:
    float m_radiusMax = 1.0f;
    // Equal to the maximum by default, so the radius range holds the single value 1; setting 0.5
    // here opens it to 0.5 through 1.
    float m_radiusMin = 1.0f;
    // Both normal angles start at 0, so this range adds no spread to the direction until one of
    // them is changed.
    float m_normalAngleMax = 0.0f;
    float m_normalAngleMin = 0.0f;
    bool m_onlyFromBorder = false;
};

class CParticleEmitterShapeSphere : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeSphere, CParticleEmitterShape)
public:
    CParticleEmitterShapeSphere() { BRISKO_CONSTRUCT_CLASS(); }
    Result DrawGizmo() override;
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetRadiusMax() const { return m_radiusMax; }
    void SetRadiusMax(float v) { m_radiusMax = v; }
    float GetRadiusMin() const { return m_radiusMin; }
    void SetRadiusMin(float v) { m_radiusMin = v; }
    bool GetEmitteOnlyFromBorder() const { return m_onlyFromBorder; }
    void SetEmitteOnlyFromBorder(bool v) { m_onlyFromBorder = v; }

private:
    float m_radiusMax = 1.0f;
    float m_radiusMin = 1.0f;
    bool m_onlyFromBorder = false;
};

// A box: X extent Length, Y extent Height, Z extent Width.
class CParticleEmitterShapeCube : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeCube, CParticleEmitterShape)
public:
    CParticleEmitterShapeCube() { BRISKO_CONSTRUCT_CLASS(); }
    Result DrawGizmo() override;
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetLength() const { return m_length; }
    void SetLength(float v) { m_length = v; }
    float GetWidth() const { return m_width; }
    void SetWidth(float v) { m_width = v; }
    float GetHeight() const { return m_height; }
    void SetHeight(float v) { m_height = v; }
    bool GetEmitteOnlyFromBorder() const { return m_onlyFromBorder; }
    void SetEmitteOnlyFromBorder(bool v) { m_onlyFromBorder = v; }

private:
    float m_length = 1.0f;
    // The Z extent, although it is declared before the height: length 4, width 2 and height 1 give
    // a box of X 4, Y 1, Z 2.
    float m_width = 1.0f;
    float m_height = 1.0f;
    bool m_onlyFromBorder = false;
};

// Walks NumberCircle turns up a helix, one point per spawn, then stops its emitter.
class CParticleEmitterShapeCylindricalHelix : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeCylindricalHelix, CParticleEmitterShape)
public:
    CParticleEmitterShapeCylindricalHelix() { BRISKO_CONSTRUCT_CLASS(); }
    // Moves m_path along as a side effect, so each call uses up a point of the path, even one made
    // only to look at the result.
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetRadius() const { return m_radius; }
    void SetRadius(float v) { m_radius = v; }
    int32_t GetNumberCircle() const { return m_numberCircle; }
    void SetNumberCircle(int32_t v) { m_numberCircle = v; }
    float GetCircleStep() const { return m_circleStep; }
    void SetCircleStep(float v) { m_circleStep = v; }
    float GetHeight() const { return m_height; }
    void SetHeight(float v) { m_height = v; }
    bool GetRotationClockwise() const { return m_rotationClockwise; }
    void SetRotationClockwise(bool v) { m_rotationClockwise = v; }
    float GetPathParameter() const { return m_path; }

private:
    float m_radius = 0.8f;
    int32_t m_numberCircle = 3;
    // A smaller step puts neighbouring points closer together and takes more spawns to finish the
    // same turns: 0.015 needs about twice as many as 0.03.
    float m_circleStep = 0.03f;
    float m_height = 2.0f;
    bool m_rotationClockwise = true;
    // There is a getter but no setter: a new shape starts at 0, and only GetSpawnPoint moves it
    // on.
    float m_path = 0.0f;
};

// A helix whose radius narrows to RadiusBottom and RadiusTop over its first and last thirds.
class CParticleEmitterShapeCapsuleHelix : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeCapsuleHelix, CParticleEmitterShape)
public:
    CParticleEmitterShapeCapsuleHelix() { BRISKO_CONSTRUCT_CLASS(); }
    // With the default 3 turns each third is one turn: the radius grows from 0.4 to 0.8 over the
    // first, stays at 0.8 over the second and shrinks back to 0.4 over the last.
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    float GetRadius() const { return m_radius; }
    void SetRadius(float v) { m_radius = v; }
    float GetRadiusTop() const { return m_radiusTop; }
    void SetRadiusTop(float v) { m_radiusTop = v; }
    float GetRadiusBottom() const { return m_radiusBottom; }
    void SetRadiusBottom(float v) { m_radiusBottom = v; }
    int32_t GetNumberCircle() const { return m_numberCircle; }
    void SetNumberCircle(int32_t v) { m_numberCircle = v; }
    float GetCircleStep() const { return m_circleStep; }
    void SetCircleStep(float v) { m_circleStep = v; }
    float GetHeight() const { return m_height; }
    void SetHeight(float v) { m_height = v; }
    bool GetRotationClockwise() const { return m_rotationClockwise; }
    void SetRotationClockwise(bool v) { m_rotationClockwise = v; }
    bool GetStopEmittingAtEnd() const { return m_stopEmittingAtEnd; }
    void SetStopEmittingAtEnd(bool v) { m_stopEmittingAtEnd = v; }
    float GetPathParameter() const { return m_path; }

private:
    float m_radius = 0.8f;
    float m_radiusTop = 0.4f;
    float m_radiusBottom = 0.4f;
    int32_t m_numberCircle = 3;
    float m_circleStep = 0.03f;
    float m_height = 2.0f;
    bool m_rotationClockwise = true;
    // While false, reaching the end of the path does not switch the emitter off; the cylindrical
    // helix has no such choice.
    bool m_stopEmittingAtEnd = false;
    float m_path = 0.0f;
};

// A hypotrochoid that advances one LineStep per emitter frame.
class CParticleEmitterShapeCurve : public CParticleEmitterShape {
    BRISKO_REFLECTED_CLASS(CParticleEmitterShapeCurve, CParticleEmitterShape)
public:
    CParticleEmitterShapeCurve() { BRISKO_CONSTRUCT_CLASS(); }
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override;
    // The step is per frame and not scaled by dt, so the speed along the curve follows the frame
    // rate: 0.03 makes 1.8 per second at 60 frames and 0.9 at 30.
    void Update(float dt) override;
    int32_t GetBranch() const { return m_branch; }
    void SetBranch(int32_t v) { m_branch = v; }
    float GetParameter1() const { return m_parameter1; }
    void SetParameter1(float v) { m_parameter1 = v; }
    float GetParameter2() const { return m_parameter2; }
    void SetParameter2(float v) { m_parameter2 = v; }
    float GetLineStep() const { return m_lineStep; }
    void SetLineStep(float v) { m_lineStep = v; }
    float GetPathParameter() const { return m_path; }

private:
    int32_t m_branch = 3;
    float m_parameter1 = 3.0f;
    float m_parameter2 = 1.0f;
    float m_lineStep = 0.03f;
    // Spawns within one frame share this value, because it advances per frame and not per spawn as
    // in the helices.
    float m_path = 0.0f;
};

}  // namespace brisko
