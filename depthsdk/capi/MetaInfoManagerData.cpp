// Manager selector part: meta-information of every data type and of its array.
#include "MetaInfoManagerTables.h"
#include "SdkTypes.h"

namespace dispatch {

MetaInfoManagerHolder dataMetaInfoManager(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_MANAGER_ARM
    switch (id) {
        MV_DATA_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
