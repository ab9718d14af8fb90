#pragma once
// The signature factories in two halves by signature number, each instantiated in its own
// source (SignatureFactories.cpp, SignatureFactoriesUpper.cpp) so that the two compile in
// parallel. A half returns null for the ids of the other half.
#include <cstdint>
#include <memory>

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

inline constexpr uint32_t kFirstUpperSignature = 50;

template <bool Here, typename F>
std::unique_ptr<BaseRawDataFactory> signatureFactoryIf() {
    if constexpr (Here) {
        return FactoryPointer(new RawDataFactory<MetaInfo<F>>());
    } else {
        return nullptr;
    }
}

template <bool Upper>
std::unique_ptr<BaseRawDataFactory> createSignatureFactoryHalf(uint32_t id) {
#define MV_CASES(f, text, ...)                                                     \
    case TypeRange::kSignature + 10 * ((f) - 10) + TypeOffset::kSignatureMetaInfo: \
        return signatureFactoryIf<((f) >= kFirstUpperSignature) == Upper, __VA_ARGS__>();
    switch (id) {
        MV_SIGNATURES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

extern template std::unique_ptr<BaseRawDataFactory> createSignatureFactoryHalf<false>(uint32_t id);
extern template std::unique_ptr<BaseRawDataFactory> createSignatureFactoryHalf<true>(uint32_t id);

}  // namespace MV::detail
