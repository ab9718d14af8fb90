#pragma once
// The registry's dispatch, one function per id range; each lives in its own source so that
// the factory instances of a range compile in parallel with the others.
#include <cstdint>
#include <memory>

#include "mv/RawDataFactory.h"

namespace MV::detail {

std::unique_ptr<BaseRawDataFactory> createUlvoDataFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createOtherDataFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createEventFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createSignatureFactory(uint32_t id);

// Cases of the six factories of a data type with base id B.
#define MV_DATA_TYPE_FACTORY_CASES(B, T)                         \
    case (B) + TypeOffset::kValue:                               \
        return std::make_unique<RawDataFactory<T>>();            \
    case (B) + TypeOffset::kConstRef:                            \
        return std::make_unique<RawDataFactory<const T&>>();     \
    case (B) + TypeOffset::kArray:                               \
        return std::make_unique<RawDataFactory<Array<T>>>();     \
    case (B) + TypeOffset::kConstArrayRef:                       \
        return std::make_unique<RawDataFactory<const Array<T>&>>(); \
    case (B) + TypeOffset::kMetaInfo:                            \
        return std::make_unique<RawDataFactory<MetaInfo<T>>>();  \
    case (B) + TypeOffset::kMetaInfoArray:                       \
        return std::make_unique<RawDataFactory<MetaInfo<Array<T>>>>();

}  // namespace MV::detail
