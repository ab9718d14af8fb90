#pragma once
// The small wire sphere that marks emitters and attractors in the editor, and its pick test.
#include "core/CColor.h"
#include "scene/CSceneFrame.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

constexpr float kMarkerGizmoRadius = 0.1f;

// In white while selected, else in `colour`; the drawing colour is white afterwards.
inline void DrawMarkerGizmo(CSceneFrame& node, const CColor& colour) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    draw->SetColor(node.IsSelected() ? CColor::White() : colour);
    draw->SetWorldMatrix(node.GetWorldMatrix());
    draw->DrawSphere(kMarkerGizmoRadius, kDrawWire);
    draw->SetColor(CColor::White());
}

// The nearest hit of the marker, or `bestDistance` when nothing nearer was hit.
inline float PickMarkerGizmo(CSceneFrame& node, const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return bestDistance;
    draw->BeginPickTest(ray, bestDistance);
    draw->SetWorldMatrix(node.GetWorldMatrix());
    draw->DrawSphere(kMarkerGizmoRadius, kDrawPick);
    return draw->GetPickDistance();
}

}  // namespace brisko
