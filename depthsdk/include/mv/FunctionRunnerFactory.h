#pragma once
// Per-signature runner: checks an argument array against the signature, runs a Function of
// the signature on it and tells whether another signature may stand in for this one.
// Objects hold no data and are made by createFromID from a function-type id.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "mv/Array.h"
#include "mv/ArgumentPacking.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/FunctionTypeExtractor.h"
#include "mv/RawData.h"

namespace MV {

class BaseFunctionRunnerFactory {
public:
    // Runs function (a Function of this signature) on arguments that passed checkArguments and
    // appends a managed copy of the result, unless the signature returns void.
    virtual void run(const IFunction& function, const Array<RawData>& arguments, Array<RawData>& results) const = 0;
    // Exactly one element per parameter, each with the parameter's type id.
    virtual bool checkArguments(const Array<RawData>& arguments) const = 0;
    // Whether a function of other may serve here: same result, the same leading parameters,
    // no more parameters than this signature.
    virtual bool isCompatible(const FunctionTypeInfo& other) const = 0;
    virtual ~BaseFunctionRunnerFactory() = default;

    // Empty for an id outside the catalogue.
    ULVO_API static std::unique_ptr<BaseFunctionRunnerFactory> createFromID(const FunctionTypeInfo& type);
};

template <typename Sig>
class FunctionRunnerFactory;

template <typename R, typename... P>
class FunctionRunnerFactory<R(P...)> : public BaseFunctionRunnerFactory {
public:
    void run(const IFunction& function, const Array<RawData>& arguments, Array<RawData>& results) const override {
        const Function<R(P...)> copy(static_cast<const Function<R(P...)>&>(function));
        if constexpr (std::is_void_v<R>) {
            detail::invokeUnpacked(copy, arguments);
        } else {
            R value = detail::invokeUnpacked(copy, arguments);
            const RawData wrapper(&value, TypeTraits<R>::info(), false);
            results.pushBack(wrapper.clone());
        }
    }

    bool checkArguments(const Array<RawData>& arguments) const override {
        if (arguments.size() != sizeof...(P)) {
            return false;
        }
        if constexpr (sizeof...(P) > 0) {
            static constexpr uint32_t kIds[] = {TypeTraits<P>::id...};
            for (uint32_t i = 0; i < sizeof...(P); ++i) {
                if (arguments[i].getType().typeID() != kIds[i]) {
                    return false;
                }
            }
        }
        return true;
    }

    bool isCompatible(const FunctionTypeInfo& other) const override {
        const std::unique_ptr<BaseFunctionTypeExtractor> extractor = BaseFunctionTypeExtractor::createFromID(other);
        if (!extractor || extractor->getReturnType().typeID() != TypeTraits<R>::id) {
            return false;
        }
        const uint32_t count = extractor->getNumberOfParameters();
        if (count > sizeof...(P)) {
            return false;
        }
        if constexpr (sizeof...(P) > 0) {
            static constexpr uint32_t kIds[] = {TypeTraits<P>::id...};
            for (uint32_t i = 0; i < count; ++i) {
                if (extractor->getParameterType(i).typeID() != kIds[i]) {
                    return false;
                }
            }
        }
        return true;
    }
};

}  // namespace MV
