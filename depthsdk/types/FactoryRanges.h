#pragma once
// The registry's dispatch, one function per id range; each lives in its own source so that
// the factory instances of a range compile in parallel with the others.
#include <cstdint>
#include <memory>

#include "mv/RawDataFactory.h"

namespace MV::detail {

// Factories are made with new straight into the pointer the lookups return: make_unique per
// factory class would instantiate a unique_ptr of every one of them and its conversion.
using FactoryPointer = std::unique_ptr<BaseRawDataFactory>;

std::unique_ptr<BaseRawDataFactory> createUlvoDataFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createOtherDataFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createEventFactory(uint32_t id);
std::unique_ptr<BaseRawDataFactory> createSignatureFactory(uint32_t id);

// Cases of the six factories of a data type with base id B.
#define MV_DATA_TYPE_FACTORY_CASES(B, T)                              \
    case (B) + TypeOffset::kValue:                                    \
        return FactoryPointer(new RawDataFactory<T>());               \
    case (B) + TypeOffset::kConstRef:                                 \
        return FactoryPointer(new RawDataFactory<const T&>());        \
    case (B) + TypeOffset::kArray:                                    \
        return FactoryPointer(new RawDataFactory<Array<T>>());        \
    case (B) + TypeOffset::kConstArrayRef:                            \
        return FactoryPointer(new RawDataFactory<const Array<T>&>()); \
    case (B) + TypeOffset::kMetaInfo:                                 \
        return FactoryPointer(new RawDataFactory<MetaInfo<T>>());     \
    case (B) + TypeOffset::kMetaInfoArray:                            \
        return FactoryPointer(new RawDataFactory<MetaInfo<Array<T>>>());

}  // namespace MV::detail
