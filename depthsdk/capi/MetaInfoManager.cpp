// The two manager selectors. The meta-information table is split by family into parts that
// compile separately; the data-type table creates only managers that create nothing.
#include "MetaInfoManager.h"

#include "MetaInfoManagerTables.h"
#include "SdkTypes.h"

std::unique_ptr<BaseMetaInfoManager> BaseMetaInfoManager::createFromID(uint32_t id) {
    if (auto manager = dispatch::dataMetaInfoManager(id)) {
        return manager;
    }
    if (auto manager = dispatch::eventMetaInfoManager(id)) {
        return manager;
    }
    return dispatch::signatureMetaInfoManager(id);
}

std::unique_ptr<BaseMetaInfoManager> BaseMetaInfoManager::createFromDataTypeID(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_MANAGER_ARM
    switch (id) {
        MV_DATA_FORM_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}
