/*
 * Finds which move, rotate or scale handle lies under a world ray and turns a mouse press on it
 * into a drag. HitTest leaves the nearest handle in hoveredHandle; BeginDrag converts the ray to
 * local space and maps the handle to an operation number, and StartOperation chooses a linear,
 * planar, axis or free rotation start. Those starts read localRay and inverseWorld, so BeginDrag
 * has to fill both first. They record where the drag began and notify the target, and EndDrag or
 * CancelDrag closes it.
 */
#include "toolkit/CManipulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/CPlatformMouse.h"
#include "app/CCursor.h"
#include "render/CRenderer.h"
#include "scene/RayIntersection.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowManager.h"

namespace brisko {
namespace {

// One source is shared by the manipulators. While it is null, ScreenSize fails, HitTest returns
// kMiss and LocalViewDirection falls back to world Z.
CManipulator::ViewSource g_viewSource = nullptr;

// The frame whose third axis is `axis` (0 X, 1 Y, 2 Z) of W.
CMatrix AxisFrame(const CMatrix& w, int32_t axis) {
    CMatrix frame = w;
    // X needs two turns to reach the third row, Y needs one and Z none.
    for (int32_t i = 0; i < 2 - axis; ++i) frame.RotateAxesCyclically();
    return frame;
}

// The matrix with its fourth row replaced (SetTranslation would rebuild the whole matrix).
void PlaceAt(CMatrix& m, const CVector3& position) {
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
}

CMatrix Translated(const CMatrix& frame, const CVector3& axis, float distance) {
    CMatrix out = frame;
    PlaceAt(out, frame.GetTranslation() + axis * distance);
    return out;
}

// Rows right, up, forward at `position`.
CMatrix FrameFromForwardUp(const CVector3& position, CVector3 forward, CVector3 up) {
    forward.Normalize();
    up = up - forward * up.Dot(forward);
    // An up vector parallel to forward leaves nothing after the projection, so a world axis
    // replaces it: Y, or X when forward itself runs close to Y. The projection is then repeated
    // because the replacement is not yet perpendicular to forward.
    if (up.LengthSquared() < 1e-12f) up = std::fabs(forward.y) < 0.9f ? CVector3(0, 1, 0) : CVector3(1, 0, 0);
    up = up - forward * up.Dot(forward);
    up.Normalize();
    CVector3 right = up.Cross(forward);
    right.Normalize();
    CMatrix m = CMatrix::Identity();
    m.SetAxis(0, right);
    m.SetAxis(1, up);
    m.SetAxis(2, forward);
    PlaceAt(m, position);
    return m;
}

CVector3 Unit(int32_t axis) { return axis == 0 ? CVector3(1, 0, 0) : axis == 1 ? CVector3(0, 1, 0) : CVector3(0, 0, 1); }

}  // namespace

// Returns the distance between a line, unbounded both ways, and a ray that exists for s >= 0; t
// and s locate the nearest points. For the X axis and a ray from (3, 4, 0) along (0, -1, 0), a = c
// = 1, b = 0, d = -3 and e = 4, so t = 3, s = 4 and the distance is 0.
float LineRayClosestApproach(const CRay& line, const CRay& ray, float& t, float& s) {
    const CVector3& d1 = line.direction;
    const CVector3& d2 = ray.direction;
    const CVector3 w = line.origin - ray.origin;
    const float a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(w), e = d2.Dot(w);
    const float det = a * c - b * b;
    // Fallback that pairs the ray's origin with its foot on the line. It leaves s at exactly 0,
    // which LinearDrag and AxisRotation test to learn that there was no usable crossing.
    auto project = [&] {
        s = 0.0f;
        t = a > 0.0f ? -d / a : 0.0f;
    };
    // With unit directions det is the squared sine of the angle between them, so this catches
    // pairs within about 1.3 degrees of parallel, where the division would blow up.
    if (std::fabs(det) <= 0.0005f) {
        project();
    } else {
        t = (b * e - c * d) / det;
        s = (a * e - b * d) / det;
        // A negative s lies behind the ray's origin. Reversing the ray in the example above gives
        // s = -4, so s becomes 0, t stays 3 and the distance is 4.
        if (s < 0.0f) project();
    }
    const CVector3 p = line.origin + d1 * t, q = ray.origin + d2 * s;
    return (p - q).Length();
}

void CManipulator::SetViewSource(ViewSource source) { g_viewSource = source; }

// Gives the world length that covers 100 pixels at the manipulator's depth, so handles built from
// it keep their size on screen. With a 90 degree fov, depth 10 and a view 1000 pixels high, the
// view spans 20 units there and s = 2. It fails when the manipulator is level with the eye or
// behind it.
bool CManipulator::ScreenSize(float& s) const {
    CManipulatorView view;
    // Writing the test as a negated > also rejects NaN, which a plain <= 0 would let through. The
    // depth test below does the same.
    if (!g_viewSource || !g_viewSource(&view) || !(view.heightPixels > 0.0f)) return false;
    const float depth = (worldMatrix.GetTranslation() - view.eye).Dot(view.forward);
    if (!(depth > 0.0f)) return false;
    s = std::tan(view.fov / 2.0f) * 2.0f * depth / view.heightPixels * 100.0f;
    return std::isfinite(s);
}

// Returns the smallest pick distance among the current mode's handles. A miss returns kMiss and
// leaves hoveredHandle unchanged. Handles 1 to 3 are the move axes, 4 the move plane, 5 to 7 the
// scale axes, 8 the scale plane or cube, 9 to 11 the rotation arcs, 12 the outer ring and 13 the
// disc inside it.
float CManipulator::HitTest(const CRay& worldRay) {
    if (!isActive || mode < kTranslate || mode > kScale) return kMiss;
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    CRenderer* renderer = CRenderer::Get();
    float S = 0.0f;
    if (!primitives || !renderer || !ScreenSize(S)) return kMiss;
    CManipulatorView view;
    g_viewSource(&view);
    CMatrix w = worldMatrix;
    // The handle lengths already come from the screen size, so scale in the placement is removed
    // or it would stretch them.
    w.NormalizeAxes();
    const CVector3 centre = w.GetTranslation();
    const CMatrix savedWorld = renderer->GetWorldMatrix();
    primitives->BeginPickTest(worldRay, kMiss);
    float best = kMiss;
    auto test = [&](int32_t handle, const CMatrix& frame, auto&& draw) {
        primitives->SetWorldMatrix(frame);
        draw();
        const float d = primitives->GetPickDistance();
        // The strict comparison lets the handle tested first keep a tie.
        if (d < best) {
            best = d;
            hoveredHandle = handle;
        }
        // Each handle is measured on its own.
        primitives->BeginPickTest(worldRay, kMiss);
    };
    const uint32_t pick = kPrimPick;
    if (mode == kTranslate || mode == kScale) {
        const bool translate = mode == kTranslate;
        for (int32_t axis = 2; axis >= 0; --axis) {
            const CMatrix frame = AxisFrame(w, axis);
            const CVector3 along = frame.GetAxis(2);
            const int32_t handle = (translate ? 1 : 5) + axis;
            test(handle, frame, [&] {
                const float length = translate ? 0.75f * S : 0.95f * S;
                primitives->SetWorldMatrix(frame);
                primitives->DrawLine(CVector3(0, 0, 0), CVector3(0, 0, length), pick);
                // The cone or box sits at the end of the shaft, so the frame moves there along its
                // own Z before the tip is drawn.
                primitives->SetWorldMatrix(Translated(frame, along, length));
                if (translate) primitives->DrawConeFromBase(0.25f * S, 0.05f * S, pick);
                else primitives->DrawCenteredBox(CVector3(0.1f * S), pick);
            });
        }
        const int32_t plane = translate ? translatePlane : scalePlane;
        // Planes 0, 1 and 2 give flat boxes in XZ, XY and YZ; plane 3 exists for scaling alone and
        // gives a cube. Other values add no plane handle.
        if (plane >= 0 && plane <= (translate ? 2 : 3)) {
            const float e = 0.2f * S;
            CVector3 corner = plane == 0 ? CVector3(e, 0, e) : plane == 1 ? CVector3(e, e, 0)
                            : plane == 2 ? CVector3(0, e, e) : CVector3(e, e, e);
            test(translate ? 4 : 8, w, [&] { primitives->DrawBox(CVector3(0, 0, 0), corner, pick); });
        }
    } else {
        primitives->SetSegmentCount(32);
        CVector3 toCamera = view.eye - centre;
        for (int32_t axis = 2; axis >= 0; --axis) {
            const CVector3 a = w.GetAxis(axis);
            // The frame's up is the part of the camera direction perpendicular to the axis, so the
            // half circle turns with the camera.
            const CMatrix frame = FrameFromForwardUp(centre, a, toCamera - a * toCamera.Dot(a));
            test(9 + axis, frame, [&] {
                primitives->DrawArc(0.75f * S, 0.0f, std::numbers::pi_v<float>, kPrimWireframe | pick);
            });
        }
        const CMatrix facing = FrameFromForwardUp(centre, toCamera, view.up);
        test(13, facing, [&] { primitives->DrawDisc(0.75f * S, pick); });
        test(12, facing, [&] { primitives->DrawDisc(S, kPrimWireframe | pick); });
        primitives->SetSegmentCount(16);
    }
    renderer->SetWorldMatrix(savedWorld);
    return best;
}

// Maps a handle to an operation number, with 0 for none. Ctrl turns an axis handle into a drag in
// the plane perpendicular to that axis: handle 1 gives operation 3, along X, but 7 with Ctrl, in
// the plane whose normal is X. Handles 4, 8 and 9 to 13 ignore Ctrl.
int32_t CManipulator::OperationForHandle(int32_t handle, bool ctrlHeld) {
    static const int32_t kPlain[14] = {0, 3, 4, 5, 2, 10, 11, 12, 9, 17, 18, 19, 20, 21};
    static const int32_t kCtrl[14] = {0, 7, 8, 6, 2, 14, 15, 13, 9, 17, 18, 19, 20, 21};
    if (handle < 0 || handle > 13) return 0;
    return ctrlHeld ? kCtrl[handle] : kPlain[handle];
}

// Button 0 starts the hovered handle, and button 2 repeats the mode's last operation by passing
// operation 1. hoveredHandle is cleared on every path, so a fresh HitTest has to come before the
// next handle drag.
void CManipulator::BeginDrag(const CRay& worldRay, int32_t button, bool ctrlHeld) {
    inverseWorld = worldMatrix;
    // A singular placement has no local frame to drag in.
    if (!inverseWorld.Invert()) {
        hoveredHandle = 0;
        return;
    }
    inverseWorld.TransformPoint(worldRay.origin, localRay.origin);
    inverseWorld.TransformDirection(worldRay.direction, localRay.direction);
    int32_t operation = 0;
    if (button == 2) {
        operation = 1;
    } else if (button == 0 && mode != kNoHandles) {
        const int32_t first = mode == kTranslate ? 1 : mode == kScale ? 5 : 9;
        const int32_t last = mode == kTranslate ? 4 : mode == kScale ? 8 : 13;
        // A handle number left from another mode falls outside first to last, so operation stays 0
        // and no drag starts.
        if (hoveredHandle >= first && hoveredHandle <= last) operation = OperationForHandle(hoveredHandle, ctrlHeld);
    } else {
        hoveredHandle = 0;
        return;
    }
    StartOperation(operation);
    hoveredHandle = 0;
}

void CManipulator::StartOperation(int32_t operation) {
    if (operation == 1) {
        if (mode == kTranslate) currentOperation = lastTranslateOperation;
        else if (mode == kRotate) currentOperation = lastRotateOperation;
        else if (mode == kScale) currentOperation = lastScaleOperation;
        // Free rotation is not repeated: it becomes operation 0, which matches no case below.
        if (currentOperation == 21) currentOperation = 0;
    } else {
        currentOperation = operation;
        // The number is stored as passed in, 0 included, so a press that hits no handle also
        // clears what button 2 would repeat.
        if (mode == kTranslate) lastTranslateOperation = operation;
        else if (mode == kRotate) lastRotateOperation = operation;
        else if (mode == kScale) lastScaleOperation = operation;
    }
    // Operation 2 means the plane chosen last. It was stored as 2 and is resolved here, so a
    // repeat follows translatePlane as it stands at that moment; 0 leads to operation 8, the XZ
    // plane.
    if (currentOperation == 2) currentOperation = translatePlane == 0 ? 8 : translatePlane == 1 ? 6 : 7;
    const CVector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    switch (currentOperation) {
    case 3: case 4: case 5:
        LinearDrag(Unit(currentOperation - 3));
        translateKind = currentOperation - 2;
        break;
    case 6: PlanarDrag(Z), translateKind = 4, translatePlane = 1; break;
    case 7: PlanarDrag(X), translateKind = 6, translatePlane = 2; break;
    case 8: PlanarDrag(Y), translateKind = 5, translatePlane = 0; break;
    case 9: PlanarDrag(Y), scaleKind = 7, scalePlane = 3; break;
    case 10: case 11: case 12:
        LinearDrag(Unit(currentOperation - 10));
        scaleKind = currentOperation - 9;
        scalePlane = 3;
        break;
    case 13: PlanarDrag(Z), scaleKind = 4, scalePlane = 1; break;
    case 14: PlanarDrag(X), scaleKind = 5, scalePlane = 2; break;
    case 15: PlanarDrag(Y), scaleKind = 6, scalePlane = 0; break;
    case 17: case 18: case 19:
        AxisRotation(Unit(currentOperation - 17));
        rotateKind = currentOperation - 16;
        break;
    case 20: {
        CVector3 axis = LocalViewDirection();
        axis.Normalize();
        AxisRotation(axis);
        rotateKind = 4;
        break;
    }
    case 21: FreeRotation(), rotateKind = 5; break;
    default: break;
    }
}

void CManipulator::Begin(int32_t kind) {
    if (target) target->BeginManipulation(kind);
}

void CManipulator::RecordMouseStart() {
    moveFlag = 0;
    mouseStart = CVector2(0, 0);
    CWindowManager* manager = CWindowManager::Instance();
    if (CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr)
        mouseStart = CVector2(static_cast<float>(cursor->PositionX), static_cast<float>(cursor->PositionY));
}

void CManipulator::LinearDrag(const CVector3& axis) {
    isDragging = true;
    float t = 0, s = 0;
    LineRayClosestApproach(CRay(CVector3(0, 0, 0), axis), localRay, t, s);
    RecordMouseStart();
    startPoint = s != 0.0f ? axis * t : CVector3(0, 0, 0);
    // The target is told 0 for moving, 1 for rotating and 2 for scaling.
    Begin(mode == kTranslate ? 0 : 2);
}

void CManipulator::PlanarDrag(const CVector3& normal) {
    isDragging = true;
    RecordMouseStart();
    CVector3 hit;
    startPoint = IntersectRayPlane(CPlane::FromNormalAndPoint(normal, CVector3(0, 0, 0)), localRay, hit)
                     ? hit : CVector3(0, 0, 0);
    Begin(mode == kTranslate ? 0 : 2);
}

// The result is not renormalised, so a scaled placement gives a vector that is not of unit length.
// Operation 20 normalises it before using it as an axis.
CVector3 CManipulator::LocalViewDirection() const {
    CManipulatorView view;
    CVector3 forward(0, 0, 1);
    if (g_viewSource && g_viewSource(&view)) forward = view.forward;
    CVector3 local;
    inverseWorld.TransformDirection(forward, local);
    return local;
}

void CManipulator::AxisRotation(const CVector3& axis) {
    isDragging = true;
    const CVector3 viewDir = LocalViewDirection();
    // For a unit view direction, below 0.2 means the ring is within about 11.5 degrees of edge-on.
    // The ray would then cross its plane at a shallow angle and a tiny mouse move would shift the
    // hit far, so the start is measured along a tangent instead.
    if (std::fabs(axis.Dot(viewDir)) < 0.2f) {
        CVector3 tangent = viewDir.Cross(axis);
        tangent.Normalize();
        float t = 0, s = 0;
        LineRayClosestApproach(CRay(CVector3(0, 0, 0), tangent), localRay, t, s);
        // The offset becomes an angle on a ring of radius 0.75 * size: with size 4 and an offset
        // of 1.5, asin(1.5 / 3) is 30 degrees. The clamp keeps a ray beyond the ring's edge from
        // producing NaN.
        const float o = s != 0.0f ? t : 0.0f;
        // A manipulator without size has no ring to grab.
        startAngle = size > 0.0f ? std::asin(std::clamp(o / (size * 0.75f), -1.0f, 1.0f)) : 0.0f;
    } else {
        CVector3 hit;
        startPoint = IntersectRayPlane(CPlane::FromNormalAndPoint(axis, CVector3(0, 0, 0)), localRay, hit)
                         ? hit : CVector3(0, 0, 0);
        if (startPoint.LengthSquared() > 1e-5f) {
            startDirection = startPoint;
            startDirection.Normalize();
        } else {
            // A hit at the centre has no direction, so one is made in the ring's plane from X or
            // Z, whichever the axis leans towards less.
            CVector3 base = std::fabs(axis.z) > std::fabs(axis.x) ? CVector3(1, 0, 0) : CVector3(0, 0, 1);
            startDirection = base - axis * base.Dot(axis);
            startDirection.Normalize();
        }
    }
    Begin(1);
}

// Grabs the near side of a sphere of radius 0.75 * size. A ray that misses it takes isDragging
// back and returns before Begin, so the target hears of no manipulation.
void CManipulator::FreeRotation() {
    isDragging = true;
    int32_t count = 0;
    float roots[2] = {0, 0};
    if (!IntersectRaySphere(CBoundingSphere(CVector3(0, 0, 0), size * 0.75f), localRay, count, roots) || count == 0) {
        isDragging = false;
        return;
    }
    const float t = count == 1 ? roots[0] : std::min(roots[0], roots[1]);
    startDirection = localRay.origin + localRay.direction * t;
    startDirection.Normalize();
    Begin(1);
}

void CManipulator::EndDrag() {
    if (!isDragging) return;
    isDragging = false;
    if (mode >= kTranslate && mode <= kScale && target) target->EndManipulation(mode, 0);
}

// Ends the drag normally first, then sets the mode's neutral value (zero offset, identity or unit
// scale) and sends a second end call with 1. The target therefore receives two end calls for a
// cancelled drag.
void CManipulator::CancelDrag() {
    if (!isDragging) return;
    EndDrag();
    if (!target) return;
    if (mode == kTranslate) {
        target->SetTranslation(CVector3(0, 0, 0));
        target->EndManipulation(0, 1);
    } else if (mode == kRotate) {
        target->SetRotation(CMatrix::Identity());
        target->EndManipulation(1, 1);
    } else if (mode == kScale) {
        target->SetScale(CVector3(1, 1, 1));
        target->EndManipulation(2, 1);
    }
}

}  // namespace brisko
