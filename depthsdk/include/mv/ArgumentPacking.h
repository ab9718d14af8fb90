#pragma once
// The argument array of a call: one RawData per parameter, in order, each an unmanaged
// reference to the argument typed with the parameter's own descriptor (a const T& parameter
// carries the id of const T&). Unpacking reads by position without copying reference
// parameters; callers check the array (FunctionRunnerFactory::checkArguments) first.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "mv/Array.h"
#include "mv/Function.h"
#include "mv/RawData.h"
#include "mv/TypeTraits.h"

namespace MV::detail {

// Typed front ends take every argument by constant reference, also by-value parameters.
template <typename P>
using CallArgument = const std::remove_cvref_t<P>&;

template <typename P>
RawData packArgument(const std::remove_cvref_t<P>& value) {
    using V = std::remove_cvref_t<P>;
    return RawData(const_cast<V*>(&value), TypeTraits<P>::info(), false);
}

template <typename... P>
Array<RawData> packArguments(const std::remove_cvref_t<P>&... values) {
    Array<RawData> arguments;
    (arguments.pushBack(packArgument<P>(values)), ...);
    return arguments;
}

// A reference parameter gets the very object; a value parameter a copy of it.
template <typename P>
decltype(auto) unpackArgument(const RawData& element) {
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_reference_v<P>) {
        return static_cast<const V&>(*static_cast<const V*>(element.getData()));
    } else {
        return V(*static_cast<const V*>(element.getData()));
    }
}

template <typename R, typename... P, std::size_t... I>
R invokeUnpacked(const Function<R(P...)>& function, const Array<RawData>& arguments, std::index_sequence<I...>) {
    return function(unpackArgument<P>(arguments[static_cast<unsigned int>(I)])...);
}

template <typename R, typename... P>
R invokeUnpacked(const Function<R(P...)>& function, const Array<RawData>& arguments) {
    return invokeUnpacked(function, arguments, std::index_sequence_for<P...>());
}

}  // namespace MV::detail
