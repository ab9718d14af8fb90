#pragma once
// Run-time dispatch from an id to the typed companion of a catalogue signature or an event
// type, expanded from the one type list. visit is a lambda template called with the type.
#include <cstdint>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/Events.h"
#include "mv/Frame.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/TypeList.h"
#include "mv/TypeTable.h"
#include "mv/UnknownType.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"

namespace MV::detail {

// visit.operator()<Sig>() for the signature of function-type id; Fallback() for ids outside
// the catalogue.
template <typename Fallback, typename Visitor>
Fallback visitSignature(uint32_t id, Visitor&& visit) {
#define MV_CASE_SPECIAL(f, typeId, functionName, metaName, known, ...) \
    case f:                                                            \
        return visit.template operator()<__VA_ARGS__>();
#define MV_CASE(f, text, ...) \
    case f:                   \
        return visit.template operator()<__VA_ARGS__>();
    switch (id) {
        MV_SPECIAL_SIGNATURES(MV_CASE_SPECIAL)
        MV_SIGNATURES(MV_CASE)
        default:
            return Fallback();
    }
#undef MV_CASE
#undef MV_CASE_SPECIAL
}

// visit.operator()<E>() for the type id of an event class or of its const reference;
// Fallback() for any other id.
template <typename Fallback, typename Visitor>
Fallback visitEventType(uint32_t id, Visitor&& visit) {
#define MV_CASE(k, E)                                                   \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kEvent:             \
        return visit.template operator()<E>();                          \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kEventConstRef:     \
        return visit.template operator()<const E&>();
    switch (id) {
        MV_EVENT_CLASSES(MV_CASE)
        default:
            return Fallback();
    }
#undef MV_CASE
}

}  // namespace MV::detail
