// The transform half of the edition context: manipulation spaces, snapping, duplication on a
// Shift-drag and the per-frame rules that turn a delta or an absolute value into a new local
// matrix or scale.
#include <algorithm>
#include <cmath>

#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "toolkit/CViewportWindow.h"
#include "core/Quaternion.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/EulerAngles.h"
#include "editortools/CSnapContext.h"
#include "core/CPackage.h"
#include "scene/CSceneFrame.h"

namespace brisko {

namespace {

constexpr uint8_t kTransformKeyShift = 16;
// Floor that ScaleFrame puts under each component. Dragging a scale handle past the manipulator's
// origin gives a negative ratio, and without the floor the frame could be mirrored or collapse to
// zero length.
constexpr float kMinimumScale = 0.01f;

// Null and nodes of another kind both give nullptr, so the selection loops below can filter with
// one test.
CSceneFrame* AsSceneFrame(CBaseClass* o) { return o && o->IsKindOf("CSceneFrame") ? static_cast<CSceneFrame*>(o) : nullptr; }

bool IsIdentity(const CMatrix& m) { return m == CMatrix::Identity(); }

// An edit marks the frame's package modified.
void MarkModified(CSceneFrame* frame) { MarkPackageModified(frame); }

// Replaces the translation row only (CMatrix::SetTranslation rebuilds the whole matrix).
void PutTranslation(CMatrix& m, const CVector3& t) {
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
}

// The 3 x 3 part of m with a zero translation row.
CMatrix RotationPart(const CMatrix& m) {
    // Any scale in the axis rows stays in the result, so a caller that goes on to use the
    // transpose as an inverse needs unit rows first.
    CMatrix r = m;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    r.m[3][3] = 1.0f;
    return r;
}

// The transpose equals the inverse just for a pure rotation: where a row has length 2 the inverse
// would need one half, while the transpose still holds 2.
CMatrix Transposed3(const CMatrix& m) {
    CMatrix t = CMatrix::Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
    return t;
}

// Row vector times the 3 x 3 part, with the translation row left out: (1, 0, 0) comes back as row
// 0 of m. That suits offsets and directions; for a point the caller has to deal with the
// translation itself.
CVector3 TimesRotation(const CVector3& v, const CMatrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Normalises the three axis rows; false (m unchanged) when one has no length.
bool NormalizeAxisRows(CMatrix& m) {
    // The lengths are all measured before the first division, so a bad third row can't leave the
    // first two already changed. The negated comparison also turns away NaN.
    float lengths[3];
    for (int r = 0; r < 3; ++r) {
        lengths[r] = m.GetAxis(r).Length();
        if (!(lengths[r] > 0.0f) || !std::isfinite(lengths[r])) return false;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] /= lengths[r];
    return true;
}

// A frame without a parent frame counts as sitting directly in world space, which spares the
// callers a null test.
CMatrix ParentWorld(CSceneFrame* frame) {
    CSceneFrame* parent = frame->GetParentFrame();
    return parent ? parent->GetWorldMatrix() : CMatrix::Identity();
}

// Length of the parent's first world axis, taken as its scale in every direction. A parent
// enlarged to twice its size gives 2, and TranslateFrame divides by that to get from world units
// to the parent's units.
float ParentScale(CSceneFrame* frame) {
    CSceneFrame* parent = frame->GetParentFrame();
    return parent ? parent->GetWorldMatrix().GetAxis(0).Length() : 1.0f;
}

}  // namespace

// Searches from the end of the selection, so the last qualifying frame carries the manipulator.
// Frames below a selected ancestor are passed over because the per-frame methods skip them as
// well. With nullptr the manipulator has nothing to sit on and becomes inactive.
CSceneFrame* CEditionContext::FindManipulatorFrame() {
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it)
        if (CSceneFrame* frame = AsSceneFrame(*it); frame && !frame->HasSelectedAncestor()) return frame;
    return nullptr;
}

// Mean of the world positions of the selected frames; other nodes are not counted. Frames at (0,
// 0, 0) and (4, 0, 0) give (2, 0, 0), and a selection without frames gives the zero vector instead
// of a division by zero.
CVector3 CEditionContext::GetSelectionCentre() {
    CVector3 sum{0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    for (CSceneNode* node : m_selection)
        if (CSceneFrame* frame = AsSceneFrame(node)) {
            sum += frame->GetWorldMatrix().GetTranslation();
            ++count;
        }
    return count ? sum * (1.0f / static_cast<float>(count)) : sum;
}

// Sets what the space numbers mean for the transforms: 0 is the frame itself, 1 its parent, and
// other values the world.
CMatrix CEditionContext::GetSpaceMatrix(int32_t space, CSceneFrame* frame) {
    if (space == 0) return frame->GetWorldMatrix();
    if (space == 1) return ParentWorld(frame);
    return CMatrix::Identity();
}

// Gives the rows that carry a vector from the chosen space into the parent's space, which is where
// a local matrix is written. Space 0 hands back the local matrix with its translation and row
// lengths still in it, so callers use the 3 x 3 part.
CMatrix CEditionContext::GetAxesInParentSpace(int32_t space, CSceneFrame* frame) {
    if (space == 0) return frame->GetLocalMatrix();
    const CMatrix spaceMatrix = GetSpaceMatrix(space, frame);
    const CMatrix parent = ParentWorld(frame);
    if (space == 1 || (IsIdentity(spaceMatrix) && IsIdentity(parent))) return CMatrix::Identity();
    // Seen from the parent, the world axes are the inverse of its matrix. If the parent's X points
    // along world Y and its Y along world -X, a world move of (1, 0, 0) becomes (0, -1, 0).
    // Normalising then removes the parent's scale, which TranslateFrame handles separately.
    CMatrix inverse = parent;
    inverse.Invert();
    CMatrix axes = spaceMatrix * inverse;
    NormalizeAxisRows(axes);
    return axes;
}

// Source of the current values for the readout and for absolute edits, which keep the axes that
// were not given. Relative to itself a frame has no offset or turn, hence the identity for space
// 0.
CMatrix CEditionContext::GetReferenceMatrix(CSceneFrame* frame) {
    switch (Space()) {
    case 1: return frame->GetLocalMatrix();
    case 2: return frame->GetWorldMatrix();
    default: return CMatrix::Identity();
    }
}

void MarkPackageModified(CBaseClass* packageOrObject) {
    // Takes either a package or an object, which is resolved to the package that owns it. An
    // object without a package is ignored.
    CBaseClass* owner = packageOrObject && !packageOrObject->IsKindOf("CPackage") ? packageOrObject->GetPackage()
                                                                                 : packageOrObject;
    auto* package = owner && owner->IsKindOf("CPackage") ? static_cast<CPackage*>(owner) : nullptr;
    // The pending flag merges a run of edits into one notification: until something clears it,
    // further calls stop here. It is set before the listener runs, so a listener that edits the
    // package itself does not call itself again.
    if (!package || package->IsNotificationPending()) return;
    package->SetNotificationPending(true);
    if (package->GetChangeListener()) package->GetChangeListener()(package);
}

void CEditionContext::DuplicateSelection() {
    // Cleared before any work, so a Shift-drag makes one set of copies although the apply methods
    // run on every step of the drag.
    m_duplicateRequested = false;
    std::vector<CSceneNode*> copies;
    const std::vector<CSceneNode*> originals = m_selection;
    for (CSceneNode* node : originals) {
        CSceneFrame* frame = AsSceneFrame(node);
        CSceneNode* parent = frame ? frame->GetParent() : nullptr;
        // A node without a parent (a scene root) has nowhere for its copy to go.
        if (!frame || !parent || parent->IsSelected()) continue;
        // Collects the nodes the clone reports as made, not just its root, because this list
        // becomes the new selection below.
        std::vector<CSceneNode*> made;
        CSceneNode* copy = frame->CloneSubtree(true, &made);
        if (!copy) continue;
        if (!copy->GetParent()) parent->AddChild(copy);
        // A copy that belongs to no package yet is reported through its original, so the edit
        // still reaches a package.
        MarkPackageModified(copy->GetPackage() ? copy : static_cast<CBaseClass*>(frame));
        copies.insert(copies.end(), made.begin(), made.end());
    }
    // The copies replace the originals in the selection. The apply method that called this reads
    // the selection afterwards, so it transforms the copies and the originals stay where they
    // were.
    ClearSelection();
    for (CSceneNode* copy : copies) SetSelected(copy, true, false);
    OnSelectionChanged();
}

// Space 0 uses the frame's whole world matrix. Space 1 takes the parent's axes but sits at the
// frame's position, and world space takes the identity axes placed at the centre of the selection.
// When no frame qualifies, out is left untouched.
bool CEditionContext::GetManipulatorMatrix(CMatrix& out) {
    CSceneFrame* frame = FindManipulatorFrame();
    if (!frame) return false;
    const int32_t space = Space();
    out = GetSpaceMatrix(space, frame);
    if (space == 0) return true;
    PutTranslation(out, space == 1 ? frame->GetWorldMatrix().GetTranslation() : GetSelectionCentre());
    return true;
}

void CEditionContext::BeginTransform(int32_t kind) {
    if (!m_selection.empty())
        if (CSnapContext* snap = GetSnapContext()) {
            // The first selected node decides for the whole selection: a building block switches
            // all three kinds of snapping on, anything else switches them off.
            const bool block = m_selection.front() && m_selection.front()->IsKindOf("CBuildingBlock");
            snap->SetIsTranslationSnapped(block);
            snap->SetIsRotationSnapped(block);
            snap->SetIsScaleSnapped(block);
        }
    CPlatformKeyboard* keyboard = CPlatformKeyboard::Instance();
    // Shift just leaves a request here. The copies are made by the first apply call, so a press
    // that never moves the handle duplicates nothing.
    if (keyboard && keyboard->IsKeyDown(kTransformKeyShift)) m_duplicateRequested = true;
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) {
        // The rotation handles measure their angle from this pointer position.
        m_dragStartX = mouse->PositionX;
        m_dragStartY = mouse->PositionY;
    }
    // The drag reports totals since its start, so the remembered total has to begin at the neutral
    // value of its kind: zero, identity or one. A leftover from the last drag would make the
    // selection jump on the first step.
    if (kind == TRANSFORM_Translate) m_previousTranslation = CVector3{0.0f, 0.0f, 0.0f};
    else if (kind == TRANSFORM_Rotate) m_previousRotation = CMatrix::Identity();
    else if (kind == TRANSFORM_Scale) m_previousScale = CVector3{1.0f, 1.0f, 1.0f};
}

// Nothing is held back for the end of a drag: Translate, Rotate and Scale have already written
// each step into the frames.
void CEditionContext::EndTransform(int32_t, bool) {}

// Takes the whole move since the drag began and applies the part not applied yet: totals of 2 and
// then 5 move the frames by 2 and then 3. The total is snapped rather than the step, so many small
// pointer moves still add up to a full snap step.
void CEditionContext::Translate(const CVector3& total) {
    CVector3 snapped = total;
    CSnapContext* snap = GetSnapContext();
    if (snap && snap->GetIsTranslationSnapped()) {
        const CVector3& step = snap->GetTranslationStep();
        snapped = {SnapValue(total.x, step.x), SnapValue(total.y, step.y), SnapValue(total.z, step.z)};
    }
    const CVector3 delta = snapped - m_previousTranslation;
    // The mask is a filler, since relative edits do not read it.
    ApplyTranslation(delta, TransformOptions{Space(), true, 0xFF});
    m_previousTranslation = snapped;
    RefreshReadout();
}

// The total is split into axis and angle so that the angle alone can be snapped while the axis
// stays as it was, and is then rebuilt from a quaternion. That takes half the angle: 90 degrees
// gives sine and cosine of 45 degrees, about 0.707 each.
void CEditionContext::Rotate(const CMatrix& total) {
    float qx = 0.0f, qy = 0.0f, qz = 0.0f, qw = 1.0f;
    QuaternionFromRotationMatrix(total, qx, qy, qz, qw);
    CVector3 axis;
    float angle = 0.0f;
    QuaternionToAxisAngle(qx, qy, qz, qw, axis, angle);
    CSnapContext* snap = GetSnapContext();
    if (snap && snap->GetIsRotationSnapped()) angle = SnapValue(angle, snap->GetRotationStep());
    CMatrix snapped = CMatrix::Identity();
    const float axisLength = axis.Length();
    // A rotation too small to have an axis (the neutral total of a cancel) is the identity.
    if (std::isfinite(angle) && axisLength > 0.0f && std::isfinite(axisLength)) {
        const CVector3 unit = axis * (1.0f / axisLength);
        const float s = std::sin(angle * 0.5f);
        snapped.SetRotationQuaternion(unit.x * s, unit.y * s, unit.z * s, std::cos(angle * 0.5f));
    }
    // Transposing is enough to invert here, because the remembered rotation is the identity or was
    // built from a unit quaternion.
    const CMatrix inverse = Transposed3(RotationPart(m_previousRotation));
    const int32_t space = Space();
    // The order has to match RotateFrame, which multiplies on the left of the local matrix in
    // space 0 and on the right otherwise. Either way the previous total cancels: (snapped *
    // inverse) * previous and previous * (inverse * snapped) both leave snapped.
    const CMatrix delta = space == 0 ? snapped * inverse : inverse * snapped;
    ApplyRotation(delta, TransformOptions{space, true, 0xFF});
    m_previousRotation = snapped;
    RefreshReadout();
}

void CEditionContext::Scale(const CVector3& total) {
    CVector3 snapped = total;
    CSnapContext* snap = GetSnapContext();
    if (snap && snap->GetIsScaleSnapped()) {
        const CVector3& step = snap->GetScaleStep();
        snapped = {SnapValue(total.x, step.x), SnapValue(total.y, step.y), SnapValue(total.z, step.z)};
    }
    // Scale steps are differences, not factors, because ScaleFrame adds them. Totals of 1.5 and
    // then 2 add 0.5 twice, which takes a frame from scale 1 to 2.
    const CVector3 delta = snapped - m_previousScale;
    ApplyScale(delta, TransformOptions{Space(), true, 0xFF});
    m_previousScale = snapped;
    RefreshReadout();
}

void CEditionContext::ApplyTranslation(const CVector3& value, const TransformOptions& options) {
    if (m_selection.empty()) return;
    // Has to come before the selection is copied, or the loop would move the originals instead of
    // their duplicates.
    if (m_duplicateRequested) DuplicateSelection();
    const std::vector<CSceneNode*> selection = m_selection;
    for (CSceneNode* node : selection)
        if (CSceneFrame* frame = AsSceneFrame(node)) TranslateFrame(frame, value, options);
}

void CEditionContext::ApplyRotation(const CMatrix& rotation, const TransformOptions& options) {
    if (m_selection.empty()) return;
    if (m_duplicateRequested) DuplicateSelection();
    CVector3 centre;
    // Several nodes in world space turn as a group around their common centre; otherwise each
    // frame turns in place. The centre is taken once, before the loop, since frames that have
    // already turned would shift it for the rest.
    const bool aboutCentre = options.space != 0 && options.space != 1 && m_selection.size() >= 2;
    if (aboutCentre) centre = GetSelectionCentre();
    const std::vector<CSceneNode*> selection = m_selection;
    for (CSceneNode* node : selection)
        if (CSceneFrame* frame = AsSceneFrame(node)) RotateFrame(frame, rotation, options, aboutCentre ? &centre : nullptr);
}

void CEditionContext::ApplyScale(const CVector3& value, const TransformOptions& options) {
    if (m_selection.empty()) return;
    if (m_duplicateRequested) DuplicateSelection();
    const std::vector<CSceneNode*> selection = m_selection;
    for (CSceneNode* node : selection)
        if (CSceneFrame* frame = AsSceneFrame(node)) ScaleFrame(frame, value, options);
}

void CEditionContext::TranslateFrame(CSceneFrame* frame, const CVector3& value, const TransformOptions& options) {
    // A frame below a selected ancestor already moves along with it; applying the value here too
    // would move it twice.
    if (frame->HasSelectedAncestor()) return;
    const CMatrix axes = GetAxesInParentSpace(options.space, frame);
    const float k = ParentScale(frame);
    // A parent without scale would turn the move into a division by zero.
    if (!(k > 0.0f) || !std::isfinite(k)) return;
    CMatrix local = frame->GetLocalMatrix();
    if (options.relative) {
        // Distances in the local matrix are in the parent's units: a world move of 4 under a
        // parent of scale 2 is stored as 2.
        const CVector3 d = TimesRotation(value, axes) * (1.0f / k);
        local.AddTranslation(d);
    } else {
        // Axes outside the mask keep their present value: mask 2 with y = 5 turns a reference of
        // (1, 2, 3) into (1, 5, 3).
        const CVector3 reference = GetReferenceMatrix(frame).GetTranslation();
        const CVector3 target{(options.axisMask & 1) ? value.x : reference.x,
                              (options.axisMask & 2) ? value.y : reference.y,
                              (options.axisMask & 4) ? value.z : reference.z};
        CVector3 s = TimesRotation(target, axes);
        // A world target becomes an offset from the parent, turned into its axes and divided by
        // its scale. With an unturned parent at x = 10 and scale 2, a target of x = 14 is stored
        // as 2.
        if (options.space >= 2) {
            s -= TimesRotation(ParentWorld(frame).GetTranslation(), axes);
            s = s * (1.0f / k);
        }
        PutTranslation(local, s);
    }
    frame->SetLocalMatrix(local);
    MarkModified(frame);
}

void CEditionContext::RotateFrame(CSceneFrame* frame, const CMatrix& rotation, const TransformOptions& options,
                                  const CVector3* centre) {
    if (frame->HasSelectedAncestor()) return;
    CMatrix local = frame->GetLocalMatrix();
    const CVector3 position = local.GetTranslation();
    CMatrix result = local;
    if (options.relative) {
        if (options.space == 0) {
            // Multiplying on the left turns the frame about its own axes. Copying just the 3 x 3
            // part back keeps its position.
            const CMatrix turned = RotationPart(rotation) * local;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) result.m[r][c] = turned.m[r][c];
        } else {
            // The rotation about the manipulation axes, written in the parent's space.
            const CMatrix axes = RotationPart(GetAxesInParentSpace(options.space, frame));
            // Goes from the parent's space into the manipulation axes, turns there and comes back.
            // The transpose stands in for the inverse, so it relies on the unit rows of the axes.
            const CMatrix inParent = Transposed3(axes) * RotationPart(rotation) * axes;
            result = local * inParent;
            if (centre) {
                CMatrix parentInverse = ParentWorld(frame);
                parentInverse.Invert();
                // The shared centre is in world space and has to be brought into the parent's
                // space first. Then the position turns around it: position (3, 0, 0), centre (1,
                // 0, 0) and a half turn about Z give (-1, 0, 0).
                CVector3 c;
                parentInverse.TransformPoint(*centre, c);
                PutTranslation(result, TimesRotation(position - c, inParent) + c);
            }
        }
    } else {
        CMatrix current = GetReferenceMatrix(frame);
        // Scale has to come out of the rows before angles are read from them. A row without length
        // leaves the frame unchanged.
        if (!NormalizeAxisRows(current)) return;
        EulerAngles now = DecomposeEuler(current);
        const EulerAngles given = DecomposeEuler(rotation);
        // A turn about Y alone can decompose with x and z parts, since 120 degrees about Y equals
        // 180 about X, 60 about Y and 180 about Z. The plain mask branch would drop those parts,
        // so they are added to the present angles here.
        if (options.axisMask == 2) {
            now.x += given.x;
            now.z += given.z;
            now.y = given.y;
        } else {
            if (options.axisMask & 1) now.x = given.x;
            if (options.axisMask & 2) now.y = given.y;
            if (options.axisMask & 4) now.z = given.z;
        }
        const CMatrix wanted = ComposeEuler(now);
        CMatrix localRotation = wanted;
        if (options.space >= 2) {
            // The wanted orientation is in world space: take the parent's turn out of it.
            CMatrix parentRotation = ParentWorld(frame);
            if (!NormalizeAxisRows(parentRotation)) return;
            localRotation = wanted * Transposed3(RotationPart(parentRotation));
        }
        // Keep the frame's own row lengths (a scale inside its local matrix).
        for (int r = 0; r < 3; ++r) {
            const float length = local.GetAxis(r).Length();
            for (int c = 0; c < 3; ++c) result.m[r][c] = localRotation.m[r][c] * length;
        }
    }
    // Multiplying the local matrix on the right also turned its translation row, so the old
    // position is put back. With a centre, the position was settled above.
    if (!centre) PutTranslation(result, position);
    frame->SetLocalMatrix(result);
    MarkModified(frame);
}

