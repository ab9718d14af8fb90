// The array-factory selector: the four data-type forms of every data type.
#include "ArrayFactory.h"

#include "SdkTypes.h"
#include "TypeIdArms.h"

std::unique_ptr<BaseArrayFactory> BaseArrayFactory::createFromID(uint32_t id) {
    using namespace MV;
#define MV_ARM(id, ...) \
    case id:            \
        return dispatch::allocate<BaseArrayFactory, ArrayFactory<__VA_ARGS__>>();
    switch (id) {
        MV_DATA_FORM_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}
