// The extractor selector: one arm per covered id.
#include "TypeExtractor.h"

#include "TypeIdArms.h"
#include "mv/Array.h"
#include "mv/Return.h"

namespace {

template <typename T>
struct IsMetaInfo : std::false_type {};
template <typename T>
struct IsMetaInfo<MV::MetaInfo<T>> : std::true_type {};

template <typename T>
std::unique_ptr<BaseTypeExtractor> make() {
    return dispatch::allocate<BaseTypeExtractor, TypeExtractor<T>>();
}

// The meta-information of the two placeholder types (3 and 4) has no extractor.
template <typename T>
std::unique_ptr<BaseTypeExtractor> makeUnlessMetaInfo() {
    if constexpr (IsMetaInfo<T>::value) {
        return nullptr;
    } else {
        return make<T>();
    }
}

}  // namespace

std::unique_ptr<BaseTypeExtractor> BaseTypeExtractor::createFromID(uint32_t id) {
    using namespace MV;
#define MV_ARM(id, ...) \
    case id:            \
        return make<__VA_ARGS__>();
#define MV_ARM_SPECIAL(id, name, ch, T, typed) \
    case id:                                   \
        return makeUnlessMetaInfo<T>();
#define MV_ARM_SPECIAL_SIGNATURE(f, typeId, fname, mname, known, ...) MV_ARM(typeId, MetaInfo<__VA_ARGS__>)
    switch (id) {
        MV_SPECIAL_TYPES(MV_ARM_SPECIAL)
        MV_SPECIAL_SIGNATURES(MV_ARM_SPECIAL_SIGNATURE)
        MV_DATA_FORM_ARMS
        MV_DATA_META_ARMS
        MV_EVENT_FORM_ARMS
        MV_EVENT_META_ARMS
        MV_SIGNATURE_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM_SPECIAL_SIGNATURE
#undef MV_ARM_SPECIAL
#undef MV_ARM
}