// The scale is stored apart from the local matrix and belongs to the frame itself, so
// options.space plays no part here.
void CEditionContext::ScaleFrame(CSceneFrame* frame, const CVector3& value, const TransformOptions& options) {
    if (frame->HasSelectedAncestor()) return;
    CVector3 scale = frame->GetScale();
    if (options.relative) {
        scale += value;
    } else {
        if (options.axisMask & 1) scale.x = value.x;
        if (options.axisMask & 2) scale.y = value.y;
        if (options.axisMask & 4) scale.z = value.z;
    }
    // A scale of 0.5 with a step of -0.8 would reach -0.3 and is held at 0.01.
    scale.x = std::max(scale.x, kMinimumScale);
    scale.y = std::max(scale.y, kMinimumScale);
    scale.z = std::max(scale.z, kMinimumScale);
    frame->SetScale(scale);
    MarkModified(frame);
}

void CEditionContext::UpdateManipulator() {
    CManipulator* gizmo = GetManipulator();
    if (!gizmo) return;
    // During a drag the world matrix is not refreshed here, because the drag's totals are measured
    // from where the handle was grabbed, not from where the selection has moved to.
    if (gizmo->isDragging) {
        ContinueManipulatorDrag();
        return;
    }
    CMatrix m;
    // The matrix is written just when GetManipulatorMatrix has succeeded; otherwise m holds
    // nothing usable and the old world matrix stays.
    gizmo->isActive = gizmo->mode != CManipulator::kNoHandles && GetManipulatorMatrix(m);
    if (gizmo->isActive) gizmo->worldMatrix = m;
}

