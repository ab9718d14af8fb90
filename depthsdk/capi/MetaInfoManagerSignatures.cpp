// Manager selector part: meta-information of the command signatures.
#include "MetaInfoManagerTables.h"
#include "SdkTypes.h"

namespace dispatch {

MetaInfoManagerHolder signatureMetaInfoManager(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_MANAGER_ARM
    switch (id) {
        MV_SIGNATURE_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
