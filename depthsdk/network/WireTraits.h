#pragma once
// Compile-time classification of the carried types, used by the writer and the reader to pick
// the form of a value: arrays, results, meta-information or a plain value.
#include <cstdint>
#include <cstring>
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

// Copies count 16-bit (32-bit) elements reversing the bytes of each; written as whole-word
// loads and stores so that the compiler vectorises the loop.
inline void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, in + 2 * i, 2);
        v = __builtin_bswap16(v);
        std::memcpy(out + 2 * i, &v, 2);
    }
}

inline void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, in + 4 * i, 4);
        v = __builtin_bswap32(v);
        std::memcpy(out + 4 * i, &v, 4);
    }
}

}  // namespace MV::wire