namespace {

// 100 pixels of pointer travel make one radian, about 57 degrees.
constexpr float kRadiansPerPixel = 0.01f;

// Where the local ray meets the plane through the origin with that normal.
bool PlaneHit(const CRay& ray, const CVector3& normal, CVector3& hit) {
    // A ray nearly parallel to the plane is refused, as the division would throw the hit far away.
    // A negative t is accepted, so the hit may lie behind the ray's origin.
    const float along = ray.direction.x * normal.x + ray.direction.y * normal.y + ray.direction.z * normal.z;
    if (std::fabs(along) < 1e-6f) return false;
    const float t = -(ray.origin.x * normal.x + ray.origin.y * normal.y + ray.origin.z * normal.z) / along;
    hit = ray.origin + ray.direction * t;
    return std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z);
}

CVector3 Axis(int32_t index) {
    return index == 0 ? CVector3(1, 0, 0) : index == 1 ? CVector3(0, 1, 0) : CVector3(0, 0, 1);
}

// The grabbed point's coordinate divided by its start, 1 when the start has none.
float Ratio(float now, float start) { return std::fabs(start) > 1e-6f ? now / start : 1.0f; }

// The axis may have any length, since it is normalised here. A zero axis or an angle that is not
// finite gives the identity, which means no turn.
CMatrix AxisRotation(const CVector3& axis, float angle) {
    CMatrix m = CMatrix::Identity();
    const float length = axis.Length();
    if (!(length > 0.0f) || !std::isfinite(angle)) return m;
    const CVector3 u = axis * (1.0f / length);
    const float s = std::sin(angle * 0.5f);
    m.SetRotationQuaternion(u.x * s, u.y * s, u.z * s, std::cos(angle * 0.5f));
    return m;
}

}  // namespace

