/*
 * Takes over the scene's primitive drawing for as long as it lives and keeps the drawn lines and
 * boxes for a test to inspect. The setters change a current matrix and colour, and DrawLine and
 * DrawBox copy both into the new shape, so later changes leave recorded shapes alone. The
 * remaining draw calls only raise a counter.
 */
#pragma once
// Records the gizmo lines and boxes drawn through the scene's primitive drawing, with the colour
// and world matrix of each.
#include <vector>

#include "scene/IScenePrimitives.h"

namespace brisko::test {

class GizmoRecorder : public IScenePrimitives {
public:
    struct Shape {
        bool line;
        // For a line these are its two ends, for a box its minimum and maximum corners.
        CVector3 a, b;
        CColor colour;
        CMatrix world;
        uint32_t flags;
    };
    GizmoRecorder() { SetScenePrimitives(this); }
    // Sets null, not whatever was installed before, so recorders must not overlap.
    ~GizmoRecorder() override { SetScenePrimitives(nullptr); }

    void SetWorldMatrix(const CMatrix& w) override { world = w; }
    const CMatrix& GetWorldMatrix() override { return world; }
    void SetColor(const CColor& c) override { colour = c; }
    void ResetColor() override { colour = CColor(1.0f, 1.0f, 1.0f, 1.0f); }
    void SetSegmentCount(int32_t) override {}
    void BeginPickTest(const CRay&, float) override {}
    float GetPickDistance() override { return 0.0f; }
    void DrawLine(const CVector3& from, const CVector3& to, uint32_t flags) override {
        shapes.push_back({true, from, to, colour, world, flags});
    }
    void DrawBox(const CVector3& minimum, const CVector3& maximum, uint32_t flags) override {
        shapes.push_back({false, minimum, maximum, colour, world, flags});
    }
    void DrawCenteredBox(const CVector3&, uint32_t) override { ++others; }
    void DrawCircle(float, uint32_t) override { ++others; }
    void DrawDisc(float, uint32_t) override { ++others; }
    void DrawArc(float, float, float, uint32_t) override { ++others; }
    void DrawSphere(float, uint32_t) override { ++others; }
    void DrawSphereAt(float, const CVector3&, uint32_t) override { ++others; }
    void DrawCylinder(float, float, float, uint32_t) override { ++others; }

    std::vector<Shape> shapes;
    int others = 0;
    CMatrix world;
    CColor colour;
};

}  // namespace brisko::test
