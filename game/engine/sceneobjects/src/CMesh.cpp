/*
 * Holds a mesh's vertex and index buffers, its parts and its shader list, and uses them for
 * bounds, drawing and picking. Buffers are created during initialization from counts set
 * beforehand, and each part then describes a range inside them. Drawing prepares the instance's
 * vertex copy if one is needed, binds the streams and world matrix, then picks an effect and
 * technique for each part. Picking walks the same parts triangle by triangle on the CPU. Drawing
 * and picking share progress flags kept on the instance, so a copy that one of them has refreshed
 * or skinned is not processed again by the other.
 */
#include "sceneobjects/CMesh.h"

#include <cmath>
#include <cstring>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "sceneobjects/CBone.h"
#include "render/CIndexBuffer.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshMorphingInfo.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectTechnique.h"
#include "render/CShaderGroup.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/DrawPrimitivesLink.h"
#include "scene/RayIntersection.h"
#include "render/RenderDevice.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMesh, CBaseClass, false)

void CMesh::RegisterProperties(CClassInfo* ci) {
    using C = CMesh;
    ArrayOperations<C, CShader*> ops;
    // Inserts, removals and replacements made through the property run the same range checks as
    // direct calls, so an index out of range is ignored there too.
    ops.add = &C::AddShader;
    ops.clear = &C::ClearShaders;
    ops.getCount = &C::GetShaderCount;
    ops.getAt = &C::GetShaderAt;
    ops.insert = &C::InsertShader;
    ops.removeAt = &C::RemoveShaderAt;
    ops.setAt = &C::SetShaderAt;
    RegisterArrayProperty<CShader*>(ci, "Shaders", ops, "CShader");
    RegisterPointerProperty<CMeshSkinningInfo, C>(ci, "SkinningInfo", "CMeshSkinningInfo", &C::m_skinningInfo,
                                                  &C::GetSkinningInfo, nullptr, &C::SetSkinningInfo);
    RegisterPointerProperty<CMeshSkeletonInfo, C>(ci, "SkeletonInfo", "CMeshSkeletonInfo", &C::m_skeletonInfo,
                                                  &C::GetSkeletonInfo, nullptr, &C::SetSkeletonInfo);
    RegisterPointerProperty<CMeshMorphingInfo, C>(ci, "MorphingInfo", "CMeshMorphingInfo", &C::m_morphingInfo,
                                                  &C::GetMorphingInfo, nullptr, &C::SetMorphingInfo);
    RegisterValueProperty<bool, C>(ci, "HasTangentSpace", &C::GetHasTangentSpace, nullptr, &C::SetHasTangentSpace);
    RegisterValueProperty<bool, C>(ci, "HasNormals", &C::GetHasNormals, nullptr, &C::SetHasNormals);
}

CMesh::CMesh() { BRISKO_CONSTRUCT_CLASS(); }

CMesh::~CMesh() {
    // Uninitialize normally released these; a mesh destroyed without it still frees them.
    for (CPrimitiveSet* part : m_parts)
        if (part) part->Uninitialize();
    if (m_indexBuffer) m_indexBuffer->Uninitialize();
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
}

// Vertex size, vertex count, index count and part count must be set before this runs, because the
// buffers are sized from them here. If the base class fails, no buffer is created.
Result CMesh::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_vertexBuffer = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexBuffer->SetVertexSize(m_vertexSize);
    m_vertexBuffer->SetVertexCount(m_vertexCount);
    m_vertexBuffer->Initialize();
    // A mesh without indices keeps a null index buffer, which is why the drawing, bounds and
    // picking code tests the pointer before using it.
    if (m_indexCount > 0) {
        m_indexBuffer = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
        m_indexBuffer->SetIndexCount(m_indexCount);
        m_indexBuffer->Initialize();
    }
    // Slots start out null and are filled later by CreateIndexedPart, so every loop over the parts
    // has to tolerate a null entry.
    m_parts.assign(static_cast<size_t>(m_partCount > 0 ? m_partCount : 0), nullptr);
    return kOk;
}

