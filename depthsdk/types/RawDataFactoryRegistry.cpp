/*
 * Maps a type id to a new factory by testing the range starts from the highest down, so each test
 * needs only a lower bound. Ids below the lowest range, and ids their range does not list, give
 * null.
 */
#include "FactoryRanges.h"
#include "mv/MetaInfo.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeTable.h"

namespace MV {

BaseRawDataFactory::~BaseRawDataFactory() = default;

std::unique_ptr<BaseRawDataFactory> createRawDataFactory(const TypeInfo& type) {
    const uint32_t id = type.typeID();
    // Matched by its own id before any range is tried.
    if (id == TypeTraits<MetaInfo<void(const String&)>>::id) {
        return std::make_unique<RawDataFactory<MetaInfo<void(const String&)>>>();
    }
    if (id >= TypeRange::kSignature) {
        return detail::createSignatureFactory(id);
    }
    if (id >= TypeRange::kEvent) {
        return detail::createEventFactory(id);
    }
    if (id >= TypeRange::kOtherData) {
        return detail::createOtherDataFactory(id);
    }
    if (id >= TypeRange::kUlvoData) {
        return detail::createUlvoDataFactory(id);
    }
    return nullptr;
}

}  // namespace MV
