#pragma once
// Meta-information of the three gesture events that name their values: a mapper and nothing
// else. The other events have the generic kind.
#include "mv/EnumMapper.h"
#include "mv/EventClasses.h"
#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

namespace detail {

class EventMapperMetaInfo : public MetaInfoBase {
public:
    EventMapperMetaInfo(const String& description, const EnumMapper& mapper)
        : MetaInfoBase(description), mapper(mapper) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

private:
    uint32_t attributeRows(AttributeRow* out) const {
        auto* self = const_cast<EventMapperMetaInfo*>(this);
        out[0] = {"ENUM_MAPPER", TypeTraits<EnumMapper>::id, &self->mapper, &assignField<EnumMapper>};
        return 1;
    }

    EnumMapper mapper;
};

template <typename E>
inline constexpr bool isMapperEvent = std::is_same_v<E, HandPosingGestureEvent> ||
                                      std::is_same_v<E, UserClippedByFrustumEvent> ||
                                      std::is_same_v<E, HandMovingGestureEvent>;

}  // namespace detail

#define MV_MAPPER_EVENT_META_INFO(E)                                                     \
    template <>                                                                          \
    class MetaInfoImpl<E, 0> : public detail::EventMapperMetaInfo {                      \
    public:                                                                              \
        using detail::EventMapperMetaInfo::EventMapperMetaInfo;                          \
    };
MV_MAPPER_EVENT_META_INFO(HandPosingGestureEvent)
MV_MAPPER_EVENT_META_INFO(UserClippedByFrustumEvent)
MV_MAPPER_EVENT_META_INFO(HandMovingGestureEvent)
#undef MV_MAPPER_EVENT_META_INFO

}  // namespace MV
