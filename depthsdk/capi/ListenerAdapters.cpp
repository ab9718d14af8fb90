// The selectors of the two roads and the lower half of their adapters.
#include "ListenerAdapters.h"

namespace listeners {

template std::unique_ptr<CdeclEventManagerBase_C>
createAdapterHalf<false, CdeclEventManager_C, CdeclEventManagerBase_C>(uint32_t);
template std::unique_ptr<StdEventManagerBase_C>
createAdapterHalf<false, StdEventManager_C, StdEventManagerBase_C>(uint32_t);

}  // namespace listeners

std::unique_ptr<CdeclEventManagerBase_C> createCdeclEventManager_C(const MV::FunctionTypeInfo& signature) {
    const uint32_t id = signature.typeID();
    return id >= listeners::kFirstUpperSignature
               ? listeners::createAdapterHalf<true, CdeclEventManager_C, CdeclEventManagerBase_C>(id)
               : listeners::createAdapterHalf<false, CdeclEventManager_C, CdeclEventManagerBase_C>(id);
}

std::unique_ptr<StdEventManagerBase_C> createStdEventManager_C(const MV::FunctionTypeInfo& signature) {
    const uint32_t id = signature.typeID();
    return id >= listeners::kFirstUpperSignature
               ? listeners::createAdapterHalf<true, StdEventManager_C, StdEventManagerBase_C>(id)
               : listeners::createAdapterHalf<false, StdEventManager_C, StdEventManagerBase_C>(id);
}
