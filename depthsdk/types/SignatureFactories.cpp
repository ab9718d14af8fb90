// Factories of the meta-information of the command signatures.
#include "FactoryRanges.h"
#include "mv/Array.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/MetaInfo.h"
#include "mv/TypeList.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"

namespace MV::detail {

std::unique_ptr<BaseRawDataFactory> createSignatureFactory(uint32_t id) {
#define MV_CASES(f, text, ...)                                       \
    case TypeRange::kSignature + 10 * ((f) - 10) + TypeOffset::kSignatureMetaInfo: \
        return std::make_unique<RawDataFactory<MetaInfo<__VA_ARGS__>>>();
    switch (id) {
        MV_SIGNATURES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

}  // namespace MV::detail
