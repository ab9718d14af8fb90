#include "Samples.h"

#include "mv/EventClasses.h"
#include "mv/TypeList.h"
#include "mv/TypeTable.h"
#include "mv/TypeTraits.h"

namespace test {

namespace {

template <typename T>
MV::RawData managed(uint32_t labelId) {
    return MV::RawData(new T(sample<T>()), MV::TypeTable::descriptor(labelId), true);
}

}  // namespace

MV::RawData sampleOf(uint32_t id) {
    using namespace MV;
#define TEST_DATA_CASES(B, T)                           \
    case (B) + TypeOffset::kValue:                      \
    case (B) + TypeOffset::kConstRef:                   \
        return managed<T>(id);                          \
    case (B) + TypeOffset::kArray:                      \
    case (B) + TypeOffset::kConstArrayRef:              \
        return managed<Array<T>>(id);                   \
    case (B) + TypeOffset::kMetaInfo:                   \
        return managed<MetaInfo<T>>(id);                \
    case (B) + TypeOffset::kMetaInfoArray:              \
        return managed<MetaInfo<Array<T>>>(id);
#define TEST_ULVO(k, T, name) TEST_DATA_CASES(TypeRange::kUlvoData + 10 * (k), T)
#define TEST_OTHER(k, T, name) TEST_DATA_CASES(TypeRange::kOtherData + 10 * (k), T)
#define TEST_EVENT(k, E)                                               \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kEventMetaInfo:    \
        return managed<MetaInfo<E>>(id);                               \
    case TypeRange::kEvent + 10 * (k) + TypeOffset::kListenerMetaInfo: \
        return managed<MetaInfo<void(E)>>(id);
#define TEST_SIGNATURE(f, text, ...)                                                   \
    case TypeRange::kSignature + 10 * ((f) - 10) + TypeOffset::kSignatureMetaInfo:     \
        return managed<MetaInfo<__VA_ARGS__>>(id);
    switch (id) {
        case 9:
            return managed<MetaInfo<void(const String&)>>(id);
        MV_ULVO_DATA_TYPES(TEST_ULVO)
        MV_OTHER_DATA_TYPES(TEST_OTHER)
        MV_EVENT_CLASSES(TEST_EVENT)
        MV_SIGNATURES(TEST_SIGNATURE)
        default:
            return RawData();
    }
#undef TEST_SIGNATURE
#undef TEST_EVENT
#undef TEST_OTHER
#undef TEST_ULVO
#undef TEST_DATA_CASES
}

}  // namespace test
