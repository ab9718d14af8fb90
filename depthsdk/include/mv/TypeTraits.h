#pragma once
// Compile-time mapping from a C++ type to its type id (TypeTraits) and from a signature to its
// function-type id (FunctionTraits), expanded from TypeList.h. Unregistered types have no
// TypeTraits specialisation, so using one is a compile error rather than a wrong id.
#include <cstdint>
#include <type_traits>

#include "mv/EventClasses.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/SignatureTable.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/TypeList.h"
#include "mv/TypeTable.h"
#include "mv/UnknownType.h"

namespace MV {

template <typename T>
class Array;
template <typename T>
class Return;
template <typename T>
class MetaInfo;
class Attributes;
class Color4c;
class Color4f;
class Enum;
class EnumMapper;
class Error;
class Frame;
class Image;
class ImageInfos;
class ImageSizer;
class Matrix3;
class Matrix4;
class Quaternion;
class RawData;
class Vector2;
class Vector2i;
class Vector3;
class Vector3i;
class Vector4;
class Vertex;

template <uint32_t Id, bool Typed>
struct TypeIdentity {
    static constexpr uint32_t id = Id;
    // Whether RawData has a typed constructor for the type.
    static constexpr bool typedConstructor = Typed;
    static const TypeInfo& info() { return TypeTable::descriptor(Id); }
};

template <typename T>
struct TypeTraits;

template <typename T>
concept RegisteredType = requires { TypeTraits<T>::id; };

template <typename Sig>
struct FunctionTraits;

template <uint32_t Id>
struct FunctionIdentity {
    static constexpr uint32_t id = Id;
    static const FunctionTypeInfo& info() { return SignatureTable::descriptor(Id); }
};

#define MV_TRAITS_SPECIAL(id, name, ch, T, typed) \
    template <>                                   \
    struct TypeTraits<T> : TypeIdentity<id, typed> {};
MV_SPECIAL_TYPES(MV_TRAITS_SPECIAL)
#undef MV_TRAITS_SPECIAL

#define MV_TRAITS_DATA(range, k, T)                                                              \
    template <>                                                                                  \
    struct TypeTraits<T> : TypeIdentity<range + 10 * k + TypeOffset::kValue, true> {};          \
    template <>                                                                                  \
    struct TypeTraits<const T&> : TypeIdentity<range + 10 * k + TypeOffset::kConstRef, false> {}; \
    template <>                                                                                  \
    struct TypeTraits<Array<T>> : TypeIdentity<range + 10 * k + TypeOffset::kArray, true> {};   \
    template <>                                                                                  \
    struct TypeTraits<const Array<T>&>                                                           \
        : TypeIdentity<range + 10 * k + TypeOffset::kConstArrayRef, false> {};                   \
    template <>                                                                                  \
    struct TypeTraits<MetaInfo<T>> : TypeIdentity<range + 10 * k + TypeOffset::kMetaInfo, true> {}; \
    template <>                                                                                  \
    struct TypeTraits<MetaInfo<Array<T>>>                                                        \
        : TypeIdentity<range + 10 * k + TypeOffset::kMetaInfoArray, true> {};
#define MV_TRAITS_ULVO(k, T, name) MV_TRAITS_DATA(TypeRange::kUlvoData, k, T)
#define MV_TRAITS_OTHER(k, T, name) MV_TRAITS_DATA(TypeRange::kOtherData, k, T)
MV_ULVO_DATA_TYPES(MV_TRAITS_ULVO)
MV_OTHER_DATA_TYPES(MV_TRAITS_OTHER)
#undef MV_TRAITS_ULVO
#undef MV_TRAITS_OTHER
#undef MV_TRAITS_DATA

#define MV_TRAITS_EVENT(k, E)                                                                          \
    template <>                                                                                        \
    struct TypeTraits<E> : TypeIdentity<TypeRange::kEvent + 10 * k + TypeOffset::kEvent, false> {};   \
    template <>                                                                                        \
    struct TypeTraits<const E&>                                                                        \
        : TypeIdentity<TypeRange::kEvent + 10 * k + TypeOffset::kEventConstRef, false> {};             \
    template <>                                                                                        \
    struct TypeTraits<MetaInfo<E>>                                                                     \
        : TypeIdentity<TypeRange::kEvent + 10 * k + TypeOffset::kEventMetaInfo, true> {};              \
    template <>                                                                                        \
    struct TypeTraits<MetaInfo<void(E)>>                                                               \
        : TypeIdentity<TypeRange::kEvent + 10 * k + TypeOffset::kListenerMetaInfo, true> {};
MV_EVENT_CLASSES(MV_TRAITS_EVENT)
#undef MV_TRAITS_EVENT

#define MV_TRAITS_SPECIAL_SIGNATURE(f, typeId, fname, mname, known, ...)     \
    template <>                                                             \
    struct TypeTraits<MetaInfo<__VA_ARGS__>> : TypeIdentity<typeId, known> {}; \
    template <>                                                             \
    struct FunctionTraits<__VA_ARGS__> : FunctionIdentity<f> {};
MV_SPECIAL_SIGNATURES(MV_TRAITS_SPECIAL_SIGNATURE)
#undef MV_TRAITS_SPECIAL_SIGNATURE

#define MV_TRAITS_SIGNATURE(f, text, ...)                                                             \
    template <>                                                                                      \
    struct TypeTraits<MetaInfo<__VA_ARGS__>>                                                         \
        : TypeIdentity<TypeRange::kSignature + 10 * (f - 10) + TypeOffset::kSignatureMetaInfo, true> {}; \
    template <>                                                                                      \
    struct FunctionTraits<__VA_ARGS__> : FunctionIdentity<f> {};
MV_SIGNATURES(MV_TRAITS_SIGNATURE)
#undef MV_TRAITS_SIGNATURE

// The descriptor of T (T's static descriptor).
template <RegisteredType T>
const TypeInfo& typeInfoOf() {
    return TypeTraits<T>::info();
}

}  // namespace MV
