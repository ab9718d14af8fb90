/*
 * Places a shared mesh in the scene as a node and keeps what differs per node: a private copy of
 * the vertices, a tree of bone nodes and world bounds for the mesh's parts. The mesh has to be set
 * first, because CreateVertexBufferCopy, CreateBoneNodes and CopyMeshBounds read from it and do
 * nothing without one. The drawing methods then differ mainly in the parameters and pass they hand
 * to CMesh::Render. The skinning strategy, weighed against the data the mesh carries, decides
 * whether the shader or the vertex copy bends the mesh, and that also picks the matrices for the
 * overlay and for picking.
 */
#include "sceneobjects/CMeshInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "render/CVertexBuffer.h"
#include "sceneobjects/DrawPrimitivesLink.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMeshInstance, CSceneFrame, false)

const CStringConverterEnum& MeshSkinningStrategyConverter() {
    // Built on the first call, so the serializer below gets a finished converter whatever order
    // the program's static objects are set up in.
    static const CStringConverterEnum c(
        "MESH_SKINNING_STATEGY_",
        {{"MESH_SKINNING_STATEGY_PreferSoftware", MESH_SKINNING_STATEGY_PreferSoftware},
         {"MESH_SKINNING_STATEGY_PreferHardware", MESH_SKINNING_STATEGY_PreferHardware},
         {"MESH_SKINNING_STATEGY_ForceHardware", MESH_SKINNING_STATEGY_ForceHardware}});
    return c;
}

const CSerializerEnum& MeshSkinningStrategySerializer() {
    static const CSerializerEnum s(MeshSkinningStrategyConverter());
    return s;
}

// The creator sets the mesh, group and strategy before Initialize, so their defaults are applied
// at construction.
void CMeshInstance::RegisterProperties(CClassInfo* ci) {
    using C = CMeshInstance;
    RegisterPointerProperty<CMesh, C>(ci, "Mesh", "CMesh", &C::m_mesh, &C::GetMesh, &C::SetMesh, &C::SetMesh);
    RegisterPointerProperty<CShaderGroup, C>(ci, "ShaderGroup", "CShaderGroup", &C::m_shaderGroup, &C::GetShaderGroup,
                                             &C::SetShaderGroup, &C::SetShaderGroup);
    RegisterEnumProperty<EMeshSkinningStrategy, C>(ci, "Skinning", "EMeshSkinningStrategy",
                                                   MeshSkinningStrategyConverter(), MeshSkinningStrategySerializer(),
                                                   &C::GetSkinning, &C::SetSkinning, &C::SetSkinning,
                                                   MESH_SKINNING_STATEGY_PreferSoftware);
}

namespace {

// diag(1 / |row i of m|) for the three axis rows.
CMatrix InverseAxisScale(const CMatrix& m) {
    CMatrix s = CMatrix::Identity();
    for (int row = 0; row < 3; ++row) {
        const CVector3 a = m.GetAxis(row);
        const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        // Multiplying the result on the left of m brings its axes to unit length: an axis of
        // length 2 gets the factor 0.5. A zero axis keeps the factor 1, which avoids a division by
        // zero.
        s.m[row][row] = length > 0.0f ? 1.0f / length : 1.0f;
    }
    return s;
}

}  // namespace

CMeshInstance::CMeshInstance() { BRISKO_CONSTRUCT_CLASS(); }

CMeshInstance::~CMeshInstance() {
    // Uninitialize sets the pointer to null, so after a normal teardown there is nothing left to
    // do here.
    if (m_vertexCopy) m_vertexCopy->Uninitialize();
}

Result CMeshInstance::Initialize() { return CSceneFrame::Initialize(); }

