// Manager selector part: meta-information of the event classes, of their listener signatures
// and of the special signatures that have a meta-information class.
#include "MetaInfoManagerTables.h"
#include "SdkTypes.h"

namespace dispatch {

MetaInfoManagerHolder eventMetaInfoManager(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_MANAGER_ARM
    switch (id) {
        MV_EVENT_META_ARMS
        MV_SPECIAL_SIGNATURE_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