void CMesh::ClearParts() {
    for (CPrimitiveSet*& part : m_parts) {
        if (part) part->Uninitialize();
        part = nullptr;
    }
    m_parts.clear();
}

// The pointers are cleared after release so that the destructor, which releases whatever is still
// set, does not release them a second time. m_partCount is kept, so a later Initialize makes the
// same number of empty slots.
Result CMesh::Uninitialize() {
    ClearParts();
    if (m_indexBuffer) m_indexBuffer->Uninitialize();
    m_indexBuffer = nullptr;
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
    m_vertexBuffer = nullptr;
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Existing parts are discarded, not carried over: going from 2 parts to 3 leaves three null slots.
// A negative count is treated as 0.
void CMesh::SetPartCount(int32_t count) {
    ClearParts();
    m_partCount = count > 0 ? count : 0;
    m_parts.assign(static_cast<size_t>(m_partCount), nullptr);
}

// Fills one existing slot with a triangle list, so the slot must already exist through Initialize
// or SetPartCount. With primitiveCount 12 and startIndex 30, the part covers the 36 index entries
// 30 to 65.
Result CMesh::CreateIndexedPart(int32_t index, int32_t primitiveCount, int32_t vertexCount, int32_t startIndex) {
    if (index < 0 || static_cast<size_t>(index) >= m_parts.size()) return kGenericFailure;
    // The slot is a reference into m_parts, so assigning to it stores the new part in the mesh. An
    // earlier occupant is released first, since its pointer is about to be overwritten.
    CPrimitiveSet*& slot = m_parts[static_cast<size_t>(index)];
    if (slot) slot->Uninitialize();
    slot = static_cast<CPrimitiveSet*>(CPrimitiveSet::CreateInstance());
    slot->SetIndexed(true);
    slot->SetPrimitiveKind(kPrimitiveTriangleList);
    slot->SetPrimitiveCount(primitiveCount);
    slot->SetMinVertexIndex(0);
    slot->SetVertexCount(vertexCount);
    slot->SetStartIndex(startIndex);
    // A failure is passed to the caller, but the new part stays in its slot and is released with
    // the others.
    return slot->Initialize();
}

CPrimitiveSet* CMesh::GetPart(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_parts.size() ? m_parts[static_cast<size_t>(index)] : nullptr;
}

// Byte offset of the position inside one vertex. Without a declaration the position is taken to be
// at the start of the vertex.
int32_t CMesh::GetPositionOffset() const {
    return m_declaration ? m_declaration->GetOffset(VERTEX_USAGE_Position, 0) : 0;
}

CShader* CMesh::GetShaderAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_shaders.size() ? m_shaders[static_cast<size_t>(index)]
                                                                         : nullptr;
}

// An index equal to the size is accepted and appends: with 3 shaders, 3 appends and 4 is ignored.
// Parts refer to shaders by index, so inserting or removing in the middle changes which shader the
// later indices select.
void CMesh::InsertShader(int32_t index, CShader* shader) {
    if (index < 0 || static_cast<size_t>(index) > m_shaders.size()) return;
    m_shaders.insert(m_shaders.begin() + index, shader);
}

void CMesh::RemoveShaderAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_shaders.size()) return;
    m_shaders.erase(m_shaders.begin() + index);
}

void CMesh::SetShaderAt(int32_t index, CShader* shader) {
    if (index < 0 || static_cast<size_t>(index) >= m_shaders.size()) return;
    m_shaders[static_cast<size_t>(index)] = shader;
}

