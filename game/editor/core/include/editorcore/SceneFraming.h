#pragma once
// Bringing the edited scene into the part of a viewport that the editor's panels leave in sight.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CVector3.h"
#include "scene/CIntRect.h"

namespace brisko {

class CViewportWindow;
class CWindow;

// The largest rectangle of free cells in a grid (`free` row by row, `columns` wide), in cells;
// empty when no cell is free.
CIntRect LargestFreeRect(const std::vector<uint8_t>& free, int32_t columns, int32_t rows);

// A perspective camera's axes and projection factors (kx = aspect * tan(fov / 2), ky = tan(fov / 2))
// over a client rectangle.
struct ViewBasis {
    CVector3 right, up, forward;
    float kx = 1.0f, ky = 1.0f;
    float nearPlane = 0.1f;
    CIntRect client;
};

// Where a point shows in the client rectangle seen from `eye`; false when it lies behind the near plane.
bool ProjectFrom(const ViewBasis& view, const CVector3& eye, const CVector3& point, float& x, float& y);

// The view turned (yaw and pitch, no roll) so that its ray through the centre of `target` runs
// along the view's own forward axis: seen there, a scene keeps the look it has in the middle of
// the view. False when no such turn exists.
bool TurnTowards(const ViewBasis& view, const CIntRect& target, ViewBasis& turned);

// The nearest eye, on the view's axes, from which every point shows inside `target` (a part of the
// client rectangle), their middle at its centre, and which lies at least `depth` before their
// middle; false when there is none.
bool EyeFramingPoints(const ViewBasis& view, const std::vector<CVector3>& points, const CIntRect& target,
                      float depth, CVector3& eye);

// When one of the `panels` (a window that the predicate accepts, or one inside it) covers some of
// the scene's shown, pickable frames in the viewport window, moves its camera back so that they all
// show in the largest part of the viewport that no window covers, seen from the camera's own
// direction; false when nothing was covered or no such part holds them.
bool FrameSceneInSight(CViewportWindow* window, const std::function<bool(const CWindow*)>& panels);

}  // namespace brisko
