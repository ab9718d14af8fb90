/*
 * Packs many decoration meshes into one shared mesh, so that they can be drawn as at most two
 * index ranges. Initialize builds the vertex layout and the mesh; LockBuffers must then succeed
 * before AddObject can copy an object in, and UpdateDrawRanges turns the index range into draw
 * parts. Vertices, indices and matrix slots are handed out by Allocate and given back from the
 * oldest end by Free. An object moves either by having its positions rewritten in the vertex
 * buffer or, with m_hasMatrices, by having its entries in m_bones rewritten, which its vertices
 * select by index.
 */
#include "decorations/CBatchRenderBuffer.h"

#include <algorithm>
#include <cstring>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "core/ResultCodes.h"
#include "decorations/CDecorationMeshInstance.h"
#include "decorations/CDecorationObject.h"
#include "platform/gfx/Effect.h"
#include "render/CIndexBuffer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBatchRenderBuffer, CBaseClass, false)

void CBatchRenderBuffer::RegisterProperties(CClassInfo* ci) {
    using C = CBatchRenderBuffer;
    // Wraps the registrations below, using the CPropertyInfo they return, because these values
    // describe a running batch and are not to be saved with the data.
    auto runtime = [](CPropertyInfo* p) {
        p->SetSaved(false);
        p->SetEditorFlag(0);
    };
    // The limits and HasMatrices only before Initialize.
    runtime(RegisterValueProperty<int32_t, C>(ci, "MaximumVertexCount", &C::GetMaximumVertexCount,
                                              &C::SetMaximumVertexCount, nullptr, 0));
    runtime(RegisterValueProperty<int32_t, C>(ci, "MaximumIndexCount", &C::GetMaximumIndexCount,
                                              &C::SetMaximumIndexCount, nullptr, 0));
    runtime(RegisterValueProperty<bool, C>(ci, "HasMatrices", &C::GetHasMatrices, &C::SetHasMatrices, nullptr, false));
    runtime(RegisterValueProperty<bool, C>(ci, "IsCyclic", &C::GetIsCyclic, &C::SetIsCyclic, &C::SetIsCyclic, true));
    runtime(RegisterValueProperty<bool, C>(ci, "IsFull", &C::GetIsFull, &C::SetIsFull, &C::SetIsFull, false));
    runtime(RegisterValueProperty<bool, C>(ci, "IsEmpty", &C::GetIsEmpty, &C::SetIsEmpty, &C::SetIsEmpty, true));
    runtime(RegisterPointerProperty<CShaderGroup, C>(ci, "ShaderGroup", "CShaderGroup", &C::m_shaderGroup,
                                                     &C::GetShaderGroup, &C::SetShaderGroup, &C::SetShaderGroup));
}

CBatchRenderBuffer::~CBatchRenderBuffer() { m_shaderGroup.Reset(); }

CShaderGroup* CBatchRenderBuffer::GetShaderGroup() const { return static_cast<CShaderGroup*>(m_shaderGroup.Get()); }
void CBatchRenderBuffer::SetShaderGroup(CShaderGroup* group) { m_shaderGroup.Set(group); }

