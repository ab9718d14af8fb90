// The id factories of the per-signature and per-event companions: comparers, extractors,
// runners, dispatchers and proxy factories. Each is made with new straight into the returned
// pointer: make_unique per companion class would instantiate a unique_ptr of every one of them.
#include <memory>

#include "CatalogueDispatch.h"
#include "mv/EventCaller.h"
#include "mv/EventListenerProxy.h"
#include "mv/FunctionComparer.h"
#include "mv/FunctionRunnerFactory.h"
#include "mv/FunctionTypeExtractor.h"
#include "mv/SignatureKinds.h"
#include "mv/SignatureTable.h"
#include "mv/TypeTable.h"

namespace MV {

std::unique_ptr<BaseFunctionComparer> BaseFunctionComparer::createFromID(const FunctionTypeInfo& type) {
    using Result = std::unique_ptr<BaseFunctionComparer>;
    return detail::visitSignature<Result>(type.typeID(), []<typename Sig>() -> Result {
        if constexpr (isListenerSignature<Sig>) {
            return Result(new FunctionComparer<Sig>());
        } else {
            return nullptr;
        }
    });
}

namespace {

// The composition of a catalogue signature read from its row of the signature table, whose ids
// are those of the signature's types: one class answers for every signature.
class SignatureRowExtractor final : public BaseFunctionTypeExtractor {
public:
    explicit SignatureRowExtractor(const SignatureRow& row) : row(row) {}

    const TypeInfo& getReturnType() const override { return TypeTable::descriptor(row.resultTypeId); }
    uint32_t getNumberOfParameters() const override { return row.parameterCount; }
    const TypeInfo& getParameterType(uint32_t index) const override {
        return TypeTable::descriptor(row.parameterTypeId(index));
    }

private:
    const SignatureRow& row;
};

}  // namespace

std::unique_ptr<BaseFunctionTypeExtractor> BaseFunctionTypeExtractor::createFromID(const FunctionTypeInfo& type) {
    const SignatureRow& row = SignatureTable::find(type.typeID());
    if (row.functionTypeId != type.typeID()) {
        return nullptr;
    }
    return std::make_unique<SignatureRowExtractor>(row);
}

std::unique_ptr<BaseFunctionRunnerFactory> BaseFunctionRunnerFactory::createFromID(const FunctionTypeInfo& type) {
    using Result = std::unique_ptr<BaseFunctionRunnerFactory>;
    return detail::visitSignature<Result>(type.typeID(), []<typename Sig>() -> Result {
        return Result(new FunctionRunnerFactory<Sig>());
    });
}

std::unique_ptr<BaseEventCaller> BaseEventCaller::createFromID(const FunctionTypeInfo& listenerType) {
    using Result = std::unique_ptr<BaseEventCaller>;
    return detail::visitSignature<Result>(listenerType.typeID(), []<typename Sig>() -> Result {
        if constexpr (isListenerSignature<Sig>) {
            return Result(new EventCaller<Sig>());
        } else {
            return nullptr;
        }
    });
}

std::unique_ptr<ProxyfactoryBase> ProxyfactoryBase::createFromID(const TypeInfo& type) {
    using Result = std::unique_ptr<ProxyfactoryBase>;
    return detail::visitEventType<Result>(type.typeID(), []<typename E>() -> Result {
        return Result(new ProxyFactory<E>());
    });
}

}  // namespace MV
