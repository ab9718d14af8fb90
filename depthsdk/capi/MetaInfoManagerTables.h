#pragma once
// The meta-information manager selector in parts that compile in parallel; each part is a
// multiway branch over its own explicit ids and answers empty for every other id.
#include <cstdint>
#include <memory>

#include "MetaInfoManager.h"
#include "TypeIdArms.h"

// One arm of a manager selector: a new MetaInfoManager of the type behind the id.
#define MV_MANAGER_ARM(id, ...) \
    case id:                    \
        return dispatch::allocate<BaseMetaInfoManager, MetaInfoManager<__VA_ARGS__>>();

namespace dispatch {

using MetaInfoManagerHolder = std::unique_ptr<BaseMetaInfoManager>;

// Meta-information of the engine and other data types and of their arrays.
MetaInfoManagerHolder dataMetaInfoManager(uint32_t id);
// Meta-information of the event classes, of their listener signatures and of id 9.
MetaInfoManagerHolder eventMetaInfoManager(uint32_t id);
// Meta-information of the command signatures.
MetaInfoManagerHolder signatureMetaInfoManager(uint32_t id);

}  // namespace dispatch
