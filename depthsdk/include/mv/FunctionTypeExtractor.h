#pragma once
// What a catalogue signature is made of: the static descriptors of its result and
// parameters. Objects hold no data and are made by createFromID from a function-type id.
#include <cstdint>
#include <memory>

#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/SignatureKinds.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTable.h"
#include "mv/TypeTraits.h"

namespace MV {

class BaseFunctionTypeExtractor {
public:
    virtual const TypeInfo& getReturnType() const = 0;
    virtual uint32_t getNumberOfParameters() const = 0;
    // "Unknown Type" (id 1) for an index at or past the parameter count.
    virtual const TypeInfo& getParameterType(uint32_t index) const = 0;
    virtual ~BaseFunctionTypeExtractor() = default;

    // Empty for an id outside the catalogue.
    ULVO_API static std::unique_ptr<BaseFunctionTypeExtractor> createFromID(const FunctionTypeInfo& type);
};

template <typename Sig>
class FunctionTypeExtractor;

template <typename R, typename... P>
class FunctionTypeExtractor<R(P...)> : public BaseFunctionTypeExtractor {
public:
    const TypeInfo& getReturnType() const override { return TypeTraits<R>::info(); }
    uint32_t getNumberOfParameters() const override { return sizeof...(P); }
    const TypeInfo& getParameterType(uint32_t index) const override {
        if constexpr (sizeof...(P) > 0) {
            static constexpr uint32_t kIds[] = {TypeTraits<P>::id...};
            if (index < sizeof...(P)) {
                return TypeTable::descriptor(kIds[index]);
            }
        }
        return TypeTraits<UnknownType>::info();
    }
};

}  // namespace MV
