#pragma once
// The arms of the type-id selectors, expanded from the type list: each list below calls
// MV_ARM(id, type) once per id it covers, with the C++ type behind the id. A selector defines
// MV_ARM as one case of its switch and expands the lists it covers; ids are never derived
// from a family or an offset at run time.
#include <memory>
#include <new>

#include "mv/TypeList.h"
#include "mv/TypeTable.h"

// The four data-type forms of every data type: T, const T&, Array<T>, const Array<T>&.
#define MV_DATA_FORMS_OF(range, k, T)                    \
    MV_ARM(range + 10 * k + TypeOffset::kValue, T)       \
    MV_ARM(range + 10 * k + TypeOffset::kConstRef, const T&) \
    MV_ARM(range + 10 * k + TypeOffset::kArray, Array<T>) \
    MV_ARM(range + 10 * k + TypeOffset::kConstArrayRef, const Array<T>&)
#define MV_DATA_FORMS_ULVO(k, T, name) MV_DATA_FORMS_OF(TypeRange::kUlvoData, k, T)
#define MV_DATA_FORMS_OTHER(k, T, name) MV_DATA_FORMS_OF(TypeRange::kOtherData, k, T)
#define MV_DATA_FORM_ARMS MV_ULVO_DATA_TYPES(MV_DATA_FORMS_ULVO) MV_OTHER_DATA_TYPES(MV_DATA_FORMS_OTHER)

// The meta-information of every data type and of its array.
#define MV_DATA_META_OF(range, k, T)                          \
    MV_ARM(range + 10 * k + TypeOffset::kMetaInfo, MetaInfo<T>) \
    MV_ARM(range + 10 * k + TypeOffset::kMetaInfoArray, MetaInfo<Array<T>>)
#define MV_DATA_META_ULVO(k, T, name) MV_DATA_META_OF(TypeRange::kUlvoData, k, T)
#define MV_DATA_META_OTHER(k, T, name) MV_DATA_META_OF(TypeRange::kOtherData, k, T)
#define MV_DATA_META_ARMS MV_ULVO_DATA_TYPES(MV_DATA_META_ULVO) MV_OTHER_DATA_TYPES(MV_DATA_META_OTHER)

// Every event class and its constant reference.
#define MV_EVENT_FORMS_OF(k, E)                                       \
    MV_ARM(TypeRange::kEvent + 10 * k + TypeOffset::kEvent, E)        \
    MV_ARM(TypeRange::kEvent + 10 * k + TypeOffset::kEventConstRef, const E&)
#define MV_EVENT_FORM_ARMS MV_EVENT_CLASSES(MV_EVENT_FORMS_OF)

// The meta-information of every event class and of its listener signature void(E).
#define MV_EVENT_META_OF(k, E)                                                  \
    MV_ARM(TypeRange::kEvent + 10 * k + TypeOffset::kEventMetaInfo, MetaInfo<E>) \
    MV_ARM(TypeRange::kEvent + 10 * k + TypeOffset::kListenerMetaInfo, MetaInfo<void(E)>)
#define MV_EVENT_META_ARMS MV_EVENT_CLASSES(MV_EVENT_META_OF)

// The meta-information of every command signature.
#define MV_SIGNATURE_META_OF(f, text, ...) \
    MV_ARM(TypeRange::kSignature + 10 * (f - 10) + TypeOffset::kSignatureMetaInfo, MetaInfo<__VA_ARGS__>)
#define MV_SIGNATURE_META_ARMS MV_SIGNATURES(MV_SIGNATURE_META_OF)

// The meta-information of the special signatures that have a meta-information class (id 9);
// the two placeholders (5 and 6) have none.
#define MV_ARM_IF_true(id, ...) MV_ARM(id, __VA_ARGS__)
#define MV_ARM_IF_false(id, ...)
#define MV_SPECIAL_SIGNATURE_META_OF(f, typeId, fname, mname, known, ...) \
    MV_ARM_IF_##known(typeId, MetaInfo<__VA_ARGS__>)
#define MV_SPECIAL_SIGNATURE_META_ARMS MV_SPECIAL_SIGNATURES(MV_SPECIAL_SIGNATURE_META_OF)

namespace dispatch {

// A new selector object in its holder; an empty holder when allocation yields nothing.
template <typename Base, typename Object>
std::unique_ptr<Base> allocate() {
    return std::unique_ptr<Base>(new (std::nothrow) Object());
}

}  // namespace dispatch