Result CMeshInstance::Uninitialize() {
    if (m_vertexCopy) m_vertexCopy->Uninitialize();
    m_vertexCopy = nullptr;
    std::vector<CBone*> bones;
    // The list is emptied before the bones are torn down, so GetBoneNode already answers null if
    // anything asks for a bone meanwhile.
    bones.swap(m_bones);
    for (CBone* bone : bones)
        if (bone) bone->Uninitialize();
    // The links to children and parent are cut before the base class shuts down.
    RemoveAllChildren();
    SetParent(nullptr);
    return CSceneFrame::Uninitialize();
}

CMesh* CMeshInstance::GetMesh() const { return static_cast<CMesh*>(m_mesh.Get()); }
void CMeshInstance::SetMesh(CMesh* mesh) { m_mesh.Set(mesh); }
CShaderGroup* CMeshInstance::GetShaderGroup() const { return static_cast<CShaderGroup*>(m_shaderGroup.Get()); }
void CMeshInstance::SetShaderGroup(CShaderGroup* group) { m_shaderGroup.Set(group); }

CBone* CMeshInstance::GetBoneNode(int32_t index) const {
    // Bone indices can come straight from mesh data, as in ApplySoftwareSkinning, so a negative or
    // too large index gives null and callers must test for it.
    return index >= 0 && static_cast<size_t>(index) < m_bones.size() ? m_bones[static_cast<size_t>(index)] : nullptr;
}

// ---- Set-up ----

void CMeshInstance::CreateVertexBufferCopy() {
    CMesh* mesh = GetMesh();
    CVertexBuffer* source = mesh ? mesh->GetVertexBuffer() : nullptr;
    // An existing copy is kept, so calling this again neither replaces the buffer nor refreshes
    // its contents; RefreshVertexBufferCopy does the latter.
    if (m_vertexCopy || !source) return;
    // The source is locked before the copy is created, so a failed lock leaves m_vertexCopy null
    // and the node counts as having no copy.
    if (Failed(source->Lock())) return;
    m_vertexCopy = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexCopy->SetVertexSize(source->GetVertexSize());
    m_vertexCopy->SetVertexCount(source->GetVertexCount());
    m_vertexCopy->Initialize();
    if (!Failed(m_vertexCopy->Lock())) {
        std::memcpy(m_vertexCopy->GetLockedData(), source->GetLockedData(),
                    static_cast<size_t>(source->GetVertexCount()) * static_cast<size_t>(source->GetVertexSize()));
        m_vertexCopy->Unlock();
    }
    source->Unlock();
}

void CMeshInstance::RefreshVertexBufferCopy() {
    CMesh* mesh = GetMesh();
    CVertexBuffer* source = mesh ? mesh->GetVertexBuffer() : nullptr;
    if (!m_vertexCopy || !source || Failed(source->Lock())) return;
    if (!Failed(m_vertexCopy->Lock())) {
        // The two buffers may differ in length, so only the vertices both have are copied: with
        // 100 in the source and 80 in the copy, 80 are written. This brings back the mesh's own
        // values, which morphing needs because it adds to whatever the copy holds.
        const size_t count = static_cast<size_t>(std::min(source->GetVertexCount(), m_vertexCopy->GetVertexCount()));
        std::memcpy(m_vertexCopy->GetLockedData(), source->GetLockedData(),
                    count * static_cast<size_t>(source->GetVertexSize()));
        m_vertexCopy->Unlock();
    }
    source->Unlock();
}

