// The adapters of one road, one per catalogue signature (kept apart from the other road's so the
// two expansions compile in parallel).
#include "ListenerAdapters.h"
#include "mv/TypeList.h"

std::unique_ptr<StdEventManagerBase_C> createStdEventManager_C(const MV::FunctionTypeInfo& signature) {
    using namespace MV;
    switch (signature.typeID()) {
#define MV_ADAPTER_SPECIAL(f, typeId, fname, mname, known, ...) \
    case f:                                                      \
        return std::make_unique<StdEventManager_C<__VA_ARGS__>>();
        MV_SPECIAL_SIGNATURES(MV_ADAPTER_SPECIAL)
#undef MV_ADAPTER_SPECIAL
#define MV_ADAPTER(f, text, ...) \
    case f:                      \
        return std::make_unique<StdEventManager_C<__VA_ARGS__>>();
        MV_SIGNATURES(MV_ADAPTER)
#undef MV_ADAPTER
        default:
            return nullptr;
    }
}
