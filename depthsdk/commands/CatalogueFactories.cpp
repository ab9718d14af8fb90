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

std::unique_ptr<BaseFunctionTypeExtractor> BaseFunctionTypeExtractor::createFromID(const FunctionTypeInfo& type) {
    using Result = std::unique_ptr<BaseFunctionTypeExtractor>;
    return detail::visitSignature<Result>(type.typeID(), []<typename Sig>() -> Result {
        return Result(new FunctionTypeExtractor<Sig>());
    });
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