// The cast is unchecked, so the holder must only ever contain a CMeshSkinningInfo. A null stays
// null, and callers read that as a mesh without skinning. The skeleton and morphing accessors
// follow the same pattern.
CMeshSkinningInfo* CMesh::GetSkinningInfo() const { return static_cast<CMeshSkinningInfo*>(m_skinningInfo.Get()); }
void CMesh::SetSkinningInfo(CMeshSkinningInfo* info) { m_skinningInfo.Set(info); }
CMeshSkeletonInfo* CMesh::GetSkeletonInfo() const { return static_cast<CMeshSkeletonInfo*>(m_skeletonInfo.Get()); }
void CMesh::SetSkeletonInfo(CMeshSkeletonInfo* info) { m_skeletonInfo.Set(info); }
CMeshMorphingInfo* CMesh::GetMorphingInfo() const { return static_cast<CMeshMorphingInfo*>(m_morphingInfo.Get()); }
void CMesh::SetMorphingInfo(CMeshMorphingInfo* info) { m_morphingInfo.Set(info); }

// The instance's shader group overrides the mesh's list index by index. With a group of 2 shaders,
// index 1 comes from the group and index 2 falls back to the mesh. A null entry within the group's
// range is returned as null, without falling back.
CShader* CMesh::GetShaderForIndex(int32_t shaderIndex, CMeshInstance* instance) const {
    CShaderGroup* group = instance ? instance->GetShaderGroup() : nullptr;
    if (group && group->GetShaderCount() > shaderIndex) return group->GetShader(shaderIndex);
    // Shader indices come from data: one beyond the list selects no shader.
    return GetShaderAt(shaderIndex);
}

CShader* CMesh::GetPartShader(int32_t partIndex, CMeshInstance* instance) const {
    CPrimitiveSet* part = GetPart(partIndex);
    return part ? GetShaderForIndex(part->GetShaderIndex(), instance) : nullptr;
}

// ---- Bounds ----

namespace {

// The index is widened before multiplying so that large buffers do not overflow 32-bit arithmetic
// where size_t is 64 bits. Index 3 with stride 32 and offset 12 gives byte 108. Nothing is range
// checked here, so callers must do it first.
const float* PositionAt(const uint8_t* vertices, int32_t index, int32_t stride, int32_t offset) {
    return reinterpret_cast<const float*>(vertices + static_cast<size_t>(index) * stride + offset);
}

}  // namespace

// Both outputs are zero when there are no vertices or the buffer cannot be locked, so a caller
// cannot tell that case from a mesh collapsed at the origin.
void CMesh::ComputeVertexBounds(CVector3& minimum, CVector3& maximum) {
    minimum = CVector3(0, 0, 0);
    maximum = CVector3(0, 0, 0);
    if (m_vertexCount <= 0 || !m_vertexBuffer || Failed(m_vertexBuffer->Lock())) return;
    const auto* bytes = static_cast<const uint8_t*>(m_vertexBuffer->GetLockedData());
    const int32_t offset = GetPositionOffset();
    for (int32_t i = 0; i < m_vertexCount; ++i) {
        const float* p = PositionAt(bytes, i, m_vertexSize, offset);
        // The first vertex seeds both corners. Growing from the initial zeros would pull the
        // origin into the box: x values from 5 to 9 would give 0 to 9.
        if (i == 0) {
            minimum = maximum = CVector3(p[0], p[1], p[2]);
            continue;
        }
        minimum = CVector3(std::fmin(minimum.x, p[0]), std::fmin(minimum.y, p[1]), std::fmin(minimum.z, p[2]));
        maximum = CVector3(std::fmax(maximum.x, p[0]), std::fmax(maximum.y, p[1]), std::fmax(maximum.z, p[2]));
    }
    m_vertexBuffer->Unlock();
}

