/*
 * Holds plain settings that a batch manager reads when it builds its containers. A swap is filled
 * with its source and batch shader assets, added to the batch data, and the data is then handed to
 * the manager. The number setters only store their value without checking it, so changing one does
 * not touch buffers that already exist.
 */
#pragma once
// Tuning of decoration batching: buffers per container, vertex and index totals, and the
// shader swaps (a decoration drawn with the source shader is batched with the batch shader).
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShaderEffectAsset;

class CBatchBufferSwapData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBatchBufferSwapData, CBaseClass)
public:
    CBatchBufferSwapData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBatchBufferSwapData() override;

    CShaderEffectAsset* GetSourceShaderAsset() const;
    void SetSourceShaderAsset(CShaderEffectAsset* asset);
    CShaderEffectAsset* GetBatchShaderAsset() const;
    void SetBatchShaderAsset(CShaderEffectAsset* asset);
    bool GetUsingUV() const { return m_usingUV; }
    void SetUsingUV(bool on) { m_usingUV = on; }

private:
    CObjectRef m_source;
    CObjectRef m_batch;
    bool m_usingUV = false;
};

class CBatchData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBatchData, CBaseClass)
public:
    CBatchData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBatchData() override;

    int32_t GetBatchRenderBufferCount() const { return m_bufferCount; }
    void SetBatchRenderBufferCount(int32_t n) { m_bufferCount = n; }
    int32_t GetMaximumVertexCount() const { return m_vertexCount; }
    void SetMaximumVertexCount(int32_t n) { m_vertexCount = n; }
    int32_t GetMaximumIndexCount() const { return m_indexCount; }
    void SetMaximumIndexCount(int32_t n) { m_indexCount = n; }

    int32_t GetSwapCount() const { return static_cast<int32_t>(m_swaps.Count()); }
    CBatchBufferSwapData* GetSwapAt(int32_t index) const;
    void AddSwap(CBatchBufferSwapData* swap) { m_swaps.Add(swap); }
    void ClearSwaps() { m_swaps.Clear(); }
    void InsertSwap(int32_t index, CBatchBufferSwapData* swap);
    void RemoveSwapAt(int32_t index);
    // A negative count becomes 0 before the cast; -1 would otherwise turn into the largest size_t
    // and ask for an impossible amount of memory.
    void ReserveSwaps(int32_t n) { m_swaps.Reserve(static_cast<size_t>(n > 0 ? n : 0)); }
    void SetSwapAt(int32_t index, CBatchBufferSwapData* swap);

private:
    // These defaults work out at 5,000 vertices and 7,500 indices per buffer when shared evenly.
    // Raising the buffer count alone therefore makes each buffer smaller.
    int32_t m_bufferCount = 8;
    int32_t m_vertexCount = 40000;
    int32_t m_indexCount = 60000;
    CObjectRefArray m_swaps{this, nullptr};
};

}  // namespace brisko
