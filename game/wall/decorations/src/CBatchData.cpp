/*
 * Holds batching settings in two plain data classes and exposes them to the property system. One
 * class pairs a source shader asset with a batch shader asset and a flag; the other carries three
 * integer limits and a list of such pairs. Nothing here acts on the values. The list is reached
 * through the member functions handed over in RegisterProperties, so their bounds checks cover
 * those calls as well.
 */
#include "decorations/CBatchData.h"

#include "core/PropertyRegistration.h"
#include "render/CShaderEffectAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBatchBufferSwapData, CBaseClass, false)

void CBatchBufferSwapData::RegisterProperties(CClassInfo* ci) {
    using C = CBatchBufferSwapData;
    RegisterPointerProperty<CShaderEffectAsset, C>(ci, "SourceShaderAsset", "CShaderEffectAsset", &C::m_source,
                                                   &C::GetSourceShaderAsset, &C::SetSourceShaderAsset,
                                                   &C::SetSourceShaderAsset);
    RegisterPointerProperty<CShaderEffectAsset, C>(ci, "BatchShaderAsset", "CShaderEffectAsset", &C::m_batch,
                                                   &C::GetBatchShaderAsset, &C::SetBatchShaderAsset,
                                                   &C::SetBatchShaderAsset);
    RegisterValueProperty<bool, C>(ci, "UsingUV", &C::GetUsingUV, &C::SetUsingUV, &C::SetUsingUV, false);
}

CBatchBufferSwapData::~CBatchBufferSwapData() {
    m_source.Reset();
    m_batch.Reset();
}

// The static_cast does no check at run time. It relies on m_source holding a CShaderEffectAsset,
// which the setter's parameter type ensures for calls made through it.
CShaderEffectAsset* CBatchBufferSwapData::GetSourceShaderAsset() const {
    return static_cast<CShaderEffectAsset*>(m_source.Get());
}
void CBatchBufferSwapData::SetSourceShaderAsset(CShaderEffectAsset* asset) { m_source.Set(asset); }
CShaderEffectAsset* CBatchBufferSwapData::GetBatchShaderAsset() const {
    return static_cast<CShaderEffectAsset*>(m_batch.Get());
}
void CBatchBufferSwapData::SetBatchShaderAsset(CShaderEffectAsset* asset) { m_batch.Set(asset); }

BRISKO_IMPLEMENT_CLASS(CBatchData, CBaseClass, false)

void CBatchData::RegisterProperties(CClassInfo* ci) {
    using C = CBatchData;
    RegisterValueProperty<int32_t, C>(ci, "BatchRenderBufferCount", &C::GetBatchRenderBufferCount,
                                      &C::SetBatchRenderBufferCount, &C::SetBatchRenderBufferCount, 8);
    RegisterValueProperty<int32_t, C>(ci, "MaximumVertexCount", &C::GetMaximumVertexCount, &C::SetMaximumVertexCount,
                                      &C::SetMaximumVertexCount, 40000);
    RegisterValueProperty<int32_t, C>(ci, "MaximumIndexCount", &C::GetMaximumIndexCount, &C::SetMaximumIndexCount,
                                      &C::SetMaximumIndexCount, 60000);
    // Describes the list as a table of member functions, so generic property code can edit it
    // without knowing the container behind it.
    ArrayOperations<C, CBatchBufferSwapData*> ops;
    ops.add = &C::AddSwap;
    ops.clear = &C::ClearSwaps;
    ops.getCount = &C::GetSwapCount;
    ops.getAt = &C::GetSwapAt;
    ops.insert = &C::InsertSwap;
    ops.removeAt = &C::RemoveSwapAt;
    ops.reserve = &C::ReserveSwaps;
    ops.setAt = &C::SetSwapAt;
    RegisterArrayProperty<CBatchBufferSwapData*>(ci, "SwapData", ops, "CBatchBufferSwapData");
}

CBatchData::~CBatchData() { m_swaps.Clear(); }

// With 3 entries, indices 0 to 2 are valid, while 3 or -1 gives nullptr. The check has to precede
// the cast to size_t, which would turn -1 into a huge index.
CBatchBufferSwapData* CBatchData::GetSwapAt(int32_t index) const {
    if (index < 0 || index >= GetSwapCount()) return nullptr;
    return static_cast<CBatchBufferSwapData*>(m_swaps[static_cast<size_t>(index)]);
}

// Accepts an index equal to the count, which appends: with 3 entries, 3 is valid and 4 is ignored
// without a report.
void CBatchData::InsertSwap(int32_t index, CBatchBufferSwapData* swap) {
    if (index < 0 || index > GetSwapCount()) return;
    m_swaps.Insert(static_cast<size_t>(index), swap);
}

void CBatchData::RemoveSwapAt(int32_t index) {
    if (index < 0 || index >= GetSwapCount()) return;
    m_swaps.RemoveAt(static_cast<size_t>(index));
}

// Replaces an existing entry and does not grow the list; an index equal to the count is ignored
// here.
void CBatchData::SetSwapAt(int32_t index, CBatchBufferSwapData* swap) {
    if (index < 0 || index >= GetSwapCount()) return;
    m_swaps.SetAt(static_cast<size_t>(index), swap);
}

}  // namespace brisko
