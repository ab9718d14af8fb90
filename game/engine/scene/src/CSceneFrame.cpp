/*
 * Gives scene nodes a position, scale and bounds, and brings the derived values up to date on
 * demand. Setters change the local data and mark the transform dirty; the world getters then
 * recompute the matrix through the parent frames, followed by the bounding sphere and box. There
 * are two kinds of scale: the plain one affects this frame's bounds and scaled matrix only, while
 * the hierarchy scale is built into the local matrix and so reaches child frames. The class also
 * queues the frame for rendering and draws its bounding volume gizmos. The primitives drawer used
 * by all gizmos is a global pointer set from outside.
 */
#include "scene/CSceneFrame.h"

#include <algorithm>

#include "core/CPackage.h"
#include "core/PropertyRegistration.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "scene/IScenePrimitives.h"
#include "scene/SceneEditorLink.h"

namespace brisko {

namespace {

// Null until SetScenePrimitives is called, so users must check it. The setter just replaces the
// pointer and does not free the previous object.
IScenePrimitives* g_primitives = nullptr;

// An exact comparison is enough here, as it only decides whether a multiplication can be skipped.
bool IsUnit(const CVector3& v) { return v.x == 1.0f && v.y == 1.0f && v.z == 1.0f; }

}  // namespace

void SetScenePrimitives(IScenePrimitives* primitives) { g_primitives = primitives; }
IScenePrimitives* GetScenePrimitives() { return g_primitives; }

const CStringConverterEnum& BoundingVolumesGizmosTypeConverter() {
    static const CStringConverterEnum c(
        "BOUNDING_VOLUMES_GIZMOS_TYPE_",
        {{"BOUNDING_VOLUMES_GIZMOS_TYPE_None", BOUNDING_VOLUMES_GIZMOS_TYPE_None},
         {"BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere", BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere},
         {"BOUNDING_VOLUMES_GIZMOS_TYPE_AxisAlignedBoundingBox", BOUNDING_VOLUMES_GIZMOS_TYPE_AxisAlignedBoundingBox},
         {"BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox", BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox}});
    return c;
}

const CSerializerEnum& BoundingVolumesGizmosTypeSerializer() {
    static const CSerializerEnum s(BoundingVolumesGizmosTypeConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CSceneFrame, CSceneNode, false)

void CSceneFrame::RegisterProperties(CClassInfo* ci) {
    using MatrixGetter = const CMatrix& (CSceneFrame::*)() const;
    using MatrixSetter = void (CSceneFrame::*)(const CMatrix&);
    using FloatGetter = float (CSceneFrame::*)() const;
    using FloatSetter = void (CSceneFrame::*)(float);
    using VectorGetter = const CVector3& (CSceneFrame::*)() const;
    using VectorSetter = void (CSceneFrame::*)(const CVector3&);
    using BoolGetter = bool (CSceneFrame::*)() const;
    using BoolSetter = void (CSceneFrame::*)(bool);

    RegisterValueProperty<CMatrix, CSceneFrame>(ci, "LocalMatrix", MatrixGetter(&CSceneFrame::GetLocalMatrix), nullptr,
                                                MatrixSetter(&CSceneFrame::SetLocalMatrix), CMatrix::Identity());
    RegisterActionProperty<CSceneFrame>(ci, "SetAsInitialLocalMatrix", &CSceneFrame::SetAsInitialLocalMatrix)
        ->SetSaved(false);
    RegisterActionProperty<CSceneFrame>(ci, "ReinitializeLocalMatrix", &CSceneFrame::ReinitializeLocalMatrix)
        ->SetSaved(false);
    RegisterValueProperty<bool, CSceneFrame>(ci, "UseInitialLocalMatrix",
                                             BoolGetter(&CSceneFrame::GetUseInitialLocalMatrix), nullptr,
                                             BoolSetter(&CSceneFrame::SetUseInitialLocalMatrix), false);
    RegisterValueProperty<CMatrix, CSceneFrame>(ci, "InitialLocalMatrix",
                                                MatrixGetter(&CSceneFrame::GetInitialLocalMatrix), nullptr,
                                                MatrixSetter(&CSceneFrame::SetInitialLocalMatrix), CMatrix::Identity());
    CPropertyInfo* p = RegisterValueProperty<float, CSceneFrame>(
        ci, "UniformScale", FloatGetter(&CSceneFrame::GetUniformScale), nullptr,
        FloatSetter(&CSceneFrame::SetUniformScale), 1.0f);
    // Not saved, because setting it writes the same value into all three axes of Scale.
    p->SetSaved(false);
    p->SetRange(0.1f, 3.0f, 0.01f);
    RegisterValueProperty<CVector3, CSceneFrame>(ci, "Scale", VectorGetter(&CSceneFrame::GetScale), nullptr,
                                                 VectorSetter(&CSceneFrame::SetScale), CVector3(1, 1, 1));
    p = RegisterValueProperty<float, CSceneFrame>(ci, "UniformHierarchyScale",
                                                  FloatGetter(&CSceneFrame::GetUniformHierarchyScale),
                                                  FloatSetter(&CSceneFrame::ResetUniformHierarchyScale),
                                                  FloatSetter(&CSceneFrame::SetUniformHierarchyScale), 1.0f);
    p->SetSaved(false);
    p->SetRange(0.1f, 3.0f, 0.01f);
    p = RegisterValueProperty<CVector3, CSceneFrame>(ci, "HierarchyScale", VectorGetter(&CSceneFrame::GetHierarchyScale),
                                                     VectorSetter(&CSceneFrame::ResetHierarchyScale),
                                                     VectorSetter(&CSceneFrame::SetHierarchyScale), CVector3(1, 1, 1));
    // Not saved, because the scale is already contained in LocalMatrix.
    p->SetSaved(false);
    RegisterEnumProperty<EBoundingVolumesGizmosType, CSceneFrame>(
        ci, "BoundingVolumesGizmosType", "EBoundingVolumesGizmosType", BoundingVolumesGizmosTypeConverter(),
        BoundingVolumesGizmosTypeSerializer(), &CSceneFrame::GetBoundingVolumesGizmosType, nullptr,
        &CSceneFrame::SetBoundingVolumesGizmosType, BOUNDING_VOLUMES_GIZMOS_TYPE_None);
}

CSceneFrame::CSceneFrame() {
    m_scale = CVector3(0, 0, 0);
    m_worldMatrix.SetIdentity();
    m_localMatrix.SetIdentity();
    m_initialLocalMatrix.SetIdentity();
    m_localBox.SetTransform(CMatrix::Identity());
    m_worldBox.SetTransform(CMatrix::Identity());
    BRISKO_CONSTRUCT_CLASS();
}

void CSceneFrame::OnScaleChanged() {}
void CSceneFrame::OnBoundsChanged() {}

// SetLocalMatrix and ReinitializeLocalMatrix test the flag, the target and the handler together,
// so with a null target or handler they store the matrix directly as usual.
void CSceneFrame::InstallLocalMatrixHandler(CBaseClass* target, LocalMatrixHandler handler) {
    m_handlerInstalled = true;
    m_handlerTarget = target;
    m_handler = handler;
}

void CSceneFrame::RemoveLocalMatrixHandler() {
    m_handlerInstalled = false;
    m_handlerTarget = nullptr;
    m_handler = nullptr;
}

// Either stores the matrix or, with a handler installed, hands it over and leaves m_localMatrix to
// the handler. The transform is marked dirty in both cases. A handler that calls this on the same
// frame while still installed would re-enter itself without end.
void CSceneFrame::SetLocalMatrix(const CMatrix& matrix) {
    InvalidateTransform();
    if (m_handlerInstalled && m_handlerTarget && m_handler) {
        m_handler(m_handlerTarget, matrix);
        return;
    }
    m_localMatrix = matrix;
}

void CSceneFrame::ReinitializeLocalMatrix() {
    InvalidateTransform();
    if (m_handlerInstalled && m_handlerTarget && m_handler) {
        // The initial matrix takes the same route as any other, so the handler also sees a reset.
        m_handler(m_handlerTarget, m_initialLocalMatrix);
        return;
    }
    m_localMatrix = m_initialLocalMatrix;
}

void CSceneFrame::SetScale(const CVector3& scale) {
    m_scale = scale;
    m_hasNonUnitScale = !IsUnit(scale);
    // The world matrix does not contain this scale, but the world sphere and box do, and they are
    // refreshed by the same dirty flag.
    InvalidateTransform();
    OnScaleChanged();
}

void CSceneFrame::SetUniformScale(float v) {
    m_uniformScale = v;
    SetScale(CVector3(v, v, v));
    CBaseClass* package = GetPackage();
    if (!package) return;
    // Marked once: the callback runs again only after the mark was cleared.
    auto* pkg = dynamic_cast<CPackage*>(package);
    if (pkg && !pkg->IsNotificationPending()) {
        // Set before the callback runs, so a callback that changes the scale again does not start
        // a second notification.
        pkg->SetNotificationPending(true);
        if (pkg->GetChangeListener()) pkg->GetChangeListener()(pkg);
    }
}

void CSceneFrame::SetHierarchyScale(const CVector3& scale) {
    // The small floor keeps every axis longer than zero. A zero axis would lose its direction, and
    // the next call could not normalise it.
    m_hierarchyScale = CVector3(std::max(scale.x, 0.0001f), std::max(scale.y, 0.0001f), std::max(scale.z, 0.0001f));
    // Strips the scale already in the matrix so that calls replace each other: setting 2 and then
    // 3 gives 3, not 6.
    m_localMatrix.NormalizeAxes();
    CMatrix s;
    s.SetScale(m_hierarchyScale.x, m_hierarchyScale.y, m_hierarchyScale.z);
    // The scale comes first in the product, so it stretches the axes and leaves the translation as
    // it was.
    m_localMatrix = s * m_localMatrix;
    // The matrix was written directly, without SetLocalMatrix and its handler, so the dirty mark
    // has to be set here.
    InvalidateTransform();
}

void CSceneFrame::SetUniformHierarchyScale(float v) {
    v = std::max(v, 0.0001f);
    m_uniformHierarchyScale = v;
    SetHierarchyScale(CVector3(v, v, v));
}

// Resets just the remembered number and ignores its argument; the local matrix keeps its current
// scale.
void CSceneFrame::ResetHierarchyScale(const CVector3&) { m_hierarchyScale = CVector3(1, 1, 1); }
void CSceneFrame::ResetUniformHierarchyScale(float) { m_uniformHierarchyScale = 1.0f; }

// Nodes of other kinds between two frames are skipped, so they add nothing to the transform. Null
// means that this is a top frame.
CSceneFrame* CSceneFrame::GetParentFrame() const {
    for (CSceneNode* node = GetParent(); node; node = node->GetParent()) {
        if (node->IsKindOf("CSceneFrame")) return static_cast<CSceneFrame*>(node);
    }
    return nullptr;
}

bool CSceneFrame::HasSelectedAncestor() const {
    for (CSceneFrame* frame = GetParentFrame(); frame; frame = frame->GetParentFrame()) {
        if (frame->IsSelected()) return true;
    }
    return false;
}

bool CSceneFrame::IsSelectedOrMasterSelected() { return GetFlagsOwner()->IsSelected(); }

// Computes the matrix alone and clears the dirty flag, so the caller must follow it with
// UpdateBounds. UpdateWorldTransform does both.
void CSceneFrame::ComputeWorldMatrix() {
    CSceneFrame* parent = GetParentFrame();
    if (parent) {
        // Bring the parent up to date first, which repeats upwards through dirty ancestors. Its
        // bounds must be updated here too: its flag is now clear, so a later getter would take the
        // old bounds for current.
        if (parent->IsTransformDirty()) {
            parent->ComputeWorldMatrix();
            parent->UpdateBounds();
        }
        // Local first, then parent: a child at x = 1 under an unrotated parent at x = 10 ends up
        // at x = 11.
        CMatrix::Multiply(m_localMatrix, parent->m_worldMatrix, m_worldMatrix);
    } else {
        m_worldMatrix = m_localMatrix;
    }
    // Cleared before the callback, so that code reading GetWorldMatrix from there does not start
    // the update again. The bounds are still the previous ones at that point; OnBoundsChanged
    // comes after they are renewed.
    SetTransformDirty(false);
    OnTransformChanged();
}

// Needs a clean transform. The helpers below call GetWorldMatrix, which would come back here if
// the dirty flag were still set.
void CSceneFrame::UpdateBounds() {
    GetWorldBoundingSphere(m_localSphere, m_worldSphere);
    // The box keeps its local corners, and position, rotation and scale all go into its transform.
    m_worldBox = m_localBox;
    CMatrix scaled;
    GetScaledWorldMatrix(scaled);
    m_worldBox.SetTransform(scaled);
    OnBoundsChanged();
}

void CSceneFrame::UpdateWorldTransform() {
    ComputeWorldMatrix();
    UpdateBounds();
}

// Recomputes only when dirty. The reference points at the member, so its contents change with the
// next update.
const CMatrix& CSceneFrame::GetWorldMatrix() {
    if (IsTransformDirty()) UpdateWorldTransform();
    return m_worldMatrix;
}

void CSceneFrame::GetScaledWorldMatrix(CMatrix& out) {
    const CMatrix& world = GetWorldMatrix();
    if (!m_hasNonUnitScale) {
        out = world;
        return;
    }
    CMatrix s;
    s.SetScale(m_scale.x, m_scale.y, m_scale.z);
    // The scale is applied in the frame's own axes, before rotation and translation.
    CMatrix::Multiply(s, world, out);
}

void CSceneFrame::GetWorldBoundingSphere(const CBoundingSphere& local, CBoundingSphere& out) {
    // A sphere has a single radius, so the largest axis scale is used, and the centre gets the
    // same factor. With scale (1, 2, 3), radius 2 becomes 6 and a centre at x = 1 moves to x = 3
    // before the world transform.
    const float s = std::max(m_scale.x, std::max(m_scale.y, m_scale.z));
    const CMatrix& world = GetWorldMatrix();
    world.TransformPoint(local.center * s, out.center);
    out.radius = local.radius * s;
}

const CBoundingSphere& CSceneFrame::GetWorldBoundingSphere() {
    if (IsTransformDirty()) UpdateWorldTransform();
    return m_worldSphere;
}

const COrientedBoundingBox& CSceneFrame::GetWorldBox() {
    if (IsTransformDirty()) UpdateWorldTransform();
    return m_worldBox;
}

Result CSceneFrame::AddToRenderQueue() {
    CRenderer* renderer = CRenderer::Get();
    CRenderQueue* queue = renderer ? renderer->GetRenderQueue() : nullptr;
    // Having no renderer or queue is not an error; the frame is just not queued.
    if (!queue) return kOk;
    CRenderItem* item = queue->AcquireItem();
    item->SetNode(this);
    item->SetPart(-1);
    // The getter refreshes a dirty transform, so the item gets bounds that match the current
    // position.
    item->SetBounds(GetWorldBoundingSphere());
    queue->AddItem(IsRenderTransparent() ? CRenderQueue::kCategoryTransparent : CRenderQueue::kCategoryOpaque, item);
    return kOk;
}

// The editor link decides first: 1 applies the editor's type to every frame, 2 uses this frame's
// own setting, and any other value or a missing callback means no gizmo.
EBoundingVolumesGizmosType CSceneFrame::ChooseGizmoType() const {
    const SceneEditorLink& link = GetSceneEditorLink();
    const int32_t show = link.gizmosShow ? link.gizmosShow() : 0;
    if (show == 1) return link.gizmosType ? static_cast<EBoundingVolumesGizmosType>(link.gizmosType())
                                          : BOUNDING_VOLUMES_GIZMOS_TYPE_None;
    if (show == 2) return m_gizmosType;
    return BOUNDING_VOLUMES_GIZMOS_TYPE_None;
}

Result CSceneFrame::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    const EBoundingVolumesGizmosType type = ChooseGizmoType();
    if (!draw || type == BOUNDING_VOLUMES_GIZMOS_TYPE_None) return kOk;
    const CColor& colour = IsSelectedOrMasterSelected() ? CColor::Orange() : CColor::White();
    if (type == BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere) {
        const CBoundingSphere& sphere = GetWorldBoundingSphere();
        // An empty sphere is skipped, as there is nothing to show.
        if (sphere.radius > 0.0f) {
            // Centre and radius are already in world space, so the frame's matrix must not be
            // applied again.
            draw->SetWorldMatrix(CMatrix::Identity());
            draw->SetColor(colour);
            draw->DrawSphereAt(sphere.radius, sphere.center, kDrawWire);
            draw->ResetColor();
        }
    } else if (type == BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox) {
        const COrientedBoundingBox& box = GetWorldBox();
        // Equal corners mean a box without size, which is not drawn.
        if (box.GetMinimum() != box.GetMaximum()) {
            // The corners are local, so the box's own transform places them in the world.
            draw->SetWorldMatrix(box.GetTransform());
            draw->SetColor(colour);
            draw->DrawBox(box.GetMinimum(), box.GetMaximum(), kDrawWire);
            draw->ResetColor();
        }
    }
    return kOk;
}

}  // namespace brisko
