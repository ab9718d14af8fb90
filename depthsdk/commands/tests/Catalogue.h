#pragma once
// Loops over the whole catalogue, expanded from the one type list: every signature with its
// function-type id, every event class with its number.
#include <cstdint>

#include "mv/Events.h"
#include "mv/TypeList.h"
#include "Samples.h"

namespace test {

// visit.operator()<Sig>(id) for each of the 84 signatures, in id order.
template <typename Visitor>
void forEachSignature(Visitor&& visit) {
    using namespace MV;  // the list names the SDK's types unqualified
#define MV_VISIT_SPECIAL(f, typeId, functionName, metaName, known, ...) visit.template operator()<__VA_ARGS__>(f);
#define MV_VISIT(f, text, ...) visit.template operator()<__VA_ARGS__>(f);
    MV_SPECIAL_SIGNATURES(MV_VISIT_SPECIAL)
    MV_SIGNATURES(MV_VISIT)
#undef MV_VISIT
#undef MV_VISIT_SPECIAL
}

// visit.operator()<E>(k) for each of the 33 event classes, in type-table order.
template <typename Visitor>
void forEachEventClass(Visitor&& visit) {
#define MV_VISIT(k, E) visit.template operator()<MV::E>(k);
    MV_EVENT_CLASSES(MV_VISIT)
#undef MV_VISIT
}

}  // namespace test