// One step of a running manipulator drag: the pointer's ray, taken into the manipulator's frame,
// gives the drag's total since it started, which goes to the current selection manager.
void CEditionContext::ContinueManipulatorDrag() {
    CManipulator* gizmo = GetManipulator();
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    CViewportWindow* window = CurrentViewportWindow();
    if (!gizmo || !gizmo->isDragging || !mouse || !window) return;
    CIntRect client;
    window->GetClientRect(client);
    const CRay world = window->ScreenRay(mouse->PositionX - client.left, mouse->PositionY - client.top);
    CRay local;
    // In the manipulator's own space its handles lie on the unit axes through the origin, so the
    // tests below need no world matrix.
    gizmo->inverseWorld.TransformPoint(world.origin, local.origin);
    gizmo->inverseWorld.TransformDirection(world.direction, local.direction);
    const int32_t op = gizmo->currentOperation;
    const CVector3 start = gizmo->startPoint;
    // Finds the point on an axis through the origin that comes closest to the pointer's ray. False
    // means no finite point was found, and the step is then dropped.
    auto linear = [&](const CVector3& axis, CVector3& point) {
        float t = 0.0f, s = 0.0f;
        LineRayClosestApproach(CRay(CVector3(0, 0, 0), axis), local, t, s);
        point = axis * t;
        return std::isfinite(t);
    };
    CVector3 point;
    // Operations 3 to 5 move along X, Y and Z; 6 to 8 move in the XY, YZ and XZ planes. When the
    // pointer gives no usable point nothing is sent, and the selection stays where the last step
    // put it.
    if (op >= 3 && op <= 8) {
        const bool ok = op <= 5 ? linear(Axis(op - 3), point)
                                : PlaneHit(local, op == 6 ? Axis(2) : op == 7 ? Axis(0) : Axis(1), point);
        if (ok) m_manipulatorTarget.SetTranslation(point - start);
    } else if (op >= 9 && op <= 15) {
        CVector3 total{1.0f, 1.0f, 1.0f};
        if (op == 9) {
            if (!PlaneHit(local, Axis(1), point)) return;
            // Uniform scaling compares distances from the origin: grabbed at 3 and now at 6 gives
            // a factor of 2 on all axes.
            const float r = Ratio(point.Length(), start.Length());
            total = CVector3(r, r, r);
        } else if (op <= 12) {
            const int32_t i = op - 10;
            if (!linear(Axis(i), point)) return;
            float* c = i == 0 ? &total.x : i == 1 ? &total.y : &total.z;
            *c = Ratio(i == 0 ? point.x : i == 1 ? point.y : point.z, i == 0 ? start.x : i == 1 ? start.y : start.z);
        } else {
            // Operations 13 to 15 scale in the XY, YZ and XZ planes; the factor along the plane's
            // normal stays 1.
            const int32_t normal = op == 13 ? 2 : op == 14 ? 0 : 1;
            if (!PlaneHit(local, Axis(normal), point)) return;
            if (normal != 0) total.x = Ratio(point.x, start.x);
            if (normal != 1) total.y = Ratio(point.y, start.y);
            if (normal != 2) total.z = Ratio(point.z, start.z);
        }
        m_manipulatorTarget.SetScale(total);
    } else if (op >= 17 && op <= 21) {
        // Rotation handles follow pointer travel in pixels since BeginTransform, not the ray.
        const float dx = static_cast<float>(mouse->PositionX - m_dragStartX) * kRadiansPerPixel;
        const float dy = static_cast<float>(mouse->PositionY - m_dragStartY) * kRadiansPerPixel;
        CMatrix total;
        if (op <= 19) {
            total = AxisRotation(Axis(op - 17), dx);
        } else if (op == 20) {
            // Operation 20 turns about the camera's third axis, or about Z when the viewport has
            // no camera. The axis is in world space and has to be taken into the manipulator's
            // space before use.
            CVector3 forward = window->GetViewport() && window->GetViewport()->GetCamera()
                                   ? window->GetViewport()->GetCamera()->GetCameraMatrix().GetAxis(2)
                                   : CVector3(0, 0, 1);
            CVector3 axis;
            gizmo->inverseWorld.TransformDirection(forward, axis);
            total = AxisRotation(axis, dx);
        } else {
            // Free turning: sideways travel turns about Y and vertical travel about X, with the Y
            // turn applied first.
            total = AxisRotation(Axis(1), -dx) * AxisRotation(Axis(0), -dy);
        }
        m_manipulatorTarget.SetRotation(total);
    }
}

// ---- the manipulator's drag, passed to the current selection manager ----

void CEditionContext::ManipulatorTarget::BeginManipulation(int32_t kind) {
    // The manager is looked up on each call instead of being stored, and with none current the
    // call is dropped. The methods below do the same.
    if (ISelectionManager* s = m_context.GetCurrentSelectionManager()) s->BeginTransform(kind);
}
void CEditionContext::ManipulatorTarget::EndManipulation(int32_t kind, int32_t flag) {
    if (ISelectionManager* s = m_context.GetCurrentSelectionManager()) s->EndTransform(kind, flag != 0);
}
void CEditionContext::ManipulatorTarget::SetTranslation(const CVector3& translation) {
    if (ISelectionManager* s = m_context.GetCurrentSelectionManager()) s->Translate(translation);
}
void CEditionContext::ManipulatorTarget::SetRotation(const CMatrix& rotation) {
    if (ISelectionManager* s = m_context.GetCurrentSelectionManager()) s->Rotate(rotation);
}
void CEditionContext::ManipulatorTarget::SetScale(const CVector3& scale) {
    if (ISelectionManager* s = m_context.GetCurrentSelectionManager()) s->Scale(scale);
}

}  // namespace brisko
