#pragma once
// One batch mesh: a dynamic vertex and index buffer shared by many decorations, allocated as
// rings of vertices, indices and (with matrices) 28 matrix slots; objects are written once
// when they enter, their slots refreshed while they animate, and freed in entry order.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CDecorationObject;
class CMesh;
class CMeshInstance;
class CShaderGroup;
class CVertexDeclaration;

// Allocation state of one ring: live items [tail, head), after a wrap preceded by the older
// [wrappedTail, wrappedHead).
struct CBatchRange {
    int32_t used = 0;
    int32_t tail = 0;
    int32_t head = 0;
    int32_t wrappedTail = -1;
    int32_t wrappedHead = -1;
    void Clear() { *this = CBatchRange(); }
    bool operator==(const CBatchRange&) const = default;
};

class CBatchRenderBuffer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBatchRenderBuffer, CBaseClass)
public:
    static constexpr int32_t kMatrixSlots = 28;

    CBatchRenderBuffer() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBatchRenderBuffer() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void Reset();
    // Locks both batch buffers whole; true when both are locked.
    bool LockBuffers();
    void UnlockBuffers();
    bool IsLocked() const;
    void AddObject(float trackPosition, CDecorationObject* object);
    void RemoveObject(CDecorationObject* object);
    void UpdateObject(float trackPosition, CDecorationObject* object);
    void UpdateDrawRanges();
    // Start of a run of `count` items in the ring, or -1 (IsFull set).
    int32_t Allocate(int32_t count, int32_t capacity, CBatchRange& range);

    int32_t GetMaximumVertexCount() const { return m_maximumVertexCount; }
    void SetMaximumVertexCount(int32_t n) { m_maximumVertexCount = n; }
    int32_t GetMaximumIndexCount() const { return m_maximumIndexCount; }
    void SetMaximumIndexCount(int32_t n) { m_maximumIndexCount = n; }
    bool GetHasMatrices() const { return m_hasMatrices; }
    void SetHasMatrices(bool on) { m_hasMatrices = on; }
    bool GetIsCyclic() const { return m_isCyclic; }
    void SetIsCyclic(bool on) { m_isCyclic = on; }
    bool GetIsFull() const { return m_isFull; }
    void SetIsFull(bool on) { m_isFull = on; }
    bool GetIsEmpty() const { return m_isEmpty; }
    void SetIsEmpty(bool on) { m_isEmpty = on; }
    CShaderGroup* GetShaderGroup() const;
    void SetShaderGroup(CShaderGroup* group);
    bool GetUsingUV() const { return m_usingUV; }
    void SetUsingUV(bool on) { m_usingUV = on; }

    CMeshInstance* GetBatchMeshInstance() const { return m_instance; }
    CMesh* GetBatchMesh() const { return m_mesh; }
    CVertexDeclaration* GetVertexDeclaration() const { return m_declaration; }
    int32_t GetStride() const { return m_stride; }
    int32_t GetColorOffset() const { return m_colorOffset; }
    int32_t GetBlendIndexOffset() const { return m_blendOffset; }
    const std::vector<CMatrix>& GetBoneMatrices() const { return m_bones; }
    std::vector<CMatrix>& TransformedBoneMatrices() { return m_transformed; }
    const CBatchRange& GetVertexRange() const { return m_vertexRange; }
    const CBatchRange& GetIndexRange() const { return m_indexRange; }
    const CBatchRange& GetMatrixRange() const { return m_matrixRange; }
    CBatchRange& VertexRange() { return m_vertexRange; }
    CBatchRange& IndexRange() { return m_indexRange; }
    CBatchRange& MatrixRange() { return m_matrixRange; }
    // Matrix slots an object takes: its bone nodes when its mesh is skinned, else 1.
    static int32_t SlotCount(CDecorationObject* object);

private:
    void WriteMatrixSlots(uint8_t* batch, CDecorationObject* object, int32_t slots, int32_t firstSlot,
                          int32_t vertexCount, float trackPosition);
    void ComputeBoneMatrices(CDecorationObject* object, int32_t firstSlot, float trackPosition);
    void TransformPositions(CDecorationObject* object, const uint8_t* source, int32_t sourceStride, uint8_t* batch,
                            int32_t vertexCount, float trackPosition);
    void BakeColors(CDecorationObject* object, const uint8_t* source, int32_t sourceStride, const uint32_t* indices,
                    uint8_t* batch);
    uint8_t* BatchVertices() const;
    uint32_t* BatchIndices() const;

    int32_t m_maximumVertexCount = 0;
    int32_t m_maximumIndexCount = 0;
    bool m_hasMatrices = false;
    bool m_isCyclic = true;
    bool m_isFull = false;
    bool m_isEmpty = true;
    CObjectRef m_shaderGroup;
    CMeshInstance* m_instance = nullptr;        // owned
    CMesh* m_mesh = nullptr;                    // owned
    CVertexDeclaration* m_declaration = nullptr;   // owned
    std::vector<CMatrix> m_bones;
    std::vector<CMatrix> m_transformed;
    CBatchRange m_vertexRange;
    CBatchRange m_indexRange;
    CBatchRange m_matrixRange;
    bool m_usingUV = false;
    int32_t m_stride = 32;
    int32_t m_colorOffset = 16;
    int32_t m_blendOffset = 0;
    bool m_lockFailureReported = false;
};

}  // namespace brisko
