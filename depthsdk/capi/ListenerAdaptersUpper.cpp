// The upper half of the listener adapters of the two roads.
#include "ListenerAdapters.h"

namespace listeners {

template std::unique_ptr<CdeclEventManagerBase_C>
createAdapterHalf<true, CdeclEventManager_C, CdeclEventManagerBase_C>(uint32_t);
template std::unique_ptr<StdEventManagerBase_C>
createAdapterHalf<true, StdEventManager_C, StdEventManagerBase_C>(uint32_t);

}  // namespace listeners