// Gives each part a sphere and a box built from the vertices its primitives use. It reads the
// mesh's own buffer, so deformation held in an instance's copy is not reflected.
void CMesh::ComputePartBounds() {
    if (!m_vertexBuffer || Failed(m_vertexBuffer->Lock())) return;
    const auto* bytes = static_cast<const uint8_t*>(m_vertexBuffer->GetLockedData());
    // A non-null pointer also records that the index buffer is locked, and the unlock at the end
    // depends on it. If the lock fails, indexed parts gather no points while unindexed parts are
    // still measured.
    const uint32_t* indices = nullptr;
    int32_t indexCount = 0;
    if (m_indexBuffer && !Failed(m_indexBuffer->Lock())) {
        indices = m_indexBuffer->GetLockedData();
        indexCount = m_indexCount;
    }
    const int32_t offset = GetPositionOffset();
    std::vector<CVector3> points;
    for (CPrimitiveSet* part : m_parts) {
        if (!part) continue;
        int64_t count = 0;
        const int32_t kind = part->GetPrimitiveKind();
        // Four triangles use 12 vertices as a list but 6 as a strip or fan, where each triangle
        // after the first adds one vertex. Other primitive kinds keep a count of 0 and get bounds
        // from an empty point set.
        if (kind == kPrimitiveTriangleList) count = 3LL * part->GetPrimitiveCount();
        else if (kind == kPrimitiveTriangleStrip || kind == kPrimitiveTriangleFan) count = part->GetPrimitiveCount() + 2LL;
        points.clear();
        for (int64_t k = 0; k < count; ++k) {
            int64_t vertex;
            if (part->IsIndexed()) {
                const int64_t at = part->GetStartIndex() + k;
                // Index positions only increase, so once past the end no later one can be valid
                // and the loop stops. A bad vertex number, by contrast, is skipped alone, because
                // the next index may be fine.
                if (!indices || at < 0 || at >= indexCount) break;
                vertex = indices[at];
            } else {
                vertex = part->GetStartVertex() + k;
            }
            // Ranges come from data: vertices outside the buffer are left out.
            if (vertex < 0 || vertex >= m_vertexCount) continue;
            const float* p = PositionAt(bytes, static_cast<int32_t>(vertex), m_vertexSize, offset);
            points.emplace_back(p[0], p[1], p[2]);
        }
        CBoundingSphere sphere;
        sphere.FromPoints(points.data(), points.size());
        part->SetBoundingSphere(sphere);
        part->Box().SetTransform(CMatrix::Identity());
        part->Box().SetBoundsFromPoints(points.data(), points.size(), sizeof(CVector3));
    }
    if (indices) m_indexBuffer->Unlock();
    m_vertexBuffer->Unlock();
}

// ---- Drawing ----

bool HasSkinnedTechnique(CBaseClass* object) {
    CBaseClass* kind = object ? object->IsKindOf("CShaderEffect") : nullptr;
    if (!kind) return false;
    auto* effect = static_cast<CShaderEffect*>(kind);
    // An unset technique stands for the effect's first one. A name already containing "Skinned"
    // counts as is; otherwise a sibling with that suffix must exist, so "Phong" needs
    // "PhongSkinned". SelectTechnique builds names by the same rule, so the two must change
    // together.
    std::string name = effect->GetTechnique();
    if (name.empty() && effect->GetTechniqueCount() > 0 && effect->GetTechniqueAt(0))
        name = effect->GetTechniqueAt(0)->GetName();
    if (name.find("Skinned") != std::string::npos) return true;
    return effect->HasTechnique(name + "Skinned");
}

// One part whose shader lacks a skinned technique rules out the whole mesh, and the search stops
// there, so at most one warning is issued per call. Parts without a shader do not count against
// it.
bool CMesh::CanBeSkinnedByHardware(CMeshInstance* instance, bool report) {
    for (int32_t i = 0; i < static_cast<int32_t>(m_parts.size()); ++i) {
        CShader* shader = GetPartShader(i, instance);
        if (!shader) continue;
        if (HasSkinnedTechnique(shader)) continue;
        if (report) {
            std::string detail;
            if (CBaseClass* kind = shader->IsKindOf("CShaderEffect")) {
                auto* effect = static_cast<CShaderEffect*>(kind);
                CShaderEffectAsset* asset = effect->GetShaderEffectAsset();
                const std::string file = asset ? asset->GetAssetFilename().GetRelativePath() : std::string();
                detail = file.empty() ? " (" + effect->GetTechnique() + ")"
                                      : " (" + effect->GetTechnique() + " in " + file + ")";
            }
            const std::string text =
                "Skinned mesh can not be animated by hardware because of missing shader implementation" + detail;
            Warn(text.c_str());
        }
        return false;
    }
    return true;
}

