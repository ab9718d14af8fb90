// The meta-information factory selector: the four data-type forms of every data type.
#include "MetaInfoFactory.h"

#include "TypeIdArms.h"
#include "mv/Array.h"
#include "mv/Return.h"

std::unique_ptr<BaseMetaInfoFactory> createMetaInfoFactory(const MV::TypeInfo& type) {
    return createMetaInfoFactory(type.typeID());
}

std::unique_ptr<BaseMetaInfoFactory> createMetaInfoFactory(uint32_t id) {
    using namespace MV;
#define MV_ARM(id, ...) \
    case id:            \
        return dispatch::allocate<BaseMetaInfoFactory, MetaInfoFactory<__VA_ARGS__>>();
    switch (id) {
        MV_DATA_FORM_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}
