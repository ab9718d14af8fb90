#include "editorcore/SceneFraming.h"

#include <algorithm>
#include <cmath>

#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

namespace {

// Pixels a side of the cells the viewport is sampled in for the windows over it.
constexpr int32_t kCell = 4;
// The smallest part of the viewport the scene is framed into, and the room kept inside it.
constexpr int32_t kMinimumWidth = 96, kMinimumHeight = 64, kMargin = 8;

bool Inside(const CIntRect& r, float x, float y) {
    return x >= static_cast<float>(r.left) && x <= static_cast<float>(r.right) && y >= static_cast<float>(r.top) &&
           y <= static_cast<float>(r.bottom);
}

CVector3 Middle(const std::vector<CVector3>& points) {
    CVector3 low = points.front(), high = points.front();
    for (const CVector3& p : points) {
        low = CVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = CVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return (low + high) * 0.5f;
}

// The world places of the shown, pickable 3D frames under the node.
void CollectFrames(CSceneNode* node, std::vector<CVector3>& out) {
    if (!node || node->IsHidden() || node->IsFrame2d()) return;
    if (auto* frame = dynamic_cast<CSceneFrame*>(node); frame && frame->IsPickable() && !frame->GetPickMaster())
        out.push_back(frame->GetWorldMatrix().GetTranslation());
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CollectFrames(node->GetChildAt(i), out);
}

bool Within(const CWindow* window, const CWindow* ancestor) {
    for (const CWindow* up = window; up; up = up->GetParent())
        if (up == ancestor) return true;
    return false;
}

}  // namespace

CIntRect LargestFreeRect(const std::vector<uint8_t>& free, int32_t columns, int32_t rows) {
    CIntRect best;
    int64_t bestArea = 0;
    std::vector<int32_t> heights(static_cast<size_t>(columns) + 1, 0);
    std::vector<int32_t> stack;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t c = 0; c < columns; ++c)
            heights[static_cast<size_t>(c)] = free[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(c)]
                                                  ? heights[static_cast<size_t>(c)] + 1
                                                  : 0;
        // The largest rectangle under the histogram of free cells ending on this row.
        stack.clear();
        for (int32_t c = 0; c <= columns; ++c) {
            const int32_t h = heights[static_cast<size_t>(c)];
            while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
                const int32_t top = heights[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int32_t left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = static_cast<int64_t>(top) * (c - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = CIntRect(left, row + 1 - top, c, row + 1);
                }
            }
            stack.push_back(c);
        }
    }
    return best;
}

bool ProjectFrom(const ViewBasis& view, const CVector3& eye, const CVector3& point, float& x, float& y) {
    const CVector3 v = point - eye;
    const float z = v.Dot(view.forward);
    if (!(z > view.nearPlane)) return false;
    const float w = static_cast<float>(view.client.Width()), h = static_cast<float>(view.client.Height());
    x = static_cast<float>(view.client.left) + w * 0.5f * (1.0f + v.Dot(view.right) / (z * view.kx));
    y = static_cast<float>(view.client.top) + h * 0.5f * (1.0f - v.Dot(view.up) / (z * view.ky));
    return true;
}

namespace {
// The view factors of the ray through the target's centre.
void CentreRay(const ViewBasis& view, const CIntRect& target, float& nx, float& ny) {
    const float cx = static_cast<float>(target.left + target.right) * 0.5f;
    const float cy = static_cast<float>(target.top + target.bottom) * 0.5f;
    nx = view.kx * (2.0f * (cx - static_cast<float>(view.client.left)) / static_cast<float>(view.client.Width()) - 1.0f);
    ny = -view.ky * (2.0f * (cy - static_cast<float>(view.client.top)) / static_cast<float>(view.client.Height()) - 1.0f);
}
}  // namespace

bool TurnTowards(const ViewBasis& view, const CIntRect& target, ViewBasis& turned) {
    if (view.client.Width() <= 0 || view.client.Height() <= 0) return false;
    float nx = 0, ny = 0;
    CentreRay(view, target, nx, ny);
    const CVector3& f = view.forward;
    const float yaw0 = std::atan2(f.x, f.z), pitch0 = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    // Pitch p: the ray right * nx + up * ny + forward has the height of the forward axis when
    // ny cos p - sin p = -|ray| sin p0, that is sqrt(ny^2 + 1) cos(p + a) = -|ray| sin p0.
    const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
    const float r = std::sqrt(ny * ny + 1.0f), a = std::atan2(1.0f, ny);
    const float c = -length * std::sin(pitch0) / r;
    if (c < -1.0f || c > 1.0f) return false;
    const float pitch = std::acos(c) - a;
    if (!(pitch > -1.5f && pitch < 1.5f)) return false;
    // Yaw: the ray's heading, turned right of the forward axis by its part along the right axis.
    const float yaw = yaw0 - std::atan2(nx, ny * std::sin(pitch) + std::cos(pitch));
    turned = view;
    turned.forward = CVector3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    turned.right = CVector3(std::cos(yaw), 0.0f, -std::sin(yaw));
    turned.up = CVector3(std::sin(yaw) * std::sin(pitch), std::cos(pitch), std::cos(yaw) * std::sin(pitch));
    return true;
}

