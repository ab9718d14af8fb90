// Manager selector part: meta-information of the event classes, of their listener signatures
// and of the special signatures that have a meta-information class.
#include "MetaInfoManagerTables.h"
#include "SdkTypes.h"

namespace dispatch {

namespace {

// The placeholder signatures (5 and 6) have no meta-information class to create.
template <bool Known, typename X>
MetaInfoManagerHolder allocateIfKnown() {
    if constexpr (Known) {
        return allocate<BaseMetaInfoManager, MetaInfoManager<X>>();
    } else {
        return nullptr;
    }
}

}  // namespace

MetaInfoManagerHolder eventMetaInfoManager(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_MANAGER_ARM
#define MV_ARM_SPECIAL_SIGNATURE(f, typeId, fname, mname, known, ...) \
    case typeId:                                                      \
        return allocateIfKnown<known, MetaInfo<__VA_ARGS__>>();
    switch (id) {
        MV_EVENT_META_ARMS
        MV_SPECIAL_SIGNATURES(MV_ARM_SPECIAL_SIGNATURE)
        default:
            return nullptr;
    }
#undef MV_ARM_SPECIAL_SIGNATURE
#undef MV_ARM
}

}  // namespace dispatch