void CMeshInstance::CreateBoneNodes() {
    CMesh* mesh = GetMesh();
    CMeshSkeletonInfo* skeleton = mesh ? mesh->GetSkeletonInfo() : nullptr;
    if (!skeleton) return;
    const std::vector<SkeletonBone>& bones = skeleton->GetBones();
    const size_t old = m_bones.size();
    m_bones.resize(bones.size(), nullptr);
    // First pass: every node is created before any is linked, since a bone may be listed ahead of
    // its parent. Node i stands for skeleton bone i, and the skinning code relies on that match.
    for (size_t i = 0; i < bones.size(); ++i) {
        auto* node = static_cast<CBone*>(CBone::CreateInstance());
        node->Initialize();
        node->SetLocalMatrix(bones[i].bindMatrix);
        node->InvalidateTransform();
        node->SetName(bones[i].Name);
        m_bones[i] = node;
    }
    (void)old;
    for (size_t i = 0; i < bones.size(); ++i) {
        const int32_t parentIndex = bones[i].parentIndex;
        // Parent indices come from data: one outside the list (or the bone itself) makes a root.
        CSceneNode* parent = this;
        if (parentIndex >= 0 && static_cast<size_t>(parentIndex) < m_bones.size() &&
            static_cast<size_t>(parentIndex) != i)
            parent = m_bones[static_cast<size_t>(parentIndex)];
        CBone* node = m_bones[i];
        // A node already under the right parent is left alone; otherwise it is detached first, so
        // that it never hangs under two parents.
        if (node->GetParent() == parent) continue;
        node->SetParent(nullptr);
        parent->AddChild(node);
        node->InvalidateTransform();
    }
}

void CMeshInstance::CopyMeshBounds() {
    CMesh* mesh = GetMesh();
    if (!mesh) return;
    SetLocalBoundingSphere(mesh->GetLocalBoundingSphere());
    LocalBox() = mesh->GetLocalBox();
    const size_t parts = static_cast<size_t>(mesh->GetPartCount());
    // Both lists get one entry per mesh part, so an index means the same part here, in the mesh
    // and in the world lists that OnBoundsChanged builds. A null part keeps its default entry
    // instead of shifting the later ones.
    m_localPartSpheres.assign(parts, CBoundingSphere());
    m_localPartBoxes.assign(parts, COrientedBoundingBox());
    for (size_t i = 0; i < parts; ++i) {
        if (CPrimitiveSet* part = mesh->GetPart(static_cast<int32_t>(i))) {
            m_localPartSpheres[i] = part->GetBoundingSphere();
            m_localPartBoxes[i] = part->GetBox();
        }
    }
    // The new local bounds only matter once the world bounds follow them, so the transform is
    // marked dirty and brought up to date at once.
    InvalidateTransform();
    UpdateWorldTransform();
}

// ---- Skinning choice ----

bool CMeshInstance::UseHardwareSkinning() {
    CMesh* mesh = GetMesh();
    CMeshSkinningInfo* skinning = mesh ? mesh->GetSkinningInfo() : nullptr;
    if (!skinning) return false;
    // Hardware skinning needs its own data in the mesh and the mesh's consent for this node.
    // PreferSoftware still ends up here as true when the mesh has no software data, because the
    // shader is then the only way left to bend it. With both kinds of data, PreferSoftware gives
    // false and PreferHardware gives what the mesh answers.
    if (skinning->GetHasHardwareSkinningInfo()) {
        return mesh->CanBeSkinnedByHardware(this, m_skinning == MESH_SKINNING_STATEGY_ForceHardware) &&
               (m_skinning != MESH_SKINNING_STATEGY_PreferSoftware || !skinning->GetHasSoftwareSkinningInfo());
    }
    // The other strategies fall back silently; only a forced choice that cannot be met is
    // reported, and it is reported on each call.
    if (m_skinning == MESH_SKINNING_STATEGY_ForceHardware)
        Warn("Could not use hardware skinning because the hardware skinning info is missing");
    return false;
}

bool CMeshInstance::NeedsSoftwareSkinning() {
    CMesh* mesh = GetMesh();
    CMeshSkinningInfo* skinning = mesh ? mesh->GetSkinningInfo() : nullptr;
    if (!skinning || !skinning->GetHasSoftwareSkinningInfo() || !m_vertexCopy) return false;
    // True when software data and a copy exist and the shader does not take over. PreferSoftware
    // settles it without asking UseHardwareSkinning, so software wins whenever its data is there.
    // UsesSoftwareSkinnedCopy states the same condition the other way round, so a change to one
    // has to be made in both.
    return !(m_skinning != MESH_SKINNING_STATEGY_PreferSoftware && UseHardwareSkinning());
}