bool EyeFramingPoints(const ViewBasis& view, const std::vector<CVector3>& points, const CIntRect& target,
                      float depth, CVector3& eye) {
    if (points.empty() || view.client.Width() <= 0 || view.client.Height() <= 0 || target.Width() <= 0 ||
        target.Height() <= 0)
        return false;
    // The ray through the target's centre: the points' middle shows there from every eye on it.
    float nx = 0, ny = 0;
    CentreRay(view, target, nx, ny);
    const CVector3 along = view.right * nx + view.up * ny + view.forward;
    const CVector3 middle = Middle(points);
    // Further back along the ray every point comes nearer to the centre: the first distance that
    // holds them all is found by halving.
    auto fits = [&](float t) {
        const CVector3 from = middle - along * t;
        for (const CVector3& p : points) {
            float x = 0, y = 0;
            if (!ProjectFrom(view, from, p, x, y) || !Inside(target, x, y)) return false;
        }
        return true;
    };
    float far = std::max(depth, 0.01f);
    if (!fits(far)) {
        float near = far;
        do {
            near = far;
            far *= 2.0f;
            if (far > 1.0e5f) return false;
        } while (!fits(far));
        for (int i = 0; i < 40; ++i) {
            const float t = (near + far) * 0.5f;
            (fits(t) ? far : near) = t;
        }
    }
    eye = middle - along * far;
    return true;
}

bool FrameSceneInSight(CViewportWindow* window, const std::function<bool(const CWindow*)>& panels) {
    CWindowManager* manager = CWindowManager::Instance();
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    CSceneGraph* graph = viewport ? viewport->GetSceneGraph() : nullptr;
    if (!manager || !camera || camera->IsFixedView() || !graph || !panels) return false;
    std::vector<CVector3> points;
    CollectFrames(graph->GetRoot(), points);
    CIntRect client;
    window->GetClientRect(client);
    auto shows = [&](float x, float y) {
        return Inside(client, x, y) &&
               manager->FindWindowAt(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))) == window;
    };
    // Only the workspace's panels over the scene move the camera.
    bool covered = false;
    for (const CVector3& p : points) {
        float x = 0, y = 0;
        if (!window->WorldToScreen(p, x, y) || !Inside(client, x, y)) continue;
        const CWindow* hit =
            manager->FindWindowAt(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
        for (const CWindow* up = hit; up && !covered && !Within(hit, window); up = up->GetParent())
            if (panels(up)) covered = true;
    }
    if (!covered) return false;
    // The largest part of the viewport no window lies over.
    const int32_t columns = client.Width() / kCell, rows = client.Height() / kCell;
    if (columns <= 0 || rows <= 0) return false;
    std::vector<uint8_t> free(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            free[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                manager->FindWindowAt(client.left + c * kCell + kCell / 2, client.top + r * kCell + kCell / 2) == window;
    const CIntRect cells = LargestFreeRect(free, columns, rows);
    const CIntRect part(client.left + cells.left * kCell, client.top + cells.top * kCell,
                        client.left + cells.right * kCell, client.top + cells.bottom * kCell);
    if (part.Width() < kMinimumWidth || part.Height() < kMinimumHeight) return false;
    const int32_t mx = std::max(kMargin, part.Width() / 10), my = std::max(kMargin, part.Height() / 10);
    const CIntRect target(part.left + mx, part.top + my, part.right - mx, part.bottom - my);

    const CMatrix& m = camera->GetCameraMatrix();
    ViewBasis view;
    view.right = m.GetAxis(0);
    view.up = m.GetAxis(1);
    view.forward = m.GetAxis(2);
    view.ky = std::tan(camera->GetFOV() * 0.5f);
    view.kx = camera->GetAspect() * view.ky;
    view.nearPlane = camera->GetNearPlane();
    view.client = client;
    ViewBasis turned;
    CVector3 eye;
    // Never nearer the scene than the camera stands now.
    const CVector3 oldEye = camera->GetPosition(), oldTarget = camera->GetTarget();
    const float depth = (Middle(points) - oldEye).Length();
    if (!TurnTowards(view, target, turned) || !EyeFramingPoints(turned, points, target, depth, eye)) return false;
    const CVector3 forward = turned.forward;
    camera->SetPosition(eye);
    camera->SetTarget(eye + forward * (Middle(points) - eye).Dot(forward));
    // Kept only when every frame now shows where no window covers it.
    for (const CVector3& p : points) {
        float x = 0, y = 0;
        if (!window->WorldToScreen(p, x, y) || !shows(x, y)) {
            camera->SetPosition(oldEye);
            camera->SetTarget(oldTarget);
            return false;
        }
    }
    return true;
}

}  // namespace brisko
