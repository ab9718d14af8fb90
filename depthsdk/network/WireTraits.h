#pragma once
// Compile-time classification of the carried types, used by the writer and the reader to pick
// the form of a value: arrays, results, meta-information or a plain value.
#include <cstdint>
#include <type_traits>

#include "mv/Array.h"
#include "mv/MetaInfoBase.h"
#include "mv/Return.h"

namespace MV::wire {

template <typename T>
struct IsArray : std::false_type {};
template <typename E>
struct IsArray<Array<E>> : std::true_type {
    using Element = E;
};

template <typename T>
struct IsReturn : std::false_type {};
template <typename X>
struct IsReturn<Return<X>> : std::true_type {
    using Value = X;
};

template <typename T>
inline constexpr bool isMetaInfo = std::is_base_of_v<MetaInfoBase, T>;

}  // namespace MV::wire