// Returns true when the caller must put m_savedTechnique back after drawing. That name is a single
// member, so a selection has to be undone before the next one is made. The effect is passed by
// reference because the depth mode may replace it.
bool CMesh::SelectTechnique(CShaderEffect*& effect, const CMatrix* palette, int32_t mode) {
    m_savedTechnique = effect->GetTechnique();
    if (mode == kTechniqueModeDepth) {
        if (!effect->HasTechnique("DepthAndWorldPosWrite")) {
            // The fallback effect is used with its own current technique. Returning false matters,
            // as the saved name belongs to the effect that was replaced.
            if (CShaderEffect* fallback = GetPipelineDepthShader()) effect = fallback;
            return false;
        }
        effect->SetTechnique("DepthAndWorldPosWrite");
        return true;
    }
    if (mode != kTechniqueModeSkinned) return false;
    if (!HasSkinnedTechnique(effect)) return false;
    // The palette matrices already include each bone's world transform, so an additional world
    // matrix would move the vertices twice.
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetWorldMatrix(CMatrix::Identity());
    if (gfx::Effect* d3d = effect->GetD3DEffect()) {
        if (gfx::D3DXHANDLE h = d3d->GetParameterByName(nullptr, "BoneTable"))
            d3d->SetMatrixArray(h, reinterpret_cast<const gfx::D3DXMATRIX*>(palette), kMaxPaletteBones);
    }
    std::string name = m_savedTechnique;
    if (name.empty()) {
        if (effect->GetTechniqueCount() == 0 || !effect->GetTechniqueAt(0)) return true;
        name = effect->GetTechniqueAt(0)->GetName();
    }
    if (name.find("Skinned") == std::string::npos) effect->SetTechnique(name + "Skinned");
    return true;
}

// Resolves each entry in two steps: the part's palette names a skin bone, and that skin bone names
// a skeleton bone looked up on the instance. Returns the number of matrices written, or 0 without
// a palette or an instance.
int32_t CMesh::BuildPalette(int32_t partIndex, CMeshInstance* instance, const CMatrix& correction,
                            CMatrix palette[kMaxPaletteBones]) const {
    CMeshSkinningInfo* skinning = GetSkinningInfo();
    const BonePalette* list = skinning ? skinning->GetPalette(partIndex) : nullptr;
    if (!list || !instance) return 0;
    const std::vector<SkinBone>& bones = skinning->GetSkinBones();
    int32_t written = 0;
    for (int32_t entry : list->skinBones) {
        if (written >= kMaxPaletteBones) break;
        CMatrix m = CMatrix::Identity();
        // Palette entries and bone indices come from data; a bad one keeps the identity.
        if (entry >= 0 && static_cast<size_t>(entry) < bones.size()) {
            const SkinBone& bone = bones[static_cast<size_t>(entry)];
            if (CBone* node = instance->GetBoneNode(bone.skeletonBone)) {
                CMatrix boneWorld;
                node->GetScaledWorldMatrix(boneWorld);
                // The order of the product matters: the bone's offset comes first, then its
                // current world transform, then the scale correction computed in Render.
                m = bone.offsetMatrix * boneWorld * correction;
            }
        }
        // A bad entry still takes up a slot, so later bones keep their positions. For entries 4,
        // 99, 7 with 50 skin bones, slot 1 is identity and bone 7 still lands in slot 2.
        palette[written++] = m;
    }
    return written;
}

