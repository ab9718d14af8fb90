// Wire factories of the meta-information of the command signatures.
#include "WireFactory.h"
#include "mv/Array.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/TypeList.h"
#include "mv/TypeTable.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"

namespace MV::detail {

// Each signature owns a block of ten type ids counted from f = 10, so f = 12 selects kSignature +
// 20 + kSignatureMetaInfo. Two signatures with the same f would give duplicate case labels and not
// compile.
#define MV_SIGNATURE_CASES(Factory, f, ...)                                        \
    case TypeRange::kSignature + 10 * ((f) - 10) + TypeOffset::kSignatureMetaInfo: \
        return Result(new Factory<MetaInfo<__VA_ARGS__>>());

std::unique_ptr<BaseSerializationFactory> createSignatureWriter(uint32_t id) {
    using Result = std::unique_ptr<BaseSerializationFactory>;
// text is dropped here; the arguments after it become the template arguments of MetaInfo.
#define MV_CASES(f, text, ...) MV_SIGNATURE_CASES(SerializationFactory, f, __VA_ARGS__)
    switch (id) {
        MV_SIGNATURES(MV_CASES)
        default:
            // Reached for an id that no listed signature produces, so callers must handle null.
            return nullptr;
    }
#undef MV_CASES
}

std::unique_ptr<BaseDeserializationFactory> createSignatureReader(uint32_t id) {
    using Result = std::unique_ptr<BaseDeserializationFactory>;
#define MV_CASES(f, text, ...) MV_SIGNATURE_CASES(DeserializationFactory, f, __VA_ARGS__)
    switch (id) {
        MV_SIGNATURES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

#undef MV_SIGNATURE_CASES

}  // namespace MV::detail
