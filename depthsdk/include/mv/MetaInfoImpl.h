#pragma once
// MetaInfoImpl<T, N> holds the attribute set of kind N for T; MetaInfo<T> (MetaInfo.h) derives
// from it. Kinds: 0 generic (no attributes; String, Enum, Image and three events have their
// own sets), 1 numeric, 4 flag, 16 function signature. The primary template is the generic
// kind: a description and nothing else.
#include <cstdint>
#include <type_traits>

#include "mv/MetaInfoBase.h"

namespace MV {

template <typename T>
class Array;
template <typename T>
class Return;

namespace detail {

template <typename T>
inline constexpr bool isNumericAttribute =
    std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, short> ||
    std::is_same_v<T, unsigned short> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
    std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long> || std::is_same_v<T, float>;

template <typename T>
struct MetaKind {
    static constexpr int value = isNumericAttribute<T>          ? 1
                                 : std::is_same_v<T, bool>      ? 4
                                 : std::is_function_v<T>        ? 16
                                                                : 0;
};
template <typename T>
struct MetaKind<Array<T>> {
    static constexpr int value = isNumericAttribute<T> ? 1 : std::is_same_v<T, bool> ? 4 : 0;
};

// The meta-information of a result describes the value it carries.
template <typename T>
struct MetaSubject {
    using type = T;
};
template <typename T>
struct MetaSubject<Return<T>> {
    using type = T;
};

// The type of one attribute value: the element of an array.
template <typename T>
struct AttributeValue {
    using type = T;
};
template <typename T>
struct AttributeValue<Array<T>> {
    using type = T;
};

}  // namespace detail

template <typename T, int N>
class MetaInfoImpl : public MetaInfoBase {
    static_assert(N == 0, "no attribute set of this kind for the type");

public:
    explicit MetaInfoImpl(const String& description) : MetaInfoBase(description) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(true)

private:
    uint32_t attributeRows(detail::AttributeRow*) const { return 0; }
};

}  // namespace MV