Result CMesh::RenderPart(int32_t partIndex, CMeshInstance* instance, const CMeshRenderParams& params, int32_t pass,
                         bool hardwareSkinning, const CMatrix& correction) {
    CPrimitiveSet* part = GetPart(partIndex);
    if (!part) return kOk;
    CMatrix palette[kMaxPaletteBones];
    // Slots that BuildPalette does not reach must hold valid matrices, since the whole array is
    // uploaded.
    for (CMatrix& m : palette) m = CMatrix::Identity();
    if (GetSkinningInfo() && hardwareSkinning) BuildPalette(partIndex, instance, correction, palette);
    // Without an effect the part is drawn with whatever state the device already has, and no
    // technique or transparency check applies.
    if (!params.UseEffect) return part->Draw();

    // The first effect found wins: the override, the part's own shader, the pipeline's mesh
    // shader, then the renderer's default. With none of them the part is skipped and that counts
    // as success.
    CShaderEffect* effect = params.OverrideEffect;
    if (!effect) {
        CShader* shader = GetPartShader(partIndex, instance);
        CBaseClass* kind = shader ? shader->IsKindOf("CShaderEffect") : nullptr;
        effect = static_cast<CShaderEffect*>(kind);
    }
    if (!effect) effect = GetPipelineMeshShader();
    if (!effect && CRenderer::Get()) effect = CRenderer::Get()->GetDefaultMeshShader();
    if (!effect) return kOk;

    const bool renderTransparent = instance && instance->IsRenderTransparent();
    // Parts are sorted into passes only when the instance mixes in a transparent shader and is not
    // itself drawn as transparent. Then an opaque effect is skipped while TransparentPass is true
    // and drawn while it is false.
    if (!(renderTransparent || !instance || !instance->HasTransparentShader() ||
          effect->IsTransparent() == params.TransparentPass))
        return kOk;

    // The depth pass takes precedence over skinning, so the bone table is not uploaded in that
    // mode.
    const int32_t mode = pass == kMeshPassDepthAndWorldPos ? kTechniqueModeDepth
                         : hardwareSkinning                ? kTechniqueModeSkinned
                                                           : kTechniqueModeNone;
    const bool switched = SelectTechnique(effect, palette, mode);
    Result result = kOk;
    effect->Begin();
    const uint32_t passes = effect->GetPassCount();
    for (uint32_t p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        Result r = part->Draw();
        // A failed draw is remembered but does not leave the loop, so each BeginPass and Begin
        // still gets its matching end call.
        if (Failed(r)) result = r;
        effect->EndPass();
    }
    effect->End();
    if (switched) effect->SetTechnique(m_savedTechnique);
    return result;
}

