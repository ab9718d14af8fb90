#pragma once
// Comparers of listener Functions chosen by function-type id: code that holds Functions as
// IFunction beside their signature compares them through the typed companion.
#include <memory>

#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/FunctionTypeInfo.h"

namespace MV {

class BaseFunctionComparer {
public:
    virtual bool compare(const IFunction& a, const IFunction& b) const = 0;
    virtual ~BaseFunctionComparer() = default;

    // A comparer for the 29 listener signatures; empty for every other id.
    ULVO_API static std::unique_ptr<BaseFunctionComparer> createFromID(const FunctionTypeInfo& type);
};

// Both Functions must be Function<Sig> of exactly this signature.
template <typename Sig>
class FunctionComparer : public BaseFunctionComparer {
public:
    bool compare(const IFunction& a, const IFunction& b) const override {
        return static_cast<const Function<Sig>&>(a).equals(static_cast<const Function<Sig>&>(b));
    }
};

}  // namespace MV