bool CMeshInstance::HasTransparentShader() {
    // A node that is transparent as a whole counts even if its shaders are opaque; otherwise one
    // transparent shader is enough.
    if (IsRenderTransparent()) return true;
    CMesh* mesh = GetMesh();
    if (!mesh) return false;
    for (int32_t i = 0; i < mesh->GetShaderCount(); ++i) {
        CShader* shader = mesh->GetShaderForIndex(i, this);
        if (shader && shader->IsTransparent()) return true;
    }
    return false;
}

bool CMeshInstance::UsesSoftwareSkinnedCopy() {
    CMesh* mesh = GetMesh();
    CMeshSkinningInfo* skinning = mesh ? mesh->GetSkinningInfo() : nullptr;
    return skinning && skinning->GetHasSoftwareSkinningInfo() && m_vertexCopy &&
           (m_skinning == MESH_SKINNING_STATEGY_PreferSoftware || !UseHardwareSkinning());
}

// ---- Drawing ----

Result CMeshInstance::AddToRenderQueue() {
    CMesh* mesh = GetMesh();
    CRenderer* renderer = CRenderer::Get();
    CRenderQueue* queue = renderer ? renderer->GetRenderQueue() : nullptr;
    if (!mesh || !queue) return kOk;
    // A node that is transparent as a whole queues every part. Otherwise only parts with a
    // transparent shader are queued: of three parts where only part 1 has one, a single item with
    // part index 1 is added. Each part gets an item of its own, so each can carry its own bounds.
    const bool all = IsRenderTransparent();
    if (!all && !HasTransparentShader()) return kOk;
    for (int32_t i = 0; i < mesh->GetPartCount(); ++i) {
        CShader* shader = mesh->GetPartShader(i, this);
        if (!all && !(shader && shader->IsTransparent())) continue;
        CRenderItem* item = queue->AcquireItem();
        item->SetNode(this);
        item->SetPart(i);
        // World spheres exist only after CopyMeshBounds, so without them the item goes in with no
        // bounds set. The size test also keeps index i inside the list.
        if (m_worldPartSpheres.size() >= static_cast<size_t>(mesh->GetPartCount()) && mesh->GetPartCount() > 0) {
            // The update has to come before the sphere is read, or a node that has moved would be
            // queued at its old place.
            if (IsTransformDirty()) UpdateWorldTransform();
            item->SetBounds(m_worldPartSpheres[static_cast<size_t>(i)]);
        }
        queue->AddItem(CRenderQueue::kCategoryTransparent, item);
    }
    return kOk;
}

Result CMeshInstance::PrepareRender() {
    // The marks for refreshing, skinning and morphing the copy are cleared together, since
    // refreshing wipes out the results of the other two.
    m_copyRefreshed = m_skinned = m_morphed = false;
    return kOk;
}

namespace {

// Finishes a draw: a failure is passed on and nothing is drawn over it, while any success code
// becomes kOk, so callers can compare with zero.
Result Highlight(CMeshInstance* node, CMesh* mesh, Result drawn) {
    if (Failed(drawn)) return drawn;
    if (node->ShouldHighlight()) {
        Result r = mesh->RenderHighlight(node);
        if (Failed(r)) return r;
    }
    return kOk;
}

}  // namespace

Result CMeshInstance::RenderQueuedItem(int32_t part) {
    CMesh* mesh = GetMesh();
    if (!mesh) return kOk;
    CMeshRenderParams params;
    // The pass must match the reason the part was queued: either the whole node is transparent or
    // one of its shaders is.
    params.TransparentPass = IsRenderTransparent() || HasTransparentShader();
    params.PartIndex = part;
    return Highlight(this, mesh, mesh->Render(this, params, kMeshPassColor));
}