// Missing an instance, renderer, device or vertex buffer means there is nothing to draw and is
// reported as success.
Result CMesh::Render(CMeshInstance* instance, const CMeshRenderParams& params, int32_t pass) {
    CRenderer* renderer = CRenderer::Get();
    gfx::Device* device = GetD3DDevice();
    if (!instance || !renderer || !device || !m_vertexBuffer) return kOk;
    CMeshSkinningInfo* skinning = GetSkinningInfo();
    CMeshMorphingInfo* morphing = GetMorphingInfo();
    CVertexBuffer* copy = instance->GetVertexBufferCopy();

    bool hardware = instance->UseHardwareSkinning();
    bool software = false;
    if (skinning && skinning->GetHasSoftwareSkinningInfo() && copy)
        software = instance->GetSkinning() == MESH_SKINNING_STATEGY_PreferSoftware || !hardware;
    // An override effect without a skinned technique cannot deform the vertices itself, so
    // skinning moves to the CPU when the instance has a vertex copy to write into.
    if (hardware && params.OverrideEffect && !HasSkinnedTechnique(params.OverrideEffect)) {
        hardware = false;
        software = skinning && copy;
    }

    if (copy) {
        // The steps must run in this order, refresh, morph, then skin, since each works on the
        // copy left by the one before. The instance flags let further passes reuse the result
        // until the flags are cleared.
        if (((software && skinning) || morphing) && !instance->IsCopyRefreshed()) {
            instance->RefreshVertexBufferCopy();
            instance->SetCopyRefreshed(true);
        }
        if (morphing && !instance->IsMorphed()) {
            morphing->ApplyMorphTargets(instance);
            instance->SetMorphed(true);
        }
        if (software && skinning && !instance->IsSkinned()) {
            skinning->ApplySoftwareSkinning(instance);
            instance->SetSkinned(true);
        }
    }

    // With hardware skinning the shader deforms the mesh's own vertices, so the copy is bypassed.
    // Both buffers are drawn with the same indices and declaration, so the copy must keep the
    // mesh's vertex order and layout.
    CVertexBuffer* stream = copy && !hardware ? copy : m_vertexBuffer;
    device->SetStreamSource(0, stream->GetD3DBuffer(), 0, static_cast<uint32_t>(stream->GetVertexSize()));
    device->SetIndices(m_indexBuffer ? m_indexBuffer->GetD3DBuffer() : nullptr);
    device->SetVertexDeclaration(m_declaration ? m_declaration->GetD3DDeclaration() : nullptr);

    CMatrix correction = CMatrix::Identity();
    CMatrix scaled;
    if (!skinning) {
        instance->GetScaledWorldMatrix(scaled);
        renderer->SetWorldMatrix(scaled);
    } else {
        // GetWorldMatrix is read directly below, so pending transform changes have to be applied
        // first.
        if (instance->IsTransformDirty()) instance->UpdateWorldTransform();
        CMatrix normalised = instance->GetWorldMatrix();
        normalised.NormalizeAxes();
        renderer->SetWorldMatrix(normalised);
        if (hardware && instance->HasNonUnitScale()) {
            instance->GetScaledWorldMatrix(scaled);
            const CMatrix& world = instance->GetWorldMatrix();
            CMatrix s = CMatrix::Identity();
            for (int row = 0; row < 3; ++row) {
                const CVector3 a = world.GetAxis(row);
                const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
                // Reciprocal of the axis length: an axis of (0, 3, 4) has length 5 and gives 0.2.
                // A zero-length axis gives 1 to avoid dividing by zero.
                s.m[row][row] = length > 0.0f ? 1.0f / length : 1.0f;
            }
            CMatrix inverse;
            (s * scaled).RigidInverse(inverse);
            // Multiplied last into each palette matrix, this takes the bone transforms back
            // through the inverse and places them with the normalised world matrix. It stays
            // identity when the scale is one or skinning is not done in hardware.
            correction = inverse * normalised;
        }
    }

    Result result = kOk;
    // A part index of -1 draws all parts; one failing part does not stop the rest, and the last
    // failure is returned. An index beyond the list draws nothing and succeeds, because RenderPart
    // finds no part.
    if (params.PartIndex == -1) {
        for (int32_t i = 0; i < static_cast<int32_t>(m_parts.size()); ++i) {
            Result r = RenderPart(i, instance, params, pass, hardware, correction);
            if (Failed(r)) result = r;
        }
    } else {
        result = RenderPart(params.PartIndex, instance, params, pass, hardware, correction);
    }
    renderer->EndInstancedDraw();
    return Failed(result) ? result : kOk;
}

Result CMesh::RenderHighlight(CMeshInstance* instance) {
    CShaderEffect* effect = GetBasicShader("BasicWireframeNormal");
    if (!effect) return kOk;
    const float white[4] = {1, 1, 1, 1};
    effect->SetVectorByName("Color", white);
    CMeshRenderParams params;
    // As an override this effect replaces the shaders of all parts, and Render checks it for a
    // skinned technique like any other override.
    params.OverrideEffect = effect;
    return Render(instance, params, kMeshPassColor);
}

// ---- Picking ----

