#pragma once
// Switch cases of the six carried ids of a data type with base id B, for one factory family.
// Result is the lookup's pointer type: factories are made with new straight into it, as a
// make_unique per factory class would instantiate a unique_ptr of each and its conversion.
#include "mv/TypeTable.h"

#define MV_WIRE_DATA_TYPE_CASES(Factory, B, T)         \
    case (B) + TypeOffset::kValue:                     \
        return Result(new Factory<T>());               \
    case (B) + TypeOffset::kConstRef:                  \
        return Result(new Factory<const T&>());        \
    case (B) + TypeOffset::kArray:                     \
        return Result(new Factory<Array<T>>());        \
    case (B) + TypeOffset::kConstArrayRef:             \
        return Result(new Factory<const Array<T>&>()); \
    case (B) + TypeOffset::kMetaInfo:                  \
        return Result(new Factory<MetaInfo<T>>());     \
    case (B) + TypeOffset::kMetaInfoArray:             \
        return Result(new Factory<MetaInfo<Array<T>>>());

// The writer and reader lookups of one data-type range, from its X-macro list.
#define MV_WIRE_DATA_RANGE_LOOKUPS(Name, LIST)                                      \
    std::unique_ptr<BaseSerializationFactory> create##Name##Writer(uint32_t id) {   \
        using Result = std::unique_ptr<BaseSerializationFactory>;                   \
        switch (id) {                                                               \
            LIST(MV_WIRE_WRITER_CASES_##Name)                                       \
            default:                                                                \
                return nullptr;                                                     \
        }                                                                           \
    }                                                                               \
    std::unique_ptr<BaseDeserializationFactory> create##Name##Reader(uint32_t id) { \
        using Result = std::unique_ptr<BaseDeserializationFactory>;                 \
        switch (id) {                                                               \
            LIST(MV_WIRE_READER_CASES_##Name)                                       \
            default:                                                                \
                return nullptr;                                                     \
        }                                                                           \
    }
