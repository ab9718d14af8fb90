// The copy-out selector: every data-type form and every meta-information type.
#include "CopyReturnFactory.h"

#include "SdkTypes.h"
#include "TypeIdArms.h"

std::unique_ptr<BaseCopyReturnFactory> BaseCopyReturnFactory::createFromID(uint32_t id) {
    using namespace MV;
#define MV_ARM(id, ...) \
    case id:            \
        return dispatch::allocate<BaseCopyReturnFactory, CopyReturnFactory<__VA_ARGS__>>();
    switch (id) {
        MV_DATA_FORM_ARMS
        MV_DATA_META_ARMS
        MV_EVENT_META_ARMS
        MV_SIGNATURE_META_ARMS
        MV_SPECIAL_SIGNATURE_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}
