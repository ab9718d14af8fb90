// Extractor selector part: the special types and signatures, and the meta-information of the
// command signatures.
#include "TypeExtractorTables.h"

namespace {

template <typename T>
struct IsMetaInfo : std::false_type {};
template <typename T>
struct IsMetaInfo<MV::MetaInfo<T>> : std::true_type {};

// The meta-information of the two placeholder types (3 and 4) has no extractor.
template <typename T>
std::unique_ptr<BaseTypeExtractor> makeUnlessMetaInfo() {
    if constexpr (IsMetaInfo<T>::value) {
        return nullptr;
    } else {
        return dispatch::allocate<BaseTypeExtractor, TypeExtractor<T>>();
    }
}

}  // namespace

namespace dispatch {

TypeExtractorHolder signatureExtractor(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_EXTRACTOR_ARM
#define MV_ARM_SPECIAL(id, name, ch, T, typed) \
    case id:                                   \
        return makeUnlessMetaInfo<T>();
#define MV_ARM_SPECIAL_SIGNATURE(f, typeId, fname, mname, known, ...) MV_ARM(typeId, MetaInfo<__VA_ARGS__>)
    switch (id) {
        MV_SPECIAL_TYPES(MV_ARM_SPECIAL)
        MV_SPECIAL_SIGNATURES(MV_ARM_SPECIAL_SIGNATURE)
        MV_SIGNATURE_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM_SPECIAL_SIGNATURE
#undef MV_ARM_SPECIAL
#undef MV_ARM
}

}  // namespace dispatch
