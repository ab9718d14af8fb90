// Factories of the meta-information of each event class and of its listener signature. The
// events themselves and their const references have none.
#include "FactoryRanges.h"
#include "mv/EventClasses.h"
#include "mv/MetaInfo.h"
#include "mv/TypeList.h"

namespace MV::detail {

std::unique_ptr<BaseRawDataFactory> createEventFactory(uint32_t id) {
#define MV_CASES(k, E)                                                 \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kEventMetaInfo:    \
        return FactoryPointer(new RawDataFactory<MetaInfo<E>>());      \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kListenerMetaInfo: \
        return FactoryPointer(new RawDataFactory<MetaInfo<void(E)>>());
    switch (id) {
        MV_EVENT_CLASSES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

}  // namespace MV::detail