float CMesh::Pick(float bestDistance, const CRay& ray, CMeshInstance* instance) {
    // The result is the smaller of bestDistance and the nearest hit, so calls can be chained over
    // several meshes. Starting at 50 with hits at 60, 20 and 35 returns 20. The ray is used as
    // given and must be in the same space as the chosen buffer.
    CVertexBuffer* source = m_vertexBuffer;
    if (instance && instance->GetVertexBufferCopy() &&
        (instance->UseHardwareSkinning() || instance->NeedsSoftwareSkinning())) {
        // Hardware skinning leaves no deformed positions in memory, so the copy is skinned on the
        // CPU here. This sets the same flags that Render checks.
        if (!instance->IsCopyRefreshed()) {
            instance->RefreshVertexBufferCopy();
            instance->SetCopyRefreshed(true);
        }
        CMeshSkinningInfo* skinning = GetSkinningInfo();
        if (skinning && !instance->IsSkinned()) {
            skinning->ApplySoftwareSkinning(instance);
            instance->SetSkinned(true);
        }
        source = instance->GetVertexBufferCopy();
    }
    if (!source || Failed(source->Lock())) return bestDistance;
    const auto* bytes = static_cast<const uint8_t*>(source->GetLockedData());
    const int32_t stride = source->GetVertexSize();
    const int32_t vertexCount = source->GetVertexCount();
    const uint32_t* indices = nullptr;
    if (m_indexBuffer && !Failed(m_indexBuffer->Lock())) indices = m_indexBuffer->GetLockedData();

    // Maps the n-th corner of a part to a vertex number, through the indices when it has them. The
    // sum is done in 64 bits, so large ranges cannot wrap around before the range checks.
    auto vertexOf = [&](const CPrimitiveSet* part, int64_t n, int64_t& out) {
        if (part->IsIndexed()) {
            const int64_t at = part->GetStartIndex() + n;
            if (!indices || at < 0 || at >= m_indexCount) return false;
            out = indices[at];
        } else {
            out = part->GetStartVertex() + n;
        }
        return out >= 0 && out < vertexCount;
    };
    auto positionOf = [&](int64_t v) {
        const auto* p = reinterpret_cast<const float*>(bytes + static_cast<size_t>(v) * stride);
        return CVector3(p[0], p[1], p[2]);
    };

    for (CPrimitiveSet* part : m_parts) {
        if (!part) continue;
        const int32_t kind = part->GetPrimitiveKind();
        if (kind != kPrimitiveTriangleList && kind != kPrimitiveTriangleStrip && kind != kPrimitiveTriangleFan)
            continue;
        for (int64_t k = 0; k < part->GetPrimitiveCount(); ++k) {
            int64_t n0, n1, n2;
            // For k = 2 the corners are 6, 7, 8 in a list, 2, 3, 4 in a strip and 0, 3, 4 in a
            // fan.
            if (kind == kPrimitiveTriangleList) n0 = 3 * k, n1 = 3 * k + 1, n2 = 3 * k + 2;
            else if (kind == kPrimitiveTriangleStrip) n0 = k, n1 = k + 1, n2 = k + 2;
            else n0 = 0, n1 = k + 1, n2 = k + 2;
            int64_t v0, v1, v2;
            // Ranges come from data: a triangle reaching outside the buffers is skipped.
            if (!vertexOf(part, n0, v0) || !vertexOf(part, n1, v1) || !vertexOf(part, n2, v2)) continue;
            const CVector3 p0 = positionOf(v0), p1 = positionOf(v1), p2 = positionOf(v2);
            // Skips list triangles that face away from the ray, are edge-on or have no area.
            // Winding alternates along a strip, so the same test would drop every other visible
            // triangle there; fans are not tested either.
            if (kind == kPrimitiveTriangleList) {
                const CVector3 normal = (p1 - p0).Cross(p2 - p0);
                if (normal.Dot(ray.direction) >= 0.0f) continue;
            }
            float t = 0, u = 0, v = 0;
            if (IntersectRayTriangle(ray.origin, ray.direction, p0, p1, p2, t, u, v) && t < bestDistance)
                bestDistance = t;
        }
    }
    if (indices) m_indexBuffer->Unlock();
    source->Unlock();
    return bestDistance;
}

}  // namespace brisko
