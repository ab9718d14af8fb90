#pragma once
// The primitive drawing the scene's gizmos and gizmo picks go through: the renderer's
// current world matrix as the frame of every shape, a drawing colour, the shapes with the
// draw flags, and a pick test that drawing calls with the pick flag feed. The renderer's
// primitive drawing installs itself here; tests install a recorder.
#include <cstdint>

#include "core/CAxisAlignedBox.h"
#include "core/CColor.h"
#include "core/CMatrix.h"

namespace brisko {

// Draw flags.
constexpr uint32_t kDrawWire = 1;
constexpr uint32_t kDrawPick = 2;
constexpr uint32_t kDrawClosedEnds = 4;

class IScenePrimitives {
public:
    virtual ~IScenePrimitives() = default;
    virtual void SetWorldMatrix(const CMatrix& world) = 0;
    virtual const CMatrix& GetWorldMatrix() = 0;
    virtual void SetColor(const CColor& color) = 0;
    // Back to white.
    virtual void ResetColor() = 0;
    virtual void SetSegmentCount(int32_t segments) = 0;
    virtual void BeginPickTest(const CRay& ray, float maximumDistance) = 0;
    // The nearest hit since BeginPickTest, or the maximum distance.
    virtual float GetPickDistance() = 0;
    virtual void DrawLine(const CVector3& from, const CVector3& to, uint32_t flags) = 0;
    virtual void DrawBox(const CVector3& minimum, const CVector3& maximum, uint32_t flags) = 0;
    virtual void DrawCenteredBox(const CVector3& size, uint32_t flags) = 0;
    virtual void DrawCircle(float radius, uint32_t flags) = 0;
    virtual void DrawDisc(float radius, uint32_t flags) = 0;
    virtual void DrawArc(float radius, float fromAngle, float toAngle, uint32_t flags) = 0;
    virtual void DrawSphere(float radius, uint32_t flags) = 0;
    virtual void DrawSphereAt(float radius, const CVector3& centre, uint32_t flags) = 0;
    virtual void DrawCylinder(float height, float radius0, float radius1, uint32_t flags) = 0;
};

// Null until the renderer's primitive drawing is installed; gizmos then draw nothing and
// gizmo picks miss.
void SetScenePrimitives(IScenePrimitives* primitives);
IScenePrimitives* GetScenePrimitives();

}  // namespace brisko
