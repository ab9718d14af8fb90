// The two lookups from a type id to a new wire factory: one switch per id range.
#include "WireFactory.h"
#include "mv/TypeTable.h"

namespace MV {

namespace {

// The meta-information of void(const String&) has id 9, outside the ranges.
using StringListenerMetaInfo = MetaInfo<void(const String&)>;

}  // namespace

std::unique_ptr<BaseSerializationFactory> BaseSerializationFactory::createFromID(const TypeInfo& type) {
    const uint32_t id = type.typeID();
    if (id == TypeTraits<StringListenerMetaInfo>::id) {
        return std::make_unique<SerializationFactory<StringListenerMetaInfo>>();
    }
    if (id >= TypeRange::kSignature) {
        return detail::createSignatureWriter(id);
    }
    if (id >= TypeRange::kEvent) {
        return detail::createEventWriter(id);
    }
    if (id >= TypeRange::kOtherData) {
        return detail::createOtherDataWriter(id);
    }
    if (id >= TypeRange::kUlvoData) {
        return detail::createUlvoDataWriter(id);
    }
    return nullptr;
}

std::unique_ptr<BaseDeserializationFactory> BaseDeserializationFactory::createFromID(const TypeInfo& type) {
    const uint32_t id = type.typeID();
    if (id == TypeTraits<StringListenerMetaInfo>::id) {
        return std::make_unique<DeserializationFactory<StringListenerMetaInfo>>();
    }
    if (id >= TypeRange::kSignature) {
        return detail::createSignatureReader(id);
    }
    if (id >= TypeRange::kEvent) {
        return detail::createEventReader(id);
    }
    if (id >= TypeRange::kOtherData) {
        return detail::createOtherDataReader(id);
    }
    if (id >= TypeRange::kUlvoData) {
        return detail::createUlvoDataReader(id);
    }
    return nullptr;
}

}  // namespace MV
