// Wire factories of the meta-information of each event class and of its listener signature.
// The events themselves never travel.
#include "WireFactory.h"
#include "mv/EventClasses.h"
#include "mv/TypeList.h"
#include "mv/TypeTable.h"

namespace MV::detail {

// Each event class has a block of ten ids: for k = 3 the cases are kEvent + 30 plus one of the two
// offsets. Result is looked up where the macro expands, so the function using it must declare that
// alias. A repeated k would not compile, as case labels must differ.
#define MV_EVENT_CASES(Factory, k, E)                                  \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kEventMetaInfo:    \
        return Result(new Factory<MetaInfo<E>>());                     \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kListenerMetaInfo: \
        return Result(new Factory<MetaInfo<void(E)>>());

std::unique_ptr<BaseSerializationFactory> createEventWriter(uint32_t id) {
    using Result = std::unique_ptr<BaseSerializationFactory>;
#define MV_CASES(k, E) MV_EVENT_CASES(SerializationFactory, k, E)
    switch (id) {
        MV_EVENT_CLASSES(MV_CASES)
        default:
            // Null tells the caller that no event class has this id.
            return nullptr;
    }
#undef MV_CASES
}

std::unique_ptr<BaseDeserializationFactory> createEventReader(uint32_t id) {
    using Result = std::unique_ptr<BaseDeserializationFactory>;
// The same class list feeds both switches, so writer and reader know the same ids.
#define MV_CASES(k, E) MV_EVENT_CASES(DeserializationFactory, k, E)
    switch (id) {
        MV_EVENT_CLASSES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

#undef MV_EVENT_CASES

}  // namespace MV::detail
