#pragma once
// Compile-time facts about the catalogue signatures, derived from the one type list: result
// and parameter types, and which signatures are listener signatures.
#include <cstdint>
#include <type_traits>

#include "mv/TypeTraits.h"

namespace MV {

template <typename Sig>
struct SignatureParts;

template <typename R, typename... P>
struct SignatureParts<R(P...)> {
    using Result = R;
    static constexpr uint32_t parameterCount = sizeof...(P);
};

// A listener signature returns nothing; 83, void(const Array<Frame>&), serves commands only.
inline constexpr uint32_t kCommandOnlyVoidSignature = 83;

template <typename Sig>
inline constexpr bool isListenerSignature =
    std::is_void_v<typename SignatureParts<Sig>::Result> && FunctionTraits<Sig>::id != kCommandOnlyVoidSignature;

}  // namespace MV