Result CMeshInstance::Render() {
    CMesh* mesh = GetMesh();
    // A node that is wholly transparent is left to RenderTransparent and the queue. One with only
    // some transparent shaders still comes through here, with TransparentPass left at its default.
    if (!mesh || IsRenderTransparent()) return kOk;
    return Highlight(this, mesh, mesh->Render(this, CMeshRenderParams{}, kMeshPassColor));
}

Result CMeshInstance::DrawWithCurrentEffect() {
    CMesh* mesh = GetMesh();
    if (!mesh) return kOk;
    CMeshRenderParams params;
    // The caller has already set up an effect, so the mesh is told not to apply its own. There is
    // no transparency test, which means the node is drawn whatever its state.
    params.UseEffect = false;
    const Result r = mesh->Render(this, params, kMeshPassColor);
    if (Failed(r)) return r;
    if (ShouldHighlight()) {
        const Result h = mesh->RenderHighlight(this);
        if (Failed(h)) return h;
    }
    return kOk;
}

Result CMeshInstance::RenderTransparent() {
    CMesh* mesh = GetMesh();
    // The counterpart of Render: it takes wholly transparent nodes and those with at least one
    // transparent shader, and skips the rest.
    if (!mesh || !(IsRenderTransparent() || HasTransparentShader())) return kOk;
    CMeshRenderParams params;
    params.TransparentPass = true;
    return Highlight(this, mesh, mesh->Render(this, params, kMeshPassColor));
}

Result CMeshInstance::RenderShadowCaster() {
    CMesh* mesh = GetMesh();
    if (!mesh) return kOk;
    CMeshRenderParams params;
    // This is null when no shadow hook is installed. Transparent nodes are not filtered out here,
    // unlike in the depth pass below.
    params.OverrideEffect = GetPipelineShadowShader();
    Result r = mesh->Render(this, params, kMeshPassColor);
    return Failed(r) ? r : kOk;
}

Result CMeshInstance::RenderDepthAndWorldPos() {
    CMesh* mesh = GetMesh();
    if (!mesh || IsRenderTransparent()) return kOk;
    Result r = mesh->Render(this, CMeshRenderParams{}, kMeshPassDepthAndWorldPos);
    return Failed(r) ? r : kOk;
}

