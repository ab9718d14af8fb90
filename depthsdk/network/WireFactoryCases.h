#pragma once
// Switch cases of the six carried ids of a data type with base id B, for one factory family.
#include "mv/TypeTable.h"

#define MV_WIRE_DATA_TYPE_CASES(Factory, B, T)                   \
    case (B) + TypeOffset::kValue:                               \
        return std::make_unique<Factory<T>>();                   \
    case (B) + TypeOffset::kConstRef:                            \
        return std::make_unique<Factory<const T&>>();            \
    case (B) + TypeOffset::kArray:                               \
        return std::make_unique<Factory<Array<T>>>();            \
    case (B) + TypeOffset::kConstArrayRef:                       \
        return std::make_unique<Factory<const Array<T>&>>();     \
    case (B) + TypeOffset::kMetaInfo:                            \
        return std::make_unique<Factory<MetaInfo<T>>>();         \
    case (B) + TypeOffset::kMetaInfoArray:                       \
        return std::make_unique<Factory<MetaInfo<Array<T>>>>();

// The writer and reader lookups of one data-type range, from its X-macro list.
#define MV_WIRE_DATA_RANGE_LOOKUPS(Name, LIST)                                                \
    std::unique_ptr<BaseSerializationFactory> create##Name##Writer(uint32_t id) {                      \
        switch (id) {                                                                                  \
            LIST(MV_WIRE_WRITER_CASES_##Name)                                                          \
            default:                                                                                   \
                return nullptr;                                                                        \
        }                                                                                              \
    }                                                                                                  \
    std::unique_ptr<BaseDeserializationFactory> create##Name##Reader(uint32_t id) {                    \
        switch (id) {                                                                                  \
            LIST(MV_WIRE_READER_CASES_##Name)                                                          \
            default:                                                                                   \
                return nullptr;                                                                        \
        }                                                                                              \
    }