Result CBatchRenderBuffer::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    if (m_hasMatrices) {
        // ComputeBoneMatrices and the other writers index m_bones directly without growing it, so
        // it gets its full length here.
        m_bones.assign(kMatrixSlots, CMatrix::Identity());
        m_transformed.assign(kMatrixSlots, CMatrix::Identity());
    }
    m_instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    m_instance->Initialize();
    // The instance receives the group at this point. SetShaderGroup changes just m_shaderGroup, so
    // the group has to be set before Initialize.
    m_instance->SetShaderGroup(GetShaderGroup());
    m_instance->SetName("BatchMesh");

    // Position, [texture coordinate], colour, [blend index]; 32, 48 or 64 bytes.
    m_declaration = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    m_declaration->SetElementCount(2 + (m_usingUV ? 1 : 0) + (m_hasMatrices ? 1 : 0));
    int32_t element = 0;
    uint16_t offset = 0;
    m_declaration->SetElement(element++, offset, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
    offset += 16;
    if (m_usingUV) {
        m_declaration->SetElement(element++, offset, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0);
        // A Float2 fills 8 bytes, but the offset moves on by 16, which keeps the following
        // elements on 16-byte steps. AddObject copies source vertices byte for byte, so their
        // layout has to use the same spacing.
        offset += 16;
    }
    m_colorOffset = offset;
    m_declaration->SetElement(element++, offset, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
    offset += 16;
    m_blendOffset = 0;
    if (m_hasMatrices) {
        // WriteMatrixSlots writes the slot number at this offset. With texture coordinates it is
        // 48, without them 32.
        m_blendOffset = offset;
        m_declaration->SetElement(element++, offset, VERTEX_TYPE_Float4, VERTEX_USAGE_BlendIndices, 0);
        offset += 16;
    }
    m_stride = offset;
    m_declaration->SetStride(m_stride);
    m_declaration->Initialize();

    m_mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    m_mesh->SetVertexCount(m_maximumVertexCount);
    m_mesh->SetIndexCount(m_maximumIndexCount);
    m_mesh->SetVertexSize(m_stride);
    m_mesh->SetVertexDeclaration(m_declaration);
    m_mesh->Initialize();

    m_instance->SetMesh(m_mesh);
    m_instance->SetLocalMatrix(CMatrix::Identity());
    return kOk;
}

// The pointers are cleared after shutdown, so a second call skips them, and methods that test
// m_mesh, such as LockBuffers and UpdateDrawRanges, return early.
Result CBatchRenderBuffer::Uninitialize() {
    if (m_declaration) m_declaration->Uninitialize();
    m_declaration = nullptr;
    if (m_instance) m_instance->Uninitialize();
    m_instance = nullptr;
    if (m_mesh) m_mesh->Uninitialize();
    m_mesh = nullptr;
    m_shaderGroup.Reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Resets the bookkeeping alone: the buffer contents stay, and so do the batch positions stored in
// the objects. It also lifts the full state of a buffer that is not cyclic.
void CBatchRenderBuffer::Reset() {
    m_isFull = false;
    m_isEmpty = true;
    m_vertexRange.Clear();
    m_indexRange.Clear();
    if (m_hasMatrices) m_matrixRange.Clear();
}

uint8_t* CBatchRenderBuffer::BatchVertices() const {
    CVertexBuffer* vb = m_mesh ? m_mesh->GetVertexBuffer() : nullptr;
    return vb ? static_cast<uint8_t*>(vb->GetLockedData()) : nullptr;
}

uint32_t* CBatchRenderBuffer::BatchIndices() const {
    CIndexBuffer* ib = m_mesh ? m_mesh->GetIndexBuffer() : nullptr;
    return ib ? ib->GetLockedData() : nullptr;
}

// Both buffers count: with one of the two locked this is still false, and LockBuffers treats that
// as a failure.
bool CBatchRenderBuffer::IsLocked() const { return BatchVertices() && BatchIndices(); }

bool CBatchRenderBuffer::LockBuffers() {
    if (!m_mesh) return false;
    if (CVertexBuffer* vb = m_mesh->GetVertexBuffer()) vb->Lock();
    if (CIndexBuffer* ib = m_mesh->GetIndexBuffer()) ib->Lock();
    if (IsLocked()) return true;
    // The flag limits the warning to one per batch buffer, since a failing lock could otherwise
    // repeat it on every attempt.
    if (!m_lockFailureReported) {
        m_lockFailureReported = true;
        Warn("A batch buffer could not be locked: its objects are not added or updated while it stays so.");
    }
    return false;
}

// Tests each buffer separately, so it also releases a half-finished lock, where LockBuffers got
// one buffer and not the other.
void CBatchRenderBuffer::UnlockBuffers() {
    if (!m_mesh) return;
    if (CVertexBuffer* vb = m_mesh->GetVertexBuffer(); vb && vb->GetLockedData()) vb->Unlock();
    if (CIndexBuffer* ib = m_mesh->GetIndexBuffer(); ib && ib->GetLockedData()) ib->Unlock();
}

// Reserves count consecutive elements in range and returns the first, or sets m_isFull and returns
// -1. Live data lies in [tail, head); after a wrap, the older part lies in [wrappedTail,
// wrappedHead) and new data grows from 0 towards it. The used field is left to the caller. Nothing
// here clears m_isFull; RemoveObject and Reset do that.
int32_t CBatchRenderBuffer::Allocate(int32_t count, int32_t capacity, CBatchRange& range) {
    const int32_t end = range.head + count;
    // After a wrap, the head must stay below the oldest live element. With wrappedTail 40 and head
    // 20, a request for 20 ends at 40 and is refused, while 19 fits.
    if (range.wrappedTail != -1 && end >= range.wrappedTail) {
        m_isFull = true;
        return -1;
    }
    // The comparison is strict, so the head stays below capacity: with capacity 100 and head 90, a
    // request for 9 fits and one for 10 does not.
    if (end < capacity) {
        const int32_t start = range.head;
        range.head = end;
        return start;
    }
    // Wraps to the front if the request fits below the tail. With capacity 100, tail 40 and head
    // 90, a request for 20 would end at 110, so 40 to 90 becomes the wrapped part, the new part is
    // 0 to 20, and 0 is returned. Objects are not split across the end.
    if (m_isCyclic && count < range.tail) {
        range.wrappedTail = range.tail;
        range.wrappedHead = range.head;
        range.tail = 0;
        range.head = count;
        return 0;
    }
    m_isFull = true;
    return -1;
}

// AddObject reserves this many matrix slots and RemoveObject frees the same number by asking
// again, so the object's bone node count and skinning info must not change while it is in the
// batch.
int32_t CBatchRenderBuffer::SlotCount(CDecorationObject* object) {
    CDecorationMeshInstance* instance = object ? object->GetMeshInstance() : nullptr;
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    if (mesh && mesh->GetSkinningInfo()) return static_cast<int32_t>(instance->GetBoneNodes().size());
    return 1;
}

// Writes world-space positions over the batch vertices and leaves the other elements alone. It
// reads the untouched source mesh each time, so repeated updates do not accumulate rounding
// errors.
void CBatchRenderBuffer::TransformPositions(CDecorationObject* object, const uint8_t* source, int32_t sourceStride,
                                            uint8_t* batch, int32_t vertexCount, float trackPosition) {
    CMatrix world;
    object->GetMeshInstance()->GetScaledWorldMatrix(world);
    for (int32_t i = 0; i < vertexCount; ++i) {
        float p[3];
        std::memcpy(p, source + static_cast<size_t>(i) * sourceStride, sizeof p);
        float out[4];
        // Row vector times matrix: row 3 holds the translation, and an affine matrix gives 1 in
        // the fourth component. The track position is then added to z.
        for (int c = 0; c < 4; ++c)
            out[c] = p[0] * world.m[0][c] + p[1] * world.m[1][c] + p[2] * world.m[2][c] + world.m[3][c];
        out[2] += trackPosition;
        std::memcpy(batch + static_cast<size_t>(i) * m_stride, out, sizeof out);
    }
}

namespace {
// The bone node's transform relative to the mesh instance (each node's scale, then its local
// matrix, up the chain).
CMatrix BoneToInstance(CSceneNode* bone, CSceneNode* instance) {
    CMatrix m = CMatrix::Identity();
    // Stops before the instance itself, whose world matrix ComputeBoneMatrices multiplies in
    // afterwards. Parents are multiplied on the right because vectors are rows, so the bone's own
    // transform applies first.
    for (CSceneNode* node = bone; node && node != instance; node = node->GetParent()) {
        auto* frame = dynamic_cast<CSceneFrame*>(node);
        if (!frame) break;
        CMatrix scale;
        const CVector3& s = frame->GetScale();
        scale.SetScale(s.x, s.y, s.z);
        m = m * (scale * frame->GetLocalMatrix());
    }
    return m;
}
}  // namespace

// Fills the object's slots in m_bones. The slot follows the skeleton bone number, not the position
// in the skin bone list: with firstSlot 10, skeleton bone 3 goes to slot 13. WriteMatrixSlots uses
// the same rule, so the two must change together. The caller must have checked that the mesh has
// skinning info.
void CBatchRenderBuffer::ComputeBoneMatrices(CDecorationObject* object, int32_t firstSlot, float trackPosition) {
    CDecorationMeshInstance* instance = object->GetMeshInstance();
    CMeshSkinningInfo* skin = instance->GetMesh()->GetSkinningInfo();
    CMatrix world;
    instance->GetScaledWorldMatrix(world);
    const int32_t nodes = static_cast<int32_t>(instance->GetBoneNodes().size());
    for (const SkinBone& bone : skin->GetSkinBones()) {
        const int32_t n = bone.skeletonBone;
        CBone* node = n >= 0 && n < nodes ? instance->GetBoneNode(n) : nullptr;
        // A bone without a node or past the matrix array is skipped, and its slot keeps whatever
        // it held before.
        if (!node || firstSlot + n >= kMatrixSlots) continue;
        // Read from left to right: the offset matrix is applied first, then the bone's path up to
        // the instance, then the instance's world matrix.
        CMatrix m = bone.offsetMatrix * BoneToInstance(node, instance) * world;
        m.m[3][2] += trackPosition;
        m_bones[static_cast<size_t>(firstSlot + n)] = m;
    }
}

// Binds each vertex to a single matrix slot and fills the matrices. Positions stay as copied from
// the source, so later movement needs new matrices but no new vertex data.
void CBatchRenderBuffer::WriteMatrixSlots(uint8_t* batch, CDecorationObject* object, int32_t slots, int32_t firstSlot,
                                          int32_t vertexCount, float trackPosition) {
    CDecorationMeshInstance* instance = object->GetMeshInstance();
    CMeshSkinningInfo* skin = instance->GetMesh()->GetSkinningInfo();
    auto writeIndex = [&](int32_t vertex, int32_t slot) {
        const float v = static_cast<float>(slot);
        // The slot number is repeated in all four components of the Float4 element.
        const float index[4] = {v, v, v, v};
        std::memcpy(batch + static_cast<size_t>(vertex) * m_stride + m_blendOffset, index, sizeof index);
    };
    // Every vertex starts on the object's first slot; a bone with a node moves its own.
    for (int32_t i = 0; i < vertexCount; ++i) writeIndex(i, firstSlot);
    if (skin) {
        ComputeBoneMatrices(object, firstSlot, trackPosition);
        const std::vector<SkinBone>& bones = skin->GetSkinBones();
        const int32_t nodes = static_cast<int32_t>(instance->GetBoneNodes().size());
        for (const SkinVertex& v : skin->SkinVertices()) {
            // Bones are taken in order: the last one naming the vertex decides.
            int32_t lastBone = -1, slot = firstSlot;
            for (const SkinInfluence& in : v.influences) {
                // Requires rising bone numbers, so the highest one in range wins whatever the
                // order of the influences. For 2, 5, 3 the vertex takes bone 5, because 3 is
                // skipped after it.
                if (in.skinBone <= lastBone || in.skinBone >= static_cast<int32_t>(bones.size())) continue;
                lastBone = in.skinBone;
                const int32_t n = bones[static_cast<size_t>(in.skinBone)].skeletonBone;
                // A missing node or one past the object's slots keeps the vertex on the first slot.
                const bool valid = n >= 0 && n < nodes && n < slots && instance->GetBoneNode(n) &&
                                   firstSlot + n < kMatrixSlots;
                slot = valid ? firstSlot + n : firstSlot;
            }
            // With no usable influence, the vertices keep the first slot written above.
            if (lastBone < 0) continue;
            // One skin vertex can stand for several mesh vertices; numbers outside the mesh are
            // ignored so that writes stay within the object's own block.
            for (int32_t use : v.uses)
                if (use >= 0 && use < vertexCount) writeIndex(use, slot);
        }
    } else {
        CMatrix m;
        instance->GetScaledWorldMatrix(m);
        m.m[3][2] += trackPosition;
        m_bones[static_cast<size_t>(firstSlot)] = m;
    }
    // UpdateObject reads this slot back to find which matrices to replace.
    object->SetBatchFirstMatrix(firstSlot);
    m_matrixRange.used += slots;
}

// Replaces the colours with a blend between the object's black and white colours, so objects with
// different tints can share one batch. It runs after the raw vertex copy, which would otherwise
// overwrite the result.
void CBatchRenderBuffer::BakeColors(CDecorationObject* object, const uint8_t* source, int32_t sourceStride,
                                    const uint32_t* indices, uint8_t* batch) {
    CDecorationMeshInstance* instance = object->GetMeshInstance();
    CMesh* mesh = instance->GetMesh();
    CVertexDeclaration* declaration = mesh->GetVertexDeclaration();
    // Offset 0 counts as having no colour element, since the code returns early on it. The same
    // goes for an effect that lacks either colour parameter; the copied colours then stay as they
    // are.
    const int32_t sourceColor = declaration ? declaration->GetOffset(VERTEX_USAGE_Color, 0) : 0;
    CShaderGroup* group = instance->GetShaderGroup();
    CShader* first = group && group->GetShaderCount() > 0 ? group->GetShader(0) : nullptr;
    CBaseClass* kind = first ? first->IsKindOf("CShaderEffect") : nullptr;
    gfx::Effect* fx = kind ? static_cast<CShaderEffect*>(kind)->GetD3DEffect() : nullptr;
    if (sourceColor == 0 || !fx || !fx->GetParameterByName(nullptr, "BlackColor") ||
        !fx->GetParameterByName(nullptr, "WhiteColor"))
        return;
    // Vertices that the first part does not use keep their copied colour.
    CPrimitiveSet* range = mesh->GetPart(0);
    if (!range || !indices) return;
    const CColor& white = object->GetWhiteColor();
    const CColor& black = object->GetBlackColor();
    const int32_t vertexCount = mesh->GetVertexCount();
    // The range comes from the mesh: bounded by the index count, each index by the vertex count.
    const int64_t start = std::max<int64_t>(range->GetStartIndex(), 0);
    const int64_t end = std::min<int64_t>(start + 3LL * range->GetPrimitiveCount(), mesh->GetIndexCount());
    for (int64_t i = start; i < end; ++i) {
        const uint32_t v = indices[i];
        if (v >= static_cast<uint32_t>(vertexCount)) continue;
        float c[4];
        std::memcpy(c, source + static_cast<size_t>(v) * sourceStride + sourceColor, sizeof c);
        // The red channel is the blend factor and alpha passes through. With black 0.2, white 1.0
        // and red 0.5, the result is 0.6. Reading from the source rather than the batch gives a
        // vertex shared by several triangles the same result each time.
        const float g = c[0];
        const float out[4] = {black.r + (white.r - black.r) * g, black.g + (white.g - black.g) * g,
                              black.b + (white.b - black.b) * g, c[3]};
        std::memcpy(batch + static_cast<size_t>(v) * m_stride + m_colorOffset, out, sizeof out);
    }
}

// Copies an object into the batch, provided that the batch is locked and the vertices, indices and
// any matrix slots fit. It returns nothing: a caller sees a lack of room through m_isFull.
void CBatchRenderBuffer::AddObject(float trackPosition, CDecorationObject* object) {
    CDecorationMeshInstance* instance = object ? object->GetMeshInstance() : nullptr;
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    uint8_t* batchVertices = BatchVertices();
    uint32_t* batchIndices = BatchIndices();
    if (!mesh || !batchVertices || !batchIndices) return;
    CVertexBuffer* vb = mesh->GetVertexBuffer();
    CIndexBuffer* ib = mesh->GetIndexBuffer();
    if (vb) vb->Lock();
    if (ib) ib->Lock();
    const auto* source = vb ? static_cast<const uint8_t*>(vb->GetLockedData()) : nullptr;
    const uint32_t* indices = ib ? ib->GetLockedData() : nullptr;
    const int32_t vertexCount = mesh->GetVertexCount();
    const int32_t indexCount = mesh->GetIndexCount();
    const int32_t sourceStride = mesh->GetVertexSize();
    const int32_t slots = m_hasMatrices ? SlotCount(object) : 0;

    // Space is reserved on copies, which are stored back once all the reservations succeed. If the
    // vertices fit but the indices do not, the members still describe the old state.
    CBatchRange vertices = m_vertexRange, indexRange = m_indexRange, matrices = m_matrixRange;
    int32_t v = -1, i = -1, j = -1;
    if (source && (indexCount == 0 || indices)) {
        v = Allocate(vertexCount, m_maximumVertexCount, vertices);
        if (!m_isFull) i = Allocate(indexCount, m_maximumIndexCount, indexRange);
        if (!m_isFull && m_hasMatrices) j = Allocate(slots, kMatrixSlots, matrices);
    }
    // A buffer that was already full on entry also fails this test, even if the object would fit.
    if (source && !m_isFull && v >= 0 && i >= 0) {
        m_vertexRange = vertices;
        m_indexRange = indexRange;
        m_matrixRange = matrices;
        m_isEmpty = false;
        uint8_t* batch = batchVertices + static_cast<size_t>(v) * m_stride;
        // Takes the shorter of the two strides, so a longer source vertex loses its tail and a
        // shorter one does not read past its end.
        const int32_t copy = std::min(m_stride, sourceStride);
        for (int32_t k = 0; k < vertexCount; ++k)
            std::memcpy(batch + static_cast<size_t>(k) * m_stride, source + static_cast<size_t>(k) * sourceStride,
                        static_cast<size_t>(copy));
        object->SetBatchFirstVertex(v);
        m_vertexRange.used += vertexCount;
        // Mesh indices count from the object's own first vertex, so they are shifted: with the
        // object placed at vertex 100, index 5 becomes 105.
        for (int32_t k = 0; k < indexCount; ++k) batchIndices[i + k] = indices[k] + static_cast<uint32_t>(v);
        m_indexRange.used += indexCount;
        if (m_hasMatrices)
            WriteMatrixSlots(batch, object, slots, j, vertexCount, trackPosition);
        else
            TransformPositions(object, source, sourceStride, batch, vertexCount, trackPosition);
        BakeColors(object, source, sourceStride, indices, batch);
    }
    if (vb && source) vb->Unlock();
    if (ib && indices) ib->Unlock();
}

// Follows an object's movement without touching its indices or colours. With matrices it changes
// m_bones and needs no locked batch buffer; otherwise it rewrites the positions and returns early
// if the vertices are not locked.
void CBatchRenderBuffer::UpdateObject(float trackPosition, CDecorationObject* object) {
    CDecorationMeshInstance* instance = object ? object->GetMeshInstance() : nullptr;
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    if (!mesh) return;
    if (m_hasMatrices) {
        // RemoveObject sets this to -1, so an object that has been taken out is skipped here.
        const int32_t j = object->GetBatchFirstMatrix();
        if (j < 0 || j >= kMatrixSlots) return;
        if (mesh->GetSkinningInfo()) {
            ComputeBoneMatrices(object, j, trackPosition);
        } else {
            CMatrix m;
            instance->GetScaledWorldMatrix(m);
            m.m[3][2] += trackPosition;
            m_bones[static_cast<size_t>(j)] = m;
        }
        return;
    }
    uint8_t* batchVertices = BatchVertices();
    CVertexBuffer* vb = mesh->GetVertexBuffer();
    if (!batchVertices || !vb || object->GetBatchFirstVertex() < 0) return;
    vb->Lock();
    if (const auto* source = static_cast<const uint8_t*>(vb->GetLockedData())) {
        TransformPositions(object, source, mesh->GetVertexSize(),
                           batchVertices + static_cast<size_t>(object->GetBatchFirstVertex()) * m_stride,
                           mesh->GetVertexCount(), trackPosition);
        vb->Unlock();
    }
}

namespace {
// Releases n elements from the oldest end without knowing whose they are, so objects must leave in
// the order in which they were added. After a wrap, the oldest data is in the wrapped part.
void Free(CBatchRange& r, int32_t n) {
    r.used -= n;
    if (r.wrappedTail == -1) {
        r.tail += n;
    } else {
        r.wrappedTail += n;
        // Once the wrapped part is used up, the range is a single block again: a part from 40 to
        // 90 ends when 50 elements have been freed.
        if (r.wrappedTail == r.wrappedHead) r.wrappedTail = r.wrappedHead = -1;
    }
}
}  // namespace

void CBatchRenderBuffer::RemoveObject(CDecorationObject* object) {
    CDecorationMeshInstance* instance = object ? object->GetMeshInstance() : nullptr;
    CMesh* mesh = instance ? instance->GetMesh() : nullptr;
    object->SetBatchFirstVertex(-1);
    object->SetBatchQueueSlot(-1);
    if (mesh) {
        // The amounts are read from the mesh again, so its vertex and index counts must still be
        // those that AddObject reserved.
        Free(m_vertexRange, mesh->GetVertexCount());
        Free(m_indexRange, mesh->GetIndexCount());
    }
    if (m_hasMatrices) {
        Free(m_matrixRange, SlotCount(object));
        object->SetBatchFirstMatrix(-1);
    }
    // A cyclic buffer can reuse the freed space at once. One that is not cyclic stays full until
    // its last vertex is gone and Reset starts it from 0.
    if (m_isCyclic) m_isFull = false;
    if (m_vertexRange.used == 0) Reset();
}

// Adding and removing objects moves the ranges but not the mesh parts, so this has to run
// afterwards for the draw to match.
void CBatchRenderBuffer::UpdateDrawRanges() {
    if (!m_mesh) return;
    const int32_t aStart = m_indexRange.tail, aLength = m_indexRange.head - m_indexRange.tail;
    const int32_t bStart = m_indexRange.wrappedTail, bLength = m_indexRange.wrappedHead - m_indexRange.wrappedTail;
    struct Region {
        int32_t start, length;
    };
    // A wrapped range leaves a gap between its two pieces, so it needs two parts. Indices 0 to 30
    // and 60 to 90 give two parts of 10 triangles, starting at 0 and 60.
    Region regions[2];
    int32_t count = 0;
    if (aLength > 0) regions[count++] = {aStart, aLength};
    if (bStart != -1 && bLength > 0) regions[count++] = {bStart, bLength};
    // Unchanged ranges keep their draw records.
    bool same = m_mesh->GetPartCount() == count;
    for (int32_t k = 0; same && k < count; ++k) {
        CPrimitiveSet* part = m_mesh->GetPart(k);
        same = part && part->GetStartIndex() == regions[k].start && part->GetPrimitiveCount() == regions[k].length / 3;
    }
    if (same) return;
    m_mesh->SetPartCount(count);
    // The indices in a part may refer to vertices anywhere in the shared buffer, so the maximum
    // vertex count is passed instead of the number in use.
    for (int32_t k = 0; k < count; ++k)
        m_mesh->CreateIndexedPart(k, regions[k].length / 3, m_maximumVertexCount, regions[k].start);
}

}  // namespace brisko