Result CMeshInstance::RenderEditorOverlay() {
    CMesh* mesh = GetMesh();
    CShaderEffect* solid = GetBasicShader("BasicSolid");
    CRenderer* renderer = CRenderer::Get();
    // The other passes treat a missing mesh as nothing to do, but here it is a failure, as is a
    // missing shader or renderer.
    if (!mesh || !solid || !renderer) return kGenericFailure;
    CMatrix world;
    GetScaledWorldMatrix(world);
    // When the software-skinned copy is in use, the world matrix is taken with its axes at unit
    // length in place of the scaled one.
    if (UsesSoftwareSkinnedCopy()) {
        const CMatrix& v = GetWorldMatrix();
        world = InverseAxisScale(v) * v;
    }
    renderer->SetWorldMatrix(world);

    // A node with a pick master is drawn in the master's identity, so a click on any of its pieces
    // leads to the master.
    CSceneNode* owner = GetPickMaster() ? GetPickMaster() : this;
    const uint32_t id = owner->GetOverlayId();
    // The id is spread over the colour channels, one byte each: red holds bits 16 to 23, green 8
    // to 15, blue 0 to 7 and alpha the top byte. Id 0x010203 becomes red 1/255, green 2/255 and
    // blue 3/255, so a pixel read back as ARGB holds the id again in its low 24 bits.
    const float color[4] = {static_cast<float>((id >> 16) & 0xFF) / 255.0f, static_cast<float>((id >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(id & 0xFF) / 255.0f, static_cast<float>((id >> 24) & 0xFF) / 255.0f};
    // The technique has to agree with how the mesh is skinned, or the overlay would show the shape
    // unbent and miss the visible one.
    solid->SetTechnique(UseHardwareSkinning() ? "TechniqueSkinned" : "DefaultTechnique");
    solid->SetVectorByName("Color", color);
    CMeshRenderParams params;
    params.OverrideEffect = solid;
    Result r = mesh->Render(this, params, kMeshPassColor);
    return Failed(r) ? r : kOk;
}

Result CMeshInstance::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (draw) {
        const EBoundingVolumesGizmosType type = ChooseGizmoType();
        if (type == BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere) {
            for (const CBoundingSphere& s : m_worldPartSpheres) {
                if (!(s.radius > 0.0f)) continue;
                // The sphere is already in world space, so it is drawn under the identity matrix;
                // boxes keep local corners and bring their own transform.
                draw->SetWorldMatrix(CMatrix::Identity());
                draw->SetColor(CColor(0.5f, 0.5f, 0.5f, 1.0f));
                draw->DrawSphereAt(s.radius, s.center, kDrawWire);
            }
        } else if (type == BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox) {
            for (const COrientedBoundingBox& b : m_worldPartBoxes) {
                // A box with equal corners has no extent and is passed over, as is a sphere
                // without a positive radius.
                if (b.GetMinimum() == b.GetMaximum()) continue;
                draw->SetWorldMatrix(b.GetTransform());
                draw->SetColor(CColor(0.5f, 0.5f, 0.5f, 1.0f));
                draw->DrawBox(b.GetMinimum(), b.GetMaximum(), kDrawWire);
            }
        }
        draw->ResetColor();
    }
    return CSceneFrame::RenderGizmos();
}

float CMeshInstance::GetPickDistance3d(const CRay& ray, float bestDistance) {
    CMesh* mesh = GetMesh();
    // The largest float, so that a node without a mesh loses against any real hit.
    if (!mesh) return 3.4028235e38f;
    CMatrix w;
    GetScaledWorldMatrix(w);
    CMatrix inverse;
    // The ray is moved into the space the vertices are in. For a skinned mesh the axes are first
    // brought to unit length, as a rigid inverse is only right without scale; an unskinned mesh
    // needs the full inverse of its scaled matrix.
    if (UseHardwareSkinning() || NeedsSoftwareSkinning()) {
        (InverseAxisScale(w) * w).RigidInverse(inverse);
    } else {
        inverse = w;
        inverse.Invert();
    }
    CRay local;
    inverse.TransformPoint(ray.origin, local.origin);
    inverse.TransformDirection(ray.direction, local.direction);
    return mesh->Pick(bestDistance, local, this);
}

void CMeshInstance::OnBoundsChanged() {
    const size_t parts = m_localPartSpheres.size();
    m_worldPartSpheres.resize(parts, CBoundingSphere());
    m_worldPartBoxes.resize(parts, COrientedBoundingBox());
    const CVector3& scale = GetScale();
    // A sphere cannot be stretched along one axis, so the largest of the three factors is used:
    // scale (1, 3, 2) turns radius 2 into 6, which still covers the part in its longest direction.
    const float m = std::max({scale.x, scale.y, scale.z});
    const CMatrix& world = GetWorldMatrix();
    CMatrix scaled;
    GetScaledWorldMatrix(scaled);
    for (size_t i = 0; i < parts; ++i) {
        const CBoundingSphere& local = m_localPartSpheres[i];
        CVector3 centre;
        world.TransformPoint(local.center * m, centre);
        m_worldPartSpheres[i] = CBoundingSphere(centre, local.radius * m);
        m_worldPartBoxes[i] = i < m_localPartBoxes.size() ? m_localPartBoxes[i] : COrientedBoundingBox();
        // The box can follow an uneven scale, so it keeps its local corners and takes the scaled
        // matrix as its transform.
        m_worldPartBoxes[i].SetTransform(scaled);
    }
}

}  // namespace brisko
